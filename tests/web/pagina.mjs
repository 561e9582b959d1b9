// SPDX-License-Identifier: MIT
// The page in a real browser, as a user meets it: typed at key by key,
// pasted into, worked from the keyboard alone, on a phone's width, from the
// site served over HTTP and from the one file opened from disk, on JSPI and
// on the asyncify module. Each case compares the screen's text, the bytes
// the program wrote against the host's own build, the chart against the
// report, and what a screen reader is told.
//
// usage: node pagina.mjs chromium|firefox BROWSER SITE ONE_FILE HOST_DADOS SCREENSHOT_DIR
import assert from "node:assert/strict";
import { copyFileSync, cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, dirname, join } from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";
import { aba, abrir, caso, colar, contagens, digitar, hospedeiro, parado, resultado, servir, sessao } from "./comum.mjs";

const [nome, executavel, site, umArquivo, host, fotos] = process.argv.slice(2);
const aqui = dirname(fileURLToPath(import.meta.url));
const TIPICA = readFileSync(join(aqui, "../e2e/fixtures/tipica.in"), "latin1");
const TIPICA_TELA = readFileSync(join(aqui, "tipica.tela"), "utf8");
const linhasDe = (texto) => texto.replace(/\n$/, "").split("\n");

// Where the cases copy the page to, removed at the end.
const temporaria = mkdtempSync(join(tmpdir(), "dados-web-"));
const servidor = await servir({ "/": site });
const navegador = await abrir(nome, executavel);

// A fresh page on the site (or another address), with scripts to run
// before the page's own.
async function pagina(url = `${servidor.url}/`, antes = []) {
  const page = await aba(navegador);
  for (const f of antes) {
    await page.evaluateOnNewDocument(f);
  }
  const pedidos = [];
  page.on("request", (r) => pedidos.push(r.url()));
  await page.goto(url);
  await parado(page);
  return { page, pedidos };
}

// The program's bytes, status and standard error equal the host build's for
// the bytes the page handed it; the chart is there exactly when the report
// is, with one bar for each of its lines.
async function conferir(page, esperadoNaTela) {
  const s = await sessao(page);
  if (esperadoNaTela !== undefined) {
    assert.equal(s.tela, esperadoNaTela);
  }
  const entrada = await page.evaluate(() => globalThis.dadosSessao.entrada);
  const h = hospedeiro(host, entrada);
  assert.equal(s.saida, h.saida);
  assert.equal(s.erro, h.erro);
  assert.equal(s.estado, await page.evaluate((e) => TEXTOS.terminou(e), h.estado));
  const counts = h.estado === 0 ? contagens(h.saida) : [];
  assert.equal(s.grafico, counts.length > 0);
  const maior = Math.max(1, ...counts);
  assert.deepEqual(
    s.barras.map((b) => [b.valor, b.vezes, Math.round((b.altura * maior) / 150)]),
    counts.map((n, v) => [String(v), String(n), n]),
  );
  assert.deepEqual(s.alternativa, await page.evaluate((c) => c.map((n, v) => TEXTOS.barra(v, n)), counts));
  return { s, h };
}

