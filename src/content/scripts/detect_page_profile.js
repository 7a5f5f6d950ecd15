() => {
  // Measurements behind the automatic scroll strategy. Changes nothing.
  const vw = window.innerWidth || 1;
  const vh = window.innerHeight || 1;
  const doc = document.scrollingElement || document.documentElement;
  const body = document.body;
  const bodyText = body ? (body.innerText || "").length : 0;
  const documentScrollHeight = Math.max(
    body ? body.scrollHeight : 0,
    document.documentElement.scrollHeight,
    doc.scrollHeight,
  );
  const chatSelectors = [
    "[data-message-author-role]",
    "[data-chatgpt-search-unit-key]",
    "[data-content-search-unit-key]",
    '[data-testid^="conversation-turn-"]',
  ];
  let chatMarkerCount = 0;
  for (const selector of chatSelectors) chatMarkerCount += document.querySelectorAll(selector).length;
  const hasTimeline = !!document.querySelector("[data-app-action-timeline-scroll]");

  // The largest inner scroller by visible area, with its share of the text.
  let inner = null;
  let innerArea = 0;
  for (const el of document.querySelectorAll("body *")) {
    if (el.scrollHeight <= el.clientHeight + 20 || el.clientHeight < 120) continue;
    const style = getComputedStyle(el);
    if (!/(auto|scroll|overlay)/.test(style.overflowY)) continue;
    if (el.closest("pre, code, textarea")) continue;
    const r = el.getBoundingClientRect();
    const w = Math.max(0, Math.min(r.right, vw) - Math.max(r.left, 0));
    const h = Math.max(0, Math.min(r.bottom, vh) - Math.max(r.top, 0));
    const area = (w * h) / (vw * vh);
    if (area > innerArea) {
      innerArea = area;
      inner = el;
    }
  }
  const innerText = inner ? (inner.innerText || "").length : 0;
  const innerTextShare = bodyText > 0 ? innerText / bodyText : 0;
  const documentExtent = Math.max(0, documentScrollHeight - vh);
  // An inner pane dominates when it covers much of the window, holds most of the
  // text and scrolls further than the document does.
  const innerDominant =
    !!inner && innerArea >= 0.35 && innerTextShare >= 0.5 && inner.scrollHeight - inner.clientHeight > documentExtent;
  let lazyImages = 0;
  for (const img of document.images) if (img.loading === "lazy" || img.dataset.src) lazyImages += 1;
  return {
    url: location.href,
    title: document.title || "",
    viewport_width: vw,
    viewport_height: vh,
    document_scroll_height: Math.round(documentScrollHeight),
    document_max_scroll_top: Math.round(documentExtent),
    body_text_length: bodyText,
    image_count: document.images.length,
    lazy_image_count: lazyImages,
    chat_marker_count: chatMarkerCount,
    has_timeline: hasTimeline,
    inner_scroller: inner
      ? {
          tag: inner.tagName.toLowerCase(),
          id: inner.id || "",
          class_name: typeof inner.className === "string" ? inner.className : "",
          scroll_height: Math.round(inner.scrollHeight),
          client_height: Math.round(inner.clientHeight),
          visible_area_ratio: Math.round(innerArea * 1000) / 1000,
          text_share: Math.round(innerTextShare * 1000) / 1000,
        }
      : null,
    inner_scroller_dominant: innerDominant,
  };
};
