// sw.js: the service worker of the page: keeps this build's own files so the game starts offline. The
// build writes in its version and file list; a new build is a new cache, and the old one goes.
'use strict';
const version = '@VM_SITE_VERSION@';
const files = [@VM_SITE_FILES@];
const cacheName = 'velmarine-' + version;

self.addEventListener('install', (event) => {
  // Each file checked with the server (no stale copy from the HTTP cache under the new version).
  event.waitUntil(caches.open(cacheName)
    .then((cache) => cache.addAll(files.map((f) => new Request(f, { cache: 'no-cache' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('velmarine-') && k !== cacheName)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// Only the site's own files come from the cache; every other request goes to the network untouched.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.substring(scope.pathname.length);
  if (request.mode === 'navigate' && name === '') name = 'index.html';
  else if (url.search) return;
  if (!files.includes(name)) return;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(name))
    .then((hit) => hit || fetch(request)));
});
