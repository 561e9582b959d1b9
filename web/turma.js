// SPDX-License-Identifier: MIT
// The class's reports put together for the teacher, in the browser: each
// finished run's report copied alone; reports pasted, dropped or picked as
// files, as the program prints them, each text kept in a list with what
// was found in it; and their sum, as a table and a chart. Nothing leaves
// the page.
"use strict";

const Turma = (() => {
  // A line of the report as the program writes it ("Valor  0 saiu:\t1
  // vezes"), but with any run of spaces and tabs where it has them: a
  // terminal's copy may turn the tab into spaces, and an editor may leave
  // spaces at the end. Before the line for 0 may stand the prompts, which
  // run onto it when the answers came from a file or a pipe.
  const LINHA = /^(.*?)Valor[ \t]+(\d+)[ \t]+saiu:[ \t]+(\d+)[ \t]+vezes[ \t]*$/;
  // What a reader would take for a line of the report, written otherwise.
  const PARECIDA = /\bValor\b.*\bsaiu\b/;
  // The program counts 1 to 50 throws.
  const MAXIMO = 50;

  // A line as part of a report: {valor, vezes}; "torta", where it looks
  // like one but is not written as the program writes it; or null.
  function analisar(linha) {
    const m = LINHA.exec(linha);
    if (m === null) {
      return PARECIDA.test(linha) ? "torta" : null;
    }
    const valor = Number(m[2]);
    if ((m[1].trim() !== "" && valor !== 0) || m[2].length > 1) {
      return "torta";
    }
    return { valor, vezes: Number(m[3]) };
  }

  // The reports in a text: six lines, for the values 0 to 5 in order, and
  // a seventh for 6 where it follows; a session holding several has each
  // counted. What breaks a report is told at its line, and the lines after
  // it are passed over up to the next line for 0. Lines count from 1.
  //   -> { relatorios: [{ linha, vezes: [n0, ..., n5(, n6)] }],
  //        problemas: [{ linha, motivo, ... }] }
  // motivo: "incompleto" (valor: the first line missing), "fora_de_ordem"
  // (valor expected, veio found), "torta", "soma" (soma of the counts,
  // outside 1 to 50).
  function ler(texto) {
    const relatorios = [];
    const problemas = [];
    let atual = null; // the report being read
    let pulando = false; // after a problem, up to the next line for 0
    const fechar = () => {
      const soma = atual.vezes.reduce((x, y) => x + y, 0);
      if (atual.vezes.length < 6) {
        problemas.push({ linha: atual.linha, motivo: "incompleto", valor: atual.vezes.length });
        pulando = true;
      } else if (soma < 1 || soma > MAXIMO) {
        problemas.push({ linha: atual.linha, motivo: "soma", soma });
      } else {
        relatorios.push(atual);
      }
      atual = null;
    };
    texto.split(/\r\n|\r|\n/).forEach((l, i) => {
      const n = i + 1;
      const a = analisar(l);
      const certa = a !== null && a !== "torta";
      if (atual !== null) {
        const k = atual.vezes.length;
        if (certa && a.valor === k) {
          atual.vezes.push(a.vezes);
          if (k === 6) {
            fechar();
          }
          return;
        }
        if (k < 6 && a !== null && !(certa && a.valor === 0)) {
          // A line of a report where another was due: told there.
          problemas.push(certa ? { linha: n, motivo: "fora_de_ordem", valor: k, veio: a.valor } : { linha: n, motivo: "torta" });
          atual = null;
          pulando = true;
          return;
        }
        fechar();
      }
      if (certa && a.valor === 0) {
        atual = { linha: n, vezes: [a.vezes] };
        pulando = false;
      } else if (a !== null && !pulando) {
        problemas.push(certa ? { linha: n, motivo: "fora_de_ordem", valor: 0, veio: a.valor } : { linha: n, motivo: "torta" });
        pulando = true;
      }
    });
    if (atual !== null) {
      fechar();
    }
    return { relatorios, problemas };
  }

  // The counts of all the reports added up, value by value: a value of 6
  // where any of them has its line.
  function somar(relatorios) {
    const total = [0, 0, 0, 0, 0, 0];
    for (const r of relatorios) {
      r.vezes.forEach((v, k) => {
        total[k] = (total[k] ?? 0) + v;
      });
    }
    return total;
  }

  // A file's text: UTF-16 where it starts with its byte order mark (as
  // Windows' Notepad and PowerShell save), UTF-8 otherwise. The report's
  // words are ASCII, which an ISO 8859-1 file's other bytes never hide.
  function decodificar(bytes) {
    const b = new Uint8Array(bytes);
    if (b[0] === 0xff && b[1] === 0xfe) {
      return new TextDecoder("utf-16le").decode(b);
    }
    if (b[0] === 0xfe && b[1] === 0xff) {
      return new TextDecoder("utf-16be").decode(b);
    }
    return new TextDecoder("utf-8").decode(b);
  }

  // The report at the end of what a run wrote, as its lines.
  function doFim(saida) {
    return saida.slice(saida.lastIndexOf("Valor  0 saiu:"));
  }

  if (typeof document === "undefined") {
    return { ler, somar, decodificar };
  }

  const $ = (id) => document.getElementById(id);
  const raiz = document.documentElement;
  // Numbers as the page's language writes them: 1.234 and 14,3%. Made at
  // the first sum, not at load: a browser's first number format takes
  // some milliseconds, which the page's first prompt would wait for.
  let formatos = null;
  const formatar = () =>
    (formatos ??= {
      numero: new Intl.NumberFormat(raiz.lang),
      parte: new Intl.NumberFormat(raiz.lang, { style: "percent", minimumFractionDigits: 1, maximumFractionDigits: 1 }),
    });
  const criar = (nome, atributos = {}, texto = undefined) => {
    const e = document.createElement(nome);
    for (const [k, v] of Object.entries(atributos)) {
      e.setAttribute(k, v);
    }
    if (texto !== undefined) {
      e.textContent = texto;
    }
    return e;
  };

  // A finished run's report gets a button that copies it alone, with the
  // program's own line ends.
  function oferecer(secao, saida) {
    const relatorio = doFim(saida);
    const botao = criar("button", { type: "button", class: "copiar-relatorio" }, TEXTOS.turma_copiar_relatorio);
    const aviso = criar("span", { class: "copia", role: "status" });
    const p = criar("p", { class: "relatorio-copia" });
    p.append(botao, " ", aviso);
    secao.querySelector(".desfecho").after(p);
    botao.addEventListener("click", async () => {
      try {
        await navigator.clipboard.writeText(relatorio);
        aviso.textContent = TEXTOS.turma_relatorio_copiado;
      } catch {
        aviso.textContent = TEXTOS.nao_copiada;
      }
    });
  }

  const secao = $("turma");
  if (secao === null) {
    return { ler, somar, decodificar, oferecer };
  }
  secao.hidden = false;
  const campo = $("turma-texto");
  const lista = $("turma-lista");
  const entradas = []; // { nome, relatorios, problemas, item }
  let colados = 0;

  function anunciar(texto) {
    $("turma-anuncio").textContent = texto;
  }

  const lancamentos = (relatorios) => relatorios.reduce((a, r) => a + r.vezes.reduce((x, y) => x + y, 0), 0);
  const achado = (e) =>
    e.ilegivel
      ? TEXTOS.turma_nao_leu
      : e.relatorios.length === 0 && e.problemas.length === 0
        ? TEXTOS.turma_sem_relatorio
        : TEXTOS.turma_contados(e.relatorios.length, lancamentos(e.relatorios));

  function redesenhar() {
    const relatorios = entradas.flatMap((e) => e.relatorios);
    secao.classList.toggle("com-entradas", entradas.length > 0);
    $("turma-entradas").hidden = entradas.length === 0;
    $("turma-resultado").hidden = relatorios.length === 0;
    $("turma-imprimir").disabled = relatorios.length === 0;
    if (relatorios.length === 0) {
      return;
    }
    const { numero, parte } = formatar();
    const total = somar(relatorios);
    const soma = lancamentos(relatorios);
    $("turma-resumo").textContent = TEXTOS.turma_resumo(relatorios.length, soma);
    const corpo = $("turma-tabela").tBodies[0];
    corpo.replaceChildren();
    total.forEach((v, valor) => {
      const tr = criar("tr");
      tr.append(
        criar("th", { scope: "row" }, String(valor)),
        criar("td", {}, numero.format(v)),
        criar("td", {}, parte.format(v / soma)),
      );
      corpo.append(tr);
    });
    $("turma-total").textContent = numero.format(soma);
    $("turma-total-parte").textContent = parte.format(1);
    Grafico.desenhar($("turma-barras"), $("turma-barras-texto"), total);
  }

  function remover(e) {
    const k = entradas.indexOf(e);
    entradas.splice(k, 1);
    e.item.remove();
    redesenhar();
    anunciar(TEXTOS.turma_removido(e.nome));
    // The focus goes to the next entry's button, or the one before, or
    // back to the field: never to the page's top.
    const vizinha = entradas[k] ?? entradas[k - 1];
    (vizinha ? vizinha.item.querySelector("button") : campo).focus();
  }

  function acrescentar(nome, texto, desenhar = true) {
    // A file that could not be read stays listed, as nothing counted.
    const e = texto === null ? { nome, relatorios: [], problemas: [], ilegivel: true } : { nome, ...ler(texto) };
    e.item = criar("li");
    const botao = criar("button", { type: "button", "aria-label": TEXTOS.turma_remover_rotulo(nome) }, TEXTOS.turma_remover);
    botao.addEventListener("click", () => remover(e));
    const linha = criar("p", { class: "turma-item" });
    linha.append(criar("span", { class: "turma-nome" }, nome), `: ${achado(e)} `, botao);
    e.item.append(linha);
    if (e.problemas.length > 0) {
      const ps = criar("ul", { class: "problemas" });
      for (const p of e.problemas) {
        ps.append(criar("li", {}, TEXTOS.turma_problema(p)));
      }
      e.item.append(ps);
    }
    entradas.push(e);
    lista.append(e.item);
    if (desenhar) {
      redesenhar();
    }
    return `${nome}: ${achado(e)} ${e.problemas.map((p) => TEXTOS.turma_problema(p)).join(" ")}`.trim();
  }

  function colar(texto) {
    if (texto.trim() !== "") {
      anunciar(acrescentar(TEXTOS.turma_colado(++colados), texto));
    }
  }

  // Files are read together, and listed in the order given; the sum is
  // drawn once, for all of them.
  async function arquivos(lidos) {
    const textos = await Promise.all(lidos.map((f) => f.arrayBuffer().then(decodificar, () => null)));
    const ditos = lidos.map((f, k) => acrescentar(f.name, textos[k], false));
    redesenhar();
    anunciar(ditos.join(" "));
  }

  // A paste is one entry of its own, at once; what is typed or dropped
  // into the field waits for the button.
  campo.addEventListener("paste", (e) => {
    const texto = e.clipboardData.getData("text/plain");
    if (texto !== "") {
      e.preventDefault();
      colar(texto);
    }
  });
  $("turma-acrescentar").addEventListener("click", () => {
    colar(campo.value);
    campo.value = "";
    campo.focus();
  });
  const escolha = $("turma-arquivos");
  $("turma-escolher").addEventListener("click", () => escolha.click());
  escolha.addEventListener("change", async () => {
    await arquivos([...escolha.files]);
    escolha.value = "";
  });

  // Files dropped on the pooled view are read; anywhere else on the page
  // the browser would open them in the tab, in place of the page and its
  // sessions, and so there a drop of files does nothing.
  const alvo = $("turma-alvo");
  const temArquivos = (e) => [...(e.dataTransfer?.types ?? [])].includes("Files");
  document.addEventListener("dragover", (e) => {
    if (alvo.contains(e.target) || temArquivos(e)) {
      e.preventDefault();
      e.dataTransfer.dropEffect = alvo.contains(e.target) ? "copy" : "none";
      alvo.classList.toggle("sobre", alvo.contains(e.target));
    }
  });
  document.addEventListener("dragleave", (e) => {
    if (e.target === alvo) {
      alvo.classList.remove("sobre");
    }
  });
  document.addEventListener("drop", (e) => {
    if (!alvo.contains(e.target)) {
      if (temArquivos(e)) {
        e.preventDefault();
      }
      return;
    }
    e.preventDefault();
    alvo.classList.remove("sobre");
    if (e.dataTransfer.files.length > 0) {
      arquivos([...e.dataTransfer.files]);
    } else {
      colar(e.dataTransfer.getData("text/plain"));
    }
  });

  // The button prints the pooled view alone; the browser's own print
  // (Ctrl-P) prints the whole page, the pooled view on a page of its own.
  $("turma-imprimir").addEventListener("click", () => {
    raiz.dataset.imprimir = "turma";
    print();
  });
  addEventListener("afterprint", () => delete raiz.dataset.imprimir);

  redesenhar();
  return { ler, somar, decodificar, oferecer };
})();
