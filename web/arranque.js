// SPDX-License-Identifier: MIT
// The page's first script, in its head. It picks the module this browser
// runs and starts fetching and compiling it at once, so that the module
// compiles while the rest of the page is parsed, styled and laid out, and
// is ready, or nearly, once the page's other scripts have run. (Started
// from pagina.js at the end of the page, the fetch's answer waited behind
// all of that on the browser's main thread.)
"use strict";

const Arranque = (() => {
  // The path this browser takes, or null where it has no WebAssembly. Where
  // the browser can suspend the module (JSPI) it runs the release module
  // itself; elsewhere the module the build passed through asyncify.
  function caminho() {
    if (typeof WebAssembly !== "object") {
      return null;
    }
    return typeof WebAssembly.Suspending === "function" && typeof WebAssembly.promising === "function"
      ? "jspi"
      : "asyncify";
  }

  // Whether this browser's WebAssembly has the 128-bit vectors of SIMD,
  // which the module is built with: a module of one function that splats
  // a byte into a vector is valid only there.
  function simd() {
    const sonda = [0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, 1, 5, 1, 0x60, 0, 1, 0x7b, 3, 2, 1, 0, 0x0a, 8, 1, 6, 0, 0x41, 0, 0xfd, 0x0f, 0x0b];
    return WebAssembly.validate(new Uint8Array(sonda));
  }

  // The one-file page carries both modules in base64; the site has them
  // beside it.
  const ARQUIVOS = { jspi: "dados.wasm", asyncify: "dados-asyncify.wasm" };
  // (A plain loop: Uint8Array.from's callback took 2 ms of the main thread
  // for the release module, this a quarter of that.)
  function deBase64(texto) {
    const binario = atob(texto);
    const b = new Uint8Array(binario.length);
    for (let k = 0; k < binario.length; k++) {
      b[k] = binario.charCodeAt(k);
    }
    return b;
  }
  async function bytes(via) {
    if (typeof DADOS_MODULOS !== "undefined") {
      return deBase64(DADOS_MODULOS[via]);
    }
    const r = await fetch(ARQUIVOS[via]);
    if (!r.ok) {
      throw new Error(String(r.status));
    }
    return r.arrayBuffer();
  }

  // Nothing is fetched where the browser could not run the module: the
  // page says why, with its words, which are not loaded yet.
  const via = caminho();
  const comSimd = via !== null && simd();
  let modulo = null;
  if (comSimd) {
    modulo = (async () => WebAssembly.compile(await bytes(via)))();
    modulo.catch(() => {}); // told by the page, once it waits for it
  }
  // caminho: "jspi", "asyncify" or null; simd: whether it has SIMD;
  // arquivo: the module's file; modulo: a promise of it compiled, or null.
  return { caminho: via, simd: comSimd, arquivo: via === null ? null : ARQUIVOS[via], modulo };
})();
