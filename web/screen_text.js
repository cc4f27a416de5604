// The program's screen as text for screen readers: the rows of its text grid (the console's own
// cells, told by the web host) in a live region in the program's language, one paragraph per
// row that holds something, so that a reader announces the rows that change. Rows that change
// many times a second are taken at most five times a second.
import {page} from './page.js';

const region = document.getElementById('screen-text');
const interval = 200;
let pending = null;
let timer = 0;

function show(text) {
  page.screenText = text;
  const lines = text.split('\n').map((line) => line.trim()).filter((line) => line !== '');
  const shown = region.children;
  for (let index = 0; index < lines.length; index++) {
    if (index < shown.length) {
      if (shown[index].textContent !== lines[index]) shown[index].textContent = lines[index];
    } else {
      const paragraph = document.createElement('p');
      paragraph.textContent = lines[index];
      region.append(paragraph);
    }
  }
  while (shown.length > lines.length) shown[shown.length - 1].remove();
}

// Module.onScreenText: the text the screen shows now.
export function screenTextChanged(text) {
  pending = text;
  if (timer) return;
  show(pending);
  pending = null;
  timer = setTimeout(function later() {
    timer = 0;
    if (pending !== null) screenTextChanged(pending);
  }, interval);
}

