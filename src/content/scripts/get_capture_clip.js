(cropMode) => {
  let el = window.__tkvScrollElement;
  if (!el || !el.isConnected) {
    window.__tkvScrollElement = undefined;
    const result = (%s)();
    el = window.__tkvScrollElement;
  }
  if (!el) el = document.scrollingElement || document.documentElement || document.body;
  const doc = document.scrollingElement || document.documentElement || document.body;
  const isDocument = el === doc || el === document.documentElement || el === document.body;
  // Positions are logical: 0 at the top of the content. A column-reverse container
  // counts scrollTop downward from 0, so its top is at -maxScrollTop.
  const reversed = () => !isDocument && (getComputedStyle(el).flexDirection === 'column-reverse' || el.scrollTop < 0);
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
      el.style.setProperty('scroll-behavior', 'auto', 'important');
      el.style.setProperty('scroll-snap-type', 'none', 'important');
      el.__tkvSteady = true;
    }
    if (isDocument && !document.documentElement.__tkvSteady) {
      document.documentElement.style.setProperty('scroll-behavior', 'auto', 'important');
      document.documentElement.style.setProperty('scroll-snap-type', 'none', 'important');
      if (document.body) {
        document.body.style.setProperty('scroll-behavior', 'auto', 'important');
        document.body.style.setProperty('scroll-snap-type', 'none', 'important');
      }
      document.documentElement.__tkvSteady = true;
    }
    const e = extent();
    const clamped = Math.min(e.maxScrollTop, Math.max(0, target));
    const p = reversed() ? clamped - e.maxScrollTop : clamped;
    if (isDocument) window.scrollTo({ top: p, left: window.scrollX, behavior: 'instant' });
    else el.scrollTo({ top: p, left: el.scrollLeft, behavior: 'instant' });
  };
  // A move reports positions and extents only; the text and image counts cost a
  // layout of the whole body and are read by the scroll-info script alone.
  const measurements = (withCounts = false) => {
    const e = extent();
    const style = getComputedStyle(el);
    const counts = {};
    if (withCounts) {
      let loaded = 0;
      for (const img of document.images) if (img.complete && img.naturalWidth > 0) loaded += 1;
      counts.bodyTextLength = document.body ? (document.body.innerText || '').length : 0;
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
      flexDirection: style.display.includes('flex') ? style.flexDirection : '',
      isTimeline: !!(el.hasAttribute && el.hasAttribute('data-app-action-timeline-scroll')),
      ...counts,
      url: location.href,
      title: document.title || '',
      isDocument,
    };
  };
  // "full" is the whole viewport (null); "scroll" the container's visible box;
  // "content" that box less the chat composer and the fixed bars still covering it.
  if (cropMode !== 'scroll' && cropMode !== 'content') return null;
  const vw = window.innerWidth;
  const vh = window.innerHeight;
  let box = { left: 0, top: 0, right: vw, bottom: vh };
  if (!isDocument) {
    const r = el.getBoundingClientRect();
    const left = r.left + el.clientLeft;
    const top = r.top + el.clientTop;
    box = {
      left: Math.max(0, left),
      top: Math.max(0, top),
      right: Math.min(vw, left + el.clientWidth),
      bottom: Math.min(vh, top + el.clientHeight),
    };
  } else {
    // The document's scroll bar is not content.
    box.right = Math.min(vw, document.documentElement.clientWidth || vw);
  }
  if (cropMode === 'content') {
    // Probe the clip's top and bottom edges for fixed or sticky bars that cover
    // them: only the elements under a few points are looked at, however large the page.
    const boxWidth = box.right - box.left;
    const barAt = (x, y) => {
      for (const hit of document.elementsFromPoint(x, y)) {
        for (let n = hit; n && n !== document.body && n !== document.documentElement; n = n.parentElement) {
          if (n === el || n.contains(el)) break;
          const style = getComputedStyle(n);
          if (style.position !== 'fixed' && style.position !== 'sticky') continue;
          if (style.visibility === 'hidden' || Number(style.opacity) === 0) continue;
          const r = n.getBoundingClientRect();
          if (r.width < boxWidth * 0.5 || r.height <= 0 || r.height > (box.bottom - box.top) * 0.4) continue;
          return r;
        }
      }
      return null;
    };
    const columns = [0.25, 0.5, 0.75].map((share) => box.left + boxWidth * share);
    for (let round = 0; round < 4; round += 1) {
      let moved = false;
      for (const x of columns) {
        const top = barAt(x, box.top + 1);
        if (top && top.bottom > box.top && top.top <= box.top + 2) { box.top = top.bottom; moved = true; }
        const bottom = barAt(x, box.bottom - 2);
        if (bottom && bottom.top < box.bottom && bottom.bottom >= box.bottom - 2) { box.bottom = bottom.top; moved = true; }
      }
      if (!moved || box.bottom - box.top < 50) break;
    }
  }
  const left = Math.ceil(box.left);
  const top = Math.ceil(box.top);
  const width = Math.floor(box.right) - left;
  const height = Math.floor(box.bottom) - top;
  if (width < 50 || height < 50) return null;
  if (left === 0 && top === 0 && width >= vw && height >= vh) return null;
  return { x: left, y: top, width, height };
}
