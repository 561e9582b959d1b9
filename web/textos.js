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
  sem_simd:
    "O WebAssembly deste navegador não tem as instruções SIMD, de que o programa precisa: abra esta página num navegador atual (Chrome 91, Firefox 89, Safari 16.4 ou mais novos).",
  falta_funcao: (nome) => `O programa pede a função ${nome}, que esta página não tem: ele não pode ser iniciado.`,
  nao_carregou: (arquivo) => `Não foi possível carregar o programa (${arquivo}).`,
  terminou: (codigo) =>
    codigo === null
      ? "O programa parou com uma falha da página, sem código de saída."
      : codigo === 0
        ? "O programa terminou com sucesso (código de saída 0)."
        : `O programa terminou com erro (código de saída ${codigo}).`,
  barra: (valor, vezes) => `Valor ${valor}: ${vezes} ${vezes === 1 ? "vez" : "vezes"}.`,
  // The class's reports put together (turma.js).
  turma_titulo: "Juntar os relatórios da turma",
  turma_como:
    "Cole aqui os relatórios dos alunos como o programa os escreve: copiados desta página, de um terminal ou de um arquivo, " +
    "sozinhos ou dentro da sessão inteira. Cada colagem entra na lista. Também dá para soltar arquivos de texto aqui ou escolhê-los. " +
    "A soma de todos aparece abaixo da lista, e nada sai deste navegador.",
  turma_rotulo_texto: "Relatórios a juntar",
  turma_acrescentar: "Acrescentar o texto",
  turma_escolher: "Escolher arquivos",
  turma_imprimir: "Imprimir o resumo da turma",
  turma_entradas: "Textos recebidos",
  turma_tabela: "Todos os relatórios juntos: quantas vezes saiu cada valor",
  turma_valor: "Valor",
  turma_vezes: "Vezes",
  turma_parte_titulo: "Parte dos lançamentos",
  turma_total: "Total",
  turma_grafico: "Gráfico dos relatórios juntos",
  turma_copiar_relatorio: "Copiar o relatório",
  turma_relatorio_copiado: "Relatório copiado.",
  turma_colado: (n) => `texto colado ${n}`,
  turma_sem_relatorio: "não tem nenhum relatório.",
  turma_contados: (relatorios, lancamentos) =>
    relatorios === 0
      ? "nenhum relatório contado."
      : `${relatorios} ${relatorios === 1 ? "relatório" : "relatórios"}, ` +
        `${lancamentos} ${lancamentos === 1 ? "lançamento" : "lançamentos"}.`,
  turma_resumo: (relatorios, lancamentos) =>
    `Ao todo: ${relatorios} ${relatorios === 1 ? "relatório" : "relatórios"}, ` +
    `${lancamentos.toLocaleString("pt-BR")} ${lancamentos === 1 ? "lançamento" : "lançamentos"}.`,
  turma_remover: "Remover",
  turma_remover_rotulo: (nome) => `Remover ${nome}`,
  turma_removido: (nome) => `${nome} saiu da lista.`,
  turma_nao_leu: "não foi possível ler o arquivo.",
  turma_problema: (p) =>
    ({
      incompleto: `linha ${p.linha}: o relatório que começa nesta linha acaba antes da linha do valor ${p.valor}.`,
      fora_de_ordem: `linha ${p.linha}: devia vir a linha do valor ${p.valor}, e veio a do valor ${p.veio}.`,
      torta: `linha ${p.linha}: parece uma linha de relatório, mas não está escrita como o programa a escreve.`,
      soma: `linha ${p.linha}: as contagens do relatório que começa nesta linha somam ${p.soma}, e o programa conta de 1 a 50 lançamentos.`,
    })[p.motivo],
};
