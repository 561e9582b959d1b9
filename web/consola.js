// SPDX-License-Identifier: MIT
// The console of one run, as a terminal in line mode: lines in, bytes out.
// A line is handed to the program when it is typed (Enter), with its line
// end; a read gets at most one line, and the line is shown on the screen
// as the program reads it, where a terminal would have echoed it, so that
// lines pasted ahead show between the prompts that asked for them. The
// program's bytes are ISO 8859-1: each is the character of the same number.
"use strict";

// Each byte as the character of the same number. (TextDecoder's
// "iso-8859-1" is windows-1252, which differs from 0x80 to 0x9F.)
function latin1(bytes) {
  let texto = "";
  for (let i = 0; i < bytes.length; i += 8192) {
    texto += String.fromCharCode(...bytes.subarray(i, i + 8192));
  }
  return texto;
}

const UTF8 = new TextEncoder();

class Consola {
  static LINHAS_POR_BLOCO = 200;

  // tela: the element the session is shown in; pergunta: the element in it
  // that holds the line the program waits at, after every finished line;
  // aoEsperar(texto): called each time the program waits for a line, once
  // the screen shows all it wrote, with what the screen shows since it last
  // waited (see ler).
  constructor(tela, pergunta, aoEsperar) {
    this.tela = tela;
    this.pergunta = pergunta;
    this.aoEsperar = aoEsperar;
    this.linhas = []; // typed and not yet read
    this.proxima = 0; // the first of them not yet read
    this.resto = null; // the part of a line a read had no room for
    this.terminada = false;
    this.leituraEmEspera = null; // resolves the read that waits for a line
    this.lidasSemEsperar = 0; // lines read since the program last waited
    this.pedacos = []; // [class, text] not yet on the screen
    this.novo = ""; // shown since the last wait, but the line that ended it
    this.sessao = ""; // the whole screen's text, tabs and all
    this.entrada = ""; // the bytes handed to the program, one character each
    this.saida = ""; // the same, of standard output
    this.erro = ""; // and of standard error
  }

  // A line typed, without its line end.
  entregar(linha) {
    this.linhas.push(linha);
    this.retomar();
  }

  // The end of the input: reads get nothing once the lines typed are read.
  terminar() {
    this.terminada = true;
    this.retomar();
  }

  // Lets the read that waits go on, if one does.
  retomar() {
    if (this.leituraEmEspera !== null) {
      const resolver = this.leituraEmEspera;
      this.leituraEmEspera = null;
      resolver();
    }
  }

  // At most max bytes of the next line; none at the end of the input; or,
  // while nothing is typed, a promise of them.
  ler(max) {
    if (this.resto === null && this.proxima < this.linhas.length) {
      const linha = this.linhas[this.proxima];
      this.linhas[this.proxima++] = undefined;
      if (this.proxima === this.linhas.length) {
        this.linhas = [];
        this.proxima = 0;
      }
      this.mostrar("eco", `${linha}\n`);
      // The line that ended a wait is the one just typed, or a paste's
      // first; each line read after it is heard with its prompt, as the
      // screen shows them.
      if (this.lidasSemEsperar++ > 0) {
        this.novo += `${linha}\n`;
      }
      this.resto = UTF8.encode(`${linha}\n`);
      this.entrada += latin1(this.resto);
    }
    if (this.resto !== null) {
      const parte = this.resto.subarray(0, max);
      this.resto = this.resto.length > max ? this.resto.subarray(max) : null;
      return parte;
    }
    if (this.terminada) {
      return new Uint8Array(0);
    }
    this.desenhar();
    const novo = this.novo;
    this.novo = "";
    this.lidasSemEsperar = 0;
    this.aoEsperar(novo);
    return new Promise((r) => {
      this.leituraEmEspera = r;
    }).then(() => this.ler(max));
  }

  escrever(descritor, bytes) {
    const texto = latin1(bytes);
    if (descritor === 1) {
      this.saida += texto;
    } else {
      this.erro += texto;
    }
    this.novo += texto;
    this.mostrar(descritor === 1 ? "saida" : "erro", texto);
  }

  mostrar(classe, texto) {
    this.sessao += texto;
    const ultimo = this.pedacos[this.pedacos.length - 1];
    if (ultimo !== undefined && ultimo[0] === classe) {
      ultimo[1] += texto;
    } else {
      this.pedacos.push([classe, texto]);
    }
  }

  // Puts what was shown since the last time on the screen, in one change
  // however many lines a paste brought. The finished lines go in blocks of
  // about LINHAS_POR_BLOCO lines, each laid out on its own (see
  // estilo.css), so that an answer after a long paste lays out its own
  // lines and not the whole screen again (docs/web.md has the bench's
  // figures). The unfinished line stays in pergunta, beside the field.
  desenhar() {
    const fim = this.pedacos.findLastIndex(([, texto]) => texto.includes("\n"));
    if (fim >= 0) {
      const [classe, texto] = this.pedacos[fim];
      const corte = texto.lastIndexOf("\n") + 1;
      const prontos = this.pedacos.slice(0, fim);
      prontos.push([classe, texto.slice(0, corte)]);
      this.pedacos = this.pedacos.slice(fim);
      this.pedacos[0] = [classe, texto.slice(corte)];
      const blocos = document.createDocumentFragment();
      let bloco = null;
      let linhas = 0;
      for (const pedaco of prontos) {
        if (bloco === null) {
          bloco = Consola.bloco();
          while (this.pergunta.firstChild !== null) {
            bloco.append(this.pergunta.firstChild);
          }
        }
        bloco.append(Consola.trecho(pedaco));
        linhas += pedaco[1].split("\n").length - 1;
        if (linhas >= Consola.LINHAS_POR_BLOCO) {
          blocos.append(bloco);
          bloco = null;
          linhas = 0;
        }
      }
      if (bloco !== null) {
        blocos.append(bloco);
      }
      this.pergunta.before(blocos);
    }
    for (const pedaco of this.pedacos) {
      if (pedaco[1] !== "") {
        this.pergunta.append(Consola.trecho(pedaco));
      }
    }
    this.pedacos = [];
  }

  static bloco() {
    const b = document.createElement("span");
    b.className = "bloco";
    return b;
  }

  static trecho([classe, texto]) {
    const s = document.createElement("span");
    s.className = classe;
    s.textContent = texto;
    return s;
  }

  // At the end of the run: the screen complete; returns what it shows since
  // the program last waited.
  fim() {
    this.desenhar();
    const novo = this.novo;
    this.novo = "";
    return novo;
  }
}
