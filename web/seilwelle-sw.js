// Keeps the page and its app files for use without a network. Every request goes to the network
// first, so a page changed on the server is seen at once, and what comes back is kept; without a
// network the kept copy answers.
const cacheName = 'seilwelle';
const pageFile = 'seilwelle.html';
const appFiles = [pageFile, 'seilwelle.webmanifest', 'seilwelle-192.png', 'seilwelle-512.png'];

// A file missing beside the page (a page uploaded alone) must not stop the others being kept.
self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cacheName)
    .then((cache) => Promise.all(appFiles.map((file) => cache.add(file).catch(() => {}))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

function keep(request, response) {
  if (response.ok) {
    const copy = response.clone();
    caches.open(cacheName).then((cache) => cache.put(request, copy));
  }
  return response;
}

// Offline, a page asked for under another name (the folder, a query) is the one page there is.
function keptCopy(request) {
  return caches.match(request, { ignoreSearch: true })
    .then((kept) => kept || (request.mode === 'navigate' ? caches.match(pageFile) : undefined))
    .then((kept) => kept || Response.error());
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request).then((response) => keep(request, response), () => keptCopy(request)));
});
