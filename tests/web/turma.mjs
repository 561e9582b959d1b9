// SPDX-License-Identifier: MIT
// The pooled view as a teacher uses it: a run's report copied alone; the
// class's reports pasted, dropped and picked as files, whole, in sessions,
// with CR LF or a line for 6, and broken; the list, the sum, its table and
// its chart, as docs/web.md prints them; an entry removed; axe-core in
// light and in dark; and, in Chromium, the printed pages. Every sentence
// expected is read from docs/web.md. Screenshots at 360 and 1280 px, in
// both schemes, and the printed pages are kept in SCREENSHOT_DIR/telas.
//
// usage: node turma.mjs chromium|firefox BROWSER SITE HOST_DADOS SCREENSHOT_DIR
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { aba, abrir, areaDeTransferencia, caso, colarEm, digitar, esquema, hospedeiro, parado, resultado, servir } from "./comum.mjs";
import { PALAVRAS } from "./palavras.mjs";

const [nome, executavel, site, host, pasta] = process.argv.slice(2);
const fotos = join(pasta, "telas");
mkdirSync(fotos, { recursive: true });
const temporaria = mkdtempSync(join(tmpdir(), "dados-turma-"));
const servidor = await servir({ "/": site });
const navegador = await abrir(nome, executavel);
const AXE = readFileSync(new URL("node_modules/axe-core/axe.min.js", import.meta.url), "utf8");

