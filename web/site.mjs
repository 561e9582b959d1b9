// SPDX-License-Identifier: MIT
// Makes the site's index.html from web/index.html: its scripts and style
// sheets inlined (embutir.mjs), and its policy's script-src and style-src
// naming each block by its digest in place of 'self', as no script or
// style sheet is left to come from the site's folder.
//
// usage: node site.mjs SOURCE_FOLDER OUTPUT.html
import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { blocos, comPolitica, digestos, embutir, politica } from "./embutir.mjs";

const [fontes, saida] = process.argv.slice(2);
const ler = (nome) => readFileSync(join(fontes, nome), "utf8");
const html = embutir(ler("index.html"), ler);
const dosBlocos = { "script-src": digestos(blocos(html, "script")), "style-src": digestos(blocos(html, "style")) };
const diretivas = politica(html)
  .split("; ")
  .map((diretiva) => {
    const [nome, ...valores] = diretiva.split(" ");
    return nome in dosBlocos ? [nome, ...dosBlocos[nome], ...valores.filter((v) => v !== "'self'")].join(" ") : diretiva;
  });
writeFileSync(saida, comPolitica(html, diretivas.join("; ")));
