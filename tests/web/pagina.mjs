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
import { aba, abrir, aoNivelAA, areaDeTransferencia, caso, colar, contagens, cores, digitar, hospedeiro, parado, resultado, servir, sessao } from "./comum.mjs";
import { CHAVES, PALAVRAS } from "./palavras.mjs";

const [nome, executavel, site, umArquivo, host, fotos, tamanhoDaSaida] = process.argv.slice(2);
// The program's output buffer, as the build gives it (src/CMakeLists.txt).
const SAIDA = Number(tamanhoDaSaida);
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
  assert.equal(s.desfecho, PALAVRAS.terminou(h.estado));
  const counts = h.estado === 0 ? contagens(h.saida) : [];
  assert.equal(s.grafico, counts.length > 0);
  // The tallest bar 150 units high, the others in proportion.
  const maior = Math.max(1, ...counts);
  assert.deepEqual(
    s.barras.map((b) => [b.valor, b.vezes, Math.round(b.altura * 1e6) / 1e6]),
    counts.map((n, v) => [String(v), String(n), Math.round(((150 * n) / maior) * 1e6) / 1e6]),
  );
  assert.deepEqual(s.alternativa, counts.map((n, v) => PALAVRAS.barra(v, n)));
  // The run over: no field to type in, no input to end.
  assert.deepEqual(
    await page.evaluate(() => [document.getElementById("resposta").hidden, document.getElementById("terminar").disabled]),
    [true, true],
  );
  // The screen's pieces: the lines echoed as they were read, and what each
  // descriptor wrote.
  const deClasse = (c) => s.pedacos.filter((p) => p[0] === c).map((p) => p[1]).join("");
  assert.equal(s.pedacos.map((p) => p[1]).join(""), s.tela);
  assert.equal(deClasse("eco"), Buffer.from(entrada, "latin1").toString("utf8"));
  assert.equal(deClasse("saida"), s.saida);
  assert.equal(deClasse("erro"), s.erro);
  return { s, h };
}

// The chart's layout, in its own units: the bars in equal slots across the
// whole width, each centred in its slot and standing on the base line that
// runs under all of them; its count above it and its value below the line,
// each centred on it; nothing outside the drawing.
async function desenhoDoGrafico(page) {
  const g = await page.evaluate(() => {
    const svg = document.getElementById("barras");
    const caixa = (e) => {
      const b = e.getBBox();
      return { x: b.x, y: b.y, w: b.width, h: b.height };
    };
    const linha = svg.querySelector("line");
    return {
      vista: svg.getAttribute("viewBox").split(" ").map(Number),
      linha: linha === null ? null : ["x1", "y1", "x2", "y2"].map((a) => Number(linha.getAttribute(a))),
      barras: [...svg.querySelectorAll(".barra")].map((b) => ({
        // (Firefox gives a bar of no height no box: its attributes, then.)
        barra: Object.fromEntries(
          [["x", "x"], ["y", "y"], ["w", "width"], ["h", "height"]].map(([k, a]) => [k, Number(b.querySelector("rect").getAttribute(a))]),
        ),
        vezes: caixa(b.querySelector(".vezes")),
        valor: caixa(b.querySelector(".valor")),
      })),
    };
  });
  const [vx, vy, vw, vh] = g.vista;
  const perto = (a, b, folga, o) => assert.ok(Math.abs(a - b) <= folga, `${o}: ${a} where ${b} (±${folga})`);
  const dentro = (c, o) => assert.ok(c.x >= vx && c.y >= vy && c.x + c.w <= vx + vw && c.y + c.h <= vy + vh, `${o} outside the drawing`);
  assert.ok(g.linha !== null, "no base line");
  const [x1, y1, x2, y2] = g.linha;
  assert.deepEqual([x1, x2, y1 === y2], [vx, vx + vw, true], "the base line spans the drawing");
  const vaga = vw / g.barras.length;
  g.barras.forEach(({ barra, vezes, valor }, i) => {
    const meio = vx + (i + 0.5) * vaga;
    perto(barra.x + barra.w / 2, meio, 1e-6, `bar ${i}'s centre`);
    assert.ok(barra.w > 0 && barra.w < vaga, `bar ${i}: ${barra.w} wide in a slot of ${vaga}`);
    perto(barra.y + barra.h, y1, 1e-6, `bar ${i}'s foot`);
    perto(vezes.x + vezes.w / 2, meio, 0.75, `count ${i}'s centre`);
    perto(valor.x + valor.w / 2, meio, 0.75, `value ${i}'s centre`);
    assert.ok(vezes.y + vezes.h <= barra.y, `count ${i} reaches into its bar`);
    assert.ok(valor.y >= y1, `value ${i} above the base line`);
    dentro(vezes, `count ${i}`);
    dentro(valor, `value ${i}`);
  });
}

