// SPDX-License-Identifier: MIT
// The page as a person sees it: in a class's 50-throw session the line
// asked and the field stay in sight, on a phone and on a laptop; a key
// pressed once too often loses nothing; the text grows and the page never
// scrolls sideways; dark and light both read; the printed page holds the
// whole session; and a screen reader hears only the last lines of a paste.
// Screenshots of what was seen are kept in SCREENSHOT_DIR/telas.
//
// usage: node tela.mjs chromium|firefox BROWSER SITE SCREENSHOT_DIR
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import puppeteer from "puppeteer-core";
import { aba, abrir, aoNivelAA, caso, colar, contraste, cores, digitar, esquema, parado, resultado, servir, sessao, violacoes } from "./comum.mjs";
import { PALAVRAS } from "./palavras.mjs";

const [nome, executavel, site, pasta] = process.argv.slice(2);
const fotos = join(pasta, "telas");
mkdirSync(fotos, { recursive: true });
const servidor = await servir({ "/": site });
const navegador = await abrir(nome, executavel);

const CONTAGEM = "Entre com o numero de lançamentos:\t";
const lance = (k) => `Entre com o resultado do lance  ${k}:\t`;
// A class's session: 50 throws, no 6, so that the report is six lines.
const RESPOSTAS = ["50", ...Array.from({ length: 50 }, (_, k) => String((k * 7 + 3) % 6))];
const RELATORIO = [0, 1, 2, 3, 4, 5].map(
  (v) => `Valor  ${v} saiu:\t${RESPOSTAS.slice(1).filter((r) => r === String(v)).length} vezes`,
);
const TELEFONE = { width: 360, height: 740, hasTouch: true, isMobile: true };
const LAPTOP = { width: 1280, height: 800 };

async function pagina(page, tamanho) {
  try {
    await page.setViewport(tamanho);
  } catch {
    // (Firefox over BiDi emulates no touch: the size alone.)
    await page.setViewport({ width: tamanho.width, height: tamanho.height });
  }
  await page.goto(`${servidor.url}/`);
  await parado(page);
  return page;
}

// Where the last character of the screen that is not white space is, and
// the field: each in the window, inside its box and not under anything
// else (what the browser finds at its centre is it), and the field focused.
function vista(page) {
  return page.evaluate(() => {
    const noCentro = (r, dono) => {
      const x = (r.left + r.right) / 2;
      const y = (r.top + r.bottom) / 2;
      const achado = x >= 0 && y >= 0 && x < innerWidth && y < innerHeight ? document.elementFromPoint(x, y) : null;
      return achado !== null && (achado === dono || dono.contains(achado));
    };
    const tela = document.getElementById("tela");
    const passo = document.createTreeWalker(tela, NodeFilter.SHOW_TEXT);
    let ultimo = null;
    while (passo.nextNode()) {
      if (passo.currentNode.textContent.trim() !== "") {
        ultimo = passo.currentNode;
      }
    }
    const texto = ultimo.textContent;
    const k = texto.length - texto.match(/\s*$/)[0].length;
    const r = document.createRange();
    r.setStart(ultimo, k - 1);
    r.setEnd(ultimo, k);
    const linha = document.getElementById("linha");
    const campo = linha.getClientRects().length > 0;
    return {
      ultima: texto.slice(texto.lastIndexOf("\n", k - 1) + 1, k),
      ultimaVista: noCentro(r.getBoundingClientRect(), ultimo.parentElement),
      campoVisto: campo && noCentro(linha.getBoundingClientRect(), linha),
      focado: document.activeElement === linha,
      descricao: (linha.getAttribute("aria-describedby") ?? "")
        .split(" ")
        .map((id) => document.getElementById(id)?.textContent ?? "")
        .filter((t) => t !== "")
        .join(" "),
    };
  });
}

