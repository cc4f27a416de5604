// Keeps the site in the browser for visits without the server: registers the service worker
// (sw.js). The page loads this module only once the program has shown its first frame or ended,
// so that the worker's downloads do not slow the first visit. keep() resolves with whether the
// whole site is kept.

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

export function keep() {
  if (!('serviceWorker' in navigator) || !window.isSecureContext) return Promise.resolve(false);
  const loaded = document.readyState === 'complete' ? Promise.resolve()
    : new Promise((resolve) => window.addEventListener('load', resolve, {once: true}));
  return loaded.then(register).catch((error) => {
    console.warn('The site could not be kept for visits without the server: ' + error);
    return false;
  });
}
