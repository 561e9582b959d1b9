// SPDX-License-Identifier: MIT
// The lint of the tree's JavaScript: the page's scripts, their tests, the
// bench's, the packaging's and the tools'. Run from the top of the tree:
//   tests/web/node_modules/.bin/eslint -c tests/web/eslint.config.mjs web tests/web bench/*.mjs packaging/*.mjs tools/*.mjs
import globals from "globals";

// The page's scripts share one global scope, each naming what it makes
// for the ones after it.
const DA_PAGINA = { Arranque: "readonly", TEXTOS: "readonly", Wasi: "readonly", Consola: "readonly", Grafico: "readonly", Turma: "readonly", DADOS_MODULOS: "readonly" };

export default [
  { ignores: ["**/node_modules/"] },
  { linterOptions: { reportUnusedDisableDirectives: "error" } },
  {
    files: ["web/**/*.js"],
    languageOptions: { sourceType: "script", globals: { ...globals.browser, ...DA_PAGINA } },
  },
  {
    files: ["**/*.mjs"],
    languageOptions: { sourceType: "module", globals: globals.node },
  },
  {
    // What the tests hand page.evaluate runs in the page.
    files: ["tests/web/**/*.mjs", "bench/**/*.mjs"],
    languageOptions: { globals: { ...globals.node, ...globals.browser, ...DA_PAGINA } },
  },
  {
    // What the tools hand page.evaluate runs in a page, without the page's scripts.
    files: ["tools/**/*.mjs"],
    languageOptions: { globals: { ...globals.node, ...globals.browser } },
  },
  {
    rules: {
      "no-use-before-define": ["error", { functions: false, classes: true, variables: true }],
      "no-shadow": "error",
      "no-undef": "error",
      "no-unused-vars": ["error", { vars: "local" }],
      "no-var": "error",
      "prefer-const": "error",
      eqeqeq: "error",
    },
  },
];
