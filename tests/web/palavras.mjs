// SPDX-License-Identifier: MIT
// The page's words as docs/web.md promises them to its readers, for the
// browser tests: read from there and never from web/textos.js, the file
// under test, so that a sentence changed in the page alone fails a case.
import { readFileSync } from "node:fs";

const doc = readFileSync(new URL("../../docs/web.md", import.meta.url), "utf8");
const inicio = doc.indexOf("\n## The page's words\n");
if (inicio < 0) {
  throw new Error("docs/web.md has no section \"The page's words\"");
}
const secao = doc.slice(inicio + 1, doc.indexOf("\n## ", inicio + 1));

// Each row's key, and the quoted pieces of its words, in order.
const linhas = new Map();
for (const [, chave, celula] of secao.matchAll(/^\| `(\w+)` \| (.*) \|$/gm)) {
  linhas.set(chave, [...celula.matchAll(/`([^`]+)`/g)].map((m) => m[1]));
}

function de(chave, k = 0) {
  const palavras = linhas.get(chave)?.[k];
  if (palavras === undefined) {
    throw new Error(`docs/web.md's table of the page's words lacks ${chave} (${k + 1})`);
  }
  return palavras;
}

// The words with what the page puts for each name in braces.
function com(palavras, valores) {
  return palavras.replace(/\{(\w+)\}/g, (_, nome) => {
    if (!(nome in valores)) {
      throw new Error(`docs/web.md: {${nome}} in "${palavras}"`);
    }
    return String(valores[nome]);
  });
}

// Every key the table gives words for.
export const CHAVES = [...linhas.keys()];

// Keyed as web/textos.js is: the words of a row, or, where they depend on
// something, a function of it.
export const PALAVRAS = {
  ...Object.fromEntries(CHAVES.map((c) => [c, de(c)])),
  terminou: (codigo) => (codigo === null ? de("terminou", 2) : codigo === 0 ? de("terminou", 0) : com(de("terminou", 1), { codigo })),
  barra: (valor, vezes) => (vezes === 1 ? com(de("barra", 1), { valor }) : com(de("barra", 0), { valor, vezes })),
  falta_funcao: (nome) => com(de("falta_funcao"), { nome }),
  nao_carregou: (arquivo) => com(de("nao_carregou"), { arquivo }),
  turma_colado: (n) => com(de("turma_colado"), { n }),
  turma_contados: (relatorios, lancamentos) =>
    relatorios === 0 ? de("turma_contados", 3) : singular(com(de("turma_contados"), { relatorios, lancamentos }), "turma_contados"),
  turma_resumo: (relatorios, lancamentos) => singular(com(de("turma_resumo"), { relatorios, lancamentos }), "turma_contados"),
  turma_remover_rotulo: (nome) => com(de("turma_remover_rotulo"), { nome }),
  turma_removido: (nome) => com(de("turma_removido"), { nome }),
  turma_problema: (p) => com(de("turma_problema", ["incompleto", "fora_de_ordem", "torta", "soma"].indexOf(p.motivo)), p),
};

// A count of 1 with its word in the singular, as the row of chave gives
// them after its sentence.
function singular(texto, chave) {
  return texto.replace(/\b1 relatórios\b/g, de(chave, 1)).replace(/\b1 lançamentos\b/g, de(chave, 2));
}

// A part of the page's help as docs/web.md prints it: its heading, in bold
// on a line of its own, and the items of the list under it, each as the
// page shows its text (no Markdown, white space as one space).
export function ajuda(titulo) {
  const doDoc = doc.split("\n");
  const k = doDoc.indexOf(`**${titulo}**`);
  if (k < 0) {
    throw new Error(`docs/web.md prints no help headed ${titulo}`);
  }
  const itens = [];
  for (const l of doDoc.slice(k + 2)) {
    if (l.startsWith("- ")) {
      itens.push(l.slice(2));
    } else if (l.startsWith("  ") && itens.length > 0) {
      itens[itens.length - 1] += ` ${l.trim()}`;
    } else {
      break;
    }
  }
  return itens.map((i) => i.replace(/\*\*|`/g, "").replace(/\s+/g, " ").trim());
}
