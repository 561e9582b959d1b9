// SPDX-License-Identifier: MIT
// What the browser tests share: a static server of their own on 127.0.0.1,
// Debian's chromium (over CDP) or firefox-esr (over WebDriver BiDi) started
// headless through puppeteer-core, and the steps of a session on the page.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, statSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize } from "node:path";
import puppeteer from "puppeteer-core";

const TIPOS = {
  ".html": "text/html; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".svg": "image/svg+xml",
  ".png": "image/png",
  ".webmanifest": "application/manifest+json",
};

// Serves each folder under its prefix ("/" for the site); remembers every
// path asked for. Where reter(path) gives a promise, the answer waits for it.
export async function servir(pastas, { reter = () => undefined } = {}) {
  const pedidos = [];
  const servidor = createServer(async (req, res) => {
    const caminho = decodeURIComponent(new URL(req.url, "http://x").pathname);
    pedidos.push(caminho);
    await reter(caminho);
    const prefixo = Object.keys(pastas)
      .filter((p) => caminho.startsWith(p))
      .sort((a, b) => b.length - a.length)[0];
    if (prefixo === undefined) {
      res.writeHead(404).end();
      return;
    }
    let arquivo = normalize(join(pastas[prefixo], caminho.slice(prefixo.length)));
    let corpo;
    try {
      if (statSync(arquivo).isDirectory()) {
        arquivo = join(arquivo, "index.html");
      }
      corpo = readFileSync(arquivo);
    } catch {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { "Content-Type": TIPOS[extname(arquivo)] ?? "application/octet-stream" });
    res.end(corpo);
  });
  await new Promise((r) => servidor.listen(0, "127.0.0.1", r));
  return {
    url: `http://127.0.0.1:${servidor.address().port}`,
    pedidos,
    // (A request held by reter is ended with the server.)
    fechar: () =>
      new Promise((r) => {
        servidor.close(r);
        servidor.closeAllConnections();
      }),
  };
}

const ESPERA = 120_000; // ms

// Chromium refuses connections it would make on its own without these, on
// a machine with no network, and runs as root only without its sandbox.
// Neither browser scrolls smoothly, so that a key's scroll is done when
// the key is: where the scroll stands is then read at once, with no wait.
export async function abrir(nome, executavel) {
  if (nome === "chromium") {
    const perfil = mkdtempSync(join(tmpdir(), "dados-chromium-"));
    const args = [
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
      "--disable-gpu",
      "--disable-quic",
      "--disable-smooth-scrolling",
      `--user-data-dir=${perfil}`,
    ];
    if (process.getuid() === 0) {
      args.push("--no-sandbox");
    }
    const b = await puppeteer.launch({ browser: "chrome", executablePath: executavel, headless: true, args, timeout: ESPERA });
    const fechar = b.close.bind(b);
    b.close = async () => {
      await fechar();
      rmSync(perfil, { recursive: true, force: true, maxRetries: 5 });
    };
    return b;
  }
  return puppeteer.launch({
    browser: "firefox",
    executablePath: executavel,
    headless: true,
    timeout: ESPERA,
    extraPrefsFirefox: { "general.smoothScroll": false, "layers.async-pan-zoom.enabled": false },
  });
}

// What the page reported as an error and no case expected: an exception
// nothing caught, or a line of console.error. Any of them fails the case
// it came in; a wait stops at the first, rather than running out its time.
const inesperados = [];
const falhas = new WeakMap(); // tab -> a promise rejected at its first error

// Firefox's own notice, as an error of the page, when it could not hand one
// of the page's requests to the service worker: a fresh profile's second
// visit a second after its first does it now and then on a busy machine.
// The page gets the file all the same, from the network, and the case goes
// on to check that the page works.
// Any error of the worker's own (a rejected or an error response) words it
// otherwise, and still fails the case.
const AVISOS_DO_NAVEGADOR = [/Failed to load ‘[^’]*’\. A ServiceWorker intercepted the request and encountered an unexpected error\./];

