(covered) => {
  include("scroll_prologue.js");
  // What the page holds that no screenshot showed and scrolling the container does
  // not bring into view: text outside the rows and columns the screens covered (moved
  // there by a transform, say), tab panels that are not shown, a width beyond the
  // screenshots, and a button that loads more at the end. Nothing is clicked.
  // `covered`: the {left, right} viewport columns the screenshots held. The rows are
  // the container's content, which scrolling reaches (a capture stopped short of
  // them by its limit or a stall says so in its own words).
  const position = measurements();
  // A frame's own document scrolls under the frame's viewport, where its text is
  // measured; its columns are placed in the window by the frame's box.
  const frameRoot = framed && (el === home.scrollingElement || el === home.documentElement);
  const box = isDocument || frameRoot ? { top: 0 } : el.getBoundingClientRect();
  const contentTop = isDocument || frameRoot ? 0 : box.top + el.clientTop;
  const shift = framed ? frameBox().left : 0;
  const row = (y) => y - contentTop + position.scrollTop;
  const root = isDocument ? document.body : el;
  if (!root) return { outsideChars: 0, outsidePassages: 0, hiddenPanels: 0, width: 0, loadMore: 0 };
  const skip = "script, style, noscript, template, svg, math, textarea, select, option";
  // Text of navigation that stays in place, or of a pane that scrolls by itself, is
  // not the content this capture scrolls through.
  const apart = new Map();
  const isApart = (n) => {
    const path = [];
    let found = false;
    for (let e = n; e && e !== root && e !== document.body; e = e.parentElement) {
      if (apart.has(e)) {
        found = apart.get(e);
        break;
      }
      path.push(e);
      const style = styleOf(e);
      if (
        style.position === "fixed" ||
        style.position === "sticky" ||
        style.visibility === "hidden" ||
        ((style.overflowY === "auto" || style.overflowY === "scroll") && e.scrollHeight > e.clientHeight + 1)
      ) {
        found = true;
        break;
      }
    }
    for (const e of path) apart.set(e, found);
    return found;
  };
  const passage = "p, li, h1, h2, h3, h4, h5, h6, blockquote, pre, td, th, dd, dt, figcaption, article, section, div";
  const passages = new Set();
  let outsideChars = 0;
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
  const range = document.createRange();
  for (let n = walker.nextNode(), seen = 0; n && seen < 100000; n = walker.nextNode(), seen += 1) {
    const text = (n.nodeValue || "").trim();
    if (!text) continue;
    const parent = n.parentElement;
    if (!parent || parent.closest(skip)) continue;
    range.selectNodeContents(n);
    const b = range.getBoundingClientRect();
    if (b.width <= 0 || b.height <= 0) continue;
    const top = row(b.top);
    const bottom = row(b.bottom);
    const outside =
      bottom <= 0 || top >= position.scrollHeight || b.right + shift <= covered.left || b.left + shift >= covered.right;
    if (!outside || isApart(parent)) continue;
    outsideChars += text.length;
    passages.add(parent.closest(passage) || parent);
  }
  let hiddenPanels = 0;
  for (const panel of root.querySelectorAll('[role="tabpanel"]')) {
    if (!panel.getClientRects().length && (panel.textContent || "").trim()) hiddenPanels += 1;
  }
  const width = Math.max(root.scrollWidth || 0, isDocument ? document.documentElement.scrollWidth : 0);
  const more = /^\s*((load|show|see|view)\s+(more|older|all|next)|more\s+(results|posts|items|comments|stories))\b/i;
  let loadMore = 0;
  for (const b of root.querySelectorAll('button, a, [role="button"], input[type="button"], input[type="submit"]')) {
    const label = b.tagName === "INPUT" ? b.value : b.innerText || b.textContent || "";
    if (!more.test(label || "") || b.disabled || !b.getClientRects().length) continue;
    const r = b.getBoundingClientRect();
    // At the end of the feed: below or in the last screen's worth of the content.
    if (row(r.top) >= position.scrollHeight - Math.max(1500, 2 * position.clientHeight)) loadMore += 1;
  }
  return { outsideChars, outsidePassages: passages.size, hiddenPanels, width, loadMore };
};