for (const [tamanho, rotulo] of [
  [TELEFONE, "a 360x740 phone"],
  [LAPTOP, "a 1280x800 laptop"],
]) {
  await caso(nome, `on ${rotulo}, a 50-throw session typed answer by answer keeps the line asked and the field in sight`, async () => {
    const page = await pagina(await aba(navegador), tamanho);
    for (const [k, resposta] of RESPOSTAS.entries()) {
      const v = await vista(page);
      const pergunta = k === 0 ? CONTAGEM : lance(k);
      const onde = `before answer ${k} (${JSON.stringify(v)})`;
      assert.ok(v.ultimaVista && v.campoVisto && v.focado, onde);
      assert.equal(v.ultima, pergunta.trimEnd(), onde);
      // The field is described by the question it answers.
      assert.equal(v.descricao, pergunta, onde);
      await digitar(page, resposta);
    }
    const fim = await vista(page);
    assert.equal(fim.ultima, RELATORIO[5], "the report's last line is the screen's");
    assert.ok(fim.ultimaVista, "the report's last line is in sight at the end");
    // The chart is brought into view under it.
    const g = await page.$eval("#grafico", (e) => [e.hidden, e.getBoundingClientRect().top < innerHeight]);
    assert.deepEqual(g, [false, true], "the chart starts in the window");
    await page.screenshot({ path: join(fotos, `${nome}-${tamanho.width}-claro.png`) });
    await page.close();
  });
}

await caso(nome, "keys pressed after the report leave it and its chart; a new run opens below the old one", async () => {
  const page = await pagina(await aba(navegador), LAPTOP);
  for (const r of RESPOSTAS.slice(0, -1)) {
    await digitar(page, r);
  }
  // The last answer, then what a hurried hand adds.
  await page.type("#linha", RESPOSTAS.at(-1));
  await page.keyboard.press("Enter");
  await parado(page);
  const antes = await sessao(page);
  for (const tecla of ["Enter", " ", "4", "1", "Enter", " "]) {
    await page.keyboard.press(tecla);
  }
  assert.equal(await page.evaluate(() => document.documentElement.dataset.estado), "terminado");
  const depois = await sessao(page);
  assert.equal(depois.tela, antes.tela);
  assert.ok(depois.grafico && depois.barras.length === 6, "the chart stays");
  assert.ok(depois.tela.endsWith(`${RELATORIO.join("\n")}\n`));
  // Nova execução: the old session stays whole above the new one, with its
  // chart, as text that can be selected and copied.
  await page.click("#nova");
  await parado(page);
  assert.equal((await sessao(page)).tela, CONTAGEM);
  const execucoes = await page.$$eval(".execucao", (es) =>
    es.map((e) => ({
      texto: e.querySelector(".tela").textContent,
      grafico: !e.querySelector(".grafico").hidden,
      nome: e.querySelector(".grafico").getAttribute("aria-labelledby"),
    })),
  );
  assert.equal(execucoes.length, 2);
  assert.equal(execucoes[0].texto, antes.tela);
  assert.equal(execucoes[0].grafico, true);
  const copiado = await page.evaluate(() => {
    const r = document.createRange();
    r.selectNodeContents(document.querySelector(".execucao .tela"));
    getSelection().removeAllRanges();
    getSelection().addRange(r);
    return getSelection().toString();
  });
  // (Chromium leaves the last line end out of a selection's text.)
  assert.equal(copiado.replace(/\n?$/, "\n"), antes.tela, "the old session selects as its text");
  // Each chart's figure is named by its caption, a heading.
  for (const { nome: id } of execucoes) {
    assert.deepEqual(
      await page.evaluate((i) => [document.getElementById(i)?.tagName, document.getElementById(i)?.textContent], id),
      ["H2", PALAVRAS.grafico],
    );
  }
  await page.close();
});

// What is in view once the report is there: its last line and the chart's
// top in the window, the page's and the console's scroll, and the focus.
const aVista = async (page) => ({
  ...(await vista(page)),
  ...(await page.evaluate(() => {
    const t = document.getElementById("terminal");
    return {
      grafico: document.getElementById("grafico").getBoundingClientRect().top < innerHeight,
      pagina: scrollY,
      consola: t.scrollTop,
      fundo: t.scrollHeight - t.clientHeight,
      focado: document.activeElement.id,
    };
  })),
});