// The states the page has been in since it was opened, in order (each
// once, where it was set again as it stood): set up before the page's own
// scripts run.
function estados() {
  globalThis.estadosAntes = [];
  new MutationObserver((mudancas) => {
    globalThis.estadosAntes.push(...mudancas.map((m) => m.oldValue));
  }).observe(document, { subtree: true, attributeFilter: ["data-estado"], attributeOldValue: true });
}
const estadosVistos = async (page) =>
  (await page.evaluate(() => [...globalThis.estadosAntes, document.documentElement.dataset.estado])).filter(
    (e, i, todos) => e !== todos[i - 1],
  );

// A module of the given sections' bytes (each [id, ...bytes], none longer
// than 127), and a name as the module's bytes hold it.
const modulo = (...secoes) => Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, ...secoes.flatMap(([id, ...b]) => [id, b.length, ...b])]);
const nomeDe = (t) => [t.length, ...Buffer.from(t)];

// The site copied, its two modules replaced by the one given, and served.
async function outroSite(bytes) {
  const pasta = mkdtempSync(join(temporaria, "site-"));
  cpSync(site, pasta, { recursive: true });
  writeFileSync(join(pasta, "dados.wasm"), bytes);
  writeFileSync(join(pasta, "dados-asyncify.wasm"), bytes);
  return servir({ "/": pasta });
}


// The prompt line the program waits at: what the screen shows after the
// last line end.
const ultimaLinha = (tela) => tela.slice(tela.lastIndexOf("\n") + 1);

const CONTAGEM = "Entre com o numero de lançamentos:\t";
const lance = (k) => `Entre com o resultado do lance  ${k}:\t`;
// Why a question came again, as the page says it: the count's words for
// the run's first question, a throw's for the others.
const porQue = (pergunta) => (pergunta === CONTAGEM ? PALAVRAS.recusada_quantidade : PALAVRAS.recusada_resultado);

// Each of the typical session's lines is one answer: where the same prompt
// comes again, it was refused, and the page says why.
async function tipicaDigitada(page) {
  let antes = null;
  for (const l of linhasDe(TIPICA)) {
    const s = await sessao(page);
    const pergunta = ultimaLinha(s.tela);
    const recusa = pergunta === antes ? porQue(pergunta) : "";
    assert.equal(s.recusa, recusa, `after ${JSON.stringify(antes)}`);
    assert.equal(s.anuncio, recusa === "" ? pergunta : `${pergunta}\n${recusa}`, "the live region says the prompt waited at, and why it came again");
    antes = pergunta;
    await digitar(page, l);
  }
}

