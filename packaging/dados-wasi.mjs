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

function parar(mensagem) {
  process.stderr.write(`${eu}: ${mensagem}\n`);
  process.exit(126);
}

// Node says once that WASI is experimental; the module's standard error is
// its own.
process.removeAllListeners("warning");
let WASI;
try {
  ({ WASI } = await import("node:wasi"));
} catch {
  parar(`este Node (${process.version}) não tem node:wasi; o módulo roda no Node 18 ou mais novo`);
}
const [modulo, ...argumentos] = process.argv.slice(2);
if (modulo === undefined) {
  parar("uso: node dados-wasi.mjs MÓDULO.wasm [ARGUMENTO ...]");
}
// Why a step failed, in Portuguese: the failures a user meets in words of
// their own, any other in the step's words with Node's code in parentheses.
const palavras = {
  EACCES: "permissão negada",
  EISDIR: "é um diretório",
  ENOTDIR: "um dos diretórios do caminho não é um diretório",
  RuntimeError: "o módulo parou com um erro",
};
// Whether this Node's WebAssembly has the 128-bit vectors of SIMD, which
// the program's module is built with: a module of one function that splats
// a byte into a vector is valid only there.
function simd() {
  const sonda = [0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, 1, 5, 1, 0x60, 0, 1, 0x7b, 3, 2, 1, 0, 0x0a, 8, 1, 6, 0, 0x41, 0, 0xfd, 0x0f, 0x0b];
  return WebAssembly.validate(new Uint8Array(sonda));
}
function motivo(e, passo) {
  if (e?.code === "ENOENT") {
    return "o arquivo não existe";
  }
  if (e instanceof WebAssembly.CompileError) {
    return simd() ? "o arquivo não é um módulo WebAssembly" : `este Node (${process.version}) não tem WebAssembly SIMD, de que o módulo precisa`;
  }
  const codigo = e?.code ?? e?.name ?? String(e);
  return `${palavras[codigo] ?? passo} (${codigo})`;
}
async function iniciar(passo, fazer) {
  try {
    return await fazer();
  } catch (e) {
    parar(`não foi possível iniciar ${modulo}: ${motivo(e, passo)}`);
  }
}

// Node 20 requires the version; Node 18, the oldest with node:wasi and no
// flag, knows preview1 alone, has no getImportObject, and ignores the
// version. wasiImport is in both.
const wasi = await iniciar("o Node não aceitou o ambiente", () => new WASI({
  version: "preview1",
  args: [modulo, ...argumentos],
  env: process.env,
  stdin: 0,
  stdout: 1,
  stderr: 2,
  returnOnExit: true,
}));
const bytes = await iniciar("o arquivo não pôde ser lido", () => readFile(modulo));
const instancia = await iniciar("o módulo pede importações que o WASI preview1 não tem", async () =>
  WebAssembly.instantiate(await WebAssembly.compile(bytes), { wasi_snapshot_preview1: wasi.wasiImport }));
// A module without _start or memory is refused before it runs; a trap stops
// it while it runs.
process.exitCode = await iniciar("o módulo não é um programa WASI", () => wasi.start(instancia));
