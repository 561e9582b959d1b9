// SPDX-License-Identifier: MIT
// The page as something that stands on its own: installed from the site,
// and run again with the server gone; read with scripts off; its icons,
// each the size it says and still the drawing they were made from; its
// help, whose every example the program bears out, and the manual beside
// it, in the site and in the one file.
//
// usage: node instalar.mjs chromium|firefox BROWSER SITE ONE_FILE HOST_DADOS VERSION SCREENSHOT_DIR
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { copyFileSync, cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";
import { pathToFileURL } from "node:url";
import puppeteer from "puppeteer-core";
import { DESENHO, ICO, PNGS, desenhar, imagensDoIco } from "../../tools/icones.mjs";
import { aba, abrir, caso, contagens, digitar, hospedeiro, parado, resultado, servir, sessao } from "./comum.mjs";
import { PALAVRAS, ajuda as ajudaDoDoc } from "./palavras.mjs";

const [nome, executavel, site, umArquivo, host, versao, fotos] = process.argv.slice(2);
const temporaria = mkdtempSync(join(tmpdir(), "dados-instalar-"));
const navegador = await abrir(nome, executavel);
const raiz = new URL("../../", import.meta.url);

// A short session, typed, to its report: the program's bytes are the
// host's for the same answers, and the chart is drawn.
async function sessaoCurta(page) {
  assert.equal(await parado(page), "esperando");
  await digitar(page, "2");
  assert.equal(await digitar(page, "5 6"), "terminado");
  const s = await sessao(page);
  assert.equal(s.saida, hospedeiro(host, "2\n5 6\n").saida);
  assert.equal(s.grafico, true);
}

// The site's copy, so that a case may change a file and stop its server.
function copiaDoSite() {
  const pasta = mkdtempSync(join(temporaria, "site-"));
  cpSync(site, pasta, { recursive: true });
  return pasta;
}

const guardados = (page) =>
  page.evaluate(async () => {
    const r = {};
    for (const n of await caches.keys()) {
      r[n] = (await (await caches.open(n)).keys()).map((q) => new URL(q.url).pathname).sort();
    }
    return r;
  });

// The manual the help links to, beside the page: mandoc's HTML page of the
// manual, in Portuguese, with the Windows zip's style.
async function manualDoSite(page) {
  const href = await page.$eval("#ajuda a", (a) => a.href);
  // A page with no icon of its own has the browser ask for /favicon.ico,
  // which a static host, as this one, does not have: that one miss is the
  // browser's, and nothing else may fail to load.
  const manual = await aba(navegador, { esperados: [/Failed to load resource: .* 404/] });
  const faltaram = [];
  manual.on("response", (r) => {
    if (r.status() === 404) {
      faltaram.push(new URL(r.url()).pathname);
    }
  });
  await manual.goto(href);
  assert.equal(await manual.title(), `Manual do dados ${versao}`);
  assert.equal(await manual.$eval("html", (e) => e.lang), "pt-BR");
  const secoes = await manual.$$eval("h1.Sh", (h) => h.map((e) => e.textContent));
  assert.deepEqual(secoes.slice(0, 4), ["NOME", "SINOPSE", "DESCRIÇÃO", "ENTRADA"]);
  const estilo = readFileSync(new URL("packaging/html.css", raiz), "utf8");
  assert.ok((await manual.content()).includes(estilo.split("\n").find((l) => l.startsWith("a.permalink"))));
  await manual.close();
  assert.ok(faltaram.every((f) => f === "/favicon.ico"), `not found: ${faltaram.join(", ")}`);
}

// The help's text as the site shows it; without what only the site has, as
// the one file shows it.
async function ajuda(pasta, soNoSite = true) {
  const servidor = await servir({ "/": pasta });
  const page = await aba(navegador);
  await page.goto(`${servidor.url}/`);
  const texto = await page.$eval("#ajuda", (e, todo) => {
    if (!todo) {
      e.querySelectorAll("[data-apenas-site]").forEach((d) => d.remove());
    }
    return e.innerText;
  }, soNoSite);
  await page.close();
  await servidor.fechar();
  return texto;
}

// The caches a copy of the site keeps, named from its scope, with the
// release's version.
const guardaDe = (escopo, versaoDaGuarda = versao) => (n) => n.startsWith(`${escopo} dados-${versaoDaGuarda}-`);
// Every file of the folder but the service worker itself, and the page's
// own address, under the copy's path.
const arquivosDe = (pasta, caminho = "/") => [caminho, ...readdirSync(pasta).filter((f) => f !== "servico.js").map((f) => `${caminho}${f}`)].sort();
// What the next release changes: its page, and so its service worker.
function proximaVersao(pasta) {
  const servico = join(pasta, "servico.js");
  writeFileSync(servico, readFileSync(servico, "utf8").replace(`dados-${versao}-`, `dados-${versao}-seguinte-`));
  const indice = join(pasta, "index.html");
  writeFileSync(indice, readFileSync(indice, "utf8").replace("<main>", "<main data-seguinte>"));
}
const controlada = (page) => page.waitForFunction(() => navigator.serviceWorker.controller !== null);

await caso(nome, "installed from the site: every file kept; the next release comes in behind a running session and shows at the next visit; then a session with the server gone", async () => {
  const pasta = copiaDoSite();
  const servidor = await servir({ "/": pasta });
  const escopo = `${servidor.url}/`;
  const page = await aba(navegador);
  await page.goto(escopo);
  await parado(page);
  await controlada(page);
  const [guarda, ...outras] = Object.entries(await guardados(page));
  assert.deepEqual(outras, []);
  assert.ok(guardaDe(escopo)(guarda[0]), guarda[0]);
  assert.deepEqual(guarda[1], arquivosDe(pasta));
  if (nome === "chromium") {
    const cdp = await page.createCDPSession();
    assert.deepEqual((await cdp.send("Page.getInstallabilityErrors")).installabilityErrors, []);
    assert.deepEqual((await cdp.send("Page.getAppManifest")).errors, []);
  }
  // A session is under way when the next release comes: the browser finds
  // a new service worker, whose cache replaces the old one, and the
  // session goes on in the page it began in.
  assert.equal(await digitar(page, "2"), "esperando");
  await page.evaluate(() => (globalThis.aindaEsta = true));
  proximaVersao(pasta);
  await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  await page.waitForFunction((n) => caches.keys().then((k) => k.length === 1 && k[0] === n), {}, guarda[0].replace(`dados-${versao}-`, `dados-${versao}-seguinte-`));
  assert.equal(await digitar(page, "5 6"), "terminado");
  assert.equal((await sessao(page)).saida, hospedeiro(host, "2\n5 6\n").saida);
  assert.deepEqual(await page.evaluate(() => [globalThis.aindaEsta, document.querySelector("main").hasAttribute("data-seguinte")]), [true, false]);
  // The next visit is the new release's, from its cache.
  await servidor.fechar();
  await page.reload();
  assert.equal(await page.evaluate(() => document.querySelector("main").hasAttribute("data-seguinte")), true);
  await sessaoCurta(page);
  await page.close();
});

// A crowded school network accepts the connection and never answers. The
// page was blank for as long as the network held it (more than 45 s) when
// it asked the network first: this wait is far under that, and no measure
// of speed.
const DE_PRONTO = 30_000; // ms
await caso(nome, "a server that accepts and never answers: a visited page opens from its cache", async () => {
  let calado = false;
  const servidor = await servir({ "/": copiaDoSite() }, { reter: () => (calado ? new Promise(() => {}) : undefined) });
  const page = await aba(navegador);
  await page.goto(`${servidor.url}/`);
  await parado(page);
  await controlada(page);
  await page.close();
  calado = true;
  const outra = await aba(navegador);
  outra.setDefaultTimeout(DE_PRONTO);
  await outra.goto(`${servidor.url}/`);
  await sessaoCurta(outra);
  await outra.close();
  await servidor.fechar();
});

await caso(nome, "two copies on one origin, a release at /a/ and the next at /b/: each keeps and removes only its own caches", async () => {
  const a = copiaDoSite();
  const b = copiaDoSite();
  proximaVersao(b);
  // And a page of the origin outside both copies.
  const outra = mkdtempSync(join(temporaria, "outra-"));
  writeFileSync(join(outra, "index.html"), "<!doctype html><title>outra</title>");
  const servidor = await servir({ "/a/": a, "/b/": b, "/": outra });
  // Caches named with a common word: a release before, at each copy,
  // named its cache "dados-VERSION" and kept its copy's address in it;
  // another site's has another address.
  const semente = await aba(navegador, { esperados: [/404/] }); // its /favicon.ico
  await semente.goto(`${servidor.url}/`);
  await semente.evaluate(async (u) => {
    const guardar = async (nomeDaGuarda, url) => (await caches.open(nomeDaGuarda)).put(url, new Response(""));
    await guardar("dados-1.0", `${u}/a/`);
    await guardar("dados-1.1", `${u}/b/`);
    await guardar("dados-outro-site", `${u}/outro/`);
  }, servidor.url);
  for (const copia of ["/a/", "/b/"]) {
    const page = await aba(navegador);
    await page.goto(`${servidor.url}${copia}`);
    await parado(page);
    await controlada(page);
    await page.close();
  }
  const guardas = await guardados(semente);
  const nomes = Object.keys(guardas);
  const daA = nomes.filter(guardaDe(`${servidor.url}/a/`));
  const daB = nomes.filter(guardaDe(`${servidor.url}/b/`, `${versao}-seguinte`));
  assert.equal(daA.length, 1, nomes.join(", "));
  assert.equal(daB.length, 1, nomes.join(", "));
  assert.deepEqual(nomes.sort(), [...daA, ...daB, "dados-outro-site"].sort());
  assert.deepEqual(guardas[daA[0]], arquivosDe(a, "/a/"));
  assert.deepEqual(guardas[daB[0]], arquivosDe(b, "/b/"));
  await semente.close();
  // Each copy runs offline, as itself.
  await servidor.fechar();
  for (const [copia, seguinte] of [
    ["/a/", false],
    ["/b/", true],
  ]) {
    const page = await aba(navegador);
    await page.goto(`${servidor.url}${copia}`);
    assert.equal(await page.evaluate(() => document.querySelector("main").hasAttribute("data-seguinte")), seguinte, copia);
    await sessaoCurta(page);
    await page.close();
  }
});

await caso(nome, "a file that cannot be kept: the page says once, quietly, that it will not work offline, and works", async () => {
  const pasta = copiaDoSite();
  rmSync(join(pasta, "icone-512.png"));
  const servidor = await servir({ "/": pasta });
  // The browser's own word on the missing file, and on the worker that
  // could not install.
  const page = await aba(navegador, { esperados: [/404|icon|ServiceWorker|service worker|addAll/i] });
  await page.goto(`${servidor.url}/`);
  await page.waitForFunction(() => !document.getElementById("sem-rede").hidden);
  await sessaoCurta(page);
  const ditos = await page.$$eval("[role=status], [role=alert], [aria-live]", (es) =>
    es.filter((e) => !e.hidden && e.textContent !== "").map((e) => [e.getAttribute("role"), e.textContent]),
  );
  const aviso = await page.$eval("#sem-rede", (e) => e.textContent);
  assert.equal(aviso, PALAVRAS.sem_rede);
  assert.deepEqual(ditos.filter(([, t]) => t === aviso), [["status", aviso]]);
  assert.deepEqual(await guardados(page), {});
  await page.screenshot({ path: join(fotos, `web-sem-rede-${nome}.png`) });
  await page.close();
  await servidor.fechar();
});

// The page's policy, which the browser holds to: in the site and in the
// one file, the page tries every way out to another origin (a server of
// the test's own on another port) and to run a string as code, and each is
// refused, with the browser's report of the violation, and that server
// asked for nothing. The page itself, loaded and run under the policy,
// made no report at all.
function vigiar() {
  globalThis.violacoes = [];
  document.addEventListener("securitypolicyviolation", (e) => globalThis.violacoes.push(e.effectiveDirective));
}
await caso(nome, "the policy: the page reaches no other origin and runs no string, in the site and in the one file", async () => {
  // What the other origin has to give, so that a load it let through
  // would load.
  const deLonge = mkdtempSync(join(temporaria, "longe-"));
  copyFileSync(join(site, "icone-192.png"), join(deLonge, "img.png"));
  writeFileSync(join(deLonge, "script.js"), "globalThis.deLonge = true;\n");
  writeFileSync(join(deLonge, "folha.css"), "body { color: red; }\n");
  writeFileSync(join(deLonge, "quadro.html"), "<!doctype html><title>de longe</title>\n");
  writeFileSync(join(deLonge, "fetch"), "{}\n");
  const longe = await servir({ "/": deLonge });
  const servidor = await servir({ "/": site });
  const pasta = mkdtempSync(join(temporaria, "politica-"));
  const copia = join(pasta, basename(umArquivo));
  copyFileSync(umArquivo, copia);
  // The site's policy is the one docs/web.md prints, where it marks the
  // places of the digests, and they are those of the page's own blocks,
  // each once, in their order, and nothing more.
  const indice = readFileSync(join(site, "index.html"), "utf8");
  const politica = indice.match(/http-equiv="Content-Security-Policy" content="([^"]*)"/)[1];
  const MARCAS = { "script-src": "<scripts>", "style-src": "<styles>" };
  const DIGESTOS = /(script-src|style-src)((?: 'sha256-[A-Za-z0-9+/]+=*')+)/g;
  const forma = politica.replace(DIGESTOS, (_, diretiva) => `${diretiva} ${MARCAS[diretiva]}`);
  assert.ok(readFileSync(new URL("docs/web.md", raiz), "utf8").includes(`\n\`\`\`\n${forma}\n\`\`\`\n`), forma);
  const listados = Object.fromEntries([...politica.matchAll(DIGESTOS)].map((m) => [m[1], m[2].trim().split(" ")]));
  const dosBlocos = (elemento) =>
    [...indice.matchAll(new RegExp(`<${elemento}\\b[^>]*>([^]*?)</${elemento}>`, "g"))].map((m) => `'sha256-${createHash("sha256").update(m[1]).digest("base64")}'`);
  assert.deepEqual(listados, { "script-src": dosBlocos("script"), "style-src": dosBlocos("style") });
  for (const url of [`${servidor.url}/`, pathToFileURL(copia).href]) {
    // The browser's own words on each refusal.
    const page = await aba(navegador, { esperados: [/Content.Security.Policy|Refused to|Fetch API cannot load|NetworkError|blocked|violates/i] });
    await page.evaluateOnNewDocument(vigiar);
    await page.goto(url);
    await sessaoCurta(page);
    const quadro = page.frames().find((f) => f !== page.mainFrame());
    assert.deepEqual(await page.evaluate(() => globalThis.violacoes), [], url);
    if (quadro !== undefined) {
      assert.deepEqual(await quadro.evaluate(() => globalThis.violacoes), [], `${url}: the manual's frame`);
    }
    const tentativas = await page.evaluate(async (l) => {
      const r = {};
      try {
        await fetch(`${l}/fetch`);
        r.fetch = "reached";
      } catch {
        r.fetch = "refused";
      }
      // (Chromium says a refused beacon is sent, and Firefox throws: the
      // server tells.)
      try {
        navigator.sendBeacon(`${l}/beacon`, "x");
      } catch {}
      const carregar = (e) =>
        new Promise((fim) => {
          e.onload = () => fim("loaded");
          e.onerror = () => fim("refused");
          document.body.append(e);
        });
      const img = new Image();
      img.src = `${l}/img.png`;
      r.img = await carregar(img);
      const script = document.createElement("script");
      script.src = `${l}/script.js`;
      r.script = await carregar(script);
      const folha = document.createElement("link");
      folha.rel = "stylesheet";
      folha.href = `${l}/folha.css`;
      r.folha = await carregar(folha);
      const injetado = document.createElement("script");
      injetado.textContent = "globalThis.injetado = true;";
      document.body.append(injetado);
      r.injetado = globalThis.injetado === true ? "ran" : "refused";
      try {
        r.eval = eval("'ran'");
      } catch {
        r.eval = "refused";
      }
      try {
        r.funcao = new Function("return 'ran'")();
      } catch {
        r.funcao = "refused";
      }
      const quadroNovo = document.createElement("iframe");
      quadroNovo.src = `${l}/quadro.html`;
      document.body.append(quadroNovo);
      const formulario = document.createElement("form");
      formulario.method = "post";
      formulario.action = `${l}/formulario`;
      formulario.target = "_blank";
      document.body.append(formulario);
      try {
        formulario.submit(); // (which Firefox refuses by throwing)
      } catch {}
      return r;
    }, longe.url);
    assert.deepEqual(tentativas, {
      fetch: "refused",
      img: "refused",
      script: "refused",
      folha: "refused",
      injetado: "refused",
      eval: "refused",
      funcao: "refused",
    }, url);
    assert.deepEqual(longe.pedidos, [], url);
    // The frame and the form are refused with a report alone.
    const esperadas = ["connect-src", "img-src", "script-src-elem", "style-src-elem", "script-src", "frame-src", "form-action"];
    await page.waitForFunction((e) => e.every((d) => globalThis.violacoes.includes(d)), {}, esperadas);
    assert.deepEqual(longe.pedidos, [], url);
    await page.close();
  }
  await servidor.fechar();
  await longe.fechar();
});

