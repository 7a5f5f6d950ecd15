// Runs KaTeX's source in the equation page; returns the version it reports, or
// null when it did not load.
/* global katex -- the global that KaTeX's source defines */
(source) => {
  const script = document.createElement("script");
  script.textContent = source;
  document.head.appendChild(script);
  return typeof katex === "object" ? katex.version : null;
};
