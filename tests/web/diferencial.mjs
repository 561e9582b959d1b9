// SPDX-License-Identifier: MIT
// The random differential in a browser: random inputs of the number syntax
// and its near misses, each pasted whole into a new run of the page and the
// input then ended with the button, against the rules of tests/e2e/model.py.
// The page hands each line as its UTF-8 bytes with a line end, the last
// one too; the program must write what the rules say for exactly those
// bytes, and have read none but them, in order.
//
// usage: node diferencial.mjs chromium|firefox BROWSER SITE PYTHON COUNT [SEED]
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { aba, abrir, colar, errosInesperados, parado, servir } from "./comum.mjs";
import { PALAVRAS } from "./palavras.mjs";

const [nome, executavel, site, python, quantas, semente = "1"] = process.argv.slice(2);
const casos = join(dirname(fileURLToPath(import.meta.url)), "cases.py");
const latin1 = (bytes) => Buffer.from(bytes).toString("latin1");

// What the page hands the program for a paste of the text. (A clipboard
// carries no NUL: both browsers drop it.)
function entregue(texto) {
  const linhas = texto.split(/\r\n|\r|\n/).map((l) => l.replaceAll("\0", ""));
  if (linhas[linhas.length - 1] === "") {
    linhas.pop();
  }
  return linhas.map((l) => latin1(new TextEncoder().encode(`${l}\n`))).join("");
}

const entradas = JSON.parse(execFileSync(python, [casos, "inputs", quantas, semente], { encoding: "utf8" }));
const handed = entradas.map(entregue);
const esperados = JSON.parse(
  execFileSync(python, [casos, "model"], { input: JSON.stringify(handed), encoding: "utf8", maxBuffer: 1 << 26 }),
);

const servidor = await servir({ "/": site });
const navegador = await abrir(nome, executavel);
const page = await aba(navegador);
await page.goto(`${servidor.url}/`);
let falhou = null;
const finais = { 0: 0, 1: 0 };
for (let k = 0; k < entradas.length && falhou === null; k++) {
  if (k > 0) {
    await page.click("#nova");
  }
  // (Nothing copied leaves the clipboard as it was: an empty input is no paste.)
  const agora = entradas[k] === "" ? await parado(page) : await colar(page, entradas[k]);
  if (agora === "esperando") {
    await page.click("#terminar");
    await parado(page);
  }
  const r = await page.evaluate(() => {
    const s = globalThis.dadosSessao;
    return { entrada: s.entrada, saida: s.saida, erro: s.erro, desfecho: document.getElementById("desfecho").textContent };
  });
  const [saida, erro, estado] = esperados[k];
  try {
    assert.ok(handed[k].startsWith(r.entrada), `read ${JSON.stringify(r.entrada)}, not the first bytes of those pasted`);
    assert.equal(r.saida, saida);
    assert.equal(r.erro, erro);
    assert.equal(r.desfecho, PALAVRAS.terminou(estado));
    assert.equal(errosInesperados(), null);
    finais[estado]++;
  } catch (e) {
    falhou = `FAIL ${nome} on input ${k} (seed ${semente}): ${JSON.stringify(entradas[k])}\n${e.message}`;
  }
}
await navegador.close();
await servidor.fechar();
if (falhou !== null) {
  console.log(falhou);
  process.exit(1);
}
console.log(
  `ok   ${nome}: ${entradas.length} random inputs pasted, the bytes the rules give ` +
    `(${finais[0]} complete reports, ${finais[1]} stopped runs)`,
);