for (const [tamanho, rotulo] of [
  [TELEFONE, "a phone"],
  [LAPTOP, "a laptop"],
]) {
  await caso(nome, `on ${rotulo}, no key after the report takes it out of view; the console's keys scroll the console alone`, async () => {
    const page = await pagina(await aba(navegador), tamanho);
    await colar(page, `${RESPOSTAS.slice(0, -1).join("\n")}\n`);
    await digitar(page, RESPOSTAS.at(-1));
    const antes = await aVista(page);
    assert.ok(antes.ultimaVista && antes.grafico && antes.focado === "terminal" && antes.fundo > 0, JSON.stringify(antes));
    // Every scroll from here on, the page's or the console's. A browser may
    // scroll for a key after the key is done (Firefox does, over BiDi), but
    // in turn: once a later key's scroll has come, an earlier key's would
    // have come before it. The page's own scroll to the report is told at
    // the next frame, which a busy machine may not have drawn yet: the
    // scrolls a frame tells come before its animation frame callbacks, so
    // what came by the first of these is the report's, not a key's.
    await page.evaluate(() => {
      globalThis.rolagens = [];
      addEventListener("scroll", (e) => globalThis.rolagens.push(e.target === document ? "pagina" : e.target.id), true);
      return new Promise((r) => requestAnimationFrame(r)).then(() => globalThis.rolagens.splice(0));
    });
    const rolagens = () => page.evaluate(() => globalThis.rolagens.splice(0));
    // Up to where the console's scroll is as asked, with every scroll it
    // took to get there.
    const ate = async (tecla, onde) => {
      await page.keyboard.press(tecla);
      await page.waitForFunction(
        (o) => {
          const t = document.getElementById("terminal");
          return globalThis.rolagens.includes("terminal") && (o === "topo" ? t.scrollTop === 0 : t.scrollHeight - t.scrollTop - t.clientHeight < 1);
        },
        {},
        onde,
      );
      return rolagens();
    };
    // What a hurried hand adds, and the keys that would scroll further down:
    // nothing scrolls, and the report and the chart stay where they were.
    for (const tecla of ["Enter", " ", "4", "x", "Backspace", "Enter", " ", "PageDown", "End", "ArrowDown"]) {
      await page.keyboard.press(tecla);
      const v = await aVista(page);
      assert.ok(v.ultimaVista && v.grafico, `after ${JSON.stringify(tecla)}: ${JSON.stringify(v)}`);
    }
    // Then up the session to its top, by pages, and more keys there that
    // would scroll further up; and down to its end: the console alone.
    await page.keyboard.press("PageUp");
    await page.waitForFunction((n) => document.getElementById("terminal").scrollTop < n, {}, antes.consola);
    const feitas = [...(await rolagens()), ...(await ate("Home", "topo"))];
    assert.equal(feitas[0], "terminal", `after the hurried keys: ${feitas}`);
    for (const tecla of ["PageUp", "ArrowUp", "Home", " "]) {
      await page.keyboard.press(tecla);
    }
    feitas.push(...(await ate("End", "fim")));
    assert.deepEqual([...new Set(feitas)], ["terminal"], "only the console scrolls");
    const depois = await aVista(page);
    assert.ok(depois.ultimaVista && depois.grafico && depois.pagina === antes.pagina, JSON.stringify(depois));
    await page.close();
  });
}

// A phone's finger for a pointer: Chromium emulates touch per page;
// Firefox, over BiDi, takes it from its profile.
async function comDedo() {
  if (nome === "chromium") {
    const page = await aba(navegador);
    return { page, fechar: () => page.close() };
  }
  const outro = await puppeteer.launch({
    browser: "firefox",
    executablePath: executavel,
    headless: true,
    extraPrefsFirefox: { "ui.primaryPointerCapabilities": 1, "ui.allPointerCapabilities": 1 },
  });
  return { page: await aba(outro), fechar: () => outro.close() };
}

