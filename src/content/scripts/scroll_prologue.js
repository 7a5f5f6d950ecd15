// The opening that the scroll scripts share: it finds the scroll container and
// defines the measures and the moves they use.
let el = window.__tkvScrollElement;
if (!el || !el.isConnected) {
  window.__tkvScrollElement = undefined;
  include("find_scroll_element.js")();
  el = window.__tkvScrollElement;
}
if (!el) el = document.scrollingElement || document.documentElement || document.body;
const doc = document.scrollingElement || document.documentElement || document.body;
const isDocument = el === doc || el === document.documentElement || el === document.body;
// The scroller of a frame's document is moved as an inner pane; its box on the
// screen is the frame's (see frameBox).
const home = el.ownerDocument || document;
const homeView = home.defaultView || window;
const framed = home !== document;
const styleOf = (node) => homeView.getComputedStyle(node);
// The box in the window's viewport where a frame's document shows, from the
// content boxes of the frames that hold it, one inside the other.
const frameBox = () => {
  let left = 0;
  let top = 0;
  const chain = [];
  for (let view = homeView; view && view !== window && view.frameElement; view = view.parent)
    chain.push(view.frameElement);
  for (const frame of chain.reverse()) {
    const r = frame.getBoundingClientRect();
    const style = frame.ownerDocument.defaultView.getComputedStyle(frame);
    left += r.left + frame.clientLeft + parseFloat(style.paddingLeft || "0");
    top += r.top + frame.clientTop + parseFloat(style.paddingTop || "0");
  }
  return { left, top, width: el.clientWidth, height: el.clientHeight };
};
// Positions are logical: 0 at the top of the content. A column-reverse container
// counts scrollTop downward from 0, so its top is at -maxScrollTop.
const reversed = () => !isDocument && (styleOf(el).flexDirection === "column-reverse" || el.scrollTop < 0);
const extent = () => {
  const scrollHeight = isDocument
    ? Math.max(document.body ? document.body.scrollHeight : 0, document.documentElement.scrollHeight, el.scrollHeight)
    : el.scrollHeight;
  const clientHeight = isDocument ? window.innerHeight : el.clientHeight;
  return { scrollHeight, clientHeight, maxScrollTop: Math.max(0, scrollHeight - clientHeight) };
};
const physical = () => (isDocument ? window.scrollY || el.scrollTop || 0 : el.scrollTop);
const logicalTop = () => {
  const e = extent();
  const p = physical();
  const top = reversed() ? p + e.maxScrollTop : p;
  return Math.min(e.maxScrollTop, Math.max(0, top));
};
const setLogicalTop = (target) => {
  // Smooth scrolling and scroll snapping would move the container after we set it.
  if (!isDocument && !el.__tkvSteady) {
    el.style.setProperty("scroll-behavior", "auto", "important");
    el.style.setProperty("scroll-snap-type", "none", "important");
    el.__tkvSteady = true;
  }
  if (isDocument && !document.documentElement.__tkvSteady) {
    document.documentElement.style.setProperty("scroll-behavior", "auto", "important");
    document.documentElement.style.setProperty("scroll-snap-type", "none", "important");
    if (document.body) {
      document.body.style.setProperty("scroll-behavior", "auto", "important");
      document.body.style.setProperty("scroll-snap-type", "none", "important");
    }
    document.documentElement.__tkvSteady = true;
  }
  const e = extent();
  const clamped = Math.min(e.maxScrollTop, Math.max(0, target));
  const p = reversed() ? clamped - e.maxScrollTop : clamped;
  if (isDocument) window.scrollTo({ top: p, left: window.scrollX, behavior: "instant" });
  else el.scrollTo({ top: p, left: el.scrollLeft, behavior: "instant" });
};
// The text's length in characters: a pair of surrogates is one.
const codePoints = (text) => text.length - (text.match(/[\uD800-\uDBFF][\uDC00-\uDFFF]/g) || []).length;
// A move reports positions and extents only; the text and image counts cost a
// layout of the whole body and are read by the scroll-info script alone.
const measurements = (withCounts = false) => {
  const e = extent();
  const style = styleOf(el);
  const counts = {};
  if (withCounts) {
    let loaded = 0;
    for (const img of document.images) if (img.complete && img.naturalWidth > 0) loaded += 1;
    counts.bodyTextLength = document.body ? codePoints(document.body.innerText || "") : 0;
    counts.imageCount = document.images.length;
    counts.loadedImageCount = loaded;
  }
  return {
    scrollTop: Math.round(logicalTop()),
    physicalScrollTop: Math.round(physical()),
    scrollHeight: Math.round(e.scrollHeight),
    clientHeight: Math.round(e.clientHeight),
    maxScrollTop: Math.round(e.maxScrollTop),
    isReversed: reversed(),
    flexDirection: style.display.includes("flex") ? style.flexDirection : "",
    isTimeline: !!(el.hasAttribute && el.hasAttribute("data-app-action-timeline-scroll")),
    ...counts,
    url: location.href,
    title: document.title || "",
    isDocument,
  };
};
