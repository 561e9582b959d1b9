// SPDX-License-Identifier: MIT
// Offline once visited: the site registers its service worker, which keeps
// the page's files. The one file leaves this script out, as it has all it
// needs in itself; nor is there a service worker for a page from file:.
"use strict";

if ("serviceWorker" in navigator && location.protocol !== "file:") {
  navigator.serviceWorker.register("servico.js").catch((e) => console.warn("dados:", e));
}