await caso(nome, "the help and its manual, in the site and in the one file", async () => {
  const servidor = await servir({ "/": site });
  const page = await aba(navegador);
  await page.goto(`${servidor.url}/`);
  await parado(page);
  await manualDoSite(page);
  await page.close();
  // The one file alone in a folder: no manifest, the icon in it, the
  // manual in it, and the manual's own links stay in its frame.
  const pasta = mkdtempSync(join(temporaria, "arquivo-"));
  const copia = join(pasta, basename(umArquivo));
  copyFileSync(umArquivo, copia);
  const arquivo = await aba(navegador);
  await arquivo.goto(pathToFileURL(copia).href);
  await parado(arquivo);
  assert.equal(await arquivo.$eval("#ajuda a", (a) => a.getAttribute("href")), "#manual");
  assert.equal(await arquivo.$("link[rel=manifest]"), null);
  const icone = await arquivo.$eval("link[rel=icon]", (l) => l.href);
  assert.equal(Buffer.from(icone.slice(icone.indexOf(",") + 1), "base64").toString(), readFileSync(DESENHO, "utf8"));
  assert.equal(await arquivo.$eval("#ajuda a", (a) => a.textContent), await arquivo.$eval("#manual", (f) => f.title));
  const quadro = arquivo.frames().find((f) => f !== arquivo.mainFrame());
  assert.equal(await quadro.evaluate(() => document.title), `Manual do dados ${versao}`);
  await quadro.click('a[href="#ENTRADA"]');
  await quadro.waitForFunction(() => location.hash === "#ENTRADA");
  assert.equal(await quadro.evaluate(() => document.title), `Manual do dados ${versao}`);
  // The one file says what the site says.
  assert.equal(await arquivo.$eval("#ajuda", (e) => e.innerText), await ajuda(site, false));
  await arquivo.close();
  await servidor.fechar();
});

