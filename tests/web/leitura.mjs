// SPDX-License-Identifier: MIT
// The pooled view's reading of reports, in Node, with no browser: what
// docs/web.md says counts as a report, on the host program's own output
// for the texts a teacher is handed, and on those texts broken in each way
// the page names. A case gives the text, the reports it holds (their first
// line and counts) and the problems (line and kind).
//
// usage: node leitura.mjs HOST_DADOS
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { runInNewContext } from "node:vm";

const [host] = process.argv.slice(2);
const fonte = readFileSync(new URL("../../web/turma.js", import.meta.url), "utf8");
const Turma = runInNewContext(`${fonte}\nTurma`, { TextDecoder });

// What the program writes to a pipe for these answers, as text.
const saida = (respostas) => spawnSync(host, [], { input: respostas }).stdout.toString("latin1");
const TIPICA = saida("0\n4\n3\n7\n3\n5\n0\n"); // the README's session
const COM_SEIS = saida("3 6 6 1\n");
const README = [1, 0, 0, 2, 0, 1];
const SEIS = [0, 1, 0, 0, 0, 0, 2];
const linhas = (vezes) => vezes.map((n, v) => `Valor  ${v} saiu:\t${n} vezes\n`).join("");
const semPrompts = linhas(README);
// The README's session as a terminal shows it, which echoes the answers.
const TELA = readFileSync(new URL("tipica.tela", import.meta.url), "utf8");
assert.ok(TIPICA.endsWith(semPrompts) && TELA.endsWith(semPrompts) && COM_SEIS.endsWith(linhas(SEIS)), "the host's reports");

let falhas = 0;
function casos(titulo, tabela) {
  for (const [nome, texto, relatorios, problemas = []] of tabela) {
    try {
      const r = Turma.ler(texto);
      assert.deepEqual(
        JSON.parse(JSON.stringify(r)),
        { relatorios: relatorios.map(([linha, vezes]) => ({ linha, vezes })), problemas },
      );
      console.log(`ok   ${titulo}: ${nome}`);
    } catch (e) {
      falhas++;
      console.log(`FAIL ${titulo}: ${nome}\n${e.message}`);
    }
  }
}

const crlf = (t) => t.replace(/\n/g, "\r\n");
const sete = (t) => `${t}Valor  7 saiu:\t0 vezes\n`;

casos("counted", [
  ["a report alone", semPrompts, [[1, README]]],
  ["with CR LF line ends", crlf(semPrompts), [[1, README]]],
  ["with CR line ends", semPrompts.replace(/\n/g, "\r"), [[1, README]]],
  ["with no line end after the last line", semPrompts.trimEnd(), [[1, README]]],
  ["a redirected run's output, the prompts on the line for 0", TIPICA, [[1, README]]],
  ["a run with a 6, its seventh line counted", COM_SEIS, [[1, SEIS]]],
  ["a terminal's session, the answers echoed", TELA, [[8, README]]],
  [
    "tabs copied as spaces, spaces at the ends of lines",
    semPrompts.replace(/\t/g, "   ").replace(/\n/g, "  \n").replace(/^/gm, " "),
    [[1, README]],
  ],
  [
    "a class's file: several runs' output, between other text, CR LF",
    crlf(`aluno 1\n${TIPICA}\naluno 2\n${COM_SEIS}${COM_SEIS}fim\n`),
    [
      [2, README],
      [10, SEIS],
      [17, SEIS],
    ],
  ],
  ["a report whose 6 line is followed by another report at once", `${linhas(SEIS)}${semPrompts}`, [[1, SEIS], [8, README]]],
  ["50 throws", linhas([50, 0, 0, 0, 0, 0]), [[1, [50, 0, 0, 0, 0, 0]]]],
]);

