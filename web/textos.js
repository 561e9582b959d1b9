// SPDX-License-Identifier: MIT
// Every word the page shows or says, in Brazilian Portuguese. The page's
// elements name theirs by key (data-texto for the text, data-valor for a
// button's, data-rotulo for the name a screen reader gives it); the
// program's own words are its own.
"use strict";

const TEXTOS = {
  titulo: "dados: quantas vezes saiu cada valor",
  introducao:
    "Diga quantos lançamentos do dado foram feitos (de 1 a 50) e o resultado de cada um (de 0 a 6): " +
    "o programa conta quantas vezes saiu cada valor. Digite cada resposta e tecle Enter; " +
    "você também pode colar várias linhas de uma vez.",
  tela: "Sessão do programa",
  linha: "Resposta",
  enviar: "Enviar",
  teclado: "Teclado completo",
  recusada_quantidade:
    "Resposta recusada: o número de lançamentos é um número inteiro de 1 a 50. Por isso a mesma pergunta voltou.",
  recusada_resultado:
    "Resposta recusada: o resultado de um lançamento é um número inteiro de 0 a 6. Por isso a mesma pergunta voltou.",
  terminar: "Parar sem relatório",
  dica:
    "Parar sem relatório encerra as respostas: o programa recebe o que estiver escrito no campo e para sem relatório se faltar alguma. " +
    "Com o campo vazio, Ctrl-D faz o mesmo.",
  dica_nova: "Nova execução começa outra sessão abaixo desta, que continua na página para ler e copiar.",
  copiar: "Copiar a sessão",
  nova: "Nova execução",
  grafico: "Quantas vezes saiu cada valor",
  interrompida: "Esta execução foi interrompida: uma nova começou abaixo.",
  rodape: "O programa roda inteiro neste navegador: nada do que se digita sai daqui.",
  sem_rede: "Este navegador não guardou a página: ela funciona enquanto houver rede, mas não sem ela.",
  copiada: "Sessão copiada.",
  nao_copiada: "O navegador não deixou copiar: selecione o texto da sessão e copie-o.",
  sem_webassembly:
    "Este navegador não roda WebAssembly, e o programa precisa dele: abra esta página num navegador atual.",
  falta_funcao: (nome) => `O programa pede a função ${nome}, que esta página não tem: ele não pode ser iniciado.`,
  nao_carregou: (arquivo) => `Não foi possível carregar o programa (${arquivo}).`,
  terminou: (codigo) =>
    codigo === null
      ? "O programa parou com uma falha da página, sem código de saída."
      : codigo === 0
        ? "O programa terminou com sucesso (código de saída 0)."
        : `O programa terminou com erro (código de saída ${codigo}).`,
  barra: (valor, vezes) => `Valor ${valor}: ${vezes} ${vezes === 1 ? "vez" : "vezes"}.`,
};
