// SPDX-License-Identifier: MIT
// What the site's index.html (site.mjs) and the one file (um-arquivo.mjs)
// are both made with: every script and style sheet that index.html names
// put in the page itself, at its place, and a Content-Security-Policy that
// names each block of the page by its digest. A script or style sheet the
// page fetched was one more request, through the service worker on the
// site, and one more compile off the main thread, before the first prompt.
import { createHash } from "node:crypto";
import { Script } from "node:vm";

// A script or a style sheet may not close its own element early.
function dentro(texto, elemento, nome) {
  if (texto.toLowerCase().includes(`</${elemento}`)) {
    throw new Error(`${nome} holds </${elemento}`);
  }
  return texto;
}

// The comments of the scripts and the style sheets stay in their files,
// where they are read; in the page, which is downloaded, only the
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

const SCRIPT = /<script src="([^"]+)"([^>]*)><\/script>/g;
const FOLHA = /<link rel="stylesheet" href="([^"]+)">/g;
const DIFERIDO = /<script src="[^"]+"[^>]*\sdefer\b[^>]*><\/script>/;

// The page with each script and style sheet of html in its place, each
// read by ler(name). Every text goes in as it is: a replacement is always a
// function, whose result a string's replace never reads for $& or $' (a
// manual's example of printf $'1\n4\n' once spliced other parts of the
// page into the one file).
export function embutir(html, ler) {
  // A deferred script runs once the page is parsed, and inline it runs
  // where it stands: the same only where nothing but other deferred scripts
  // follow it before </body>.
  const diferido = html.search(DIFERIDO);
  if (diferido >= 0 && !new RegExp(`^(?:\\s*${DIFERIDO.source})*\\s*</body>`).test(html.slice(diferido))) {
    throw new Error("index.html: a deferred script is followed by more than deferred scripts and </body>");
  }
  // A script or style sheet of another form would be left for the page to
  // fetch, and the site has no such file (web/CMakeLists.txt reads the
  // same forms).
  const resta = html.replace(SCRIPT, "").replace(FOLHA, "").match(/<script\b[^>]*\ssrc=[^>]*>|<link\b[^>]*\brel="stylesheet"[^>]*>/);
  if (resta !== null) {
    throw new Error(`index.html: ${resta[0]} is not of the form that is inlined`);
  }
  return html
    .replace(SCRIPT, (_, nome, resto) => `<script${resto.replace(/\sdefer\b/, "")}>\n${dentro(semComentarios(ler(nome), nome), "script", nome)}</script>`)
    .replace(FOLHA, (_, nome) => `<style>\n${dentro(semComentarios(ler(nome), nome), "style", nome)}</style>`);
}

// The texts of html's script or style blocks, in their order.
export const blocos = (html, elemento) => [...html.matchAll(new RegExp(`<${elemento}\\b[^>]*>([^]*?)</${elemento}>`, "g"))].map((m) => m[1]);

// Each block named as a policy names it: 'sha256-' and its digest in base64.
export const digestos = (textos) => textos.map((t) => `'sha256-${createHash("sha256").update(t, "utf8").digest("base64")}'`);

const META = /(<meta http-equiv="Content-Security-Policy" content=")([^"]*)"/;

// The policy of html's meta element.
export function politica(html) {
  const m = html.match(META);
  if (m === null) {
    throw new Error("index.html has no Content-Security-Policy");
  }
  return m[2];
}

// html with the given policy in its meta element.
export function comPolitica(html, texto) {
  politica(html);
  return html.replace(META, (_, antes) => `${antes}${texto}"`);
}
