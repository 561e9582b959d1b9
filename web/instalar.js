// SPDX-License-Identifier: MIT
// Offline once visited: the site registers its service worker, which keeps
// the page's files. The one file leaves this script out, as it has all it
// needs in itself; nor is there a service worker for a page from file:.
// Where the browser cannot keep the files (no service worker over plain
// HTTP from another machine, a file the server will not give, no room),
// the page says so once, quietly, and goes on working with the network.
"use strict";

(() => {
  const aviso = document.getElementById("sem-rede");
  function semRede() {
    if (aviso.hidden) {
      aviso.textContent = TEXTOS.sem_rede;
      aviso.hidden = false;
    }
  }
  if (location.protocol === "file:") {
    return;
  }
  if (!("serviceWorker" in navigator)) {
    semRede();
    return;
  }
  navigator.serviceWorker.register("servico.js").then((r) => {
    // A worker that fails to keep the files is dropped; where none is left
    // from a visit before, nothing here works offline.
    const seguir = (w) => {
      const visto = () => {
        if (w.state === "redundant" && r.active === null) {
          semRede();
        }
      };
      w.addEventListener("statechange", visto);
      visto();
    };
    if (r.installing !== null) {
      seguir(r.installing);
    } else if (r.waiting === null && r.active === null) {
      semRede();
    }
    r.addEventListener("updatefound", () => r.installing !== null && seguir(r.installing));
  }, semRede);
})();
