// SPDX-License-Identifier: MIT
// The site's service worker. It keeps every file of the page, so that once
// visited the page runs with no network, as the one file runs from disk.
// The build writes in the release's version and the page's files, which
// web/CMakeLists.txt reads from index.html: each release has a cache of
// its own, and the one that replaces it removes it.
"use strict";

const GUARDA = "dados-@PROJECT_VERSION@";
const ARQUIVOS = "@DADOS_ARQUIVOS_DO_SITE@".split(" ");

self.addEventListener("install", (e) => {
  // From the server, not from the browser's HTTP cache, which may still
  // hold the release before.
  const pedidos = ARQUIVOS.map((a) => new Request(a, { cache: "reload" }));
  e.waitUntil(
    caches
      .open(GUARDA)
      .then((g) => g.addAll(pedidos))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener("activate", (e) => {
  e.waitUntil(
    caches
      .keys()
      .then((nomes) => Promise.all(nomes.filter((n) => n.startsWith("dados-") && n !== GUARDA).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()),
  );
});

// The network first, and the kept files only when it fails: a page on line
// is always the server's, and a new release shows at once.
self.addEventListener("fetch", (e) => {
  if (e.request.method !== "GET" || new URL(e.request.url).origin !== self.location.origin) {
    return;
  }
  e.respondWith(
    fetch(e.request).catch(async () => {
      const guardado = await (await caches.open(GUARDA)).match(e.request, { ignoreSearch: true });
      return guardado ?? Response.error();
    }),
  );
});
