// Keeps the site in the browser for visits without the server: registers the service worker
// (sw.js). The page loads this module only once the program has shown its first frame or ended,
// so that the worker's downloads do not slow the first visit. keep(servedBy) resolves with whether
// the whole site is kept; `servedBy` is the worker that answered the page's own files (null when
// the server did), and once another one, of a newer build, has taken over, a line above the
// screen says so and offers the reload.
import {page} from './page.js';

function showNewVersion() {
  if (document.getElementById('new-version')) return;
  const line = document.createElement('p');
  line.id = 'new-version';
  line.setAttribute('role', 'status');
  const reload = document.createElement('button');
  reload.type = 'button';
  reload.textContent = 'reload';
  reload.addEventListener('click', () => page.storing.then(() => location.reload()));
  line.append('A new version is ready — ', reload);
  document.querySelector('header').after(line);
}

function watchForNewBuild(servedBy) {
  if (!servedBy) return;
  const check = () => {
    if (navigator.serviceWorker.controller !== servedBy) showNewVersion();
  };
  navigator.serviceWorker.addEventListener('controllerchange', check);
  check();
}

async function register() {
  await navigator.serviceWorker.register('sw.js');
  const registration = await navigator.serviceWorker.ready;
  const answer = new Promise((resolve) => {
    navigator.serviceWorker.addEventListener('message', (event) => resolve(Boolean(event.data && event.data.kept)),
                                             {once: true});
  });
  registration.active.postMessage('kept?');
  return answer;
}

export function keep(servedBy = null) {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return Promise.resolve(false);
  watchForNewBuild(servedBy);
  const loaded = document.readyState === 'complete' ? Promise.resolve()
    : new Promise((resolve) => window.addEventListener('load', resolve, {once: true}));
  return loaded.then(register).catch((error) => {
    console.warn('The site could not be kept for visits without the server: ' + error);
    return false;
  });
}