// A new tab, whose waits are as long as a busy machine of two processors
// may need; ctest's own limit stands behind them. Errors matched by one of
// esperados are the case's to look at, in page.erros.
export async function aba(navegador, { esperados = [] } = {}) {
  const page = await navegador.newPage();
  page.setDefaultTimeout(ESPERA);
  page.erros = [];
  let rejeitar;
  const falha = new Promise((_, r) => {
    rejeitar = r;
  });
  falha.catch(() => {}); // (told by the case, not as an unhandled rejection)
  falhas.set(page, falha);
  const notar = (texto) => {
    if (AVISOS_DO_NAVEGADOR.some((e) => e.test(texto))) {
      return;
    }
    if (esperados.some((e) => e.test(texto))) {
      page.erros.push(texto);
      return;
    }
    inesperados.push(texto);
    rejeitar(new Error(texto));
  };
  page.on("pageerror", (e) => notar(`the page threw: ${e?.stack ?? e}`));
  page.on("console", (m) => {
    if (m.type() === "error") {
      notar(`the page's console.error: ${m.text()}`);
    }
  });
  return page;
}

// The errors no case expected since the last call, as one message, or null.
export function errosInesperados() {
  const texto = inesperados.length === 0 ? null : inesperados.join("\n");
  inesperados.length = 0;
  return texto;
}

// The bytes, exit status and standard error of the host's own build for the
// same input.
export function hospedeiro(programa, entrada) {
  const r = spawnSync(programa, [], { input: Buffer.from(entrada, "latin1") });
  return { saida: r.stdout.toString("latin1"), erro: r.stderr.toString("latin1"), estado: r.status };
}

// The page has run until it waits for a line or has ended.
export async function parado(page) {
  const estado = page.waitForFunction(() =>
    ["esperando", "terminado", "impossivel"].includes(document.documentElement.dataset.estado),
  );
  await Promise.race([estado, falhas.get(page)]);
  return page.evaluate(() => document.documentElement.dataset.estado);
}

// Types a line key by key, then Enter, and waits for the program.
export async function digitar(page, linha) {
  await page.type("#linha", linha);
  await page.keyboard.press("Enter");
  return parado(page);
}

// Pastes text into the element of the selector through the browser's own
// clipboard: copied with Ctrl-C from a text area made for it, then Ctrl-V
// in the element. Chromium's keys over CDP do their editing commands only
// where named. A text area keeps its line ends as LF only: the copy puts
// the text's own in the clipboard, CR LF or CR as a Windows or an old Mac
// clipboard has, and, as a copy from the text area itself does, no NUL.
export async function colarEm(page, seletor, texto) {
  const tecla = async (codigo, comando) => {
    await page.keyboard.down("Control");
    await page.keyboard.press(codigo, { commands: [comando] });
    await page.keyboard.up("Control");
  };
  await page.evaluate((t) => {
    const a = document.createElement("textarea");
    a.id = "area-de-copia";
    document.body.append(a);
    a.value = t;
    a.addEventListener("copy", (e) => {
      e.clipboardData.setData("text/plain", t.replaceAll("\0", ""));
      e.preventDefault();
    });
    a.focus();
    a.select();
  }, texto);
  await tecla("KeyC", "Copy");
  await page.evaluate(() => document.getElementById("area-de-copia").remove());
  await page.focus(seletor);
  await tecla("KeyV", "Paste");
}

// Pastes text into the console's field (colarEm); resolves to where the
// run then stands (parado).
export async function colar(page, texto) {
  await colarEm(page, "#linha", texto);
  return parado(page);
}

