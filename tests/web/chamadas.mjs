// SPDX-License-Identifier: MIT
// The page's WASI calls in Node, over a memory of the test's own and a
// console that notes what it is asked: the descriptors, the buffers and the
// answers the release module never meets in a browser (another descriptor,
// a read or a write over several buffers, the status of each descriptor),
// and the page's side of asyncify's protocol, whose stack no browser test
// can see.
//
// usage: node chamadas.mjs
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

// The page's script as the browser runs it, in this realm (so that its
// instanceof Promise knows the console's), over the WebAssembly given.
const codigo = readFileSync(join(dirname(fileURLToPath(import.meta.url)), "../../web/wasi.js"), "utf8");
const carregar = (webAssembly) => new Function("WebAssembly", `${codigo}\nreturn Wasi;`)(webAssembly);
const Wasi = carregar(WebAssembly);

const BADF = 8;
const SPIPE = 70;
const CHEIO = 0xa5; // what the memory holds where nothing was written

// The calls on a fresh memory of one page; the console hands the answers
// given, one a read, and keeps what is written.
function montar(respostas = []) {
  const memoria = { buffer: new ArrayBuffer(65536) };
  new Uint8Array(memoria.buffer).fill(CHEIO);
  const consola = {
    pedidos: [],
    escritos: [],
    ler(max) {
      this.pedidos.push(max);
      return respostas.shift();
    },
    escrever(descritor, bytes) {
      this.escritos.push([descritor, Buffer.from(bytes).toString("latin1")]);
    },
  };
  const c = Wasi.chamadas(consola, () => memoria);
  const v = () => new DataView(memoria.buffer);
  const bytes = (de, n) => Buffer.from(new Uint8Array(memoria.buffer, de, n)).toString("latin1");
  // The buffers [inicio, tamanho] as an iovec array at onde.
  const iovs = (onde, lista) => {
    lista.forEach(([inicio, tamanho], i) => {
      v().setUint32(onde + 8 * i, inicio, true);
      v().setUint32(onde + 8 * i + 4, tamanho, true);
    });
    return onde;
  };
  return { memoria, consola, c, v, bytes, iovs };
}

test("fd_read and fd_write on a descriptor they do not serve: badf, the console not asked", () => {
  for (const [chamada, descritores] of [
    ["fd_read", [1, 2, 3, -1]],
    ["fd_write", [0, 3, -1]],
  ]) {
    for (const fd of descritores) {
      const { c, consola, v, iovs } = montar([Uint8Array.of(65)]);
      assert.equal(c[chamada](fd, iovs(16, [[100, 4]]), 1, 8), BADF, `${chamada}(${fd})`);
      assert.deepEqual([consola.pedidos, consola.escritos], [[], []]);
      assert.equal(v().getUint32(8, true), 0xa5a5a5a5, "no count written");
    }
  }
});

test("fd_read fills the buffers in order, asks for their room, and says how much it put", () => {
  // The line is cut where each buffer ends; a buffer of none is passed by.
  for (const [linha, buffers, esperados] of [
    ["abcdefg\n", [[100, 3], [200, 0], [300, 10]], ["abc", "", "defg\n"]],
    ["ab\n", [[100, 3], [200, 4]], ["ab\n", ""]],
    ["", [[100, 5]], [""]],
  ]) {
    const { c, consola, v, bytes, iovs } = montar([Buffer.from(linha, "latin1")]);
    assert.equal(c.fd_read(0, iovs(16, buffers), buffers.length, 8), 0);
    assert.deepEqual(consola.pedidos, [buffers.reduce((s, [, n]) => s + n, 0)]);
    assert.equal(v().getUint32(8, true), linha.length);
    buffers.forEach(([inicio, tamanho], i) => {
      assert.equal(bytes(inicio, esperados[i].length), esperados[i]);
      assert.equal(bytes(inicio + esperados[i].length, 1), String.fromCharCode(CHEIO), `past buffer ${i}`);
      assert.ok(esperados[i].length <= tamanho);
    });
  }
});

