// SPDX-License-Identifier: MIT
// Makes the one-file page from the site's folder: the style sheet and the
// scripts inlined, and both modules in base64, so that the file alone
// works opened from disk, where a browser fetches nothing beside it.
//
// usage: node um-arquivo.mjs SITE_FOLDER OUTPUT.html
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";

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

let html = ler("index.html");
let trocas = 0;
html = html.replace(/<link rel="stylesheet" href="([^"]+)">/g, (_, nome) => {
  trocas++;
  return `<style>\n${dentro(ler(nome), "style", nome)}</style>`;
});
const modulos = `const DADOS_MODULOS = { jspi: "${base64("dados.wasm")}", asyncify: "${base64("dados-asyncify.wasm")}" };`;
let primeiro = true;
html = html.replace(/<script src="([^"]+)"><\/script>/g, (_, nome) => {
  trocas++;
  const antes = primeiro ? `<script>\n${modulos}\n</script>\n` : "";
  primeiro = false;
  return `${antes}<script>\n${dentro(ler(nome), "script", nome)}</script>`;
});
if (trocas < 2 || /\s(src|href)="(?!data:)/.test(html)) {
  throw new Error(`${pasta}/index.html: a file is left that the page would fetch`);
}
writeFileSync(saida, html);
