// SPDX-License-Identifier: MIT
// Makes every icon of the program from its one drawing, web/icone.svg: the
// manifest's PNGs and dados.exe's icon, each drawn by Chromium at its own
// size. What it writes is committed, so that no build needs a renderer;
// tests/web/instalar.mjs draws them again and checks that they still match
// the drawing. Run it after every change to the drawing, from the top of
// the tree, with tests/web's npm packages installed:
//
// usage: node tools/icones.mjs [CHROMIUM, /usr/bin/chromium by default]
import { readFileSync, writeFileSync } from "node:fs";
import { fileURLToPath, pathToFileURL } from "node:url";
import { deflateSync } from "node:zlib";
import { abrir, aba } from "../tests/web/comum.mjs";

const raiz = fileURLToPath(new URL("..", import.meta.url));
export const DESENHO = `${raiz}web/icone.svg`;

// A maskable icon is cut to any shape that holds the circle of 40% of its
// side around its centre: the die stands inside that circle, on a ground
// that fills the whole square.
export const FUNDO_MASCARAVEL = "#ffffff";
export const ESCALA_MASCARAVEL = 0.62;

export const PNGS = [
  { arquivo: "web/icone-192.png", lado: 192 },
  { arquivo: "web/icone-512.png", lado: 512 },
  { arquivo: "web/icone-mascaravel.png", lado: 512, mascaravel: true },
];
// The sizes Explorer and the taskbar ask for, up to 256 px, each a PNG, as
// Windows has read them in an icon since Vista.
export const ICO = { arquivo: "packaging/dados.ico", lados: [16, 20, 24, 32, 40, 48, 64, 256] };

// The drawing at a side of lado pixels, as Chromium's canvas holds it:
// RGBA, row by row, not premultiplied.
export async function desenhar(page, lado, mascaravel = false) {
  const svg = readFileSync(DESENHO).toString("base64");
  const pixels = await page.evaluate(
    async (dados, n, m, fundo, escala) => {
      const img = new Image();
      img.src = `data:image/svg+xml;base64,${dados}`;
      await img.decode();
      const tela = document.createElement("canvas");
      tela.width = n;
      tela.height = n;
      const g = tela.getContext("2d");
      if (m) {
        g.fillStyle = fundo;
        g.fillRect(0, 0, n, n);
        const s = n * escala;
        g.drawImage(img, (n - s) / 2, (n - s) / 2, s, s);
      } else {
        g.drawImage(img, 0, 0, n, n);
      }
      const rgba = g.getImageData(0, 0, n, n).data;
      let texto = "";
      for (let k = 0; k < rgba.length; k += 0x8000) {
        texto += String.fromCharCode(...rgba.subarray(k, k + 0x8000));
      }
      return btoa(texto);
    },
    svg,
    lado,
    mascaravel,
    FUNDO_MASCARAVEL,
    ESCALA_MASCARAVEL,
  );
  return Buffer.from(pixels, "base64");
}

const CRC = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) {
    c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) {
    c = CRC[(c ^ b) & 0xff] ^ (c >>> 8);
  }
  return (c ^ 0xffffffff) >>> 0;
}

function pedaco(tipo, dados) {
  const corpo = Buffer.concat([Buffer.from(tipo, "latin1"), dados]);
  const tamanho = Buffer.alloc(4);
  tamanho.writeUInt32BE(dados.length);
  const soma = Buffer.alloc(4);
  soma.writeUInt32BE(crc32(corpo));
  return Buffer.concat([tamanho, corpo, soma]);
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a);
  const pb = Math.abs(p - b);
  const pc = Math.abs(p - c);
  return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// A PNG of RGBA pixels, with only what a PNG needs: no time, no text, so
// that the same drawing gives the same bytes. Each row takes the filter
// whose bytes sum least, as most encoders choose, and deflate its best
// level: the icon inside dados.exe is a third of the program's size.
export function png(lado, rgba) {
  const linha = lado * 4;
  const filtrado = Buffer.alloc((linha + 1) * lado);
  const acima = Buffer.alloc(linha);
  for (let y = 0; y < lado; y++) {
    const atual = rgba.subarray(y * linha, (y + 1) * linha);
    const ant = y > 0 ? rgba.subarray((y - 1) * linha, y * linha) : acima;
    let melhor = null;
    let menor = Infinity;
    for (let f = 0; f < 5; f++) {
      const saida = Buffer.alloc(linha);
      let soma = 0;
      for (let x = 0; x < linha; x++) {
        const a = x >= 4 ? atual[x - 4] : 0;
        const b = ant[x];
        const c = x >= 4 ? ant[x - 4] : 0;
        const preditor = [0, a, b, (a + b) >> 1, paeth(a, b, c)][f];
        saida[x] = (atual[x] - preditor) & 0xff;
        soma += saida[x] < 128 ? saida[x] : 256 - saida[x];
      }
      if (soma < menor) {
        menor = soma;
        melhor = [f, saida];
      }
    }
    filtrado[y * (linha + 1)] = melhor[0];
    melhor[1].copy(filtrado, y * (linha + 1) + 1);
  }
  const cabeca = Buffer.alloc(13);
  cabeca.writeUInt32BE(lado, 0);
  cabeca.writeUInt32BE(lado, 4);
  cabeca.set([8, 6, 0, 0, 0], 8); // 8 bits, RGBA, deflate, no interlace
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pedaco("IHDR", cabeca),
    pedaco("IDAT", deflateSync(filtrado, { level: 9 })),
    pedaco("IEND", Buffer.alloc(0)),
  ]);
}


// An icon file: its directory, then each image whole, PNGs all.
export function ico(pngs) {
  const cabeca = Buffer.alloc(6 + 16 * pngs.length);
  cabeca.writeUInt16LE(0, 0);
  cabeca.writeUInt16LE(1, 2); // an icon, not a cursor
  cabeca.writeUInt16LE(pngs.length, 4);
  let onde = cabeca.length;
  pngs.forEach((imagem, k) => {
    const e = 6 + 16 * k;
    cabeca.writeUInt8(imagem.lado % 256, e); // 0 says 256
    cabeca.writeUInt8(imagem.lado % 256, e + 1);
    cabeca.writeUInt16LE(1, e + 4); // planes
    cabeca.writeUInt16LE(32, e + 6); // bits a pixel
    cabeca.writeUInt32LE(imagem.png.length, e + 8);
    cabeca.writeUInt32LE(onde, e + 12);
    onde += imagem.png.length;
  });
  return Buffer.concat([cabeca, ...pngs.map((p) => p.png)]);
}

// The images of an icon file, each with the side its directory gives.
export function imagensDoIco(bytes) {
  const n = bytes.readUInt16LE(4);
  return Array.from({ length: n }, (_, k) => {
    const e = 6 + 16 * k;
    const tamanho = bytes.readUInt32LE(e + 8);
    const inicio = bytes.readUInt32LE(e + 12);
    return { lado: bytes.readUInt8(e) || 256, png: bytes.subarray(inicio, inicio + tamanho) };
  });
}

async function principal() {
  const navegador = await abrir("chromium", process.argv[2] ?? "/usr/bin/chromium");
  const page = await aba(navegador);
  for (const { arquivo, lado, mascaravel } of PNGS) {
    writeFileSync(`${raiz}${arquivo}`, png(lado, await desenhar(page, lado, mascaravel)));
  }
  const pngs = [];
  for (const lado of ICO.lados) {
    pngs.push({ lado, png: png(lado, await desenhar(page, lado)) });
  }
  writeFileSync(`${raiz}${ICO.arquivo}`, ico(pngs));
  await navegador.close();
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  await principal();
}
