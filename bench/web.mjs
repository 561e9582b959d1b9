// SPDX-License-Identifier: MIT
// What the web page costs: the one-file page's size, plain and gzipped,
// against its budget; and in headless chromium and firefox-esr, each
// against its target:
// - the first prompt, against a page that only instantiates the module,
//   side by side: each pair loads both, in turns, and the ratio is taken
//   pair by pair (target: at most 1.5), on the site and from the one file;
// - a paste of 2,000 lines to the report drawn;
// - a paste of 100,000 lines to the report drawn (target: 3 s), on the
//   site (on JSPI, and on the asyncify module with JSPI hidden) and from
//   the one file, and in Chromium with its CPU slowed 4 times, as a
//   school's phone is (target: 8 s);
// - an answer typed (Enter) after 99,999 pasted lines to its report drawn,
//   the screen then holding all of them (target: 100 ms);
// each the median [quartiles] of LOADS loads (of at most 5 for 100,000
// lines), each in a new tab. The times are the page's own clock
// (performance.now), taken by observers set before the page's scripts run:
// the first prompt when the page first waits for a line; the report drawn
// at the first task after the frame that shows it.
//
// usage: node bench/web.mjs BUILD_DIR [LOADS]   (BUILD_DIR holds web/ and
//        dados-VERSION-web.html, as the wasi or web preset makes them)
import { execFileSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { pathToFileURL } from "node:url";
import { gzipSync } from "node:zlib";
import { aba, abrir, colar, servir } from "../tests/web/comum.mjs";

const [pasta, cargas = "20"] = process.argv.slice(2);
const LOADS = Number(cargas);
const KiB = 1024;
const umArquivo = readdirSync(pasta).find((f) => /^dados-.*-web\.html$/.test(f));
const pagina = readFileSync(join(pasta, umArquivo));
const gz = gzipSync(pagina, { level: 9 }).length;
const dentro = (v, limite) => `${(v / KiB).toFixed(1)} KiB (target <= ${limite / KiB} KiB): ${v <= limite ? "met" : "NOT MET"}`;
console.log(`the one-file page ${umArquivo}: ${dentro(pagina.length, 160 * KiB)}; gzipped ${dentro(gz, 48 * KiB)}`);

const LINHAS = `${["50", ...Array.from({ length: 1999 }, (_, k) => String(k % 8))].join("\n")}\n`;
// 50 throws, each after about 2,000 refused answers: 100,000 lines.
const LONGAS = ["50"];
for (let k = 1; k <= 50; k++) {
  LONGAS.push(...Array(k < 50 ? 1999 : 1998).fill("7"), String(k % 6));
}
const CARGAS_LONGAS = Math.min(LOADS, 5);

// The page that only instantiates the module, as the page gets it: beside
// the site's files, fetched; and as a file of its own, in base64, decoded
// as web/arranque.js decodes it.
const nuas = mkdtempSync(join(tmpdir(), "dados-bench-"));
const INSTANCIAR = `
  globalThis.medidas ??= {};
  const m = await WebAssembly.compile(await bytes());
  const imports = {};
  for (const i of WebAssembly.Module.imports(m)) {
    (imports[i.module] ??= {})[i.name] = () => 0;
  }
  await WebAssembly.instantiate(m, imports);
  globalThis.medidas.prompt = performance.now();`;
writeFileSync(
  join(nuas, "index.html"),
  `<!doctype html><title>nu</title><script type="module">
  const bytes = async () => (await fetch("../dados.wasm")).arrayBuffer();${INSTANCIAR}</script>\n`,
);
const nuaUmArquivo = join(nuas, "nua.html");
writeFileSync(
  nuaUmArquivo,
  `<!doctype html><title>nu</title><script type="module">
  const b64 = "${readFileSync(join(pasta, "web", "dados.wasm")).toString("base64")}";
  const bytes = async () => {
    const binario = atob(b64);
    const b = new Uint8Array(binario.length);
    for (let k = 0; k < binario.length; k++) {
      b[k] = binario.charCodeAt(k);
    }
    return b;
  };${INSTANCIAR}</script>\n`,
);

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

function quartis(v, casas = 0, unidade = " ms") {
  const s = [...v].sort((a, b) => a - b);
  const q = (p) => s[Math.min(s.length - 1, Math.floor(p * s.length))];
  return `${q(0.5).toFixed(casas)}${unidade} [${q(0.25).toFixed(casas)}-${q(0.75).toFixed(casas)}]`;
}
const mediana = (v) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];
const alvo = (v, limite) => `(target <= ${limite}): ${mediana(v) <= limite ? "met" : "NOT MET"}`;

// A new tab at url, with what runs before the page's scripts, stopped at
// its first prompt; slower, the CPU's slowdown (Chromium).
async function carregar(navegador, url, antes = () => {}, lentidao = 1) {
  const page = await aba(navegador);
  if (lentidao !== 1) {
    await page.emulateCPUThrottling(lentidao);
  }
  await page.evaluateOnNewDocument(observar);
  await page.evaluateOnNewDocument(antes);
  await page.goto(url);
  await page.waitForFunction(() => globalThis.medidas.prompt !== undefined);
  return page;
}

// From a paste of lines (and the last one typed, if any) to the report
// drawn, in ms.
async function relatorio(page, linhas, digitar = "") {
  await colar(page, linhas);
  if (digitar !== "") {
    await page.type("#linha", digitar);
    await page.keyboard.press("Enter");
  }
  await page.waitForFunction(() => globalThis.medidas.desenhado !== undefined);
  const m = await page.evaluate(() => globalThis.medidas);
  await page.close();
  return m.desenhado - m.colado;
}

