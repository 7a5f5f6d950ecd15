() => {
  // The chat composer panel at the bottom of a conversation, so that the content
  // clip can end above it; null when none is visible near the bottom.
  const vw = window.innerWidth;
  const vh = window.innerHeight;
  const anchors = [
    ["#thread-bottom-container", "#thread-bottom-container"],
    ['[data-testid="composer"]', '[data-testid="composer"]'],
    ['[data-type="unified-composer"]', '[data-type="unified-composer"]'],
    ["#prompt-textarea", "form:has(#prompt-textarea)"],
    ["form textarea", "form:has(textarea)"],
    ['form [contenteditable="true"]', 'form:has([contenteditable="true"])'],
  ];
  // Only a panel that stays put while the content scrolls covers it: fixed or sticky,
  // or placed over the scroll container from outside. A form in the text's own flow
  // (a comment box at the end of an article) is content.
  const container = window.__tkvScrollElement || document.scrollingElement;
  const overlays = (panel) => {
    for (let n = panel; n && n !== document.body && n !== document.documentElement; n = n.parentElement) {
      const position = getComputedStyle(n).position;
      if (position === "fixed" || position === "sticky") return true;
      if (position === "absolute" && container && !container.contains(n)) return true;
    }
    return false;
  };
  let top = Infinity;
  let bottom = -Infinity;
  const matched = [];
  for (const [probe, panelSelector] of anchors) {
    for (const hit of document.querySelectorAll(probe)) {
      const panel = hit.closest(panelSelector) || hit;
      const style = getComputedStyle(panel);
      if (style.visibility === "hidden" || style.display === "none") continue;
      const r = panel.getBoundingClientRect();
      if (r.width <= 0 || r.height <= 0) continue;
      // Only a panel in the lower part of the window, across a good part of it.
      if (r.top < vh * 0.5 || r.top >= vh || r.width < vw * 0.25) continue;
      if (!overlays(panel)) continue;
      if (!matched.includes(probe)) matched.push(probe);
      top = Math.min(top, r.top);
      bottom = Math.max(bottom, r.bottom);
    }
  }
  if (!matched.length) return null;
  return {
    top: Math.floor(top),
    bottom: Math.ceil(bottom),
    viewportWidth: vw,
    viewportHeight: vh,
    matchedAnchors: matched,
  };
};