// docs/web.md's example of the pooled view: its texts and list (the
// section's fenced blocks, <TAB> a tab), and its sum and table.
const WEB = readFileSync(new URL("../../docs/web.md", import.meta.url), "utf8");
const inicio = WEB.indexOf("## Pooling a class's reports");
assert.ok(inicio >= 0, "docs/web.md has its section on pooling");
const DOC = WEB.slice(inicio, WEB.indexOf("\n## ", inicio + 3));
const blocos = [...DOC.matchAll(/^```\n([^]*?)^```$/gm)].map((m) => m[1].replace(/<TAB>/g, "\t"));
assert.equal(blocos.length, 4, "docs/web.md's example: three texts and the list");
const [EXEMPLOS, LISTA] = [blocos.slice(0, 3), blocos[3].trimEnd().split("\n")];
const SOMA = DOC.match(/the sum, `([^`]+)`/)[1];
const TABELA = DOC.slice(DOC.indexOf("| Valor | Vezes |"))
  .split("\n")
  .slice(2)
  .filter((l) => l.startsWith("| "))
  .map((l) => l.split("|").slice(1, -1).map((c) => c.trim()));
const P = PALAVRAS;

// The host's own report for these answers, and its whole output.
const saidaDe = (respostas) => hospedeiro(host, respostas).saida;
const relatorioDe = (respostas) => {
  const s = saidaDe(respostas);
  return s.slice(s.indexOf("Valor  0"));
};

async function pagina(b = navegador, tamanho = { width: 1280, height: 800 }) {
  const page = await aba(b);
  await page.setViewport(tamanho);
  await page.goto(`${servidor.url}/`);
  await parado(page);
  return page;
}

const entradas = (page) => page.$$eval("#turma-lista > li", (l) => l.length);

// Pastes text into the pooled view's field, as colar does into the
// console's, and waits for its entry.
async function colarNaTurma(page, texto) {
  const antes = await entradas(page);
  await colarEm(page, "#turma-texto", texto);
  await page.waitForFunction((n) => document.querySelectorAll("#turma-lista > li").length === n, {}, antes + 1);
}


// Files dropped on the pooled view's box (or elsewhere), as a synthetic
// DataTransfer carries them: [name, bytes]. Whether the page took the drop
// (its default prevented).
function soltar(page, arquivos, onde = "#turma-alvo") {
  return page.evaluate(
    (lista, seletor) => {
      const dt = new DataTransfer();
      for (const [n, b] of lista) {
        dt.items.add(new File([new Uint8Array(b)], n, { type: "text/plain" }));
      }
      const alvo = document.querySelector(seletor);
      alvo.dispatchEvent(new DragEvent("dragover", { dataTransfer: dt, bubbles: true, cancelable: true }));
      return !alvo.dispatchEvent(new DragEvent("drop", { dataTransfer: dt, bubbles: true, cancelable: true }));
    },
    arquivos.map(([n, b]) => [n, [...b]]),
    onde,
  );
}

// The pooled view as it reads: each entry's line and its problems' lines,
// the sum, the table's rows, the chart's bars and its text, what the live
// region said; and the header and caption words.
function vista(page) {
  return page.evaluate(() => {
    const $ = (id) => document.getElementById(id);
    const texto = (e) => e.textContent.trim();
    const lista = [...document.querySelectorAll("#turma-lista > li")].flatMap((li) => {
      const p = li.querySelector("p");
      const semBotao = [...p.childNodes].filter((n) => n.nodeName !== "BUTTON").map((n) => n.textContent).join("").trim();
      return [semBotao, ...[...li.querySelectorAll(".problemas li")].map(texto)];
    });
    const temSoma = !$("turma-resultado").hidden;
    return {
      lista,
      resultado: temSoma,
      resumo: texto($("turma-resumo")),
      cabecalho: [...document.querySelectorAll("#turma-tabela thead th")].map(texto),
      legenda: texto(document.querySelector("#turma-tabela caption")),
      linhas: [...document.querySelectorAll("#turma-tabela tbody tr, #turma-tabela tfoot tr")].map((tr) => [...tr.cells].map(texto)),
      cabecasDeLinha: [...document.querySelectorAll("#turma-tabela tbody th, #turma-tabela tfoot th")].map((th) => th.scope),
      barras: [...document.querySelectorAll("#turma-barras .barra")].map((g) => [g.querySelector(".valor").textContent, g.querySelector(".vezes").textContent]),
      alternativa: [...document.querySelectorAll("#turma-barras-texto li")].length,
      grafico: texto($("turma-grafico-titulo")),
      rotulado: $("turma-grafico").getAttribute("aria-labelledby") === "turma-grafico-titulo",
      anuncio: texto($("turma-anuncio")),
    };
  });
}

// The sum as docs/web.md's example table has it, for the reports R with
// T throws, each value's [value, count, share].
function somaEsperada(v, linhas) {
  assert.equal(v.resumo, linhas.resumo);
  assert.deepEqual(v.linhas, linhas.tabela);
  assert.deepEqual(v.cabecasDeLinha, linhas.tabela.map(() => "row"));
  // The chart's bars are the table's counts, its text one sentence a bar.
  assert.deepEqual(v.barras, linhas.tabela.slice(0, -1).map((l) => [l[0], l[1]]));
  assert.equal(v.alternativa, linhas.tabela.length - 1);
}

await caso(nome, "docs/web.md's example pasted: its list, its sum, the table and the chart; an entry removed by keyboard, and the sum follows", async () => {
  const page = await pagina();
  assert.equal(await page.$eval("#turma-titulo", (e) => e.textContent), P.turma_titulo);
  assert.equal(await page.$eval("#turma-como", (e) => e.textContent), P.turma_como);
  assert.equal(await page.$eval('label[for="turma-texto"]', (e) => e.textContent), P.turma_rotulo_texto);
  assert.deepEqual(
    await page.$$eval("#turma-acrescentar, #turma-escolher", (b) => b.map((e) => e.textContent)),
    [P.turma_acrescentar, P.turma_escolher],
  );
  assert.equal((await vista(page)).resultado, false, "no sum before a report");
  for (const t of EXEMPLOS) {
    await colarNaTurma(page, t);
  }
  const v = await vista(page);
  assert.deepEqual(v.lista, LISTA);
  assert.equal(v.anuncio, `${LISTA[2]} ${LISTA[3]}`, "the live region says what the last entry holds");
  assert.deepEqual(v.cabecalho, [P.turma_valor, P.turma_vezes, P.turma_parte_titulo]);
  assert.equal(v.legenda, P.turma_tabela);
  assert.equal(v.grafico, P.turma_grafico);
  assert.ok(v.rotulado, "the chart is named by its heading");
  assert.equal(TABELA.at(-1)[0], P.turma_total);
  somaEsperada(v, { resumo: SOMA, tabela: TABELA });
  assert.equal(SOMA, P.turma_resumo(2, 7));
  assert.equal(await page.$eval("#turma-imprimir", (e) => e.textContent), P.turma_imprimir);

  // The first entry's button, by keyboard: the sum is the second's alone,
  // and the focus goes on to the next entry's button.
  const botoes = await page.$$eval("#turma-lista button", (b) => b.map((e) => [e.textContent, e.getAttribute("aria-label")]));
  assert.deepEqual(botoes, [1, 2, 3].map((n) => [P.turma_remover, P.turma_remover_rotulo(P.turma_colado(n))]));
  await page.focus("#turma-lista button");
  await page.keyboard.press("Enter");
  const depois = await vista(page);
  assert.deepEqual(depois.lista, LISTA.slice(1));
  assert.equal(depois.anuncio, P.turma_removido(P.turma_colado(1)));
  assert.equal(await page.evaluate(() => document.activeElement.getAttribute("aria-label")), botoes[1][1]);
  const total = P.turma_total;
  somaEsperada(depois, {
    resumo: P.turma_resumo(1, 3),
    tabela: [
      ["0", "0", "0,0%"],
      ["1", "1", "33,3%"],
      ["2", "0", "0,0%"],
      ["3", "0", "0,0%"],
      ["4", "0", "0,0%"],
      ["5", "0", "0,0%"],
      ["6", "2", "66,7%"],
      [total, "3", "100,0%"],
    ],
  });
  // With no report left that has a line for 6, the table has none; with
  // none left at all, no sum.
  await colarNaTurma(page, EXEMPLOS[0]);
  await page.click("#turma-lista button");
  assert.equal((await vista(page)).linhas.length, 7);
  while ((await entradas(page)) > 0) {
    await page.click("#turma-lista button");
  }
  assert.equal((await vista(page)).resultado, false);
  assert.equal(await page.evaluate(() => document.activeElement.id), "turma-texto");
  await page.close();
});

await caso(nome, "each run's report copies alone, as the program wrote it, and pastes back into the pooled view", async () => {
  const page = await pagina();
  await digitar(page, "4 3 3 5 0");
  await page.click("#nova");
  await parado(page);
  await digitar(page, "3 6 6 1");
  await page.click("#nova");
  await parado(page);
  await digitar(page, "2 1");
  await page.click("#terminar");
  await parado(page);
  // Two finished runs with a report, and one stopped early without.
  const botoes = await page.$$(".execucao .copiar-relatorio");
  assert.equal(botoes.length, 2);
  assert.equal(await page.$eval(".copiar-relatorio", (e) => e.textContent), P.turma_copiar_relatorio);
  for (const [k, respostas] of [
    [1, "3 6 6 1\n"],
    [0, "4 3 3 5 0\n"],
  ]) {
    await botoes[k].click();
    await page.waitForFunction((i) => document.querySelectorAll(".relatorio-copia .copia")[i].textContent !== "", {}, k);
    assert.equal(await page.evaluate((i) => document.querySelectorAll(".relatorio-copia .copia")[i].textContent, k), P.turma_relatorio_copiado);
    assert.equal(await areaDeTransferencia(page), relatorioDe(respostas));
  }
  await colarNaTurma(page, relatorioDe("3 6 6 1\n"));
  assert.deepEqual((await vista(page)).lista, [`${P.turma_colado(1)}: ${P.turma_contados(1, 3)}`]);
  await page.close();
});

// A class's file, as a teacher may keep one: two runs' whole output, each
// with the prompts run onto its report, as ISO 8859-1 with CR LF.
const DA_TURMA = Buffer.from(`${saidaDe("4 3 3 5 0\n")}${saidaDe("3 6 6 1\n")}`.replace(/\n/g, "\r\n"), "latin1");
const NOTEPAD = Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(relatorioDe("1 5\n"), "utf16le")]);
const SEM = Buffer.from("Entre com o numero de lançamentos:\t3\n", "utf8");
const TORTA = Buffer.from(relatorioDe("4 3 3 5 0\n").replace("Valor  2 saiu:\t0 vezes", "Valor  2 saiu:\tduas vezes"), "latin1");

await caso(nome, "files dropped and picked: ISO 8859-1 with CR LF, UTF-16, several reports, none, a broken one; elsewhere a drop does nothing", async () => {
  const page = await pagina();
  assert.ok(await soltar(page, [["turma.txt", DA_TURMA], ["bloco.txt", NOTEPAD], ["nada.txt", SEM]]));
  await page.waitForFunction(() => document.querySelectorAll("#turma-lista > li").length === 3);
  const v = await vista(page);
  assert.deepEqual(v.lista, [
    `turma.txt: ${P.turma_contados(2, 7)}`,
    `bloco.txt: ${P.turma_contados(1, 1)}`,
    `nada.txt: ${P.turma_sem_relatorio}`,
  ]);
  assert.equal(v.resumo, P.turma_resumo(3, 8));
  assert.deepEqual(
    v.linhas.map((l) => l[1]),
    ["1", "1", "0", "2", "0", "2", "2", "8"],
  );
  // The file picker, from the keyboard.
  const caminho = join(temporaria, "torta.txt");
  writeFileSync(caminho, TORTA);
  // (On a busy machine, headless Chromium now and then lets one Enter on
  // the button pass with no picker: one more, after a bounded wait, opens
  // it. A page whose button never opens it still fails.)
  let escolha = null;
  for (let k = 0; k < 2 && escolha === null; k++) {
    await page.focus("#turma-escolher");
    [escolha] = await Promise.all([page.waitForFileChooser({ timeout: 15_000 }).catch(() => null), page.keyboard.press("Enter")]);
  }
  assert.ok(escolha !== null, "Enter on the button opens the file picker");
  assert.ok(escolha.isMultiple());
  await escolha.accept([caminho]);
  await page.waitForFunction(() => document.querySelectorAll("#turma-lista > li").length === 4);
  const w = await vista(page);
  assert.deepEqual(w.lista.slice(3), [
    `torta.txt: ${P.turma_contados(0, 0)}`,
    P.turma_problema({ motivo: "torta", linha: 3 }),
  ]);
  assert.equal(w.resumo, v.resumo, "a broken report does not count");
  // Text dropped on the box is an entry of its own; files dropped on a
  // run's console are not opened in place of the page.
  await page.evaluate((t) => {
    const dt = new DataTransfer();
    dt.setData("text/plain", t);
    document.getElementById("turma-texto").dispatchEvent(new DragEvent("drop", { dataTransfer: dt, bubbles: true, cancelable: true }));
  }, EXEMPLOS[0]);
  assert.deepEqual((await vista(page)).lista.slice(5), [`${P.turma_colado(1)}: ${P.turma_contados(1, 4)}`]);
  assert.ok(await soltar(page, [["fora.txt", DA_TURMA]], "#terminal"), "the drop's default, opening the file, is prevented");
  assert.equal(await entradas(page), 5);
  // Typed into the field (a space for each tab, which the keyboard's Tab
  // would not type), and its button.
  await page.type("#turma-texto", EXEMPLOS[2].replace(/\t/g, " "));
  await page.click("#turma-acrescentar");
  assert.deepEqual((await vista(page)).lista.slice(6), LISTA.slice(2).map((l) => l.replace(P.turma_colado(3), P.turma_colado(2))));
  // One file dropped alone is read as a file, not as dropped text.
  const antes = await entradas(page);
  assert.ok(await soltar(page, [["um.txt", NOTEPAD]]));
  await page.waitForFunction((n) => document.querySelectorAll("#turma-lista > li").length === n, {}, antes + 1);
  assert.equal((await vista(page)).lista.at(-1), `um.txt: ${P.turma_contados(1, 1)}`);
  await page.close();
});

// A new browser for the scheme where Firefox must be told in its profile.

for (const escuro of [false, true]) {
  const qual = escuro ? "escuro" : "claro";
  await caso(nome, `in ${qual === "escuro" ? "dark" : "light"}, on a phone and a laptop: axe-core finds nothing in the pooled view, and nothing scrolls sideways`, async () => {
    const { page, fechar } = await esquema(navegador, nome, executavel, escuro);
    for (const tamanho of [{ width: 360, height: 740 }, { width: 1280, height: 800 }]) {
      await page.setViewport(tamanho);
      await page.goto(`${servidor.url}/`);
      await parado(page);
      await digitar(page, "4 3 3 5 0");
      for (const t of EXEMPLOS) {
        await colarNaTurma(page, t);
      }
      const largura = await page.evaluate(() => [document.documentElement.scrollWidth, innerWidth]);
      assert.ok(largura[0] <= largura[1], `${tamanho.width} px: the page is ${largura[0]} px wide`);
      await page.evaluate(AXE);
      const achados = await page.evaluate(async () => {
        const r = await globalThis.axe.run(document.getElementById("turma"), { resultTypes: ["violations"] });
        return r.violations.map((x) => `${x.id} (${x.impact}): ${x.nodes.map((n) => n.target.join(" ")).join(", ")}`);
      });
      assert.deepEqual(achados, [], `axe-core at ${tamanho.width} px`);
      await page.evaluate(() => document.getElementById("turma").scrollIntoView());
      await page.screenshot({ path: join(fotos, `turma-${nome}-${tamanho.width}-${qual}.png`), fullPage: true });
    }
    await fechar();
  });
}

if (nome === "chromium") {
  await caso(nome, "printed: by its button, the pooled view alone; with the page, on a page of its own; empty, not at all", async () => {
    const page = await pagina();
    const impresso = async (arquivo) => {
      const pdf = join(fotos, arquivo);
      writeFileSync(pdf, await page.pdf({ format: "A4", printBackground: true }));
      return execFileSync("pdftotext", ["-layout", pdf, "-"], { encoding: "utf8" })
        .split("\f")
        .map((p) => p.replace(/\s+/g, " ").trim())
        .filter((p) => p !== "");
    };
    await digitar(page, "4 3 3 5 0");
    const titulo = P.turma_titulo;
    assert.ok(!(await impresso("turma-vazia.pdf")).join(" ").includes(titulo), "an empty pooled view is not on paper");
    for (const t of EXEMPLOS) {
      await colarNaTurma(page, t);
    }
    const controles = [P.turma_como, P.turma_rotulo_texto, P.turma_acrescentar, P.turma_escolher, P.turma_copiar_relatorio];
    const linhaDaTabela = TABELA[0].join(" ");
    const todas = await impresso("turma-pagina.pdf");
    const daTurma = todas.filter((p) => p.includes(titulo));
    assert.equal(daTurma.length, 1);
    assert.ok(!daTurma[0].includes("Entre com") && daTurma[0].includes(SOMA) && daTurma[0].includes(linhaDaTabela), "the pooled view on a page of its own");
    assert.ok(todas.some((p) => p.includes("Entre com")), "the session is on paper too");
    for (const w of [...controles, P.turma_imprimir]) {
      assert.ok(!todas.join(" ").includes(w), `"${w}" is not on paper`);
    }
    // The button: the pooled view alone, until the print is over.
    await page.evaluate(() => {
      globalThis.print = () => (globalThis.impresso = true);
    });
    await page.click("#turma-imprimir");
    assert.equal(await page.evaluate(() => globalThis.impresso), true);
    const so = await impresso("turma-so.pdf");
    assert.equal(so.length, 1);
    for (const w of [titulo, P.turma_tabela, SOMA, ...LISTA, ...TABELA.map((l) => l.join(" "))]) {
      assert.ok(so[0].includes(w), `"${w}" is on the pooled view's paper`);
    }
    assert.ok(!so[0].includes("Entre com") && !so[0].includes("Como responder"), "nothing else is on it");
    await page.evaluate(() => dispatchEvent(new Event("afterprint")));
    assert.equal(await page.evaluate(() => document.documentElement.dataset.imprimir), undefined);
    const imagens = mkdtempSync(join(temporaria, "pdf-"));
    for (const f of ["turma-pagina", "turma-so"]) {
      execFileSync("pdftoppm", ["-png", "-r", "60", join(fotos, `${f}.pdf`), join(imagens, f)]);
    }
    for (const f of readdirSync(fotos).filter((n) => /^turma-(pagina|so)-.*\.png$/.test(n))) {
      rmSync(join(fotos, f)); // (an earlier run's pages)
    }
    for (const f of readdirSync(imagens)) {
      writeFileSync(join(fotos, f), readFileSync(join(imagens, f)));
    }
    await page.close();
  });
}

await navegador.close();
await servidor.fechar();
rmSync(temporaria, { recursive: true, force: true });
process.exit(resultado());
