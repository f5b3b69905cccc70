// The page's service worker: it keeps the page's files in a cache of its
// own, so that the page added to a phone's home screen plays with no network.
// The build (tools/web/service_worker.sh) writes in the files and their
// version, a hash of them: a new build is a new worker with a new cache,
// which takes over as soon as it holds every file and drops the old ones.
// The page registers it once it has its own files.
"use strict";
const CACHE = "glimmerwell-@VERSION@";
const FILES = [@FILES@];

self.addEventListener("install", (event) => {
  // Straight from the server, past the browser's HTTP cache, which may still
  // hold the last build's files.
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: "reload" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith("glimmerwell-") && name !== CACHE)
                                      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page's own files from the cache (the page itself for any page loaded,
// whatever its query, as index.html?measure); anything else from the network.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  const kept = request.mode === "navigate" ? "index.html" : request;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(kept, { ignoreSearch: true }))
    .then((hit) => hit || fetch(request)));
});
