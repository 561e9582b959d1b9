// SPDX-License-Identifier: MIT
// Makes the one-file page from the site's folder: the style sheet and the
// scripts inlined, the icon and both modules in base64, and the manual in a
// frame of its own at the end of the page, so that the file alone works opened from
// disk, where a browser fetches nothing beside it. What only the site has
// (the manifest, the service worker, a word about a new tab) is marked
// data-apenas-site in index.html and left out: the one file needs none of
// it, and a manifest it could not load would be an error.
//
// usage: node um-arquivo.mjs SITE_FOLDER OUTPUT.html
import { createHash } from "node:crypto";
import { readFileSync, writeFileSync } from "node:fs";
import { extname, join } from "node:path";
import { Script } from "node:vm";

const [pasta, saida] = process.argv.slice(2);
const ler = (nome) => readFileSync(join(pasta, nome), "utf8");
const base64 = (nome) => readFileSync(join(pasta, nome)).toString("base64");

// A script or a style sheet may not close its own element early.
function dentro(texto, elemento, nome) {
  if (texto.toLowerCase().includes(`</${elemento}`)) {
    throw new Error(`${nome} holds </${elemento}`);
  }
  return texto;
}

// The comments of the scripts and the style sheet stay in the site's files,
// where they are read; in the one file, which is downloaded, only the
// licence's lines are kept. A script's comment is a line of its own, so no
// code goes with it: what is left must still parse.
function semComentarios(texto, nome) {
  if (nome.endsWith(".css")) {
    return texto.replace(/\/\*(?! SPDX-)[^]*?\*\/\n?/g, "");
  }
  const resto = texto.replace(/^[ \t]*\/\/(?! SPDX-).*\n/gm, "");
  new Script(resto, { filename: nome });
  return resto;
}

const TIPOS = { ".svg": "image/svg+xml", ".png": "image/png" };
const dadosUrl = (nome, tipo) => `data:${tipo};base64,${base64(nome)}`;

// Every text goes in as it is: a replacement is always a function, whose
// result a string's replace never reads for $& or $' (a manual's example of
// printf $'1\n4\n' once spliced other parts of the page into the file).
let html = ler("index.html");
let trocas = 0;
html = html.replace(/<(\w+)\b[^>]*\sdata-apenas-site\b[^>]*>(?:[^<]*<\/\1>)?\n?/g, () => "");
html = html.replace(/(<link rel="icon" href=")([^"]+)"/g, (_, antes, nome) => {
  trocas++;
  return `${antes}${dadosUrl(nome, TIPOS[extname(nome)])}"`;
});
// The manual is the frame's own document, with its own style, as the site
// shows it; the link goes down to it, and the frame is named by the link's
// words. A frame's srcdoc resolves links against the page around it: the
// manual's links to its own sections must stay in the frame.
const MANUAL = "dados.html";
const atributo = (texto) => texto.replace(/&/g, "&amp;").replace(/"/g, "&quot;");
let quadro = "";
let manual = "";
html = html.replace(new RegExp(`<a href="${MANUAL}"[^>]*>(.*?)</a>`), (_, dentroDoLink) => {
  trocas++;
  manual = ler(MANUAL).replace("<head>", () => '<head>\n<base href="about:srcdoc">');
  quadro =
    `<iframe id="manual" class="manual" title="${dentroDoLink.replace(/<[^>]*>/g, "")}"` +
    ` srcdoc="${atributo(manual)}"></iframe>\n`;
  return `<a href="#manual">${dentroDoLink}</a>`;
});
html = html.replace("</main>", () => `${quadro}</main>`);
html = html.replace(/<link rel="stylesheet" href="([^"]+)">/g, (_, nome) => {
  trocas++;
  return `<style>\n${dentro(semComentarios(ler(nome), nome), "style", nome)}</style>`;
});
const modulos = `const DADOS_MODULOS = { jspi: "${base64("dados.wasm")}", asyncify: "${base64("dados-asyncify.wasm")}" };`;
let primeiro = true;
html = html.replace(/<script src="([^"]+)"(?: defer)?><\/script>/g, (_, nome) => {
  trocas++;
  const antes = primeiro ? `<script>\n${modulos}\n</script>\n` : "";
  primeiro = false;
  return `${antes}<script>\n${dentro(semComentarios(ler(nome), nome), "script", nome)}</script>`;
});
if (trocas < 4 || /\s(src|href)="(?!data:|#)/.test(html) || html.includes("data-apenas-site")) {
  throw new Error(`${pasta}/index.html: a file is left that the page would fetch`);
}

// The page's blocks are those index.html names, and only they: a text that
// went in as other than itself shows here as a block too many.
const blocos = (texto, elemento) => [...texto.matchAll(new RegExp(`<${elemento}>([^]*?)</${elemento}>`, "g"))].map((m) => m[1]);
const semQuadro = html.replace(/ srcdoc="[^"]*"/, () => "");
const scripts = blocos(semQuadro, "script");
const estilos = blocos(semQuadro, "style");
const pedidos = (padrao) => [...ler("index.html").matchAll(padrao)].filter((m) => !m[0].includes("data-apenas-site")).length;
if (scripts.length !== pedidos(/<script\b[^>]*>/g) + 1 || estilos.length !== pedidos(/<link rel="stylesheet"[^>]*>|<style>/g)) {
  throw new Error(`${saida}: ${scripts.length} scripts and ${estilos.length} style sheets, not those of ${pasta}/index.html`);
}

// The one file's policy: it loads nothing at all, not even its own folder;
// it runs its own scripts alone, each named by its digest, and the manual's
// frame, which has the page's policy, its own style sheets.
const digesto = (texto) => `'sha256-${createHash("sha256").update(texto, "utf8").digest("base64")}'`;
const estilosDoManual = [...manual.matchAll(/<style>([^]*?)<\/style>/g)].map((m) => m[1]);
const politica = [
  "default-src 'none'",
  `script-src ${scripts.map(digesto).join(" ")} 'wasm-unsafe-eval'`,
  `style-src ${[...estilos, ...estilosDoManual].map(digesto).join(" ")}`,
  "img-src data:",
  "form-action 'none'",
].join("; ");
const meta = /(<meta http-equiv="Content-Security-Policy" content=")[^"]*"/;
if (!meta.test(html)) {
  throw new Error(`${pasta}/index.html has no Content-Security-Policy`);
}
html = html.replace(meta, (_, antes) => `${antes}${politica}"`);
writeFileSync(saida, html);