// Both parts of the help, in docs/web.md's words, on a phone's width, in
// the site and in the one file: each heading and item as the doc prints
// it, and nothing wider than the window.
await caso(nome, "the help, on the page and on the answers, in docs/web.md's words at 360 px, in the site and in the one file", async () => {
  const servidor = await servir({ "/": site });
  const pasta = mkdtempSync(join(temporaria, "arquivo-"));
  const copia = join(pasta, basename(umArquivo));
  copyFileSync(umArquivo, copia);
  for (const url of [`${servidor.url}/`, pathToFileURL(copia).href]) {
    const page = await aba(navegador);
    await page.setViewport({ width: 360, height: 740 });
    await page.goto(url);
    await parado(page);
    for (const [id, titulo] of [
      ["uso", "Como usar esta página"],
      ["ajuda", "Como responder"],
    ]) {
      const visto = await page.$eval(`#${id}`, (s) => ({
        titulo: s.querySelector("h2").textContent,
        itens: [...s.querySelectorAll("li")].map((l) => l.textContent.replace(/\s+/g, " ").trim()),
        largura: Math.max(...[...s.querySelectorAll("*")].map((e) => e.getBoundingClientRect().right)),
      }));
      assert.equal(visto.titulo, titulo, url);
      assert.deepEqual(visto.itens, ajudaDoDoc(titulo), `${url}: ${titulo}`);
      assert.ok(visto.largura <= 360, `${url}: ${titulo} is ${visto.largura} px wide`);
    }
    const [total, janela] = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
    assert.ok(total <= janela, `${url}: ${total} px in a window of ${janela}`);
    await page.close();
  }
  await servidor.fechar();
});

