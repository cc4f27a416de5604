// The play surface: the stage (the program's screen) and the touch pad. No browser gesture over
// it: no scrolling, history swipe, zoom, long-press menu or selection. The touch pad
// (touch_pad.js) is not needed for the program's first frame: it loads after that frame, or at the
// first touch when that comes sooner, and the first touch shows it.
import {surface} from './page.js';

function guardGestures(area) {
  area.addEventListener('touchmove', (event) => event.preventDefault(), {passive: false});
  area.addEventListener('touchstart', (event) => {
    // The text field and the page's own controls on the surface keep their taps.
    if (!event.target.closest('#pad-text, #leave-fullscreen, #refused')) event.preventDefault();
  }, {passive: false});
  area.addEventListener('contextmenu', (event) => event.preventDefault());
  area.addEventListener('selectstart', (event) => event.preventDefault());
}
guardGestures(surface);

let touchPad = null;
export function loadTouchPad() {
  if (!touchPad) {
    touchPad = import('./touch_pad.js');
    touchPad.catch((error) => console.error('The touch pad could not be loaded: ' + error));
  }
  return touchPad;
}
window.addEventListener('pointerdown', (event) => {
  if (event.pointerType === 'touch') loadTouchPad().then((pad) => pad.show(true), () => {});
}, true);