await caso(nome, "the typical session typed key by key, its chart, its copy and what is announced", async () => {
  const { page, pedidos } = await pagina(undefined, [estados]);
  // The title, each element's text, a button's and the names a screen
  // reader gives, in docs/web.md's words; and every sentence the page
  // holds has its words there.
  const vistos = await page.evaluate(() => ({
    titulo: document.title,
    textos: [...document.querySelectorAll("[data-texto]")].map((e) => [e.dataset.texto, e.textContent]),
    valores: [...document.querySelectorAll("[data-valor]")].map((e) => [e.dataset.valor, e.value]),
    rotulos: [...document.querySelectorAll("[data-rotulo]")].map((e) => [e.dataset.rotulo, e.getAttribute("aria-label")]),
    chaves: Object.keys(TEXTOS),
  }));
  assert.equal(vistos.titulo, PALAVRAS.titulo);
  for (const [chave, texto] of [...vistos.textos, ...vistos.valores, ...vistos.rotulos]) {
    assert.equal(texto, PALAVRAS[chave], chave);
  }
  assert.deepEqual(vistos.chaves.filter((c) => !CHAVES.includes(c)), [], "sentences of the page that docs/web.md does not print");
  await tipicaDigitada(page);
  const { s } = await conferir(page, TIPICA_TELA);
  await desenhoDoGrafico(page);
  // Each line typed sets the program running until it waits again or ends.
  const linhas = linhasDe(TIPICA).length;
  const vezes = (n, a) => Array.from({ length: n }, () => a).flat();
  assert.deepEqual(await estadosVistos(page), ["carregando", "esperando", ...vezes(linhas - 1, ["executando", "esperando"]), "executando", "terminado"]);
  assert.deepEqual(pedidos.filter((u) => !u.startsWith(`${servidor.url}/`) && !u.startsWith("data:")), []);
  assert.equal(await page.evaluate(() => globalThis.dadosSessao.entrada), TIPICA);
  const relatorio = linhasDe(s.saida.slice(s.saida.indexOf("Valor")));
  assert.equal(s.anuncio, [...relatorio, s.desfecho].join("\n"));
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
  assert.equal(await page.$eval("#copia", (e) => e.textContent), PALAVRAS.copiada);
  assert.equal(await areaDeTransferencia(page), TIPICA_TELA);
  // A new run starts afresh; the same answers pasted at once show as typed.
  await page.click("#nova");
  await parado(page);
  assert.deepEqual(
    await page.evaluate(() => ["tela", "desfecho", "copia"].map((id) => document.getElementById(id).textContent)),
    ["Entre com o numero de lançamentos:\t", "", ""],
  );
  await colar(page, TIPICA);
  await conferir(page, TIPICA_TELA);
  assert.deepEqual((await estadosVistos(page)).slice(-5), ["terminado", "carregando", "esperando", "executando", "terminado"]);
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
  // The live region: the report's seven lines and how the run ended.
  const s = await sessao(page);
  assert.equal(s.anuncio, [...linhasDe(s.saida.slice(s.saida.indexOf("Valor"))), s.desfecho].join("\n"));
  await page.close();
});

await caso(nome, "a question asked again: why, beside the session and in the live region, and never in the session's text", async () => {
  const { page } = await pagina();
  // Each line typed, the prompt then waited at, and whether it was asked
  // again: a blank line asks nothing (the program reads on, and the screen
  // waits on a line of its own), nor a throw's question refused and then
  // answered on the same line.
  for (const [linha, pergunta, deNovo] of [
    ["51", CONTAGEM, true],
    ["abc", CONTAGEM, true],
    ["", "", false],
    ["3", lance(1), false],
    ["9", lance(1), true],
    ["", "", false],
    ["08", lance(2), true],
    ["-1 2", lance(3), false],
    ["x", lance(3), true],
  ]) {
    await digitar(page, linha);
    const s = await sessao(page);
    const onde = JSON.stringify(linha);
    assert.equal(pergunta === "" ? ultimaLinha(s.tela) : ultimaLinha(s.tela).slice(-pergunta.length), pergunta, onde);
    const recusa = deNovo ? porQue(pergunta) : "";
    assert.equal(s.recusa, recusa, onde);
    assert.ok(s.anuncio.endsWith(recusa === "" ? pergunta : `${pergunta}\n${recusa}`), `${onde}: ${s.anuncio}`);
    if (deNovo) {
      // On the screen, under the session, inside the console's box.
      const visto = await page.evaluate(() => {
        const r = document.getElementById("recusa").getBoundingClientRect();
        const achado = document.elementFromPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        return achado?.id === "recusa" && document.getElementById("terminal").contains(achado);
      });
      assert.ok(visto, `${onde}: not in view`);
    }
  }
  // The session's text is the program's own: on the screen, in the copy.
  await digitar(page, "6");
  const { s } = await conferir(page);
  assert.ok(!s.tela.includes(PALAVRAS.recusada_resultado) && s.recusa === "");
  await page.click("#copiar");
  await page.waitForFunction(() => document.getElementById("copia").textContent !== "");
  assert.equal(await areaDeTransferencia(page), s.tela);
  // A new run over a run under way says so of the old one.
  await page.click("#nova");
  await parado(page);
  await digitar(page, "2");
  await page.click("#nova");
  await parado(page);
  assert.equal(await page.$eval("#desfecho-2", (e) => e.textContent), PALAVRAS.interrompida);
  await page.close();
});

