// Keeps the site in the browser for visits without the server: registers the service worker
// (sw.js) once the program has shown its first frame, so that its downloads do not slow the
// first visit. window.kvaplinOffline.kept resolves with whether the whole site is kept.
'use strict';

(function () {
  const offline = {kept: Promise.resolve(false)};
  window.kvaplinOffline = offline;
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return;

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

  offline.kept = new Promise((resolve) => {
    const whenStarted = () => {
      const page = window.kvaplinPage;
      if (page && page.frameTimes.length === 0 && !page.ended) {
        setTimeout(whenStarted, 100);
        return;
      }
      keep().then(resolve, (error) => {
        console.warn('The site could not be kept for visits without the server: ' + error);
        resolve(false);
      });
    };
    if (document.readyState === 'complete') {
      whenStarted();
    } else {
      window.addEventListener('load', whenStarted, {once: true});
    }
  });
})();
