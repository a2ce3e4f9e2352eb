// Keeps every file of the game so that it starts without the network once it was loaded:
// the files come from the cache first; a new build (a new file list) replaces the cache.
"use strict";
// files.js, written by scripts/web: LANERUSH_BUILD (a hash of the files) and LANERUSH_FILES.
importScripts("files.js");
const CACHE = "lanerush-" + self.LANERUSH_BUILD;

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE)
    .then((cache) => cache.addAll(["./", ...self.LANERUSH_FILES]))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith("lanerush-") && n !== CACHE)
                                      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  const url = new URL(event.request.url);
  if (url.origin !== location.origin) return;
  event.respondWith(caches.open(CACHE).then((cache) =>
    cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
