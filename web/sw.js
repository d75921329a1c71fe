// sw.js: the service worker of the page: keeps this build's own files so the game starts offline. The
// build writes in its version and file list; a new build is a new cache, and the old one goes.
'use strict';
const version = '@VM_SITE_VERSION@';
const files = [@VM_SITE_FILES@];
const cacheName = 'velmarine-' + version;
const onlineFile = 'online.cfg';  // the site's opt-in to the online scores, when it has one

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

// The site's online.cfg: the network first, so a site that adds or removes it is heard on the next
// visit; the last copy served only while there is no network.
function onlineConfig(request) {
  return caches.open(cacheName).then((cache) => fetch(request).then((response) => {
    if (response.ok) return cache.put(onlineFile, response.clone()).then(() => response);
    return cache.delete(onlineFile).then(() => response);
  }, (failure) => cache.match(onlineFile).then((hit) => hit || Promise.reject(failure))));
}

// Only the site's own files come from the cache. Every other request (another origin, the online score
// service wherever it lives, anything not a GET) goes to the network untouched and is never stored.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  let name = url.pathname.substring(scope.pathname.length);
  if (request.mode === 'navigate' && name === '') name = 'index.html';
  else if (url.search) return;
  if (name === onlineFile) {
    event.respondWith(onlineConfig(request));
    return;
  }
  if (!files.includes(name)) return;
  event.respondWith(caches.open(cacheName)
    .then((cache) => cache.match(name))
    .then((hit) => hit || fetch(request)));
});
