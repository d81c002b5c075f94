// The page's service worker: the game starts and plays without the network once it has been
// visited. BUILD (put above by the build) names this build's digest and files. Its cache holds the
// page, the shell, the code and the first download, and the face of the page's language (named by
// the page in the worker's address), taken when the worker is installed; every other resource
// (the music tracks) goes in as it is first fetched. Each build keeps to its own cache, so old
// code never meets new data; a new build waits until the page's next load takes it, and the
// caches of earlier builds are removed then.
'use strict';

const PREFIX = 'tessiva3-';
const CACHE = PREFIX + BUILD.digest;
const scope = () => self.registration.scope;
const absolute = (name) => new URL(name, scope()).href;
const PRECACHE = new Set(BUILD.precache.map(absolute));
const RESOURCES = new Set(BUILD.resources.map(absolute));

function pageFace() {
  const face = new URL(self.location.href).searchParams.get('face');
  // Only a face of this build: the address names it, nothing else.
  return BUILD.faces.find((name) => face && name.split('/').pop().replace(/\.[0-9a-f]{16}(\.[^.]+)$/, '$1') === face);
}

self.addEventListener('install', (event) => {
  const face = pageFace();
  const names = [...BUILD.precache, ...(face ? [face] : [])];
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(names.map(absolute))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith(PREFIX) && name !== CACHE)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page asks a waiting build to take over when it loads, before it fetches anything.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

// From this build's cache; what is not there yet from the network, kept when it is a resource
// of this build that came whole.
async function cached(request, key, keep) {
  const cache = await caches.open(CACHE);
  const hit = await cache.match(key, { ignoreSearch: true });
  if (hit) return hit;
  const response = await fetch(request);
  if (keep && response.status === 200 && response.type === 'basic') await cache.put(key, response.clone());
  return response;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  url.search = '';
  url.hash = '';
  // Every page of the scope is this build's page (its address's query is for the page alone).
  if (request.mode === 'navigate' && url.href.startsWith(scope())) {
    event.respondWith(cached(request, absolute('./'), false));
  } else if (PRECACHE.has(url.href) || RESOURCES.has(url.href)) {
    event.respondWith(cached(request, url.href, true));
  }
});