// What the clipboard holds, pasted into a text area made for it.
export async function areaDeTransferencia(page) {
  await page.evaluate(() => {
    const a = document.createElement("textarea");
    a.id = "area-de-colagem";
    document.body.append(a);
    a.focus();
  });
  await page.keyboard.down("Control");
  await page.keyboard.press("KeyV", { commands: ["Paste"] });
  await page.keyboard.up("Control");
  return page.evaluate(() => {
    const a = document.getElementById("area-de-colagem");
    a.remove();
    return a.value;
  });
}

// A tab in the light or the dark scheme: in Chromium a tab of the browser
// given, told the scheme; in Firefox, which takes the scheme from its
// preferences, a browser of its own. -> { navegador, page, fechar }
export async function esquema(navegador, nome, executavel, escuro) {
  if (nome === "chromium") {
    const page = await aba(navegador);
    await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: escuro ? "dark" : "light" }]);
    return { navegador, page, fechar: () => page.close() };
  }
  const outro = await puppeteer.launch({
    browser: "firefox",
    executablePath: executavel,
    headless: true,
    extraPrefsFirefox: { "layout.css.prefers-color-scheme.content-override": escuro ? 0 : 1, "ui.systemUsesDarkTheme": escuro ? 1 : 0 },
  });
  const page = await aba(outro);
  return { navegador: outro, page, fechar: () => outro.close() };
}

// What the run wrote and how it ended, what the screen and the live region
// show, the screen's pieces ([class, text]), and the chart's bars where it
// shows.
export function sessao(page) {
  return page.evaluate(() => {
    // The screen keeps its finished lines in blocks and the line being
    // asked beside the field: a piece cut at its last line end goes on in
    // the next box, and is one piece again here. Within a box, two pieces
    // of one kind side by side would be a merge the console missed.
    function pedacosDaTela() {
      const pedacos = [];
      for (const caixa of document.querySelectorAll("#tela > .bloco, #tela > #pergunta")) {
        [...caixa.children].forEach((e, k) => {
          const ultimo = pedacos[pedacos.length - 1];
          if (k === 0 && ultimo !== undefined && ultimo[0] === e.className) {
            ultimo[1] += e.textContent;
          } else {
            pedacos.push([e.className, e.textContent]);
          }
        });
      }
      return pedacos;
    }
    const s = globalThis.dadosSessao;
    const grafico = !document.getElementById("grafico").hidden;
    const barras = [...document.querySelectorAll(grafico ? "#barras .barra" : "none")].map((g) => ({
      valor: g.querySelector(".valor").textContent,
      vezes: g.querySelector(".vezes").textContent,
      altura: Number(g.querySelector("rect").getAttribute("height")),
    }));
    return {
      saida: s.saida,
      erro: s.erro,
      tela: document.getElementById("tela").textContent,
      anuncio: document.getElementById("anuncio").textContent,
      desfecho: document.getElementById("desfecho").textContent,
      recusa: document.getElementById("recusa").hidden ? "" : document.getElementById("recusa").textContent,
      grafico,
      barras,
      alternativa: [...document.querySelectorAll(grafico ? "#barras-texto li" : "none")].map((l) => l.textContent),
      pedacos: pedacosDaTela(),
    };
  });
}

// The report's counts, values 0, 1, ... in order, as the program wrote them.
export function contagens(saida) {
  return [...saida.matchAll(/Valor {2}(\d+) saiu:\t(\d+) vezes\n/g)].map((m) => Number(m[2]));
}

