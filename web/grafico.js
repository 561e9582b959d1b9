// SPDX-License-Identifier: MIT
// The tally as a bar chart, drawn from the report the program wrote: one
// bar for each of its lines, labelled with the value and its count.
"use strict";

const Grafico = (() => {
  const SVG = "http://www.w3.org/2000/svg";
  const LINHA = /Valor {2}(\d+) saiu:\t(\d+) vezes\n/g;

  // The counts of the report at the end of standard output, values 0, 1, ...
  // in order; null where there is no whole report.
  function contagens(saida) {
    const achadas = [...saida.matchAll(LINHA)];
    const ultima = achadas[achadas.length - 1];
    const emOrdem = achadas.every((a, i) => Number(a[1]) === i);
    if (achadas.length < 6 || !emOrdem || ultima.index + ultima[0].length !== saida.length) {
      return null;
    }
    return achadas.map((a) => Number(a[2]));
  }

  function elemento(nome, atributos, texto) {
    const e = document.createElementNS(SVG, nome);
    for (const [k, v] of Object.entries(atributos)) {
      e.setAttribute(k, v);
    }
    if (texto !== undefined) {
      e.textContent = texto;
    }
    return e;
  }

  // Draws the bars for the counts into the <svg>; its text alternative, a
  // sentence for each bar, goes to the list.
  function desenhar(svg, lista, vezes) {
    const largura = 40;
    const altura = 150;
    const topo = 24;
    const maior = Math.max(1, ...vezes);
    svg.replaceChildren();
    lista.replaceChildren();
    svg.setAttribute("viewBox", `0 0 ${vezes.length * largura} ${topo + altura + 24}`);
    svg.append(elemento("line", { x1: 0, y1: topo + altura, x2: vezes.length * largura, y2: topo + altura }));
    vezes.forEach((n, valor) => {
      const h = (altura * n) / maior;
      const x = valor * largura;
      const g = elemento("g", { class: "barra" });
      g.append(
        elemento("rect", { x: x + 6, y: topo + altura - h, width: largura - 12, height: h }),
        elemento("text", { x: x + largura / 2, y: topo + altura - h - 6, class: "vezes" }, String(n)),
        elemento("text", { x: x + largura / 2, y: topo + altura + 18, class: "valor" }, String(valor)),
      );
      svg.append(g);
      const item = document.createElement("li");
      item.textContent = TEXTOS.barra(valor, n);
      lista.append(item);
    });
  }

  return { contagens, desenhar };
})();
