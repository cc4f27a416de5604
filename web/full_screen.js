// Full screen: the page's button and the program's own toggle (Module.toggleFullscreen) put the
// play surface, the stage with the touch pad, on the whole screen, with a button that leaves it.
// While the surface is full screen, Esc goes to the program where the browser lets a page keep it
// (holding Esc leaves then); the screen is fitted again on every change.
import {canvas, surface} from './page.js';
import {screen} from './screen_fit.js';

const enterButton = document.getElementById('fullscreen');
const leaveButton = document.getElementById('leave-fullscreen');
// Whether the last change was asked for from the keyboard: the focus then stays with the keyboard.
let fromKeyboard = false;

export function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  } else if (surface.requestFullscreen) {
    surface.requestFullscreen({navigationUI: 'hide'}).catch(() => {});
  }
}

document.addEventListener('fullscreenchange', () => {
  const full = document.fullscreenElement === surface;
  leaveButton.hidden = !full;
  if (full && navigator.keyboard && navigator.keyboard.lock) navigator.keyboard.lock(['Escape']).catch(() => {});
  screen.fit();
  // Entering, the keys go to the program; leaving from the keyboard, back to the page's button.
  if (!full && fromKeyboard) {
    enterButton.focus();
  } else {
    canvas.focus({preventScroll: true});
  }
  fromKeyboard = false;
});
for (const button of [enterButton, leaveButton]) {
  button.addEventListener('click', (event) => {
    fromKeyboard = event.detail === 0;
    toggleFullscreen();
  });
}