// What the clipboard holds, pasted into a text area made for it.
async function areaDeTransferencia(page) {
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

// The prompt line the program waits at: what the screen shows after the
// last line end.
const ultimaLinha = (tela) => tela.slice(tela.lastIndexOf("\n") + 1);

async function tipicaDigitada(page) {
  for (const l of linhasDe(TIPICA)) {
    const s = await sessao(page);
    assert.equal(s.anuncio, ultimaLinha(s.tela), "the live region says the prompt waited at");
    await digitar(page, l);
  }
}

await caso(nome, "the typical session typed key by key, its chart, its copy and what is announced", async () => {
  const { page, pedidos } = await pagina();
  await tipicaDigitada(page);
  const { s } = await conferir(page, TIPICA_TELA);
  assert.deepEqual(pedidos.filter((u) => !u.startsWith(`${servidor.url}/`) && !u.startsWith("data:")), []);
  assert.equal(await page.evaluate(() => globalThis.dadosSessao.entrada), TIPICA);
  const relatorio = linhasDe(s.saida.slice(s.saida.indexOf("Valor")));
  assert.equal(s.anuncio, [...relatorio, s.estado].join("\n"));
  // The tab after the first prompt's 35 characters reaches column 40.
  const coluna = await page.evaluate(() => {
    const texto = document.querySelector("#tela .saida").firstChild;
    const r = document.createRange();
    r.setStart(texto, 0);
    r.setEnd(texto, 1);
    const primeiro = r.getBoundingClientRect();
    r.setStart(texto, 34);
    r.setEnd(texto, 35);
    return (r.getBoundingClientRect().right - primeiro.left) / primeiro.width;
  });
  assert.ok(Math.abs(coluna - 40) < 0.25, `the first tab ends at column ${coluna}`);
  await page.screenshot({ path: join(fotos, `web-${nome}.png`), fullPage: true });
  await page.click("#copiar");
  await page.waitForFunction(() => document.getElementById("copia").textContent !== "");
  assert.equal(await page.$eval("#copia", (e) => e.textContent), await page.evaluate(() => TEXTOS.copiada));
  assert.equal(await areaDeTransferencia(page), TIPICA_TELA);
  // A new run starts afresh; the same answers pasted at once show as typed.
  await page.click("#nova");
  await parado(page);
  assert.equal((await sessao(page)).tela, "Entre com o numero de lançamentos:\t");
  await colar(page, TIPICA);
  await conferir(page, TIPICA_TELA);
  await page.close();
});

await caso(nome, "refused answers, words that are no number, several answers on one line", async () => {
  const { page } = await pagina();
  for (const l of ["51", "abc -1", "3 6 2", "7", "06"]) {
    await digitar(page, l);
  }
  const p = (k) => `Entre com o resultado do lance  ${k}:\t`;
  const contagem = "Entre com o numero de lançamentos:\t";
  await conferir(
    page,
    `${contagem}51\n${contagem}abc -1\n${contagem}${contagem}3 6 2\n${p(1)}${p(2)}${p(3)}7\n${p(3)}06\n` +
      "Valor  0 saiu:\t0 vezes\nValor  1 saiu:\t0 vezes\nValor  2 saiu:\t1 vezes\nValor  3 saiu:\t0 vezes\n" +
      "Valor  4 saiu:\t0 vezes\nValor  5 saiu:\t0 vezes\nValor  6 saiu:\t2 vezes\n",
  );
  await page.close();
});

await caso(nome, "2,000 lines pasted at once", async () => {
  // 50 throws, each answered after refused answers and words, the last line
  // the last answer: every line is read, each after the prompt it answers.
  const linhas = ["50"];
  const recusadas = ["7", "-1", "x", "99", "0x", "+8"];
  let tela = `Entre com o numero de lançamentos:\t50\n`;
  for (let k = 1; k <= 50; k++) {
    const quantas = k === 50 ? 1999 - linhas.length : 38;
    for (let r = 0; r < quantas; r++) {
      linhas.push(recusadas[(k + r) % recusadas.length]);
    }
    linhas.push(String(k % 7));
  }
  assert.equal(linhas.length, 2000);
  let k = 0;
  for (const l of linhas.slice(1)) {
    tela += `Entre com o resultado do lance  ${k + 1}:\t${l}\n`;
    k += /^[0-6]$/.test(l) ? 1 : 0;
  }
  const counts = [0, 1, 2, 3, 4, 5, 6].map((v) => linhas.slice(1).filter((l) => l === String(v)).length);
  tela += counts.map((n, v) => `Valor  ${v} saiu:\t${n} vezes\n`).join("");
  const { page } = await pagina();
  assert.equal(await colar(page, `${linhas.join("\n")}\n`), "terminado");
  await conferir(page, tela);
  await page.close();
});

await caso(nome, "Backspace and the cursor keys edit the line; Ctrl-D ends the input only at an empty line", async () => {
  const { page } = await pagina();
  await page.type("#linha", "9");
  await page.keyboard.press("Backspace");
  await digitar(page, "2");
  await page.type("#linha", "5");
  await page.keyboard.press("ArrowLeft");
  await digitar(page, "1");
  await page.type("#linha", "3");
  const ctrlD = async () => {
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyD");
    await page.keyboard.up("Control");
  };
  await ctrlD();
  assert.equal(await page.$eval("#linha", (e) => e.value), "3");
  assert.equal(await page.evaluate(() => document.documentElement.dataset.estado), "esperando");
  await page.keyboard.press("Backspace");
  await ctrlD();
  assert.equal(await parado(page), "terminado");
  const p1 = "Entre com o resultado do lance  1:\t";
  const { s, h } = await conferir(page, `Entre com o numero de lançamentos:\t2\n${p1}15\n${p1}\n${await page.evaluate(() => globalThis.dadosSessao.erro)}`);
  assert.equal(h.estado, 1);
  assert.match(s.anuncio, /dados: a entrada terminou antes de todas as respostas\n.*\(código de saída 1\)/);
  await page.close();
});

await caso(nome, "the button ends the input, after the line in the field", async () => {
  const { page } = await pagina();
  await digitar(page, "3");
  await page.type("#linha", "1");
  await page.click("#terminar");
  assert.equal(await parado(page), "terminado");
  const { h } = await conferir(page);
  assert.equal(h.estado, 1);
  assert.equal(await page.evaluate(() => globalThis.dadosSessao.entrada), "3\n1\n");
  await page.close();
});

await caso(nome, "typing through input events alone, as phone keyboards and input methods do", async () => {
  const { page } = await pagina();
  for (const l of linhasDe(TIPICA)) {
    await page.evaluate((t) => document.execCommand("insertText", false, t), l);
    await page.keyboard.press("Enter");
    await parado(page);
  }
  await conferir(page, TIPICA_TELA);
  await page.close();
});

await caso(nome, "the keyboard alone, with a visible focus of enough contrast", async () => {
  const { page } = await pagina();
  assert.equal(await page.evaluate(() => document.activeElement.id), "linha");
  // The focus ring, and its contrast against what is behind it.
  const anel = () =>
    page.evaluate(() => {
      const e = document.activeElement;
      const estilo = getComputedStyle(e);
      return { id: e.id, largura: parseFloat(estilo.outlineWidth), tipo: estilo.outlineStyle, cor: estilo.outlineColor };
    });
  const linha = await anel();
  assert.ok(linha.tipo !== "none" && linha.largura >= 2, JSON.stringify(linha));
  await page.keyboard.press("Tab");
  const terminar = await anel();
  assert.equal(terminar.id, "terminar");
  assert.ok(terminar.tipo !== "none" && terminar.largura >= 2, JSON.stringify(terminar));
  await page.keyboard.down("Shift");
  await page.keyboard.press("Tab");
  await page.keyboard.up("Shift");
  await tipicaDigitada(page);
  // The focus is on the session, not on a button a stray key would press.
  assert.equal(await page.evaluate(() => document.activeElement.id), "terminal");
  await page.keyboard.press("Tab");
  assert.equal((await anel()).id, "copiar");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => document.getElementById("copia").textContent !== "");
  await page.focus("#copiar"); // (the text area the check pastes into took it)
  assert.equal(await areaDeTransferencia(page), TIPICA_TELA);
  await page.focus("#copiar");
  await page.keyboard.press("Tab");
  assert.equal((await anel()).id, "nova");
  await page.keyboard.press("Enter");
  await parado(page);
  assert.equal(await page.evaluate(() => document.activeElement.id), "linha");
  await page.close();
});