await caso(nome, "a paste into a line begun goes in at the cursor", async () => {
  const { page } = await pagina();
  await page.type("#linha", "2y");
  await page.keyboard.press("ArrowLeft");
  await colar(page, "\n3\n5 ");
  assert.equal(await page.$eval("#linha", (e) => e.value), "5 y");
  await digitar(page, "");
  await conferir(page);
  assert.equal(await page.evaluate(() => globalThis.dadosSessao.entrada), "2\n3\n5 y\n");
  await page.close();
});

await caso(nome, "a paste's line ends as any clipboard has them: LF, CR LF, CR, and the three mixed", async () => {
  const { page } = await pagina();
  for (const [fim, qual] of [
    ["\n", "LF"],
    ["\r\n", "CR LF"],
    ["\r", "CR"],
  ]) {
    await colar(page, TIPICA.replace(/\n/g, fim));
    await conferir(page, TIPICA_TELA);
    assert.equal(await page.evaluate(() => globalThis.dadosSessao.entrada), TIPICA, qual);
    await page.click("#nova");
    await parado(page);
  }
  // A CR LF is one line end, not two: no blank line, which would be read.
  await colar(page, "3\r2\n\r\n2\r5\r\n");
  await conferir(page);
  assert.equal(await page.evaluate(() => globalThis.dadosSessao.entrada), "3\n2\n\n2\n5\n");
  await page.close();
});