// Each thing the help says the program does, done by the program.
await caso(nome, "the help says what the program does", async () => {
  const servidor = await servir({ "/": site });
  const page = await aba(navegador);
  await page.goto(`${servidor.url}/`);
  const texto = await page.$eval("#ajuda", (e) => e.innerText);
  assert.match(await page.$eval("#ajuda h2", (e) => e.textContent), /^Como responder$/);
  const umaLinha = await page.$eval("#ajuda kbd", (e) => e.textContent);
  await page.close();
  await servidor.fechar();
  const completa = (entrada) => hospedeiro(host, entrada).estado === 0;
  const vezes = (pergunta, saida) => saida.split(pergunta).length - 1;
  // The ranges of the count and of a result, each end inside and just past.
  const [quantidade, resultadoDe] = [...texto.matchAll(/de (\d+) a (\d+)/g)].map((m) => [Number(m[1]), Number(m[2])]);
  const aceitaQuantidade = (n) => completa(`${n}\n${"0\n".repeat(Math.max(n, 0))}`);
  assert.deepEqual([quantidade[0] - 1, ...quantidade, quantidade[1] + 1].map(aceitaQuantidade), [false, true, true, false]);
  const aceitaResultado = (v) => completa(`1\n${v}\n`);
  assert.deepEqual([resultadoDe[0] - 1, ...resultadoDe, resultadoDe[1] + 1].map(aceitaResultado), [false, true, true, false]);
  // Several answers on one line make a whole session.
  assert.ok(completa(`${umaLinha}\n`), umaLinha);
  // Each number the help gives the value of, as the count.
  const valores = [...texto.matchAll(/(\S+) vale (\d+)/g)];
  assert.ok(valores.length >= 2, texto);
  for (const [, escrito, valor] of valores) {
    const r = hospedeiro(host, `${escrito}\n${"1\n".repeat(Number(valor))}`);
    assert.equal(contagens(r.saida)[1], Number(valor), escrito);
  }
  // Two answers in one word: the first taken, the second refused, and the
  // next throw's question asked twice.
  const [, duas, primeira] = texto.match(/(\d+) são duas respostas, (\d+) e (\d+)/);
  let h = hospedeiro(host, `3\n1\n${duas}\n2\n`);
  assert.equal(h.estado, 0);
  assert.equal(contagens(h.saida)[Number(primeira)], 1);
  assert.equal(vezes("lance  3:", h.saida), 2);
  // A word is dropped and its question asked again.
  const [, palavra] = texto.match(/como (\S+), é descartada/);
  h = hospedeiro(host, `1\n${palavra}\n4\n`);
  assert.equal(vezes("lance  1:", h.saida), 2);
  assert.equal(contagens(h.saida)[4], 1);
});