// The contrast ratio of WCAG 2 between two colours given as CSS rgb().
function contraste(a, b) {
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

// Every piece of text on the page with its colour and the colour behind it;
// the bars and the focus rings with theirs.
function cores(page) {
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
    const visivel = (e) => e.getClientRects().length > 0 && !e.closest(".so-leitor");
    const textos = [];
    const passo = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    while (passo.nextNode()) {
      const e = passo.currentNode.parentElement;
      if (passo.currentNode.textContent.trim() !== "" && visivel(e)) {
        const estilo = getComputedStyle(e);
        const texto = e instanceof SVGElement ? estilo.fill : estilo.color;
        textos.push({ onde: e.id || e.className.baseVal || e.className || e.tagName, texto, fundo: fundo(e) });
      }
    }
    const barras = [...document.querySelectorAll("#barras rect")].map((r) => ({ barra: getComputedStyle(r).fill, fundo: fundo(r) }));
    return { textos, barras };
  });
}

await caso(nome, "WCAG AA contrast of every text, of the bars and of standard error", async () => {
  const { page } = await pagina();
  await colar(page, TIPICA);
  const { textos, barras } = await cores(page);
  assert.ok(barras.length === 6 && textos.length > 10);
  for (const t of textos) {
    assert.ok(contraste(t.texto, t.fundo) >= 4.5, `${t.onde}: ${t.texto} on ${t.fundo}: ${contraste(t.texto, t.fundo)}`);
  }
  for (const b of barras) {
    assert.ok(contraste(b.barra, b.fundo) >= 3, `a bar: ${b.barra} on ${b.fundo}`);
  }
  await page.click("#nova");
  await parado(page);
  await digitar(page, "2");
  await page.click("#terminar");
  await parado(page);
  const erro = (await cores(page)).textos.filter((t) => t.onde === "erro");
  assert.equal(erro.length, 1);
  assert.ok(contraste(erro[0].texto, erro[0].fundo) >= 4.5, JSON.stringify(erro));
  await page.close();
});

