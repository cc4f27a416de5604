// The switches in the page's header, which a program takes only at its start: Sound and Classic
// keys (both kept in this browser; the query's ?sound=1 or ?sound=0 for one visit) for the game, and the language of all three
// programs (kept in this browser; the query's ?lang=CODE for one visit). A change starts the
// program again, at once while nothing has been played, else only when the player says so. Start
// again (Enter after the end) is here too.
import {page, program, query, canvas, coverProgram, reloadWhenStored} from './page.js';
import {keysToProgram} from './focus.js';

// The "Classic keys" switch, kept in this browser: on, the game starts with --classic-keys. A
// player who turned off the earlier "Responsive keys" switch by hand keeps the classic keys.
const classicKeysItem = 'kvaplin.classicKeys';
const responsiveKeysItem = 'kvaplin.responsiveKeys';

function classicKeysOn() {
  try {
    const chosen = localStorage.getItem(classicKeysItem);
    if (chosen !== null) return chosen === '1';
    return localStorage.getItem(responsiveKeysItem + '.chosen') !== null &&
      localStorage.getItem(responsiveKeysItem) === null;
  } catch (error) {
    return false;
  }
}

// Keeps a switch (`item`) on or off in this browser.
function keepSwitch(item, on) {
  try {
    localStorage.setItem(item, on ? '1' : '0');
  } catch (error) {
    console.error(program + ': the switch could not be kept in this browser: ' + error);
  }
}

page.classicKeys = program === 'kvaplin' && classicKeysOn();

// The "Sound" switch, kept in this browser as the classic keys are; the query's ?sound=1 or
// ?sound=0 holds for that visit alone.
const soundItem = 'kvaplin.sound';

function storedSound() {
  try {
    return localStorage.getItem(soundItem) === '1';
  } catch (error) {
    return false;
  }
}


page.sound = program === 'kvaplin' && (query.has('sound') ? query.get('sound') === '1' : storedSound());

// The languages the programs are built with; the first one they show when none is chosen.
const languageSwitch = document.getElementById('language');
export const languages = languageSwitch.dataset.languages.split(' ');
const defaultLanguage = 'cs';
const languageItem = 'kvaplin.language';

function storedLanguage() {
  try {
    return localStorage.getItem(languageItem) ?? '';
  } catch (error) {
    return '';
  }
}

function storeLanguage(code) {
  try {
    localStorage.setItem(languageItem, code);
  } catch (error) {
    console.error(program + ': the language could not be kept in this browser: ' + error);
  }
}

// The query's language for this visit, else the one kept; a code no program has shows the default.
page.language = [query.get('lang'), storedLanguage()].find((code) => languages.includes(code)) ?? '';

// A switch that the game takes only at its start: started again at once while nothing has
// been played, else only when the player says so (the game in progress would be lost).
function askBeforeRestart(what, restartWith, keepAsItWas) {
  if (page.ended || page.keysPressed === 0) {
    restartWith();
    return;
  }
  const question = document.getElementById('restart-question');
  question.querySelector('p').textContent = program === 'kvaplin'
    ? what + ' takes effect when the game starts again; the game in progress is then lost.'
    : what + ' takes effect when ' + program + ' starts again; what is not saved is then lost.';
  question.hidden = false;
  coverProgram('restart-question', true);
  const answer = (yes) => {
    question.hidden = true;
    coverProgram('restart-question', false);
    question.querySelector('#restart-yes').onclick = null;
    question.querySelector('#restart-no').onclick = null;
    if (yes) {
      restartWith();
    } else {
      keepAsItWas();
      keysToProgram();
    }
  };
  question.querySelector('#restart-yes').onclick = () => answer(true);
  question.querySelector('#restart-no').onclick = () => answer(false);
  question.querySelector('#restart-no').focus();
}

if (program === 'kvaplin') {
  const soundSwitch = document.getElementById('sound');
  document.getElementById('sound-switch').hidden = false;
  soundSwitch.checked = page.sound;
  soundSwitch.addEventListener('change', () => {
    askBeforeRestart(soundSwitch.checked ? 'Sound on' : 'Sound off', () => {
      keepSwitch(soundItem, soundSwitch.checked);
      query.delete('sound');
      page.storing.then(() => { location.search = query.toString(); });
    }, () => { soundSwitch.checked = !soundSwitch.checked; });
  });

  const classicKeysSwitch = document.getElementById('classic-keys');
  document.getElementById('classic-keys-switch').hidden = false;
  classicKeysSwitch.checked = page.classicKeys;
  classicKeysSwitch.addEventListener('change', () => {
    askBeforeRestart(classicKeysSwitch.checked ? 'Classic keys on' : 'Classic keys off', () => {
      keepSwitch(classicKeysItem, classicKeysSwitch.checked);
      reloadWhenStored();
    }, () => { classicKeysSwitch.checked = !classicKeysSwitch.checked; });
  });
}

// Each language by its code ("CS", "EN"), which keeps the header one row on a 700 pixel wide
// window; its English name ("Czech", "English") is the option's title.
const languageNames = new Intl.DisplayNames(['en'], {type: 'language'});
for (const code of languages) {
  const option = new Option(code.toUpperCase(), code);
  option.title = languageNames.of(code);
  languageSwitch.add(option);
}
languageSwitch.value = page.language || defaultLanguage;
languageSwitch.addEventListener('change', () => {
  const chosen = languageSwitch.value;
  askBeforeRestart(languageNames.of(chosen), () => {
    storeLanguage(chosen);
    query.delete('lang');
    page.storing.then(() => { location.search = query.toString(); });
  }, () => { languageSwitch.value = page.language || defaultLanguage; });
});

canvas.addEventListener('keydown', () => { page.keysPressed++; });

document.getElementById('restart').addEventListener('click', restart);
// The key that ended the program reaches the page after the program has ended: only a later
// Enter starts it again (but not the Enter that answers a question).
document.addEventListener('keydown', (event) => {
  if (page.ended && event.key === 'Enter' && event.timeStamp > page.endedAt &&
      !document.getElementById('replace-question').open) {
    event.preventDefault();
    reloadWhenStored();
  }
});
