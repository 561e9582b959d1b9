// SPDX-License-Identifier: MIT
// The site's service worker. It keeps every file of the page, so that once
// visited the page runs with no network, as the one file runs from disk.
// The build writes in the release's version, the page's files, which
// web/CMakeLists.txt reads from index.html, and a digest of their bytes: a
// release, or any change to a file of the page, is a new servico.js, which
// the browser finds when it checks behind a visit, and a cache of its own.
"use strict";

// Each copy of the site keeps to caches named from its own scope: two
// copies on one origin (a release at /a/ and the next at /b/), or other
// sites there, keep theirs. The space ends the scope, which has none of
// its own (a URL has its spaces escaped), so /a/ never takes /a/b/'s.
const ESCOPO = `${self.registration.scope} `;
const GUARDA = `${ESCOPO}dados-@PROJECT_VERSION@-@DADOS_CONTEUDO@`;
const ARQUIVOS = "@DADOS_ARQUIVOS_DO_SITE@".split(" ");

// Whether a cache is this copy's, kept by a release before caches were
// named from their scope ("dados-VERSION"): such a release kept the page's
// own address, the scope, in it.
async function antigaDaqui(nome) {
  return /^dados-\d/.test(nome) && (await (await caches.open(nome)).match(self.registration.scope)) !== undefined;
}

self.addEventListener("install", (e) => {
  // From the server, not from the browser's HTTP cache, which may still
  // hold the release before. A file that cannot be had leaves no cache
  // and no worker: the page, told so, says it will not work offline.
  const pedidos = ARQUIVOS.map((a) => new Request(a, { cache: "reload" }));
  e.waitUntil(
    (async () => {
      try {
        await (await caches.open(GUARDA)).addAll(pedidos);
      } catch (erro) {
        await caches.delete(GUARDA);
        throw erro;
      }
      // The new release answers from the next visit on. A page already
      // open goes on with what it loaded: it has every script and the
      // module it runs in memory by its first prompt.
      await self.skipWaiting();
    })(),
  );
});

self.addEventListener("activate", (e) => {
  e.waitUntil(
    (async () => {
      for (const nome of await caches.keys()) {
        if (nome !== GUARDA && (nome.startsWith(ESCOPO) || (await antigaDaqui(nome)))) {
          await caches.delete(nome);
        }
      }
      await self.clients.claim();
    })(),
  );
});

// The kept files first, the network only for what is not kept. A school's
// network that accepts a connection and never answers would otherwise hold
// the page blank; waiting for it a short while would still cost that while
// on every visit. The newer release comes in behind the page, as the
// browser checks servico.js on each visit.
self.addEventListener("fetch", (e) => {
  if (e.request.method !== "GET" || new URL(e.request.url).origin !== self.location.origin) {
    return;
  }
  e.respondWith(
    (async () => {
      const guardado = await caches.match(e.request, { cacheName: GUARDA, ignoreSearch: true });
      return guardado ?? fetch(e.request);
    })(),
  );
});
