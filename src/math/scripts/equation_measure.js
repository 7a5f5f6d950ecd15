// Puts one marker into the equation page and measures it once the fonts are ready.
async ({ html, width }) => {
  const equation = document.getElementById("equation");
  const baseline = document.getElementById("baseline");
  const capture = document.getElementById("capture");
  capture.classList.remove("tkv-shot");
  equation.innerHTML = html;
  const marker = equation.firstElementChild;
  const display = !!marker && marker.getAttribute("data-tkv-math-display") === "block";
  equation.style.display = display ? "block" : "inline";
  baseline.style.display = display ? "none" : "inline-block";
  // A formula without glyphs would never make the browser load KaTeX's main
  // font, and the check below would then fail for a formula that is merely empty.
  await document.fonts.load("17px KaTeX_Main");
  await document.fonts.ready;
  // A numbered formula is at least as wide as the Word line, its number at the right edge.
  const tag = marker ? marker.querySelector(".tag") : null;
  if (tag) {
    const layout = marker.querySelector(".katex-html");
    let sum = 0;
    if (layout) {
      for (const child of layout.children) {
        if (!child.classList.contains("tag")) sum += child.getBoundingClientRect().width;
      }
    }
    marker.style.minWidth = Math.max(width, sum + 2 * tag.getBoundingClientRect().width + 36) + "px";
  }
  const box = capture.getBoundingClientRect();
  const baselineTop = baseline.getBoundingClientRect().top;
  return {
    width: box.width,
    height: box.height,
    descent: box.bottom - baselineTop,
    fontReady: document.fonts.check("17px KaTeX_Main"),
  };
};