test("a read that waits resolves to its status, into the memory as it is then", async () => {
  let dar;
  const { c, memoria, v, bytes, iovs } = montar([new Promise((r) => (dar = r))]);
  const r = c.fd_read(0, iovs(16, [[100, 8]]), 1, 8);
  assert.ok(r instanceof Promise);
  // The module's memory grown meanwhile: a new buffer with the old bytes.
  const maior = new ArrayBuffer(2 * 65536);
  new Uint8Array(maior).set(new Uint8Array(memoria.buffer));
  memoria.buffer = maior;
  dar(Buffer.from("42\n"));
  assert.equal(await r, 0);
  assert.equal(v().getUint32(8, true), 3);
  assert.equal(bytes(100, 4), `42\n${String.fromCharCode(CHEIO)}`);
});

test("fd_write hands each buffer to the console on its descriptor and counts them all", () => {
  for (const fd of [1, 2]) {
    const { c, consola, v, iovs } = montar();
    new Uint8Array(v().buffer).set(Buffer.from("Valor\t\xe7", "latin1"), 100);
    new Uint8Array(v().buffer).set(Buffer.from("\n"), 300);
    assert.equal(c.fd_write(fd, iovs(16, [[100, 5], [200, 0], [105, 2], [300, 1]]), 4, 8), 0);
    assert.deepEqual(consola.escritos, [[fd, "Valor"], [fd, ""], [fd, "\t\xe7"], [fd, "\n"]]);
    assert.equal(v().getUint32(8, true), 8);
  }
});

test("fd_fdstat_get: a character device that reads on 0 and writes on 1 and 2; badf past them", () => {
  const LER = 1n << 1n;
  const ESCREVER = 1n << 6n;
  for (const [fd, direitos] of [
    [0, LER],
    [1, ESCREVER],
    [2, ESCREVER],
  ]) {
    const { c, v } = montar();
    assert.equal(c.fd_fdstat_get(fd, 64), 0);
    assert.deepEqual(
      [v().getUint8(64), v().getUint16(66, true), v().getBigUint64(72, true), v().getBigUint64(80, true)],
      [2, 0, direitos, 0n],
      `descriptor ${fd}`,
    );
  }
  const { c, bytes } = montar();
  assert.equal(c.fd_fdstat_get(3, 64), BADF);
  assert.equal(bytes(64, 24), String.fromCharCode(CHEIO).repeat(24));
});

test("fd_seek: none of the three can seek; another descriptor is badf", () => {
  const { c } = montar();
  assert.deepEqual([0, 1, 2, 3].map((fd) => c.fd_seek(fd, 0n, 0, 8)), [SPIPE, SPIPE, SPIPE, BADF]);
});

test("an empty environment; proc_exit throws its status out of the module", () => {
  const { c, v } = montar();
  assert.equal(c.environ_sizes_get(8, 12), 0);
  assert.deepEqual([v().getUint32(8, true), v().getUint32(12, true)], [0, 0]);
  assert.equal(c.environ_get(16, 32), 0);
  for (const estado of [0, 1, 71]) {
    assert.throws(() => c.proc_exit(estado), (e) => e.estado === estado);
  }
});

test("faltando names the first import the page lacks, or none", () => {
  const nome = (t) => [t.length, ...Buffer.from(t)];
  const modulo = (...importacoes) => {
    const corpo = [importacoes.length, ...importacoes.flat()];
    const secoes = [1, 4, 1, 0x60, 0, 0, 2, corpo.length, ...corpo];
    return new WebAssembly.Module(Uint8Array.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, ...secoes]));
  };
  const funcao = (de, n) => [...nome(de), ...nome(n), 0, 0];
  const w = "wasi_snapshot_preview1";
  for (const [importacoes, falta] of [
    [[], null],
    [[funcao(w, "fd_read"), funcao(w, "fd_write"), funcao(w, "proc_exit")], null],
    [[funcao(w, "fd_read"), funcao(w, "path_open"), funcao(w, "sock_accept")], `${w}.path_open`],
    [[funcao("env", "fd_read")], "env.fd_read"],
    [[[...nome(w), ...nome("fd_read"), 2, 0, 1]], `${w}.fd_read`],
  ]) {
    assert.equal(Wasi.faltando(modulo(...importacoes)), falta);
  }
});