casos("named", [
  ["no report at all", "Entre com o numero de lançamentos:\t\n3 2 2 5\n", []],
  ["an empty text", "", []],
  ["cut short at the end", linhas([2, 1, 0, 4]), [], [{ linha: 1, motivo: "incompleto", valor: 4 }]],
  ["cut short after the line for 4", linhas([2, 1, 0, 4, 1]), [], [{ linha: 1, motivo: "incompleto", valor: 5 }]],
  [
    "a line for 4 where the one for 5 was due",
    semPrompts.replace("Valor  5", "Valor  4"),
    [],
    [{ linha: 6, motivo: "fora_de_ordem", valor: 5, veio: 4 }],
  ],
  [
    "a broken report, a whole one, then a line out of place: each named",
    `${linhas([2, 1])}outra coisa\n${semPrompts}Valor  3 saiu:\t1 vezes\n`,
    [[4, README]],
    [
      { linha: 1, motivo: "incompleto", valor: 2 },
      { linha: 10, motivo: "fora_de_ordem", valor: 0, veio: 3 },
    ],
  ],
  [
    "cut short by other text, and the next report counted",
    `${linhas([2, 1])}outra coisa\n${semPrompts}`,
    [[4, README]],
    [{ linha: 1, motivo: "incompleto", valor: 2 }],
  ],
  [
    "cut short by a new report's line for 0",
    `${linhas([2, 1, 0])}${TIPICA}`,
    [[4, README]],
    [{ linha: 1, motivo: "incompleto", valor: 3 }],
  ],
  [
    "a value left out; the rest of the report passed over, the next counted",
    `${semPrompts.replace("Valor  2 saiu:\t0 vezes\n", "")}\n${semPrompts}`,
    [[7, README]],
    [{ linha: 3, motivo: "fora_de_ordem", valor: 2, veio: 3 }],
  ],
  ["a report without its first lines", semPrompts.split("\n").slice(2).join("\n"), [], [{ linha: 1, motivo: "fora_de_ordem", valor: 0, veio: 2 }]],
  ["a line for 7 after a whole report", sete(linhas(SEIS)), [[1, SEIS]], [{ linha: 8, motivo: "fora_de_ordem", valor: 0, veio: 7 }]],
  ["a line for 7 in place of the one for 6", sete(semPrompts), [[1, README]], [{ linha: 7, motivo: "fora_de_ordem", valor: 0, veio: 7 }]],
  ...[
    ["a negative count", "-1 vezes"],
    ["a decimal comma", "3,5 vezes"],
    ["a count in words", "três vezes"],
    ["no count", " vezes"],
    ["no tab or space before the count", "0vezes"],
  ].map(([nome, fim]) => [
    nome,
    semPrompts.replace("Valor  2 saiu:\t0 vezes", `Valor  2 saiu:\t${fim}`),
    [],
    [{ linha: 3, motivo: "torta" }],
  ]),
  ["a value of two digits", semPrompts.replace("Valor  0", "Valor 00"), [], [{ linha: 1, motivo: "torta" }]],
  ["other text before a line but the one for 0", semPrompts.replace("Valor  3", "x Valor  3"), [], [{ linha: 4, motivo: "torta" }]],
  ["counts adding up to 51", linhas([50, 1, 0, 0, 0, 0]), [], [{ linha: 1, motivo: "soma", soma: 51 }]],
  ["counts adding up to 0", linhas([0, 0, 0, 0, 0, 0]), [], [{ linha: 1, motivo: "soma", soma: 0 }]],
]);

// A file's bytes as the text the page reads.
for (const [nome, bytes] of [
  ["ISO 8859-1, as the program writes to a file", Buffer.from(crlf(TIPICA), "latin1")],
  // Only both bytes of a mark make a text UTF-16.
  ["ISO 8859-1 starting with ÿ (FF), no mark", Buffer.from(`ÿ${crlf(TIPICA)}`, "latin1")],
  ["ISO 8859-1 starting with þ (FE), no mark", Buffer.from(`þ${crlf(TIPICA)}`, "latin1")],
  ["UTF-8 with a byte order mark", Buffer.concat([Buffer.from([0xef, 0xbb, 0xbf]), Buffer.from(TIPICA, "utf8")])],
  ["UTF-16LE with its mark, as PowerShell saves", Buffer.concat([Buffer.from([0xff, 0xfe]), Buffer.from(TIPICA, "utf16le")])],
  ["UTF-16BE with its mark", Buffer.concat([Buffer.from([0xfe, 0xff]), Buffer.from(TIPICA, "utf16le").swap16()])],
]) {
  try {
    const r = Turma.ler(Turma.decodificar(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length)));
    assert.deepEqual(JSON.parse(JSON.stringify(r.relatorios)), [{ linha: 1, vezes: README }]);
    console.log(`ok   a file: ${nome}`);
  } catch (e) {
    falhas++;
    console.log(`FAIL a file: ${nome}\n${e.message}`);
  }
}

// The sum has a value of 6 where any report has its line.
try {
  const somar = (...r) => JSON.parse(JSON.stringify(Turma.somar(r.map((vezes) => ({ vezes })))));
  assert.deepEqual(somar(README, README), [2, 0, 0, 4, 0, 2]);
  assert.deepEqual(somar(README, SEIS), [1, 1, 0, 2, 0, 1, 2]);
  console.log("ok   the sum, with and without a 6");
} catch (e) {
  falhas++;
  console.log(`FAIL the sum\n${e.message}`);
}
process.exit(falhas === 0 ? 0 : 1);