// The page's icon, and each icon the manifest names, loaded as the browser
// loads them: each is the size it says, and the maskable one keeps the die
// inside the circle that any mask leaves.
await caso(nome, "the icons: the page's and the manifest's, each the size it says", async () => {
  const servidor = await servir({ "/": site });
  const page = await aba(navegador);
  await page.goto(`${servidor.url}/`);
  const icone = await page.$eval("link[rel=icon]", (l) => [l.type, l.href]);
  assert.equal(icone[0], "image/svg+xml");
  assert.equal(await (await fetch(icone[1])).text(), readFileSync(DESENHO, "utf8"));
  const manifesto = await page.$eval("link[rel=manifest]", (l) => l.href);
  const { icons } = await (await fetch(manifesto)).json();
  const medidos = await page.evaluate(async (lista) => {
    const r = [];
    for (const i of lista) {
      const img = new Image();
      img.src = i.src;
      await img.decode();
      // Outside the circle of 40% of the side, the maskable icon is only
      // its ground: the colour of its corner.
      let foraDoCirculo = 0;
      if (i.purpose === "maskable") {
        const n = img.naturalWidth;
        const tela = new OffscreenCanvas(n, n);
        const g = tela.getContext("2d");
        g.drawImage(img, 0, 0);
        const p = g.getImageData(0, 0, n, n).data;
        for (let y = 0; y < n; y++) {
          for (let x = 0; x < n; x++) {
            const k = 4 * (y * n + x);
            const fora = Math.hypot(x + 0.5 - n / 2, y + 0.5 - n / 2) > 0.4 * n;
            if (fora && [0, 1, 2, 3].some((c) => Math.abs(p[k + c] - p[c]) > 2)) {
              foraDoCirculo++;
            }
          }
        }
      }
      r.push({ ...i, medido: `${img.naturalWidth}x${img.naturalHeight}`, foraDoCirculo });
    }
    return r;
  }, icons.map((i) => ({ ...i, src: new URL(i.src, manifesto).href })));
  for (const i of medidos.filter((m) => m.sizes !== "any")) {
    assert.equal(i.medido, i.sizes, i.src);
    assert.equal(i.foraDoCirculo, 0, `${i.src}: pixels outside the safe circle`);
  }
  const tamanhos = (proposito) => medidos.filter((m) => m.purpose === proposito).map((m) => m.sizes);
  assert.deepEqual(tamanhos("any"), ["any", "192x192", "512x512"]);
  assert.deepEqual(tamanhos("maskable"), ["512x512"]);
  await page.close();
  await servidor.fechar();
});