await caso(nome, "on a phone: the field 24 px tall, a digit keypad, one tap to send, and the full keyboard a tap away", async () => {
  const { page, fechar } = await comDedo();
  await pagina(page, TELEFONE);
  const campo = () =>
    page.evaluate(() => {
      const l = document.getElementById("linha");
      const t = document.getElementById("teclado");
      const e = document.getElementById("enviar");
      const alto = (x) => x.getBoundingClientRect().height;
      return { altura: [alto(l), alto(e), alto(t)], modo: l.inputMode, pressionado: t.getAttribute("aria-pressed"), focado: document.activeElement.id };
    });
  let c = await campo();
  assert.ok(c.altura.every((a) => a >= 24), JSON.stringify(c));
  assert.deepEqual([c.modo, c.pressionado, c.focado], ["numeric", "false", "linha"]);
  const tocar = async (id) => {
    if (nome === "chromium") {
      await page.tap(`#${id}`);
    } else {
      await page.click(`#${id}`); // (Firefox over BiDi has no touch)
    }
  };
  await page.type("#linha", "2");
  await tocar("enviar");
  assert.equal(await parado(page), "esperando");
  assert.equal((await campo()).focado, "linha", "the field keeps the focus, and the phone its keyboard");
  // A sign, a letter, 0x: on the full keyboard, and back.
  await tocar("teclado");
  c = await campo();
  assert.deepEqual([c.modo, c.pressionado, c.focado], ["text", "true", "linha"]);
  await page.type("#linha", "-1 x 0x5");
  await tocar("enviar");
  await parado(page);
  await tocar("teclado");
  c = await campo();
  assert.deepEqual([c.modo, c.pressionado, c.focado], ["numeric", "false", "linha"]);
  await page.type("#linha", "4");
  await tocar("enviar");
  assert.equal(await parado(page), "terminado");
  assert.equal(await page.evaluate(() => globalThis.dadosSessao.entrada), "2\n-1 x 0x5\n4\n");
  await fechar();
});

{
  await caso(nome, "a reload or a closed tab mid-run asks first", async () => {
    const page = await pagina(await aba(navegador), LAPTOP);
    await digitar(page, "3");
    let pergunta = null;
    page.on("dialog", async (d) => {
      pergunta = d.type();
      await d.accept();
    });
    const fechada = new Promise((r) => page.once("close", r));
    await page.close({ runBeforeUnload: true });
    await fechada;
    assert.equal(pergunta, "beforeunload");
  });
}

// What the screen shows after the line that ended the last wait, line by
// line: what the live region may say, at most its last eight lines.
async function dito(page, telaAntes) {
  const s = await sessao(page);
  assert.ok(s.tela.startsWith(telaAntes));
  const depois = s.tela.slice(telaAntes.length);
  const linhas = depois.slice(depois.indexOf("\n") + 1).split("\n");
  if (s.desfecho !== "") {
    linhas.push(s.desfecho);
  }
  return { anuncio: s.anuncio, esperado: linhas.filter((l) => l !== "").slice(-8).join("\n") };
}

await caso(nome, "after a paste the live region says the last 8 lines the screen shows, each prompt with its answer", async () => {
  const page = await pagina(await aba(navegador), LAPTOP);
  // A paste that leaves the program waiting: the prompts it answered, each
  // with its answer, and the one it waits at.
  await colar(page, "50\n1\n2\n");
  let d = await dito(page, CONTAGEM);
  assert.equal(d.anuncio, `${lance(1)}1\n${lance(2)}2\n${lance(3)}`);
  assert.equal(d.anuncio, d.esperado);
  // A whole session pasted, and 2,000 lines, mostly refused answers.
  for (const linhas of [RESPOSTAS, ["50", ...RESPOSTAS.slice(1).flatMap((r) => Array(39).fill("7").concat(r)), "8"]]) {
    await page.click("#nova");
    await parado(page);
    await colar(page, `${linhas.join("\n")}\n`);
    d = await dito(page, CONTAGEM);
    assert.equal(d.anuncio, d.esperado, `${linhas.length} lines`);
    assert.equal(d.anuncio.split("\n").length, 8);
    assert.equal(d.anuncio.split("\n")[6], RELATORIO[5]);
  }
  await page.close();
});