await caso(nome, "a line typed while the program loads is its first answer", async () => {
  let soltar;
  const retido = new Promise((r) => {
    soltar = r;
  });
  const lento = await servir({ "/": site }, { reter: (c) => (c.endsWith(".wasm") ? retido : undefined) });
  const page = await aba(navegador);
  await page.goto(`${lento.url}/`);
  await page.type("#linha", "2");
  await page.keyboard.press("Enter");
  assert.equal(await page.evaluate(() => document.documentElement.dataset.estado), "carregando");
  soltar();
  assert.equal(await parado(page), "esperando");
  await digitar(page, "3");
  await digitar(page, "5");
  await conferir(page);
  assert.equal(await page.evaluate(() => globalThis.dadosSessao.entrada), "2\n3\n5\n");
  await page.close();
  await lento.fechar();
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

await caso(nome, "a line as long as one read of the program's, a byte less and a byte more", async () => {
  // The program asks for 128 KiB a read: the line's end comes in the same
  // read, in the next one, or exactly fills the first.
  const UMA_LEITURA = 128 * 1024;
  for (const n of [UMA_LEITURA - 1, UMA_LEITURA, UMA_LEITURA + 1]) {
    const longa = `${" ".repeat(n - 2)}2`;
    const { page } = await pagina();
    await page.$eval("#linha", (e, l) => {
      e.value = l;
    }, longa);
    await page.keyboard.press("Enter");
    await parado(page);
    await digitar(page, "3");
    await digitar(page, "5");
    const { s } = await conferir(page);
    assert.equal(await page.evaluate(() => globalThis.dadosSessao.entrada), `${longa}\n3\n5\n`, `a line of ${n} bytes`);
    assert.deepEqual(contagens(s.saida), [0, 0, 0, 1, 0, 1]);
    await page.close();
  }
});

await caso(nome, "more than the program's output buffer written between two reads: one piece on the screen", async () => {
  // Refused counts on one line, then 1 and its throw: their prompts, more
  // than the buffer holds, and the report, written with no read between.
  const recusadas = Math.ceil(SAIDA / 35) + 2;
  const linha = `${"51 ".repeat(recusadas)}1 4`;
  const { page } = await pagina();
  await page.$eval("#linha", (e, l) => {
    e.value = l;
  }, linha);
  await page.keyboard.press("Enter");
  assert.equal(await parado(page), "terminado");
  const { s } = await conferir(page);
  assert.ok(s.saida.length > SAIDA + 35);
  assert.deepEqual(
    s.pedacos.map((p) => p[0]),
    ["saida", "eco", "saida"],
  );
  await page.close();
});

await caso(nome, "a UTF-8 byte order mark before the first answer is skipped", async () => {
  // The typical answers from the first that counts, "4": read with the
  // mark as one word, it would be refused.
  const respostas = TIPICA.slice(TIPICA.indexOf("\n") + 1);
  const { page } = await pagina();
  await colar(page, `\uFEFF${respostas}`);
  const s = await sessao(page);
  assert.equal(await page.evaluate(() => globalThis.dadosSessao.entrada), `\xEF\xBB\xBF${respostas}`);
  assert.equal(s.saida, hospedeiro(host, respostas).saida);
  assert.equal(s.erro, "");
  assert.equal(s.desfecho, PALAVRAS.terminou(0));
  await page.close();
});

await caso(nome, "Backspace and the cursor keys edit the line; Ctrl-D ends the input only at an empty line", async () => {
  const { page } = await pagina(undefined, [estados]);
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
  // The browser's own Ctrl-D (a bookmark) is kept from it, at any line.
  await page.evaluate(() => {
    globalThis.impedidos = [];
    document.addEventListener("keydown", (e) => e.key.toLowerCase() === "d" && globalThis.impedidos.push(e.defaultPrevented));
  });
  await ctrlD();
  assert.equal(await page.$eval("#linha", (e) => e.value), "3");
  assert.equal(await page.evaluate(() => document.documentElement.dataset.estado), "esperando");
  await page.keyboard.press("Backspace");
  await ctrlD();
  assert.equal(await parado(page), "terminado");
  assert.deepEqual(await page.evaluate(() => globalThis.impedidos), [true, true]);
  assert.deepEqual((await estadosVistos(page)).slice(-3), ["esperando", "executando", "terminado"]);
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
  // Where the browser refuses the clipboard, the page says what to do.
  await page.evaluate(() => {
    navigator.clipboard.writeText = () => Promise.reject(new DOMException("no", "NotAllowedError"));
  });
  await page.click("#copiar");
  await page.waitForFunction(() => document.getElementById("copia").textContent !== "");
  assert.equal(await page.$eval("#copia", (e) => e.textContent), PALAVRAS.nao_copiada);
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
      return { id: e.id, classe: e.className, largura: parseFloat(estilo.outlineWidth), tipo: estilo.outlineStyle, cor: estilo.outlineColor };
    });
  const visivel = (a) => assert.ok(a.tipo !== "none" && a.largura >= 2, JSON.stringify(a));
  const voltar = async () => {
    await page.keyboard.down("Shift");
    await page.keyboard.press("Tab");
    await page.keyboard.up("Shift");
    return anel();
  };
  visivel(await anel());
  // The console, the field, the button that sends, the one that stops (the
  // phone's keyboard button is not there on a laptop); and back.
  for (const id of ["enviar", "terminar"]) {
    await page.keyboard.press("Tab");
    const a = await anel();
    assert.equal(a.id, id);
    visivel(a);
  }
  for (const id of ["enviar", "linha", "terminal"]) {
    const a = await voltar();
    assert.equal(a.id, id);
    visivel(a);
  }
  await page.keyboard.press("Tab");
  await tipicaDigitada(page);
  // The focus is on the session, not on a button a stray key would press.
  assert.equal(await page.evaluate(() => document.activeElement.id), "terminal");
  await page.keyboard.press("Tab");
  assert.equal((await anel()).classe, "copiar-relatorio", "the report's own button, under it");
  await page.keyboard.press("Tab");
  assert.equal((await anel()).id, "copiar");
  // A finished console is reached again with Shift+Tab, past its
  // report's button.
  assert.equal((await voltar()).classe, "copiar-relatorio");
  assert.equal((await voltar()).id, "terminal");
  await page.keyboard.press("Tab");
  await page.keyboard.press("Tab");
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
  // The new console, then the old one's report's button and the old
  // console, each with its ring.
  for (const id of ["terminal", "copiar-relatorio", "terminal-1"]) {
    const a = await voltar();
    assert.equal(a.id || a.classe, id);
    visivel(a);
  }
  await page.close();
});

