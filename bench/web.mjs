// SPDX-License-Identifier: MIT
// What the web page costs: the one-file page's size, plain and gzipped,
// against its budget; and in headless chromium and firefox-esr, the time
// from navigation to the first prompt and from a paste of 2,000 lines to
// the report drawn, the median [quartiles] of LOADS loads each, on the site
// served from 127.0.0.1 (on JSPI, and on the asyncify module with JSPI
// hidden) and on the one file opened from disk; on the site, of at most 5
// loads, from a paste of 100,000 lines to the report drawn, and from an
// answer typed (Enter) after 99,999 pasted lines to its report drawn, the
// screen then holding all of them. The times are
// the page's own clock (performance.now), taken by observers set before the
// page's scripts run: the first prompt when the page first waits for a
// line; the report drawn at the first task after the frame that shows it.
//
// usage: node bench/web.mjs BUILD_DIR [LOADS]   (BUILD_DIR holds web/ and
//        dados-VERSION-web.html, as the wasi or web preset makes them)
import { execFileSync } from "node:child_process";
import { readdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { gzipSync } from "node:zlib";
import { aba, abrir, colar, servir } from "../tests/web/comum.mjs";

const [pasta, cargas = "20"] = process.argv.slice(2);
const LOADS = Number(cargas);
const KB = 1024;
const umArquivo = readdirSync(pasta).find((f) => /^dados-.*-web\.html$/.test(f));
const pagina = readFileSync(join(pasta, umArquivo));
const gz = gzipSync(pagina, { level: 9 }).length;
const dentro = (v, limite) => `${(v / KB).toFixed(1)} KB (target <= ${limite / KB} KB): ${v <= limite ? "met" : "NOT MET"}`;
console.log(`the one-file page ${umArquivo}: ${dentro(pagina.length, 160 * KB)}; gzipped ${dentro(gz, 48 * KB)}`);

const LINHAS = `${["50", ...Array.from({ length: 1999 }, (_, k) => String(k % 8))].join("\n")}\n`;
// 50 throws, each after about 2,000 refused answers: 100,000 lines.
const LONGAS = ["50"];
for (let k = 1; k <= 50; k++) {
  LONGAS.push(...Array(k < 50 ? 1999 : 1998).fill("7"), String(k % 6));
}
const CARGAS_LONGAS = Math.min(LOADS, 5);

function observar() {
  globalThis.medidas = {};
  // (Before the page's scripts, the document may have no element yet.)
  new MutationObserver(() => {
    const m = globalThis.medidas;
    const raiz = document.documentElement;
    if (raiz.dataset.estado === "esperando" && m.prompt === undefined) {
      m.prompt = performance.now();
    }
    if (raiz.dataset.estado === "terminado" && m.colado !== undefined && m.desenhado === undefined) {
      requestAnimationFrame(() => setTimeout(() => (m.desenhado = performance.now())));
    }
  }).observe(document, { attributes: true, subtree: true, attributeFilter: ["data-estado"] });
  document.addEventListener("paste", () => (globalThis.medidas.colado = performance.now()), true);
  document.addEventListener("keydown", (e) => e.key === "Enter" && (globalThis.medidas.colado = performance.now()), true);
}

function semJspi() {
  delete WebAssembly.Suspending;
}

function quartis(v) {
  const s = [...v].sort((a, b) => a - b);
  const q = (p) => s[Math.min(s.length - 1, Math.floor(p * s.length))];
  return `${q(0.5).toFixed(0)} ms [${q(0.25).toFixed(0)}-${q(0.75).toFixed(0)}]`;
}

const NAVEGADORES = { chromium: ["chromium"], firefox: ["firefox-esr", "firefox"] };
const servidor = await servir({ "/": join(pasta, "web") });
for (const [nome, programas] of Object.entries(NAVEGADORES)) {
  const executavel = programas
    .map((p) => {
      try {
        return execFileSync("sh", ["-c", `command -v ${p}`], { encoding: "utf8" }).trim();
      } catch {
        return "";
      }
    })
    .find((p) => p !== "");
  if (executavel === undefined) {
    console.log(`${nome}: skipped, not installed (Debian: ${programas[0]})`);
    continue;
  }
  const navegador = await abrir(nome, executavel);
  const versao = await navegador.version();
  for (const [onde, url, antes] of [
    ["the site over HTTP", `${servidor.url}/`, () => {}],
    ["the site over HTTP, the asyncify module", `${servidor.url}/`, semJspi],
    ["the one file from disk", pathToFileURL(resolve(pasta, umArquivo)).href, () => {}],
  ]) {
    const prompt = [];
    const relatorio = [];
    for (let k = 0; k < LOADS; k++) {
      const page = await aba(navegador);
      await page.evaluateOnNewDocument(observar);
      await page.evaluateOnNewDocument(antes);
      await page.goto(url);
      await page.waitForFunction(() => globalThis.medidas.prompt !== undefined);
      await colar(page, LINHAS);
      await page.waitForFunction(() => globalThis.medidas.desenhado !== undefined);
      const m = await page.evaluate(() => globalThis.medidas);
      prompt.push(m.prompt);
      relatorio.push(m.desenhado - m.colado);
      await page.close();
    }
    console.log(
      `${versao}, ${onde}, ${LOADS} loads: navigation to the first prompt ${quartis(prompt)}; ` +
        `2,000 lines pasted to the report drawn ${quartis(relatorio)}`,
    );
    if (onde.startsWith("the one file")) {
      continue;
    }
    const colagem = [];
    const resposta = [];
    for (let k = 0; k < CARGAS_LONGAS; k++) {
      for (const [linhas, digitar, medidas] of [
        [LONGAS, "", colagem],
        [LONGAS.slice(0, -1), LONGAS.at(-1), resposta],
      ]) {
        const page = await aba(navegador);
        await page.evaluateOnNewDocument(observar);
        await page.evaluateOnNewDocument(antes);
        await page.goto(url);
        await page.waitForFunction(() => globalThis.medidas.prompt !== undefined);
        await colar(page, `${linhas.join("\n")}\n`);
        if (digitar !== "") {
          await page.type("#linha", digitar);
          await page.keyboard.press("Enter");
        }
        await page.waitForFunction(() => globalThis.medidas.desenhado !== undefined);
        const m = await page.evaluate(() => globalThis.medidas);
        medidas.push(m.desenhado - m.colado);
        await page.close();
      }
    }
    console.log(
      `${versao}, ${onde}, ${CARGAS_LONGAS} loads: 100,000 lines pasted to the report drawn ${quartis(colagem)}; ` +
        `after 99,999, an answer typed to its report drawn ${quartis(resposta)}`,
    );
  }
  await navegador.close();
}
await servidor.fechar();
