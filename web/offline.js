// Keeps the site in the browser for visits without the server: registers the service worker
// (sw.js) once the program has shown its first frame or ended (start.js calls keepSiteOffline()
// then), so that its downloads do not slow the first visit. offline.kept (window.kvaplin.offline
// for tests) resolves with whether the whole site is kept.
import {hooks} from './page.js';

let keptNow = () => {};
export const offline = {kept: new Promise((resolve) => { keptNow = resolve; })};
hooks.offline = offline;
const available = 'serviceWorker' in navigator && window.isSecureContext;
if (!available) keptNow(false);

async function keep() {
  await navigator.serviceWorker.register('sw.js');
  const registration = await navigator.serviceWorker.ready;
  const answer = new Promise((resolve) => {
    navigator.serviceWorker.addEventListener('message', (event) => resolve(Boolean(event.data && event.data.kept)),
                                             {once: true});
  });
  registration.active.postMessage('kept?');
  return answer;
}

let asked = false;
export function keepSiteOffline() {
  if (!available || asked) return;
  asked = true;
  const whenLoaded = () => keep().then(keptNow, (error) => {
    console.warn('The site could not be kept for visits without the server: ' + error);
    keptNow(false);
  });
  if (document.readyState === 'complete') {
    whenLoaded();
  } else {
    window.addEventListener('load', whenLoaded, {once: true});
  }
}
