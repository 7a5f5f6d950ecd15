() => {
  // Chooses the element that scrolls the page's content and stores it in
  // window.__tkvScrollElement. A marked conversation timeline wins; otherwise the
  // largest visible inner scroller that holds most of the text, when it clearly
  // dominates the document; otherwise the document's own scroller. Sidebars,
  // code blocks and small panes never win.
  const doc = document.scrollingElement || document.documentElement || document.body;
  const vw = window.innerWidth || 1;
  const vh = window.innerHeight || 1;
  // The body's elements and those of every open shadow root in it: an app may
  // keep its whole scroll pane in a component. The rendered text of an element
  // leaves out what its shadow roots show, which is added.
  const elements = [];
  const hosts = [];
  if (document.body) {
    const scopes = [document.body];
    for (let at = 0; at < scopes.length; at++) {
      for (const el of scopes[at].querySelectorAll("*")) {
        elements.push(el);
        if (el.shadowRoot) {
          hosts.push(el);
          scopes.push(el.shadowRoot);
        }
      }
    }
  }
  const shownLength = (el) => {
    let length = (el.innerText || "").length;
    for (const host of hosts) {
      if (host !== el && !el.contains(host)) continue;
      for (const child of host.shadowRoot.children)
        if (child.localName !== "style" && child.localName !== "script") length += shownLength(child);
    }
    return length;
  };
  const bodyTextRaw = document.body ? document.body.innerText || "" : "";
  const bodyText = document.body && hosts.length ? shownLength(document.body) : bodyTextRaw.length;
  // The length the record reports is in characters: a pair of surrogates is one.
  const bodyChars = bodyText - (bodyTextRaw.match(/[\uD800-\uDBFF][\uDC00-\uDFFF]/g) || []).length;
  // A frame of this origin that shows a document taller than its box scrolls that
  // document itself: its document's scroller stands for it among the inner
  // scrollers, measured by the frame's box. Its text counts with the page's.
  const frameScrollers = new Map();
  let frameText = 0;
  for (const el of elements) {
    if (el.localName !== "iframe" && el.localName !== "frame") continue;
    let inner = null;
    try {
      inner = el.contentDocument;
    } catch (error) {
      inner = null;
    }
    if (!inner || !inner.body) continue;
    const length = (inner.body.innerText || "").length;
    frameText += length;
    const scroller = inner.scrollingElement || inner.documentElement;
    if (scroller) frameScrollers.set(el, { scroller, length });
  }
  const pageText = bodyText + frameText;
  const isReversedStyle = (style) => style.flexDirection === "column-reverse";
  const measure = (el) => {
    const isDocument = el === doc || el === document.documentElement || el === document.body;
    const style = (el.ownerDocument.defaultView || window).getComputedStyle(el);
    const reversed = !isDocument && (isReversedStyle(style) || el.scrollTop < 0);
    const scrollHeight = isDocument
      ? Math.max(document.body ? document.body.scrollHeight : 0, document.documentElement.scrollHeight, el.scrollHeight)
      : el.scrollHeight;
    const clientHeight = isDocument ? vh : el.clientHeight;
    const maxScrollTop = Math.max(0, scrollHeight - clientHeight);
    const physical = isDocument ? window.scrollY || el.scrollTop : el.scrollTop;
    const logical = reversed ? physical + maxScrollTop : physical;
    const images = document.images;
    let loaded = 0;
    for (const img of images) if (img.complete && img.naturalWidth > 0) loaded += 1;
    return {
      tag: el.tagName ? el.tagName.toLowerCase() : "",
      id: el.id || "",
      className: typeof el.className === "string" ? el.className : "",
      isDocument,
      scrollTop: Math.round(Math.min(maxScrollTop, Math.max(0, logical))),
      physicalScrollTop: Math.round(physical),
      scrollHeight: Math.round(scrollHeight),
      clientHeight: Math.round(clientHeight),
      maxScrollTop: Math.round(maxScrollTop),
      isReversed: reversed,
      flexDirection: style.display.includes("flex") ? style.flexDirection : "",
      isTimeline: el.hasAttribute && el.hasAttribute("data-app-action-timeline-scroll"),
      bodyTextLength: bodyChars,
      imageCount: images.length,
      loadedImageCount: loaded,
      url: location.href,
      title: document.title || "",
    };
  };

  const timeline = document.querySelector("[data-app-action-timeline-scroll]");
  let best = null;
  if (timeline && timeline.scrollHeight > timeline.clientHeight) {
    best = timeline;
  } else {
    const docExtent = Math.max(0, doc.scrollHeight - vh);
    let bestScore = 0;
    let bestText = 0;
    // The text inside an element, frames' documents included.
    const textOf = (el) => {
      let length = hosts.length ? shownLength(el) : (el.innerText || "").length;
      for (const [frame, framed] of frameScrollers) if (el.contains(frame)) length += framed.length;
      return length;
    };
    for (const el of elements) {
      const framed = frameScrollers.get(el);
      const scroller = framed ? framed.scroller : el;
      if (scroller.scrollHeight <= scroller.clientHeight + 20 || scroller.clientHeight < 120) continue;
      const style = getComputedStyle(el);
      if (framed) {
        // A frame's document that hides its overflow does not scroll.
        const view = framed.scroller.ownerDocument.defaultView;
        const shut = [framed.scroller.ownerDocument.documentElement, framed.scroller.ownerDocument.body];
        if (shut.some((node) => node && view.getComputedStyle(node).overflowY === "hidden")) continue;
      } else if (!/(auto|scroll|overlay)/.test(style.overflowY)) continue;
      if (style.visibility === "hidden" || style.display === "none") continue;
      const tag = el.tagName.toLowerCase();
      // Code, tables and text fields scroll on their own but are never the page.
      if (["pre", "code", "textarea", "table", "tbody", "select"].includes(tag)) continue;
      if (el.closest('pre, code, nav, aside, [role="navigation"], [role="complementary"]')) continue;
      const rect = el.getBoundingClientRect();
      const width = Math.max(0, Math.min(rect.right, vw) - Math.max(rect.left, 0));
      const height = Math.max(0, Math.min(rect.bottom, vh) - Math.max(rect.top, 0));
      const area = (width * height) / (vw * vh);
      // A sidebar is narrow; the content pane is wide and tall.
      if (width < vw * 0.35 || height < vh * 0.4) continue;
      const text = framed ? framed.length : textOf(el);
      const textShare = pageText > 0 ? text / pageText : 0;
      if (textShare < 0.3) continue;
      const extent = scroller.scrollHeight - scroller.clientHeight;
      const score = area * 2 + textShare * 3 + Math.min(extent / vh, 10) * 0.2;
      if (score > bestScore) {
        bestScore = score;
        best = el;
        bestText = text;
      }
    }
    // An inner scroller wins over a document that scrolls further on its own only
    // when it holds most of the text.
    if (best && docExtent > vh * 0.5 && bestText < pageText * 0.6) best = null;
    if (best && frameScrollers.has(best)) best = frameScrollers.get(best).scroller;
  }
  window.__tkvScrollElement = best || doc;
  return measure(window.__tkvScrollElement);
};