test("the path: JSPI where the browser has both its halves, asyncify otherwise; nothing fetched without SIMD", () => {
  const fonte = readFileSync(join(dirname(fileURLToPath(import.meta.url)), "../../web/arranque.js"), "utf8");
  const arranque = (webAssembly) => new Function("WebAssembly", `${fonte}\nreturn Arranque;`)(webAssembly);
  const f = () => {};
  const semSimd = { validate: () => false };
  for (const [webAssembly, caminho] of [
    [{ ...semSimd, Suspending: f, promising: f }, "jspi"],
    [{ ...semSimd, Suspending: f }, "asyncify"],
    [{ ...semSimd, promising: f }, "asyncify"],
    [semSimd, "asyncify"],
    [undefined, null],
  ]) {
    const a = arranque(webAssembly);
    assert.equal(a.caminho, caminho);
    assert.equal(a.simd, false);
    assert.equal(a.modulo, null);
  }
});

// A module as binaryen's asyncify makes it, played by the test: _start reads
// the given number of times into one buffer, then exits with the status
// (or returns, for 0). A read the page must wait for unwinds _start, as
// the instrumented code would, and the page's rewind calls it again down to
// the same read.
function asyncificado(leituras, estado) {
  const memoria = new WebAssembly.Memory({ initial: 2 });
  const visto = { partidas: 0, pilhas: [], lidos: [] };
  let importadas = null;
  let fase = 0; // 0: running, 1: unwinding, 2: rewinding
  let k = 0; // a local of _start, which the unwind keeps
  const exports = {
    memory: memoria,
    _start() {
      visto.partidas++;
      for (; k < leituras; k++) {
        const r = importadas.fd_read(0, 16, 1, 8);
        if (fase === 1) {
          return;
        }
        assert.equal(fase, 0, "the rewind stopped at the read");
        const n = new DataView(memoria.buffer).getUint32(8, true);
        visto.lidos.push([r, Buffer.from(new Uint8Array(memoria.buffer, 100, n)).toString("latin1")]);
      }
      if (estado !== 0) {
        importadas.proc_exit(estado);
      }
    },
    asyncify_start_unwind(p) {
      assert.equal(fase, 0);
      const v = new DataView(memoria.buffer);
      visto.pilhas.push([p, v.getUint32(p, true), v.getUint32(p + 4, true), memoria.buffer.byteLength]);
      fase = 1;
    },
    asyncify_stop_unwind() {
      assert.equal(fase, 1);
      fase = 0;
    },
    asyncify_start_rewind(p) {
      assert.equal(fase, 0);
      assert.equal(p, visto.pilhas[visto.pilhas.length - 1][0]);
      fase = 2;
    },
    asyncify_stop_rewind() {
      assert.equal(fase, 2);
      fase = 0;
    },
    asyncify_get_state: () => fase,
  };
  const falso = {
    async instantiate(modulo, imports) {
      assert.equal(modulo, "o módulo");
      importadas = imports.wasi_snapshot_preview1;
      new DataView(memoria.buffer).setUint32(16, 100, true);
      new DataView(memoria.buffer).setUint32(20, 64, true);
      return { exports };
    },
  };
  return { falso, visto };
}

test("asyncify: each wait unwinds _start and rewinds it to the same read; the run's status is proc_exit's, or 0", async () => {
  for (const estado of [0, 1]) {
    const { falso, visto } = asyncificado(4, estado);
    // Lines that wait, one there at once, then the end of the input.
    const respostas = [Promise.resolve(Buffer.from("2\n")), Buffer.from("3\n"), Promise.resolve(Buffer.from("5\n")), new Uint8Array(0)];
    const consola = { ler: () => respostas.shift(), escrever() {} };
    assert.equal(await carregar(falso).executar("o módulo", "asyncify", consola), estado);
    assert.deepEqual(visto.lidos, [[0, "2\n"], [0, "3\n"], [0, "5\n"], [0, ""]]);
    assert.equal(visto.partidas, 3);
    // The stack in a page of its own past the module's two: its bounds are
    // the page's, less the two words that hold them.
    const PAGINA = 65536;
    assert.deepEqual(visto.pilhas, [
      [2 * PAGINA, 2 * PAGINA + 8, 3 * PAGINA, 3 * PAGINA],
      [2 * PAGINA, 2 * PAGINA + 8, 3 * PAGINA, 3 * PAGINA],
    ]);
  }
});