await caso(nome, "at 360 px and at a 180 px viewport the console's text is 0.8 of the body's or more, the field's 16 px, and nothing scrolls sideways", async () => {
  for (const [largura, altura] of [
    [360, 740],
    [180, 370],
    [320, 640],
    [280, 560],
  ]) {
    const page = await pagina(await aba(navegador), { width: largura, height: altura });
    await colar(page, `${"z".repeat(120)}\n${RESPOSTAS.join("\n")}\n`);
    const m = await page.evaluate(() => {
      const px = (e) => parseFloat(getComputedStyle(e).fontSize);
      const fora = [...document.querySelectorAll("main *, footer *")].filter(
        (e) => e.getClientRects().length > 0 && !e.closest(".so-leitor") && e.getBoundingClientRect().right > document.documentElement.clientWidth + 0.5,
      );
      return {
        corpo: px(document.body),
        consola: px(document.getElementById("terminal")),
        campo: px(document.getElementById("linha")),
        total: document.documentElement.scrollWidth,
        janela: document.documentElement.clientWidth,
        fora: fora.map((e) => e.id || e.tagName),
      };
    });
    const onde = `${largura} px: ${JSON.stringify(m)}`;
    assert.ok(m.consola >= 0.8 * m.corpo, onde);
    assert.ok(m.total <= m.janela && m.fora.length === 0, onde);
    // The reader's font size: twice the root's, twice the console's text.
    const maior = await page.evaluate(() => {
      document.documentElement.style.fontSize = "200%";
      return [
        parseFloat(getComputedStyle(document.getElementById("terminal")).fontSize),
        parseFloat(getComputedStyle(document.body).fontSize),
      ];
    });
    assert.ok(maior[0] >= 0.8 * maior[1] && maior[0] >= 1.5 * m.consola, `${onde}; at 200%: ${maior}`);
    await page.close();
  }
  // The field, where it takes the focus.
  const page = await pagina(await aba(navegador), TELEFONE);
  assert.ok((await page.$eval("#linha", (e) => parseFloat(getComputedStyle(e).fontSize))) >= 16);
  await page.close();
});

// The browser's default font size, as its reader sets it: Chromium is told
// per page, Firefox reads it from its profile.
async function comFonte(px) {
  if (nome === "chromium") {
    const page = await aba(navegador);
    const cdp = await page.createCDPSession();
    await cdp.send("Page.setFontSizes", { fontSizes: { standard: px } });
    return { page, fechar: () => page.close() };
  }
  const outro = await puppeteer.launch({
    browser: "firefox",
    executablePath: executavel,
    headless: true,
    extraPrefsFirefox: { "font.size.variable.x-western": px },
  });
  return { page: await aba(outro), fechar: () => outro.close() };
}

await caso(nome, "no sideways scroll down to 280 px at a default font size of 16, 24 and 32 px, the help's headings included", async () => {
  for (const px of [16, 24, 32]) {
    const { page, fechar } = await comFonte(px);
    for (const largura of [360, 320, 280]) {
      await pagina(page, { width: largura, height: 2 * largura });
      await colar(page, `${"z".repeat(120)}\n${RESPOSTAS.join("\n")}\n`);
      const m = await page.evaluate(() => ({
        raiz: getComputedStyle(document.documentElement).fontSize,
        total: document.documentElement.scrollWidth,
        janela: document.documentElement.clientWidth,
      }));
      assert.ok(m.raiz === `${px}px` && m.total <= m.janela, `${largura} px at ${px} px: ${JSON.stringify(m)}`);
    }
    await fechar();
  }
});

// Firefox takes the scheme from its profile; Chromium is told per page.

for (const escuro of [false, true]) {
  await caso(nome, `${escuro ? "dark" : "light"}: axe-core finds nothing at load, during a run, with a question asked again, after the report, after a new run`, async () => {
    const { page, fechar } = await esquema(navegador, nome, executavel, escuro);
    for (const tamanho of [TELEFONE, LAPTOP]) {
      await pagina(page, tamanho);
      // A session longer than its console, which then scrolls.
      const passos = [["at load", await violacoes(page)]];
      await digitar(page, RESPOSTAS[0]);
      passos.push(["during a run", await violacoes(page)]);
      await digitar(page, "9");
      passos.push(["with a question asked again", await violacoes(page)]);
      await colar(page, `${RESPOSTAS.slice(1).join("\n")}\n`);
      passos.push(["after the report", await violacoes(page)]);
      await page.click("#nova");
      await parado(page);
      await digitar(page, "2");
      await page.click("#terminar");
      await parado(page);
      passos.push(["after a new run, ended early", await violacoes(page)]);
      assert.deepEqual(passos.filter(([, v]) => v.length > 0), [], `at ${tamanho.width} px`);
    }
    await fechar();
  });
}

