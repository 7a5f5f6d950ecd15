() => {
  // What says whether the page has drawn what it will show: the document's height,
  // the content height of its tallest scroll pane, and whether a placeholder (a
  // "Loading..." line, a busy region, a spinner) is in view. The caller samples it
  // until it holds still.
  const doc = document.scrollingElement || document.documentElement;
  const vw = window.innerWidth;
  const vh = window.innerHeight;
  const shown = (el) => {
    const r = el.getBoundingClientRect();
    if (r.width <= 0 || r.height <= 0 || r.bottom <= 0 || r.top >= vh || r.right <= 0 || r.left >= vw) return false;
    const style = getComputedStyle(el);
    return style.visibility !== "hidden" && Number(style.opacity) !== 0;
  };
  let pane = 0;
  for (const el of document.body ? document.body.getElementsByTagName("*") : []) {
    if (el.scrollHeight <= el.clientHeight + 1 || el.clientHeight <= 0) continue;
    const overflow = getComputedStyle(el).overflowY;
    if ((overflow === "auto" || overflow === "scroll") && el.scrollHeight > pane) pane = el.scrollHeight;
  }
  const marked =
    '[aria-busy="true"], [role="progressbar"], [class*="spinner" i], [class*="skeleton" i], [class*="loading" i]';
  let placeholder = [...document.querySelectorAll(marked)].some(shown);
  if (!placeholder && document.body) {
    const waiting = /^\s*(loading|please wait|one moment)\s*(\.{1,3}|\u2026)?\s*$/i;
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let n = walker.nextNode(), seen = 0; n && seen < 5000; n = walker.nextNode(), seen += 1) {
      if (waiting.test(n.nodeValue || "") && n.parentElement && shown(n.parentElement)) {
        placeholder = true;
        break;
      }
    }
  }
  return { height: doc ? doc.scrollHeight : 0, pane, placeholder };
};
