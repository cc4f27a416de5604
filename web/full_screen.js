// Full screen: the page's button and the program's own toggle (Module.toggleFullscreen) put the
// stage on the whole screen; the screen is fitted again on every change, and the keys go to the
// program.
import {canvas, stage} from './page.js';
import {screen} from './screen_fit.js';

export function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen();
  } else if (stage.requestFullscreen) {
    stage.requestFullscreen().catch(() => {});
  }
}

document.addEventListener('fullscreenchange', () => {
  screen.fit();
  canvas.focus();
});
document.getElementById('fullscreen').addEventListener('click', toggleFullscreen);
