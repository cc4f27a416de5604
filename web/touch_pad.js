// The touch pad: on-screen keys for touch screens, shown at the first touch and hidden again when
// a hardware key is pressed or a mouse moves. Each button sends its key to the program's canvas
// as the keyboard does: a key press when touched, the repeats of a held key after the keyboard's
// delay (500 ms, then 30 a second; a newer key stops the repeat of an older one, as on a
// keyboard), and the release. Every finger works on its own, so Right can be held while Up is
// tapped. The game gets Left, Right, Up, Down, Enter, Esc, Tab and r; the editors get the arrows,
// Enter, Delete, Backspace, Tab, End, s, x, Undo (Ctrl+Z) and Redo (Ctrl+Y), the digits, and a
// text field that brings up the system keyboard for their prompts. The page loads this module after
// the program's first frame, or at the first touch when that comes sooner (stage.js), and shows the
// pad with show(true).
//   pad.shown   whether the pad is shown (window.kvaplin.pad for tests)
import {hooks, program, canvas, stage} from './page.js';
import {screen} from './screen_fit.js';

const repeatDelay = 500;
const repeatInterval = 1000 / 30;

// Key name (KeyboardEvent.key), its code, the button's text and English name, and whether Ctrl
// goes with it.
const key = (name, code, text = name, label = name, ctrl = false) => ({name, code, text, label, ctrl});
const arrows = [key('ArrowUp', 'ArrowUp', '▲', 'Up'), key('ArrowLeft', 'ArrowLeft', '◀', 'Left'),
                key('ArrowRight', 'ArrowRight', '▶', 'Right'), key('ArrowDown', 'ArrowDown', '▼', 'Down')];
const gameKeys = [key('Enter', 'Enter'), key('Escape', 'Escape', 'Esc', 'Esc'), key('Tab', 'Tab'),
                  key('r', 'KeyR')];
const editorKeys = [key('Enter', 'Enter'), key('Delete', 'Delete', 'Del', 'Delete'),
                    key('Backspace', 'Backspace', '⌫', 'Backspace'), key('Tab', 'Tab'), key('End', 'End'),
                    key('s', 'KeyS'), key('x', 'KeyX'), key('z', 'KeyZ', 'Undo', 'Undo', true),
                    key('y', 'KeyY', 'Redo', 'Redo', true)];
const digits = Array.from({length: 10}, (unused, digit) => key(String(digit), 'Digit' + digit));

export const pad = {shown: false};
hooks.pad = pad;

function send(type, what, repeat = false) {
  canvas.dispatchEvent(new KeyboardEvent(type, {key: what.name, code: what.code, ctrlKey: what.ctrl, repeat,
                                                 bubbles: true, cancelable: true}));
}

// The key held last: the one that repeats.
let repeating = null;
function stopRepeat() {
  if (!repeating) return;
  clearTimeout(repeating.timer);
  clearInterval(repeating.interval);
  repeating = null;
}

function makeButton(what, className = '') {
  const button = document.createElement('button');
  button.type = 'button';
  button.tabIndex = -1;
  button.className = 'pad-key ' + className;
  button.textContent = what.text;
  button.setAttribute('aria-label', what.label);
  button.dataset.key = what.name;
  const fingers = new Set();
  button.addEventListener('pointerdown', (event) => {
    event.preventDefault();
    button.setPointerCapture(event.pointerId);
    fingers.add(event.pointerId);
    if (fingers.size > 1) return;
    button.classList.add('held');
    stopRepeat();
    send('keydown', what);
    const held = {what, timer: 0, interval: 0};
    held.timer = setTimeout(() => {
      held.interval = setInterval(() => send('keydown', what, true), repeatInterval);
    }, repeatDelay);
    repeating = held;
    pad.lastKey = what.name;
  });
  const release = (event) => {
    if (!fingers.delete(event.pointerId) || fingers.size > 0) return;
    button.classList.remove('held');
    if (repeating && repeating.what === what) stopRepeat();
    send('keyup', what);
  };
  button.addEventListener('pointerup', release);
  button.addEventListener('pointercancel', release);
  button.addEventListener('contextmenu', (event) => event.preventDefault());
  return button;
}

function cluster(id, keys, className) {
  const element = document.createElement('div');
  element.id = id;
  element.className = 'pad-cluster ' + className;
  for (const what of keys) element.append(makeButton(what, 'pad-' + what.code.toLowerCase()));
  return element;
}

// The text field of the editors' prompts: what is typed goes to the program key by key.
function textField() {
  const field = document.createElement('input');
  field.type = 'text';
  field.id = 'pad-text';
  field.placeholder = 'Type';
  field.setAttribute('aria-label', 'Text');
  field.autocomplete = 'off';
  field.autocapitalize = 'off';
  field.spellcheck = false;
  field.enterKeyHint = 'enter';
  field.addEventListener('beforeinput', (event) => {
    event.preventDefault();
    if (event.inputType === 'insertText' || event.inputType === 'insertReplacementText') {
      for (const character of event.data || '') send('keydown', key(character, ''));
    } else if (event.inputType === 'deleteContentBackward') {
      send('keydown', key('Backspace', 'Backspace'));
    } else if (event.inputType === 'insertLineBreak') {
      send('keydown', key('Enter', 'Enter'));
    }
  });
  field.addEventListener('keydown', (event) => {
    // Keys that insert nothing: sent as they are; characters come through beforeinput.
    if (['Enter', 'Backspace', 'Escape', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'Delete'].includes(event.key)) {
      event.preventDefault();
      event.stopPropagation();
      send('keydown', key(event.key, event.code));
    }
  });
  return field;
}

const element = document.createElement('div');
element.id = 'pad';
element.hidden = true;
element.setAttribute('role', 'group');
element.setAttribute('aria-label', 'Touch keys');
const editor = program === 'kvedit' || program === 'obredit';
element.append(cluster('pad-arrows', arrows, 'arrows'));
const keys = cluster('pad-keys', editor ? editorKeys : gameKeys, editor ? 'editor' : 'game');
if (editor) {
  keys.append(cluster('pad-digits', digits, 'digits'));
  keys.append(textField());
}
element.append(keys);
stage.after(element);

// The space the pad takes from the screen: below it upright; lying, its halves at the sides.
function lying() {
  return pad.shown && window.innerWidth > window.innerHeight;
}
function layout() {
  document.body.classList.toggle('pad-shown', pad.shown);
  document.body.classList.toggle('pad-landscape', lying());
  screen.fit();
}
const sideWidth = (id) => Math.ceil(document.getElementById(id).getBoundingClientRect().width) + 16;
function reserve() {
  if (!pad.shown) return {width: 0, height: 0};
  if (lying()) return {width: sideWidth('pad-arrows') + sideWidth('pad-keys'), height: 0};
  return {width: 0, height: element.getBoundingClientRect().height};
}

export function show(on) {
  if (pad.shown === on) return;
  pad.shown = on;
  element.hidden = !on;
  if (!on) stopRepeat();
  layout();
}
window.addEventListener('pointermove', (event) => {
  if (event.pointerType === 'mouse' && (event.movementX !== 0 || event.movementY !== 0)) show(false);
}, true);
window.addEventListener('keydown', (event) => {
  if (event.isTrusted && event.target.id !== 'pad-text') show(false);
}, true);
window.addEventListener('resize', () => { if (pad.shown) layout(); });
screen.reserve(reserve);