await caso(nome, "no sideways scroll at 360 px, long words and the chart included", async () => {
  const { page } = await pagina();
  await page.setViewport({ width: 360, height: 740 });
  const largura = () => page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
  let [total, janela] = await largura();
  assert.ok(total <= janela, `${total} > ${janela} px at the start`);
  await colar(page, `${"z".repeat(120)}\n${TIPICA}`);
  assert.equal((await sessao(page)).grafico, true);
  [total, janela] = await largura();
  assert.ok(total <= janela, `${total} > ${janela} px with the report and its chart`);
  await page.close();
});

// Where the one file runs, nothing is fetched but the file itself.
async function umArquivoSozinho(antes) {
  const pasta = mkdtempSync(join(temporaria, "arquivo-"));
  const copia = join(pasta, basename(umArquivo));
  copyFileSync(umArquivo, copia);
  const { page, pedidos } = await pagina(pathToFileURL(copia).href, antes);
  await tipicaDigitada(page);
  await conferir(page, TIPICA_TELA);
  // (Firefox tells no request for a file: none is also right.)
  assert.deepEqual(pedidos.filter((u) => !u.startsWith("data:") && u !== pathToFileURL(copia).href), []);
  return page;
}

const semJspi = () => {
  delete WebAssembly.Suspending;
};

await caso(nome, "the one file copied alone, opened from file://, on JSPI and on asyncify", async () => {
  let page = await umArquivoSozinho([]);
  assert.equal(await page.evaluate(() => document.documentElement.dataset.caminho), "jspi");
  await page.close();
  page = await umArquivoSozinho([semJspi]);
  assert.equal(await page.evaluate(() => document.documentElement.dataset.caminho), "asyncify");
  await page.close();
});

await caso(nome, "the asyncify module where WebAssembly.Suspending is hidden", async () => {
  const inicio = servidor.pedidos.length;
  const { page } = await pagina(undefined, [semJspi]);
  assert.equal(await page.evaluate(() => document.documentElement.dataset.caminho), "asyncify");
  await tipicaDigitada(page);
  await conferir(page, TIPICA_TELA);
  await page.click("#nova");
  await parado(page);
  await colar(page, TIPICA);
  await conferir(page, TIPICA_TELA);
  const wasm = servidor.pedidos.slice(inicio).filter((p) => p.endsWith(".wasm"));
  assert.deepEqual(wasm, ["/dados-asyncify.wasm"]);
  await page.close();
});

await caso(nome, "no WebAssembly at all, and a module asking for what the page lacks: a sentence each", async () => {
  const aviso = async (page, esperado) => {
    assert.equal(await page.evaluate(() => document.documentElement.dataset.estado), "impossivel");
    assert.equal(await page.$eval("#aviso", (e) => (e.hidden ? "" : e.textContent)), await page.evaluate(esperado));
    assert.equal(await page.$eval("#terminal", (e) => e.hidden), true);
  };
  let { page } = await pagina(undefined, [
    () => {
      delete globalThis.WebAssembly;
    },
  ]);
  await aviso(page, () => TEXTOS.sem_webassembly);
  await page.close();
  // The site again, but a module that imports one function more.
  const pasta = join(temporaria, "site");
  cpSync(site, pasta, { recursive: true });
  const nomeDe = (t) => [t.length, ...Buffer.from(t)];
  const importacao = [1, ...nomeDe("wasi_snapshot_preview1"), ...nomeDe("sock_accept"), 0, 0];
  const modulo = [0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, 1, 4, 1, 0x60, 0, 0, 2, importacao.length, ...importacao];
  writeFileSync(join(pasta, "dados.wasm"), Buffer.from(modulo));
  const outro = await servir({ "/": pasta });
  ({ page } = await pagina(`${outro.url}/`));
  await aviso(page, () => TEXTOS.falta_funcao("wasi_snapshot_preview1.sock_accept"));
  await page.close();
  await outro.fechar();
});

await navegador.close();
await servidor.fechar();
rmSync(temporaria, { recursive: true, force: true });
process.exit(resultado());