for (const escuro of [false, true]) {
  const qual = escuro ? "escuro" : "claro";
  await caso(nome, `${escuro ? "dark" : "light"} as the system asks, every text, bar and standard error at WCAG AA`, async () => {
    const { page, fechar } = await esquema(navegador, nome, executavel, escuro);
    for (const tamanho of [TELEFONE, LAPTOP]) {
      await pagina(page, tamanho);
      await colar(page, `${RESPOSTAS.join("\n")}\n`);
      const { pares, pagina: atras } = await cores(page);
      assert.equal(contraste(atras, "rgb(0, 0, 0)") < 5, escuro, `the page's background is ${atras}`);
      // And a run that ends on standard error, above the first.
      await page.click("#nova");
      await parado(page);
      await digitar(page, "2");
      await page.click("#terminar");
      await parado(page);
      const erro = (await cores(page)).pares.filter((p) => p.onde.includes("erro"));
      assert.equal(erro.length, 2);
      aoNivelAA([...pares, ...erro]);
      assert.ok(pares.filter((p) => p.onde === "bar").length === 6 && pares.length > 20);
      if (escuro) {
        // What the session's end looks like, in dark: the first run's.
        await page.evaluate(() => document.querySelector(".execucao .grafico").scrollIntoView({ block: "end" }));
        await page.screenshot({ path: join(fotos, `${nome}-${tamanho.width}-${qual}.png`) });
      }
    }
    await fechar();
  });
}

if (nome === "chromium") {
  await caso(nome, "printed: the whole 50-throw session, the report and the chart, no buttons and no hints", async () => {
    const page = await pagina(await aba(navegador), LAPTOP);
    await colar(page, `${RESPOSTAS.join("\n")}\n`);
    // And a run under way, whose question was asked again: the page's
    // sentence why is the screen's, not the paper's.
    await page.click("#nova");
    await parado(page);
    await digitar(page, "51");
    assert.equal((await sessao(page)).recusa, PALAVRAS.recusada_quantidade);
    const pdf = join(fotos, "impressa.pdf");
    writeFileSync(pdf, await page.pdf({ format: "A4", printBackground: true }));
    const texto = execFileSync("pdftotext", ["-layout", pdf, "-"], { encoding: "utf8" });
    const palavras = (x) => x.replace(/\s+/g, " ").trim();
    for (const l of [`${lance(50)}${RESPOSTAS[50]}`, ...RELATORIO, `${CONTAGEM}51`]) {
      assert.ok(palavras(texto).includes(palavras(l)), `"${l}" is on paper`);
    }
    const t = PALAVRAS;
    const ajuda = await page.$$eval("#ajuda-titulo, #uso-titulo", (es) => es.map((e) => e.textContent));
    assert.equal(ajuda.length, 2);
    for (const d of [...["terminar", "copiar", "nova", "dica", "dica_nova", "recusada_quantidade"].map((k) => t[k]), ...ajuda]) {
      assert.ok(!palavras(texto).includes(palavras(d)), `"${d}" is not on paper`);
    }
    // The chart on one page: its heading and the values under its bars.
    const paginas = texto.split("\f").map(palavras);
    const comTitulo = paginas.filter((p) => p.includes(palavras(t.grafico)));
    assert.equal(comTitulo.length, 1);
    const titulo = comTitulo[0].indexOf(palavras(t.grafico));
    assert.ok(comTitulo[0].indexOf("0 1 2 3 4 5", titulo) > titulo, "the chart is whole on one page");
    const imagens = mkdtempSync(join(tmpdir(), "dados-impressa-"));
    execFileSync("pdftoppm", ["-png", "-r", "60", pdf, join(imagens, "p")]);
    for (const f of execFileSync("ls", [fotos], { encoding: "utf8" }).split("\n").filter((n) => /^impressa-.*\.png$/.test(n))) {
      rmSync(join(fotos, f));  // (an earlier run's pages)
    }
    for (const f of execFileSync("ls", [imagens], { encoding: "utf8" }).split("\n").filter(Boolean)) {
      execFileSync("cp", [join(imagens, f), join(fotos, `impressa-${f}`)]);
    }
    rmSync(imagens, { recursive: true, force: true });
    await page.close();
  });
}

await navegador.close();
await servidor.fechar();
process.exit(resultado());