// Each committed icon, decoded by the browser, against the drawing drawn
// again at its size: a drawing changed and its icons not made again fails.
// Chromium alone: it made them, and another browser's edges differ.
if (nome === "chromium") {
  await caso(nome, "every icon, the manifest's and dados.exe's, is still the drawing", async () => {
    const page = await aba(navegador);
    const icones = [
      ...PNGS.map((p) => ({ ...p, png: readFileSync(new URL(p.arquivo, raiz)) })),
      ...imagensDoIco(readFileSync(new URL(ICO.arquivo, raiz))).map((i) => ({ ...i, arquivo: `${ICO.arquivo} ${i.lado}` })),
    ];
    assert.deepEqual(
      icones.filter((i) => i.arquivo.startsWith(ICO.arquivo)).map((i) => i.lado),
      ICO.lados,
    );
    for (const i of icones) {
      // The PNG's header says the side its directory or its name gives.
      assert.deepEqual([i.png.readUInt32BE(16), i.png.readUInt32BE(20)], [i.lado, i.lado], i.arquivo);
      const esperado = await desenhar(page, i.lado, i.mascaravel);
      const lido = await page.evaluate(async (b64) => {
        const bitmap = await createImageBitmap(new Blob([Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))]));
        const tela = new OffscreenCanvas(bitmap.width, bitmap.height);
        const g = tela.getContext("2d");
        g.drawImage(bitmap, 0, 0);
        const rgba = g.getImageData(0, 0, bitmap.width, bitmap.height).data;
        let texto = "";
        for (let k = 0; k < rgba.length; k += 0x8000) {
          texto += String.fromCharCode(...rgba.subarray(k, k + 0x8000));
        }
        return btoa(texto);
      }, i.png.toString("base64"));
      const pixels = Buffer.from(lido, "base64");
      let diferentes = 0;
      for (let k = 0; k < pixels.length; k += 4) {
        if ([0, 1, 2, 3].some((c) => Math.abs(pixels[k + c] - esperado[k + c]) > 24)) {
          diferentes++;
        }
      }
      // A few pixels of an edge may come out otherwise in another version
      // of the renderer.
      assert.ok(diferentes <= (i.lado * i.lado) / 100, `${i.arquivo}: ${diferentes} pixels differ from ${DESENHO}`);
    }
    await page.close();
  });
}