let falhados = 0;
// Runs each case; a failure is told with the browser, and the rest go on.
// With DADOS_WEB_PARAR set (as the mutation tool runs them), the first
// failure ends the run; DADOS_WEB_PULAR, a regular expression, names cases
// to skip.
export async function caso(navegador, nome, corpo) {
  if (process.env.DADOS_WEB_PULAR && new RegExp(process.env.DADOS_WEB_PULAR).test(nome)) {
    console.log(`skip ${navegador}: ${nome}`);
    return;
  }
  errosInesperados();
  // A case has as long as one of its waits. Past that the page or the
  // browser hangs, and the cases after it would wait as long each: the run
  // ends there.
  let relogio;
  const limite = new Promise((_, r) => {
    relogio = setTimeout(() => r(new Error(`no end after ${ESPERA / 1000} s: the cases after it are not run`)), ESPERA);
  });
  try {
    await Promise.race([corpo(), limite]);
    const erros = errosInesperados();
    if (erros !== null) {
      throw new Error(erros);
    }
    console.log(`ok   ${navegador}: ${nome}`);
  } catch (e) {
    falhados++;
    console.log(`FAIL ${navegador}: ${nome}\n${e.stack ?? e}`);
    if (process.env.DADOS_WEB_PARAR || e?.name === "TimeoutError" || e?.message?.startsWith("no end after")) {
      process.exit(1);
    }
  } finally {
    clearTimeout(relogio);
  }
}

// The run's exit status: 1 where a case failed or an error came outside
// any case.
export function resultado() {
  const erros = errosInesperados();
  if (erros !== null) {
    console.log(`FAIL outside the cases\n${erros}`);
    falhados++;
  }
  return falhados === 0 ? 0 : 1;
}

// axe-core's rules, in tests/web's lock, run over the page as it stands
// (the document and its frames): each violation, with its rule, its impact
// and where, as one line; none is an empty list.
const AXE = readFileSync(new URL("node_modules/axe-core/axe.min.js", import.meta.url), "utf8");
export async function violacoes(page) {
  if (!(await page.evaluate(() => typeof globalThis.axe === "object"))) {
    await page.evaluate(AXE);
  }
  return page.evaluate(async () =>
    (await globalThis.axe.run(document)).violations.map(
      (v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`,
    ),
  );
}

// The contrast ratio of WCAG 2 between two colours given as CSS rgb().
export function contraste(a, b) {
  const luz = (cor) => {
    const [r, g, bl] = cor.match(/[\d.]+/g).slice(0, 3).map((c) => {
      const v = Number(c) / 255;
      return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [x, y] = [luz(a), luz(b)].sort((p, q) => q - p);
  return (x + 0.05) / (y + 0.05);
}

// Every text on the page, every bar and the bar beside standard error, each
// with the colour behind it, and the page's own background.
export function cores(page) {
  return page.evaluate(() => {
    const fundo = (e) => {
      for (; e !== null; e = e.parentElement) {
        const c = getComputedStyle(e).backgroundColor;
        if (!/rgba\(.*, 0\)|transparent/.test(c)) {
          return c;
        }
      }
      return "rgb(255, 255, 255)";
    };
    const pares = [];
    const passo = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    while (passo.nextNode()) {
      const e = passo.currentNode.parentElement;
      if (passo.currentNode.textContent.trim() !== "" && e.getClientRects().length > 0 && !e.closest(".so-leitor")) {
        const estilo = getComputedStyle(e);
        pares.push({ onde: e.id || e.className.baseVal || e.className || e.tagName, cor: e instanceof SVGElement ? estilo.fill : estilo.color, fundo: fundo(e), minimo: 4.5 });
      }
    }
    for (const r of document.querySelectorAll("#barras rect")) {
      pares.push({ onde: "bar", cor: getComputedStyle(r).fill, fundo: fundo(r), minimo: 3 });
    }
    for (const e of document.querySelectorAll(".tela .erro")) {
      pares.push({ onde: "error's bar", cor: getComputedStyle(e).borderLeftColor, fundo: fundo(e), minimo: 3 });
    }
    return { pares, pagina: fundo(document.body) };
  });
}

// Fails at the first pair of cores() below the ratio it needs.
export function aoNivelAA(pares) {
  for (const p of pares) {
    assert.ok(contraste(p.cor, p.fundo) >= p.minimo, `${p.onde}: ${p.cor} on ${p.fundo}: ${contraste(p.cor, p.fundo)}`);
  }
}
