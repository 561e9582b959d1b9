// SPDX-License-Identifier: MIT
// The WASI (preview1) calls the module makes, on three descriptors that the
// console stands behind: 0 for reading, 1 and 2 for writing. There is no
// file system, no environment and no clock: the program asks for none.
//
// A read that has nothing to hand yet waits for the console. Where the
// browser has JSPI, the release module itself waits, its fd_read wrapped
// in WebAssembly.Suspending; elsewhere the module the build passed through
// asyncify unwinds its stack out of fd_read and is wound back in once a
// line has come.
"use strict";

const Wasi = (() => {
  const ERRO = { badf: 8, spipe: 70 };
  const TIPO_DISPOSITIVO_DE_CARACTERES = 2;
  const DIREITO_LER = 1n << 1n;
  const DIREITO_ESCREVER = 1n << 6n;

  // proc_exit ends the run from inside the module: thrown through it.
  class Encerramento {
    constructor(estado) {
      this.estado = estado;
    }
  }

  // The calls, on a console with ler(max) (the bytes of at most one line,
  // none at the end of the input, or a promise of them while nothing has
  // been typed) and escrever(descritor, bytes). memoria() is the module's
  // memory, asked anew at each call as the module may grow it.
  function chamadas(consola, memoria) {
    const vista = () => new DataView(memoria().buffer);
    const bytes = () => new Uint8Array(memoria().buffer);

    function pedacos(iovs, n) {
      const v = vista();
      const lista = [];
      for (let i = 0; i < n; i++) {
        lista.push({ inicio: v.getUint32(iovs + 8 * i, true), tamanho: v.getUint32(iovs + 8 * i + 4, true) });
      }
      return lista;
    }

    // Copies what was read into the buffers the module gave.
    function entregar(lidos, iovs, n, onde) {
      let feito = 0;
      for (const p of pedacos(iovs, n)) {
        const parte = lidos.subarray(feito, feito + p.tamanho);
        bytes().set(parte, p.inicio);
        feito += parte.length;
      }
      vista().setUint32(onde, feito, true);
      return 0;
    }

    function capacidade(iovs, n) {
      return pedacos(iovs, n).reduce((soma, p) => soma + p.tamanho, 0);
    }

    return {
      // Returns the status at once where the console has bytes or the input
      // has ended, and a promise of it otherwise.
      fd_read(fd, iovs, n, onde) {
        if (fd !== 0) {
          return ERRO.badf;
        }
        const lidos = consola.ler(capacidade(iovs, n));
        if (lidos instanceof Promise) {
          return lidos.then((l) => entregar(l, iovs, n, onde));
        }
        return entregar(lidos, iovs, n, onde);
      },
      fd_write(fd, iovs, n, onde) {
        if (fd !== 1 && fd !== 2) {
          return ERRO.badf;
        }
        let feito = 0;
        for (const p of pedacos(iovs, n)) {
          consola.escrever(fd, bytes().slice(p.inicio, p.inicio + p.tamanho));
          feito += p.tamanho;
        }
        vista().setUint32(onde, feito, true);
        return 0;
      },
      // Each descriptor is a terminal that cannot seek.
      fd_fdstat_get(fd, onde) {
        if (fd > 2) {
          return ERRO.badf;
        }
        const v = vista();
        v.setUint8(onde, TIPO_DISPOSITIVO_DE_CARACTERES);
        v.setUint16(onde + 2, 0, true);
        v.setBigUint64(onde + 8, fd === 0 ? DIREITO_LER : DIREITO_ESCREVER, true);
        v.setBigUint64(onde + 16, 0n, true);
        return 0;
      },
      fd_seek(fd) {
        return fd > 2 ? ERRO.badf : ERRO.spipe;
      },
      environ_sizes_get(quantas, tamanho) {
        const v = vista();
        v.setUint32(quantas, 0, true);
        v.setUint32(tamanho, 0, true);
        return 0;
      },
      environ_get() {
        return 0;
      },
      proc_exit(estado) {
        throw new Encerramento(estado);
      },
    };
  }

  // The first import of the module that the page does not provide, as
  // "module.name", or null.
  function faltando(modulo) {
    const nomes = Object.keys(chamadas(null, null));
    const falta = WebAssembly.Module.imports(modulo).find(
      (i) => i.module !== "wasi_snapshot_preview1" || i.kind !== "function" || !nomes.includes(i.name),
    );
    return falta === undefined ? null : `${falta.module}.${falta.name}`;
  }

  // The run's status: proc_exit's, or 0 where _start returned.
  function estadoDe(e) {
    if (e instanceof Encerramento) {
      return e.estado;
    }
    throw e;
  }

  async function comJspi(modulo, consola) {
    let memoria = null;
    const c = chamadas(consola, () => memoria);
    c.fd_read = new WebAssembly.Suspending(c.fd_read);
    const instancia = await WebAssembly.instantiate(modulo, { wasi_snapshot_preview1: c });
    memoria = instancia.exports.memory;
    try {
      await WebAssembly.promising(instancia.exports._start)();
      return 0;
    } catch (e) {
      return estadoDe(e);
    }
  }

  // asyncify's own protocol: fd_read starts an unwind and _start returns;
  // once the promise is kept, a rewind runs _start again down to the same
  // fd_read, which this time hands what was read.
  const DESENROLANDO = 1;
  async function comAsyncify(modulo, consola) {
    let memoria = null;
    let exportados = null;
    // Where the unwound stack is kept, once the module is instantiated.
    let pilha = 0;
    const c = chamadas(consola, () => memoria);
    const ler = c.fd_read;
    let pendente = null;
    let resultado = 0;
    c.fd_read = (...args) => {
      if (pendente !== null) {
        exportados.asyncify_stop_rewind();
        pendente = null;
        return resultado;
      }
      const r = ler(...args);
      if (!(r instanceof Promise)) {
        return r;
      }
      pendente = r.then((valor) => {
        resultado = valor;
      });
      exportados.asyncify_start_unwind(pilha);
      return 0;
    };
    const instancia = await WebAssembly.instantiate(modulo, { wasi_snapshot_preview1: c });
    exportados = instancia.exports;
    memoria = exportados.memory;
    // The unwound stack is kept in a page of its own, past all the module
    // uses: its allocator grows the memory from wherever it ends.
    pilha = memoria.grow(1) * 65536;
    const v = new DataView(memoria.buffer);
    v.setUint32(pilha, pilha + 8, true);
    v.setUint32(pilha + 4, pilha + 65536, true);
    try {
      exportados._start();
      while (exportados.asyncify_get_state() === DESENROLANDO) {
        exportados.asyncify_stop_unwind();
        await pendente;
        exportados.asyncify_start_rewind(pilha);
        exportados._start();
      }
      return 0;
    } catch (e) {
      return estadoDe(e);
    }
  }

  // Runs the compiled module on the console; resolves to its exit status.
  function executar(modulo, via, consola) {
    return via === "jspi" ? comJspi(modulo, consola) : comAsyncify(modulo, consola);
  }

  // (chamadas for the unit test of the calls over a memory of its own.)
  return { faltando, executar, chamadas };
})();