// With scripts off: what index.html says by itself. Chromium turns them
// off for a tab; Firefox, over WebDriver BiDi, only for a whole browser,
// started for this case with its javascript.enabled preference off.
await caso(nome, "with scripts off: the title, the noscript sentence and the help, and no blank button", async () => {
  const servidor = await servir({ "/": site });
  // The title the page has with scripts on: the same stands in index.html.
  let page = await aba(navegador);
  await page.goto(`${servidor.url}/`);
  await parado(page);
  const titulo = await page.title();
  await page.close();
  let outro = null;
  if (nome === "chromium") {
    page = await aba(navegador);
    await page.setJavaScriptEnabled(false);
  } else {
    outro = await puppeteer.launch({
      browser: "firefox",
      executablePath: executavel,
      headless: true,
      extraPrefsFirefox: { "javascript.enabled": false },
    });
    page = await aba(outro);
  }
  await page.goto(`${servidor.url}/`);
  const visto = await page.evaluate(() => {
    const visivel = (e) => e !== null && e.checkVisibility() && e.getBoundingClientRect().height > 0;
    // With scripts on, what noscript holds is text, not a paragraph.
    const aviso = document.querySelector("noscript p");
    return {
      titulo: document.title,
      roda: document.documentElement.dataset.estado,
      aviso: visivel(aviso) ? aviso.textContent : null,
      ajuda: visivel(document.getElementById("ajuda")) ? document.getElementById("ajuda").innerText : null,
      vazios: [...document.querySelectorAll("button, #terminal")].filter((b) => visivel(b) && b.innerText.trim() === "").map((b) => b.outerHTML),
    };
  });
  assert.equal(visto.roda, "carregando", "scripts ran");
  assert.equal(visto.titulo, titulo);
  assert.ok(visto.aviso !== null, "no noscript sentence shows");
  assert.equal(visto.ajuda, await ajuda(site));
  assert.deepEqual(visto.vazios, []);
  await page.close();
  await outro?.close();
  await servidor.fechar();
});

// Screenshots to look at: the page as an installed app shows it (no
// browser around it) and its help, on a phone and on a laptop.
await caso(nome, "screenshots of the page and its help at 360 and 1280 px", async () => {
  const servidor = await servir({ "/": site });
  for (const [largura, altura] of [
    [360, 740],
    [1280, 800],
  ]) {
    const page = await aba(navegador);
    await page.setViewport({ width: largura, height: altura });
    await page.goto(`${servidor.url}/`);
    await sessaoCurta(page);
    await page.screenshot({ path: join(fotos, `web-instalada-${nome}-${largura}.png`) });
    await (await page.$("#ajuda")).screenshot({ path: join(fotos, `web-ajuda-${nome}-${largura}.png`) });
    await page.close();
  }
  await servidor.fechar();
});

await navegador.close();
rmSync(temporaria, { recursive: true, force: true });
process.exit(resultado());
