// The keys belong to the program: after a page control has done its work they go back to the
// canvas, a click on the stage gives it the keys, and while it has lost them the page says so.
// Keys that the program plays with never scroll the page.
import {page, canvas, stage} from './page.js';

// Whether the page asks the player something (the keys stay with the question then).
const asking = () => !document.getElementById('restart-question').hidden ||
  document.getElementById('replace-question').open;

export function keysToProgram() {
  if (!page.ended && page.refused === '' && !asking()) canvas.focus({preventScroll: true});
}

const focusHint = document.getElementById('focus-hint');
export function showFocusHint() {
  focusHint.hidden = document.activeElement === canvas || page.ended || page.refused !== '';
}

stage.addEventListener('click', keysToProgram);
// (The Files panel's buttons come and go with its list: the panel hears their clicks.)
for (const area of document.querySelectorAll('header, #files')) {
  area.addEventListener('click', (event) => {
    const control = event.target.closest('button, input');
    if (control && control.id !== 'upload') setTimeout(keysToProgram, 0);
  });
  area.addEventListener('change', () => setTimeout(keysToProgram, 0));
}
// The file chooser gives the page back its focus when it closes, chosen or not.
document.getElementById('upload').addEventListener('cancel', () => setTimeout(keysToProgram, 0));
canvas.addEventListener('focus', showFocusHint);
canvas.addEventListener('blur', showFocusHint);

// Keys that the program plays with never scroll the page, wherever the focus is but in a field.
const playKeys = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', ' ', 'PageUp', 'PageDown',
                          'Home', 'End']);
document.addEventListener('keydown', (event) => {
  const target = event.target;
  const field = target instanceof HTMLInputElement || target instanceof HTMLButtonElement ||
    target instanceof HTMLAnchorElement || target instanceof HTMLTextAreaElement;
  if (target !== canvas && !field && playKeys.has(event.key)) event.preventDefault();
});
