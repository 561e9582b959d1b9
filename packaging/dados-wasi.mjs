#!/usr/bin/env node
// SPDX-License-Identifier: MIT
// Runs a WASI (preview1) command module, such as dados-VERSION-wasm32-wasi.wasm,
// under Node: the module gets this process's standard descriptors, its
// arguments and its environment, and this process exits with the module's
// status. Where Node cannot run it, the message (in Portuguese, as the
// program's own) says why and the status is 126, which the module itself
// never gives.
//
// usage: node dados-wasi.mjs MODULE.wasm [ARGUMENT ...]
import { readFile } from "node:fs/promises";
import { basename } from "node:path";

const eu = basename(process.argv[1] ?? "dados-wasi.mjs");

function parar(motivo) {
  process.stderr.write(`${eu}: ${motivo}\n`);
  process.exit(126);
}

// Node says once that WASI is experimental; the module's standard error is
// its own.
process.removeAllListeners("warning");
let WASI;
try {
  ({ WASI } = await import("node:wasi"));
} catch {
  parar(`este Node (${process.version}) não tem node:wasi; o módulo roda no Node 20 ou mais novo`);
}
const [modulo, ...argumentos] = process.argv.slice(2);
if (modulo === undefined) {
  parar("uso: node dados-wasi.mjs MÓDULO.wasm [ARGUMENTO ...]");
}
let instancia;
let wasi;
try {
  wasi = new WASI({
    version: "preview1",
    args: [modulo, ...argumentos],
    env: process.env,
    stdin: 0,
    stdout: 1,
    stderr: 2,
    returnOnExit: true,
  });
  const compilado = await WebAssembly.compile(await readFile(modulo));
  instancia = await WebAssembly.instantiate(compilado, wasi.getImportObject());
} catch (e) {
  parar(`não foi possível iniciar ${modulo}: ${e.message}`);
}
process.exitCode = wasi.start(instancia);
