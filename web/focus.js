// The keys belong to the program while its screen (the canvas) has the focus: there Tab and Esc
// are the program's own. F6 or Ctrl+F6 leaves the screen for the page's controls after it (Shift+F6
// for those before it) and comes back to it from any control, as browsers move between panes; Tab
// and Shift+Tab then walk the controls. A control used with a pointer hands the keys back to the
// program once it has done its work; one used from the keyboard keeps the focus where it is. The
// Files panel is the exception: while it is open the player works in it and the game stands still
// (files_panel.js), so its controls and the Files button keep the keys in the panel, and closing
// it with a pointer hands them back. Esc in a panel closes it and gives the program the keys.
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

// What the player used last: a pointer (mouse, finger, pen) or the keyboard.
let pointerLast = false;
window.addEventListener('pointerdown', () => { pointerLast = true; }, true);
window.addEventListener('keydown', (event) => { if (event.isTrusted) pointerLast = false; }, true);
const afterPointerUse = () => { if (pointerLast) setTimeout(keysToProgram, 0); };

stage.addEventListener('click', keysToProgram);
for (const area of document.querySelectorAll('header, #share, #ended')) {
  area.addEventListener('click', (event) => {
    const control = event.target.closest('button, input, select');
    if (control && control.id !== 'files-button') afterPointerUse();
  });
  area.addEventListener('change', afterPointerUse);
}
canvas.addEventListener('focus', showFocusHint);
canvas.addEventListener('blur', showFocusHint);

// The page's controls that take the focus now, in the order Tab walks them.
const focusable = 'a[href], button, input, select, textarea, summary, [tabindex]:not([tabindex="-1"])';
function controls() {
  return Array.from(document.querySelectorAll(focusable)).filter((element) =>
    element !== canvas && !element.disabled && element.tabIndex >= 0 && element.getClientRects().length > 0 &&
    getComputedStyle(element).visibility !== 'hidden');
}

// From the screen to the first control after it (before it with Shift), or to the first control
// of the page when there is none; from anywhere else back to the screen.
function switchPane(backwards) {
  if (document.activeElement !== canvas) {
    canvas.focus({preventScroll: true});
    return;
  }
  const all = controls();
  const after = all.filter((element) => canvas.compareDocumentPosition(element) & Node.DOCUMENT_POSITION_FOLLOWING);
  const before = all.filter((element) => canvas.compareDocumentPosition(element) & Node.DOCUMENT_POSITION_PRECEDING);
  const target = backwards ? before.at(-1) ?? after.at(-1) : after[0] ?? before[0];
  if (target) target.focus();
}

// The header's Menu button, which small screens show: it opens and closes the switches and buttons.
const header = document.querySelector('header');
const menuButton = document.getElementById('page-menu');
export function showMenu(open) {
  header.classList.toggle('menu-open', open);
  menuButton.setAttribute('aria-expanded', String(open));
}
menuButton.addEventListener('click', () => showMenu(!header.classList.contains('menu-open')));

// The panels that Esc closes, each with how it is closed.
const panels = [
  {element: document.getElementById('files'), close: () => document.getElementById('files-button').click()},
  {element: document.getElementById('restart-question'), close: () => document.getElementById('restart-no').click()},
  {element: document.getElementById('share'), close: () => {}},
  {element: document.querySelector('header'), close: () => showMenu(false)},
];

window.addEventListener('keydown', (event) => {
  if (event.key === 'F6' && !event.altKey && !event.metaKey) {
    event.preventDefault();
    event.stopPropagation();
    switchPane(event.shiftKey);
    return;
  }
  if (event.key === 'Escape' && event.target !== canvas && !event.defaultPrevented) {
    const panel = panels.find(({element}) => element.contains(event.target));
    if (!panel) return;
    event.preventDefault();
    panel.close();
    keysToProgram();
  }
}, true);

// Keys that the program plays with never scroll the page, wherever the focus is but in a field.
const playKeys = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', ' ', 'PageUp', 'PageDown',
                          'Home', 'End']);
document.addEventListener('keydown', (event) => {
  const target = event.target;
  const field = target instanceof HTMLInputElement || target instanceof HTMLButtonElement ||
    target instanceof HTMLAnchorElement || target instanceof HTMLTextAreaElement ||
    target instanceof HTMLSelectElement || target instanceof HTMLElement && target.tagName === 'SUMMARY';
  if (target !== canvas && !field && playKeys.has(event.key)) event.preventDefault();
});
