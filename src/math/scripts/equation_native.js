// KaTeX's MathML for an inline TeX formula, or null when KaTeX refuses it.
/* global katex -- the equation page has loaded it */
(tex) => {
  try {
    return katex.renderToString(tex, {
      output: "mathml",
      displayMode: false,
      throwOnError: true,
      trust: false,
      strict: "ignore",
    });
  } catch (error) {
    return null;
  }
};
