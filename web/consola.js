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
  for (const b of bytes) {
    texto += String.fromCharCode(b);
  }
  return texto;
}

class Consola {
  // tela: the <pre> the session is shown in; aoEsperar(texto): called each
  // time the program waits for a line, with what it wrote since it last
  // waited.
  constructor(tela, aoEsperar) {
    this.tela = tela;
    this.aoEsperar = aoEsperar;
    this.linhas = []; // typed and not yet read
    this.resto = null; // the part of a line a read had no room for
    this.terminada = false;
    this.acordar = null;
    this.pedacos = []; // [class, text] not yet on the screen
    this.novo = ""; // written since the last wait
    this.sessao = ""; // the whole screen's text, tabs and all
    this.entrada = ""; // the bytes handed to the program, one character each
    this.saida = ""; // the same, of standard output
    this.erro = ""; // and of standard error
  }

  // A line typed, without its line end.
  entregar(linha) {
    this.linhas.push(linha);
    this.despertar();
  }

  // The end of the input: reads get nothing once the lines typed are read.
  terminar() {
    this.terminada = true;
    this.despertar();
  }

  despertar() {
    if (this.acordar !== null) {
      const acordar = this.acordar;
      this.acordar = null;
      acordar();
    }
  }

  // At most max bytes of the next line; none at the end of the input; or,
  // while nothing is typed, a promise of them.
  ler(max) {
    if (this.resto === null && this.linhas.length > 0) {
      const linha = this.linhas.shift();
      this.mostrar("eco", `${linha}\n`);
      this.resto = new TextEncoder().encode(`${linha}\n`);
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
    this.aoEsperar(this.novo);
    this.novo = "";
    return new Promise((r) => {
      this.acordar = r;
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
  // however many lines a paste brought.
  desenhar() {
    const novos = document.createDocumentFragment();
    for (const [classe, texto] of this.pedacos) {
      const s = document.createElement("span");
      s.className = classe;
      s.textContent = texto;
      novos.append(s);
    }
    this.pedacos = [];
    this.tela.append(novos);
  }

  // At the end of the run: the screen complete; returns what the program
  // wrote since it last waited.
  fim() {
    this.desenhar();
    const novo = this.novo;
    this.novo = "";
    return novo;
  }
}
