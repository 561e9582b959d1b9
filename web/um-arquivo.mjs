// SPDX-License-Identifier: MIT
// Makes the one-file page from the page's sources and the site's folder:
// the style sheets and the scripts inlined as in the site's index.html
// (embutir.mjs), the icon and both modules in base64, and the manual in a
// frame of its own at the end of the page, so that the file alone works
// opened from disk, where a browser fetches nothing beside it. What only
// the site has (the manifest, the service worker, a word about a new tab)
// is marked data-apenas-site in index.html and left out: the one file needs
// none of it, and a manifest it could not load would be an error.
//
// usage: node um-arquivo.mjs SOURCE_FOLDER SITE_FOLDER OUTPUT.html
import { readFileSync, writeFileSync } from "node:fs";
import { extname, join } from "node:path";
import { blocos, comPolitica, digestos, embutir } from "./embutir.mjs";

const [fontes, pasta, saida] = process.argv.slice(2);
const bytes = (onde, nome) => readFileSync(join(onde, nome));
const ler = (nome) => bytes(fontes, nome).toString("utf8");
const base64 = (onde, nome) => bytes(onde, nome).toString("base64");

const TIPOS = { ".svg": "image/svg+xml", ".png": "image/png" };
const dadosUrl = (nome, tipo) => `data:${tipo};base64,${base64(fontes, nome)}`;

// Every text goes in as it is: a replacement is always a function (see
// embutir.mjs).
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
  manual = bytes(pasta, MANUAL).toString("utf8").replace("<head>", () => '<head>\n<base href="about:srcdoc">');
  quadro =
    `<iframe id="manual" class="manual" title="${dentroDoLink.replace(/<[^>]*>/g, "")}"` +
    ` srcdoc="${atributo(manual)}"></iframe>\n`;
  return `<a href="#manual">${dentroDoLink}</a>`;
});
html = html.replace("</main>", () => `${quadro}</main>`);
// The modules' script comes before the page's first, wherever that is.
const modulos = `const DADOS_MODULOS = { jspi: "${base64(pasta, "dados.wasm")}", asyncify: "${base64(pasta, "dados-asyncify.wasm")}" };`;
html = html.replace(/<script\b/, (inicio) => {
  trocas++;
  return `<script>\n${modulos}\n</script>\n${inicio}`;
});
html = embutir(html, ler);
if (trocas < 3 || /\s(src|href)="(?!data:|#)/.test(html) || html.includes("data-apenas-site")) {
  throw new Error(`${fontes}/index.html: a file is left that the page would fetch`);
}

// The page's blocks are those index.html names, and only they: a text that
// went in as other than itself shows here as a block too many.
const semQuadro = html.replace(/ srcdoc="[^"]*"/, () => "");
const scripts = blocos(semQuadro, "script");
const estilos = blocos(semQuadro, "style");
const pedidos = (padrao) => [...ler("index.html").matchAll(padrao)].filter((m) => !m[0].includes("data-apenas-site")).length;
if (scripts.length !== pedidos(/<script\b[^>]*>/g) + 1 || estilos.length !== pedidos(/<link rel="stylesheet"[^>]*>|<style>/g)) {
  throw new Error(`${saida}: ${scripts.length} scripts and ${estilos.length} style sheets, not those of ${fontes}/index.html`);
}

// The one file's policy: it loads nothing at all, not even its own folder;
// it runs its own scripts alone, each named by its digest, and the manual's
// frame, which has the page's policy, its own style sheets.
const politica = [
  "default-src 'none'",
  `script-src ${digestos(scripts).join(" ")} 'wasm-unsafe-eval'`,
  `style-src ${digestos([...estilos, ...blocos(manual, "style")]).join(" ")}`,
  "img-src data:",
  "form-action 'none'",
].join("; ");
writeFileSync(saida, comPolitica(html, politica));
