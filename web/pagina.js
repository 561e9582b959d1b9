// SPDX-License-Identifier: MIT
// The page: runs the program on a console of its own elements, says how the
// run ended, draws the report, and copies the session.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  const raiz = document.documentElement;
  const linha = $("linha");

  document.title = TEXTOS.titulo;
  for (const e of document.querySelectorAll("[data-texto]")) {
    e.textContent = TEXTOS[e.dataset.texto];
  }
  for (const e of document.querySelectorAll("[data-rotulo]")) {
    e.setAttribute("aria-label", TEXTOS[e.dataset.rotulo]);
  }

  function avisar(texto) {
    $("aviso").textContent = texto;
    $("aviso").hidden = false;
    $("terminal").hidden = true;
    document.querySelector(".botoes").hidden = true;
    $("dica").hidden = true;
    raiz.dataset.estado = "impossivel";
  }

  const via = Wasi.caminho();
  if (via === null) {
    avisar(TEXTOS.sem_webassembly);
    return;
  }
  raiz.dataset.caminho = via;

  // The one-file page carries both modules in base64; the site has them
  // beside it.
  const ARQUIVOS = { jspi: "dados.wasm", asyncify: "dados-asyncify.wasm" };
  async function bytes() {
    if (typeof DADOS_MODULOS !== "undefined") {
      return Uint8Array.from(atob(DADOS_MODULOS[via]), (c) => c.charCodeAt(0));
    }
    const r = await fetch(ARQUIVOS[via]);
    if (!r.ok) {
      throw new Error(String(r.status));
    }
    return r.arrayBuffer();
  }

  let modulo = null;
  async function compilar() {
    let m;
    try {
      m = await WebAssembly.compile(await bytes());
    } catch {
      throw TEXTOS.nao_carregou(ARQUIVOS[via]);
    }
    const falta = Wasi.faltando(m);
    if (falta !== null) {
      throw TEXTOS.falta_funcao(falta);
    }
    return m;
  }

  // The live region says what the program wrote while it ran on its own:
  // the prompt it waits at, or its report and how it ended. After a paste
  // of many lines, only the last ones, as hearing every prompt the paste
  // answered helps no one.
  const ULTIMAS = 8;
  function anunciar(texto) {
    const linhas = texto.split("\n").filter((l) => l !== "");
    $("anuncio").textContent = linhas.slice(-ULTIMAS).join("\n");
  }

  let consola = null;
  function fimDaEntrada() {
    if (linha.value !== "") {
      digitada(linha.value);
      linha.value = "";
    }
    consola.terminar();
    acordado();
    linha.disabled = true;
    $("terminar").disabled = true;
  }

  async function executar() {
    const c = new Consola($("tela"), (novo) => {
      anunciar(novo);
      raiz.dataset.estado = "esperando";
    });
    consola = c;
    globalThis.dadosSessao = c; // for a look from outside: the tests, a debugger
    $("tela").replaceChildren();
    $("grafico").hidden = true;
    $("estado").textContent = "";
    $("copia").textContent = "";
    $("entrada").hidden = false;
    linha.disabled = false;
    linha.value = "";
    $("terminar").disabled = false;
    raiz.dataset.estado = "carregando";
    linha.focus();
    try {
      modulo ??= await compilar();
    } catch (motivo) {
      avisar(motivo);
      return;
    }
    let estado;
    try {
      estado = await Wasi.executar(modulo, via, c);
    } catch (e) {
      estado = null; // a trap, which the program never gives of its own
      console.error(e);
    }
    if (c !== consola) {
      return; // a new run started meanwhile
    }
    const novo = c.fim();
    $("entrada").hidden = true;
    $("terminar").disabled = true;
    $("estado").textContent = TEXTOS.terminou(estado);
    const vezes = estado === 0 ? Grafico.contagens(c.saida) : null;
    if (vezes !== null) {
      Grafico.desenhar($("barras"), $("barras-texto"), vezes);
      $("grafico").hidden = false;
    }
    anunciar(`${novo}\n${TEXTOS.terminou(estado)}`);
    $("nova").focus();
    raiz.dataset.estado = "terminado";
  }

  // A line typed, or the end of the input, while the program waits sets it
  // running until it waits again or ends.
  function acordado() {
    if (raiz.dataset.estado === "esperando") {
      raiz.dataset.estado = "executando";
    }
  }

  function digitada(texto) {
    consola.entregar(texto);
    acordado();
  }

  $("entrada").addEventListener("submit", (e) => {
    e.preventDefault();
    digitada(linha.value);
    linha.value = "";
  });
  linha.addEventListener("keydown", (e) => {
    if (e.ctrlKey && !e.altKey && !e.metaKey && e.key.toLowerCase() === "d") {
      e.preventDefault(); // the browser's own Ctrl-D keeps a bookmark
      if (linha.value === "") {
        fimDaEntrada();
      }
    }
  });
  // A field holds one line: of a paste of several, each whole line is
  // typed, and the last, unended, stays in the field.
  linha.addEventListener("paste", (e) => {
    const colado = e.clipboardData.getData("text/plain");
    if (!/[\r\n]/.test(colado)) {
      return;
    }
    e.preventDefault();
    const v = linha.value;
    const texto = v.slice(0, linha.selectionStart) + colado + v.slice(linha.selectionEnd);
    const linhas = texto.split(/\r\n|\r|\n/);
    linha.value = linhas.pop();
    for (const l of linhas) {
      digitada(l);
    }
  });
  $("terminar").addEventListener("click", fimDaEntrada);
  $("nova").addEventListener("click", executar);
  $("copiar").addEventListener("click", async () => {
    try {
      await navigator.clipboard.writeText(consola.sessao);
      $("copia").textContent = TEXTOS.copiada;
    } catch {
      $("copia").textContent = TEXTOS.nao_copiada;
    }
  });

  executar();
})();
