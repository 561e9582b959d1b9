// SPDX-License-Identifier: MIT
// The one file as web/um-arquivo.mjs makes it from the page's sources and
// the site's folder, in Node: every text goes in as it is. A manual whose example holds what a
// string's replace reads as a pattern ($' the text after the match, $& the
// match, $` the text before it, $1, $$) once spliced other parts of the
// page into the file; here the file from such a manual differs from the
// build's own only in the manual's frame, which holds that manual exactly.
//
// usage: node um-arquivo.mjs SOURCES SITE ONE_FILE UM_ARQUIVO_MJS
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";

const [fontes, site, umArquivo, programa] = process.argv.slice(2);
const temporaria = mkdtempSync(join(tmpdir(), "dados-um-arquivo-"));
const pasta = join(temporaria, "site");
cpSync(site, pasta, { recursive: true });
const EXEMPLO = "<pre>printf $'1\\n4\\n' | dados; echo $&amp; $` $1 $$ $<nome></pre>\n";
const manual = join(pasta, "dados.html");
writeFileSync(manual, readFileSync(manual, "utf8").replace("</body>", () => `${EXEMPLO}</body>`));
const saida = join(temporaria, "pagina.html");
const r = spawnSync(process.execPath, [programa, fontes, pasta, saida], { encoding: "utf8" });
assert.equal(r.status, 0, r.stderr);
assert.equal(r.stderr, "");

const srcdoc = (html) => html.match(/ srcdoc="([^"]*)"/)[1];
const texto = (atributo) => atributo.replace(/&quot;/g, '"').replace(/&amp;/g, "&");
const feito = readFileSync(saida, "utf8");
const daBuild = readFileSync(umArquivo, "utf8");
assert.ok(texto(srcdoc(feito)).includes(EXEMPLO), "the example is not in the frame as it is");
assert.equal(texto(srcdoc(feito)), texto(srcdoc(daBuild)).replace("</body>", () => `${EXEMPLO}</body>`));
assert.equal(feito.replace(srcdoc(feito), () => srcdoc(daBuild)), daBuild);
rmSync(temporaria, { recursive: true, force: true });
console.log("ok   the one file takes every text as it is");