// A class's reports pooled: 30 reports dropped at once on the pooled view
// as 30 files, from the drop to the first task after the frame that shows
// their sum, the median [quartiles] of LOADS loads of the site.
async function turmaDe30(navegador, versao, url) {
  const tempos = [];
  for (let k = 0; k < LOADS; k++) {
    const page = await aba(navegador);
    await page.goto(url);
    await page.waitForFunction(() => document.documentElement.dataset.estado === "esperando");
    const [tempo, resumo] = await page.evaluate(
      () =>
        new Promise((fim) => {
          const umRelatorio = (n) => [0, 1, 2, 3, 4, 5].map((v) => `Valor  ${v} saiu:\t${(n + v) % 4} vezes\n`).join("");
          const dt = new DataTransfer();
          for (let n = 0; n < 30; n++) {
            dt.items.add(new File([umRelatorio(n)], `aluno-${n + 1}.txt`, { type: "text/plain" }));
          }
          const lista = document.getElementById("turma-lista");
          const inicio = performance.now();
          new MutationObserver((_, o) => {
            if (lista.children.length === 30) {
              o.disconnect();
              requestAnimationFrame(() =>
                setTimeout(() => fim([performance.now() - inicio, document.getElementById("turma-resumo").textContent])),
              );
            }
          }).observe(lista, { childList: true });
          document.getElementById("turma-alvo").dispatchEvent(new DragEvent("drop", { dataTransfer: dt, bubbles: true, cancelable: true }));
        }),
    );
    if (!resumo.includes("30 relatórios")) {
      throw new Error(`the pooled view says "${resumo}"`);
    }
    tempos.push(tempo);
    await page.close();
  }
  const meio = [...tempos].sort((a, b) => a - b)[Math.floor(tempos.length / 2)];
  console.log(
    `${versao}, the site over HTTP, ${LOADS} loads: 30 reports dropped as files to the pooled view drawn ` +
      `${quartis(tempos)} (target <= 100 ms: ${meio <= 100 ? "met" : "NOT MET"})`,
  );
}

const NAVEGADORES = { chromium: ["chromium"], firefox: ["firefox-esr", "firefox"] };
const servidor = await servir({ "/": join(pasta, "web"), "/nua/": nuas });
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
  const ondes = [
    { onde: "the site over HTTP", url: `${servidor.url}/`, nua: `${servidor.url}/nua/` },
    { onde: "the site over HTTP, the asyncify module", url: `${servidor.url}/`, antes: semJspi },
    { onde: "the one file from disk", url: pathToFileURL(resolve(pasta, umArquivo)).href, nua: pathToFileURL(nuaUmArquivo).href },
  ];
  for (const { onde, url, antes, nua } of ondes) {
    // The first prompt against the page that only instantiates the
    // module, in pairs, each pair's order turned about from the last.
    const prompt = [];
    const razoes = [];
    const nuaPrompt = [];
    const colagem = [];
    for (let k = 0; k < LOADS; k++) {
      let daNua;
      const daPagina = async () => {
        const page = await carregar(navegador, url, antes);
        const m = await page.evaluate(() => globalThis.medidas);
        prompt.push(m.prompt);
        colagem.push(await relatorio(page, LINHAS));
        return m.prompt;
      };
      const daNuaPagina = async () => {
        const page = await carregar(navegador, nua);
        daNua = await page.evaluate(() => globalThis.medidas.prompt);
        nuaPrompt.push(daNua);
        await page.close();
      };
      if (nua === undefined) {
        await daPagina();
        continue;
      }
      let daPag;
      if (k % 2 === 0) {
        daPag = await daPagina();
        await daNuaPagina();
      } else {
        await daNuaPagina();
        daPag = await daPagina();
      }
      razoes.push(daPag / daNua);
    }
    const comparada =
      razoes.length === 0
        ? ""
        : `, against ${quartis(nuaPrompt)} for a page that only instantiates the module: ${quartis(razoes, 2, "x")} ${alvo(razoes, 1.5)}`;
    console.log(`${versao}, ${onde}, ${LOADS} loads: navigation to the first prompt ${quartis(prompt)}${comparada}`);
    console.log(`${versao}, ${onde}, ${LOADS} loads: 2,000 lines pasted to the report drawn ${quartis(colagem)}`);
    const lentidoes = nome === "chromium" && antes === undefined ? [1, 4] : [1];
    for (const lentidao of lentidoes) {
      const longa = [];
      const resposta = [];
      for (let k = 0; k < CARGAS_LONGAS; k++) {
        longa.push(await relatorio(await carregar(navegador, url, antes, lentidao), `${LONGAS.join("\n")}\n`));
        if (lentidao === 1) {
          resposta.push(await relatorio(await carregar(navegador, url, antes), `${LONGAS.slice(0, -1).join("\n")}\n`, LONGAS.at(-1)));
        }
      }
      const como = lentidao === 1 ? "" : `, the CPU slowed ${lentidao} times`;
      console.log(
        `${versao}, ${onde}${como}, ${CARGAS_LONGAS} loads: 100,000 lines pasted to the report drawn ${quartis(longa)} ` +
          `${alvo(longa, lentidao === 1 ? 3000 : 8000)}` +
          (resposta.length === 0 ? "" : `; after 99,999, an answer typed to its report drawn ${quartis(resposta)} ${alvo(resposta, 100)}`),
      );
    }
  }
  // The pooled view of 30 reports, in this browser, beside the others.
  await turmaDe30(navegador, versao, `${servidor.url}/`);
  await navegador.close();
}
await servidor.fechar();
rmSync(nuas, { recursive: true, force: true });