await caso(nome, "WCAG AA contrast of every text, of the bars and of standard error", async () => {
  const { page } = await pagina();
  await colar(page, TIPICA);
  const { pares } = await cores(page);
  const barras = pares.filter((p) => p.onde === "bar").length;
  assert.ok(barras === 6 && pares.length - barras > 10);
  aoNivelAA(pares);
  await page.click("#nova");
  await parado(page);
  await digitar(page, "2");
  await page.click("#terminar");
  await parado(page);
  const erro = (await cores(page)).pares.filter((p) => p.onde === "erro");
  assert.equal(erro.length, 1);
  aoNivelAA(erro);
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
  // What the page asks for, which the site's service worker, installed by
  // a case before, may answer from its cache without the server.
  const { page, pedidos } = await pagina(undefined, [semJspi]);
  assert.equal(await page.evaluate(() => document.documentElement.dataset.caminho), "asyncify");
  await tipicaDigitada(page);
  await conferir(page, TIPICA_TELA);
  await page.click("#nova");
  await parado(page);
  await colar(page, TIPICA);
  await conferir(page, TIPICA_TELA);
  // A run that stops early leaves through proc_exit, with its status.
  await page.click("#nova");
  await parado(page);
  await digitar(page, "2");
  await page.click("#terminar");
  assert.equal(await parado(page), "terminado");
  assert.equal((await conferir(page)).h.estado, 1);
  const wasm = pedidos.map((p) => new URL(p).pathname).filter((p) => p.endsWith(".wasm"));
  assert.deepEqual(wasm, ["/dados-asyncify.wasm"]);
  await page.close();
});

await caso(nome, "no WebAssembly at all, none with SIMD, and a module asking for what the page lacks: a sentence each", async () => {
  const aviso = async (page, esperado) => {
    assert.equal(await page.evaluate(() => document.documentElement.dataset.estado), "impossivel");
    assert.equal(await page.$eval("#aviso", (e) => (e.hidden ? "" : e.textContent)), esperado);
    assert.deepEqual(
      await page.evaluate(() => ["#terminal", ".botoes", "#dica"].map((q) => document.querySelector(q).hidden)),
      [true, true, true],
    );
  };
  let { page } = await pagina(undefined, [
    () => {
      delete globalThis.WebAssembly;
    },
  ]);
  await aviso(page, PALAVRAS.sem_webassembly);
  await page.close();
  // WebAssembly without SIMD: the page's probe is the only module it
  // validates.
  ({ page } = await pagina(undefined, [
    () => {
      WebAssembly.validate = () => false;
    },
  ]));
  await aviso(page, PALAVRAS.sem_simd);
  await page.close();
  // The site again, but a module that imports what the page lacks: a call
  // it has not, a call it has from another module, one not as a function.
  const funcao = [0, 0];
  const memoria = [2, 0, 1];
  for (const [de, chamada, tipo] of [
    ["wasi_snapshot_preview1", "sock_accept", funcao],
    ["env", "fd_write", funcao],
    ["wasi_snapshot_preview1", "fd_write", memoria],
  ]) {
    const outro = await outroSite(modulo([1, 1, 0x60, 0, 0], [2, 1, ...nomeDe(de), ...nomeDe(chamada), ...tipo]));
    ({ page } = await pagina(`${outro.url}/`));
    await aviso(page, PALAVRAS.falta_funcao(`${de}.${chamada}`));
    await page.close();
    await outro.fechar();
  }
});

await caso(nome, "a module that traps, on JSPI and on asyncify: the run ends with no status, the trap told", async () => {
  // _start is unreachable; the memory is exported, as asyncify's path needs.
  const outro = await outroSite(
    modulo(
      [1, 1, 0x60, 0, 0],
      [3, 1, 0],
      [5, 1, 0, 1],
      [7, 2, ...nomeDe("memory"), 2, 0, ...nomeDe("_start"), 0, 0],
      [10, 1, 3, 0, 0x00, 0x0b],
    ),
  );
  for (const antes of [[], [semJspi]]) {
    // (Firefox's BiDi tells an Error logged as the text JSHandle@object.)
    const page = await aba(navegador, { esperados: [/unreachable|^the page's console.error: JSHandle@object$/] });
    for (const f of antes) {
      await page.evaluateOnNewDocument(f);
    }
    await page.goto(`${outro.url}/`);
    assert.equal(await parado(page), "terminado");
    const s = await sessao(page);
    assert.equal(s.desfecho, PALAVRAS.terminou(null));
    assert.equal(s.grafico, false);
    assert.equal(page.erros.length, 1, page.erros.join("\n"));
    await page.close();
  }
  await outro.fechar();
});

await navegador.close();
await servidor.fechar();
rmSync(temporaria, { recursive: true, force: true });
process.exit(resultado());
