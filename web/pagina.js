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
  for (const e of document.querySelectorAll("[data-valor]")) {
    e.value = TEXTOS[e.dataset.valor];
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

  const { caminho } = Arranque;
  if (caminho === null) {
    avisar(TEXTOS.sem_webassembly);
    return;
  }
  if (!Arranque.simd) {
    avisar(TEXTOS.sem_simd);
    return;
  }
  raiz.dataset.caminho = caminho;

  // The module arranque.js began to fetch and compile in the page's head,
  // checked for what it asks of the page.
  async function compilar() {
    let m;
    try {
      m = await Arranque.modulo;
    } catch {
      throw TEXTOS.nao_carregou(Arranque.arquivo);
    }
    const falta = Wasi.faltando(m);
    if (falta !== null) {
      throw TEXTOS.falta_funcao(falta);
    }
    return m;
  }
  const modulo = compilar();

  let consola = null;
  let seguindo = true; // see acompanhar

  // A line typed, or the end of the input, while the program waits sets it
  // running until it waits again or ends.
  function emExecucao() {
    if (raiz.dataset.estado === "esperando") {
      raiz.dataset.estado = "executando";
    }
  }

  // An answer is given at the field: the console follows it again.
  function digitada(texto) {
    seguindo = true;
    consola.entregar(texto);
    emExecucao();
  }

  // The live region says what the screen showed while the program ran on
  // its own: the prompt it waits at, or its report and how it ended. After
  // a paste, the prompts the paste answered show each with its answer, and
  // only the last lines are said, as hearing a whole paste helps no one.
  const ULTIMAS = 8;
  function anunciar(texto) {
    const linhas = texto.split("\n").filter((l) => l !== "");
    $("anuncio").textContent = linhas.slice(-ULTIMAS).join("\n");
  }

  // When the program asks the same question again, the page says why,
  // beside the session and not in it, as the program itself only asks
  // again. It was asked again when what the program wrote since it last
  // waited ends with that question twice; the run's first question is the
  // count's. (A blank line asks nothing again: the program reads on.)
  let desdeAPergunta = 0; // where the question last waited at starts, in saida
  function recusa(saida) {
    if (!saida.endsWith(":\t")) {
      return "";
    }
    const k = Math.max(saida.lastIndexOf("\t", saida.length - 2), saida.lastIndexOf("\n", saida.length - 2)) + 1;
    const pergunta = saida.slice(k);
    const repetida = k - pergunta.length >= desdeAPergunta && saida.slice(k - pergunta.length, k) === pergunta;
    desdeAPergunta = k;
    if (!repetida) {
      return "";
    }
    return saida.startsWith(pergunta) ? TEXTOS.recusada_quantidade : TEXTOS.recusada_resultado;
  }

  function dizerRecusa(texto) {
    $("recusa").textContent = texto;
    $("recusa").hidden = texto === "";
  }

  function alturaDaLinha(e) {
    const estilo = getComputedStyle(e);
    return parseFloat(estilo.lineHeight) || 1.4 * parseFloat(estilo.fontSize);
  }

  // The console follows the output, as a terminal does, while its reader is
  // at its end; scrolled back, it stays where the reader is until an
  // answer is given.
  document.addEventListener(
    "scroll",
    (e) => {
      const t = e.target;
      if (t instanceof Element && t.id === "terminal") {
        seguindo = t.scrollHeight - t.scrollTop - t.clientHeight < alturaDaLinha(t);
      }
    },
    true,
  );

  // The keys that scroll a console scroll it alone: at its top or its end
  // the browser would scroll the page instead, and take the report out of
  // view.
  const PARA_CIMA = new Set(["PageUp", "Home", "ArrowUp"]);
  const PARA_BAIXO = new Set(["PageDown", "End", "ArrowDown", " "]);
  document.addEventListener("keydown", (e) => {
    const t = e.target;
    if (!(t instanceof Element) || !t.classList.contains("terminal") || e.altKey || e.ctrlKey || e.metaKey) {
      return;
    }
    const cima = PARA_CIMA.has(e.key) || (e.key === " " && e.shiftKey);
    const baixo = !cima && PARA_BAIXO.has(e.key);
    if ((cima && t.scrollTop <= 0) || (baixo && t.scrollHeight - t.scrollTop - t.clientHeight < 1)) {
      e.preventDefault();
    }
  });

  // After each answer the line asked and the field are in sight; at the end,
  // the report's last line, and then as much of the chart as fits with it.
  function acompanhar() {
    if (!seguindo) {
      return;
    }
    const t = $("terminal");
    t.scrollTop = t.scrollHeight;
    if (!$("resposta").hidden) {
      linha.scrollIntoView({ block: "nearest", inline: "nearest" });
      return;
    }
    const fundo = t.getBoundingClientRect().bottom - parseFloat(getComputedStyle(t).paddingBottom);
    const topo = fundo - alturaDaLinha(t); // of the report's last line
    let dy = fundo > innerHeight ? fundo - innerHeight : Math.min(0, topo);
    const g = $("grafico");
    if (!g.hidden) {
      dy += Math.max(0, Math.min(g.getBoundingClientRect().bottom - dy - innerHeight, topo - dy));
    }
    scrollBy(0, dy);
  }

  // A new run opens below the last one, as a terminal's next command does,
  // and the last one stays on the page to be read and copied; only a run
  // that was handed nothing and has not ended makes way for it. The field
  // moves to the new run; the old run's elements get names of their own.
  let execucoes = 0;
  const molde = $("execucao").cloneNode(true);
  molde.querySelector("#resposta").remove();
  function abrirExecucao() {
    const velha = $("execucao");
    const resposta = $("resposta");
    const guardar = consola !== null && (consola.entrada !== "" || raiz.dataset.estado === "terminado");
    const nova = molde.cloneNode(true);
    if (guardar) {
      if (raiz.dataset.estado !== "terminado") {
        $("desfecho").textContent = TEXTOS.interrompida;
      }
      dizerRecusa("");
      resposta.remove();
      execucoes++;
      for (const e of [velha, ...velha.querySelectorAll("[id]")]) {
        e.id = `${e.id}-${execucoes}`;
      }
      for (const e of velha.querySelectorAll("[aria-labelledby]")) {
        e.setAttribute("aria-labelledby", `${e.getAttribute("aria-labelledby")}-${execucoes}`);
      }
      velha.after(nova);
    } else {
      velha.replaceWith(nova);
    }
    nova.querySelector("#tela").append(resposta);
  }

  function fimDaEntrada() {
    if (linha.value !== "") {
      digitada(linha.value);
      linha.value = "";
    }
    consola.terminar();
    emExecucao();
    linha.disabled = true;
    $("terminar").disabled = true;
  }

  async function executar() {
    abrirExecucao();
    const c = new Consola($("tela"), $("pergunta"), (novo) => {
      const porque = recusa(c.saida);
      dizerRecusa(porque);
      anunciar(porque === "" ? novo : `${novo}\n${porque}`);
      raiz.dataset.estado = "esperando";
      acompanhar();
    });
    consola = c;
    globalThis.dadosSessao = c; // for a look from outside: the tests, a debugger
    $("copia").textContent = "";
    $("resposta").hidden = false;
    linha.disabled = false;
    linha.value = "";
    $("terminar").disabled = false;
    raiz.dataset.estado = "carregando";
    seguindo = true;
    desdeAPergunta = 0;
    linha.focus({ preventScroll: true });
    linha.scrollIntoView({ block: "nearest" });
    let compilado;
    try {
      compilado = await modulo;
    } catch (motivo) {
      avisar(motivo);
      return;
    }
    let codigo;
    try {
      codigo = await Wasi.executar(compilado, caminho, c);
    } catch (e) {
      codigo = null; // a trap, which the program never gives of its own
      console.error(e);
    }
    if (c !== consola) {
      return; // a new run started meanwhile
    }
    const novo = c.fim();
    dizerRecusa("");
    $("resposta").hidden = true;
    $("terminar").disabled = true;
    $("desfecho").textContent = TEXTOS.terminou(codigo);
    const vezes = codigo === 0 ? Grafico.contagens(c.saida) : null;
    if (vezes !== null) {
      Grafico.desenhar($("barras"), $("barras-texto"), vezes);
      $("grafico").hidden = false;
      Turma.oferecer($("execucao"), c.saida);
    }
    anunciar(`${novo}\n${TEXTOS.terminou(codigo)}`);
    // The focus stays on the session, where a key pressed once too often
    // after the last answer does nothing; no button is under it.
    $("terminal").focus({ preventScroll: true });
    raiz.dataset.estado = "terminado";
    acompanhar();
  }

  // A reload or a closed tab mid-run would lose the session: the browser
  // asks first.
  addEventListener("beforeunload", (e) => {
    const estado = raiz.dataset.estado;
    if (consola !== null && (estado === "esperando" || estado === "executando") && (consola.entrada !== "" || linha.value !== "")) {
      e.preventDefault();
      e.returnValue = "";
    }
  });

  // Sent with Enter or with the button beside the field, which leaves the
  // focus, and a phone's keyboard, on the field. (No form holds them: in
  // one, a text field has Firefox look for a login form on every load,
  // which cost the first prompt some milliseconds.)
  function enviar() {
    digitada(linha.value);
    linha.value = "";
    linha.focus({ preventScroll: true });
  }
  $("enviar").addEventListener("click", enviar);
  // On a phone an answer is typed on the digit keypad; the full keyboard,
  // for a sign, a letter or 0x, is a tap away.
  $("teclado").addEventListener("click", () => {
    const completo = linha.inputMode !== "text";
    linha.inputMode = completo ? "text" : "numeric";
    $("teclado").setAttribute("aria-pressed", String(completo));
    linha.focus({ preventScroll: true });
  });
  linha.addEventListener("keydown", (e) => {
    if (e.key === "Enter" && !e.isComposing) {
      e.preventDefault();
      enviar();
    } else if (e.ctrlKey && !e.altKey && !e.metaKey && e.key.toLowerCase() === "d") {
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
