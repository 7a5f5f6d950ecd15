(cropMode, anchoring) => {
  include("scroll_prologue.js");
  // Two boxes in CSS pixels of the viewport. `view` is the part of the container
  // that shows its content: its visible box less the fixed or sticky bars that
  // cover its edges, whatever the crop mode. `clip` is what the screenshot keeps:
  // "full" the whole viewport (null); "scroll" the container's visible box;
  // "content" the view. `contentTop` is where the container's content box starts,
  // so that a viewport row maps to a content row.
  const vw = window.innerWidth;
  const vh = window.innerHeight;
  let box = { left: 0, top: 0, right: vw, bottom: vh };
  let contentTop = 0;
  // Where the probed document's viewport stands in the window's.
  let shift = { left: 0, top: 0 };
  if (framed) {
    const r = frameBox();
    shift = r;
    contentTop = r.top;
    box = {
      left: Math.max(0, r.left),
      top: Math.max(0, r.top),
      right: Math.min(vw, r.left + r.width),
      bottom: Math.min(vh, r.top + r.height),
    };
  } else if (!isDocument) {
    const r = el.getBoundingClientRect();
    const left = r.left + el.clientLeft;
    const top = r.top + el.clientTop;
    contentTop = top;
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
  // Probe the box's top and bottom edges for fixed or sticky bars that cover
  // them: only the elements under a few points are looked at, however large the page.
  const view = { ...box };
  const boxWidth = box.right - box.left;
  const barAt = (x, y) => {
    for (const hit of home.elementsFromPoint(x - shift.left, y - shift.top)) {
      for (let n = hit; n && n !== home.body && n !== home.documentElement; n = n.parentElement) {
        if (n === el || n.contains(el)) break;
        const style = styleOf(n);
        if (style.position !== "fixed" && style.position !== "sticky") continue;
        if (style.visibility === "hidden" || Number(style.opacity) === 0) continue;
        const inner = n.getBoundingClientRect();
        const r = {
          top: inner.top + shift.top,
          bottom: inner.bottom + shift.top,
          width: inner.width,
          height: inner.height,
        };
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
      const top = barAt(x, view.top + 1);
      if (top && top.bottom > view.top && top.top <= view.top + 2) {
        view.top = top.bottom;
        moved = true;
      }
      const bottom = barAt(x, view.bottom - 2);
      if (bottom && bottom.top < view.bottom && bottom.bottom >= view.bottom - 2) {
        view.bottom = bottom.top;
        moved = true;
      }
    }
    if (!moved || view.bottom - view.top < 50) break;
  }
  const whole = (b) => {
    const left = Math.ceil(b.left);
    const top = Math.ceil(b.top);
    return { x: left, y: top, width: Math.floor(b.right) - left, height: Math.floor(b.bottom) - top };
  };
  const shown = whole(view);
  let clip = null;
  if (cropMode === "scroll" || cropMode === "content") {
    clip = whole(cropMode === "content" ? view : box);
    if (clip.width < 50 || clip.height < 50) clip = null;
    else if (clip.x === 0 && clip.y === 0 && clip.width >= vw && clip.height >= vh) clip = null;
  }
  // Fixed and sticky boxes over the view, whatever their width (a side column, a
  // dialog, a bubble): they stand still while the content scrolls, so rows that two
  // screens share must be compared without them. One that lies over the container's
  // content (and not merely beside it) hides the rows under it.
  const viewWidth = view.right - view.left;
  const viewHeight = view.bottom - view.top;
  const stillOf = new Map();
  const stillAncestor = (hit) => {
    const path = [];
    let found = null;
    for (let n = hit; n && n !== document.body && n !== document.documentElement; n = n.parentElement) {
      if (stillOf.has(n)) {
        found = stillOf.get(n);
        break;
      }
      path.push(n);
      if (n === el || n.contains(el)) break;
      const style = getComputedStyle(n);
      if (
        (style.position === "fixed" || style.position === "sticky") &&
        style.visibility !== "hidden" &&
        Number(style.opacity) !== 0
      ) {
        found = n;
        break;
      }
    }
    for (const n of path) stillOf.set(n, found);
    return found;
  };
  const inContent = (n) =>
    n !== document.body && n !== document.documentElement && n !== el && (isDocument || el.contains(n));
  const stillBoxes = new Map();
  const grid = 7;
  for (let i = 0; i < grid && viewWidth > 0 && viewHeight > 0; i += 1) {
    for (let j = 0; j < grid; j += 1) {
      const hits = document.elementsFromPoint(
        view.left + (viewWidth * (i + 0.5)) / grid,
        view.top + (viewHeight * (j + 0.5)) / grid,
      );
      for (let k = 0; k < hits.length; k += 1) {
        const n = stillAncestor(hits[k]);
        if (!n) continue;
        let entry = stillBoxes.get(n);
        if (!entry) {
          entry = { node: n, covers: false };
          stillBoxes.set(n, entry);
        }
        if (!entry.covers) {
          entry.covers = hits
            .slice(k + 1)
            .some((h) => !h.contains(n) && !n.contains(h) && inContent(h) && !stillAncestor(h));
        }
        break;
      }
    }
  }
  const still = [];
  let hiddenNow = 0;
  for (const { node, covers } of stillBoxes.values()) {
    // With floating interface hidden, one that came late is hidden before the screenshot.
    if (covers && window.__tkvHideFloatingAt && window.__tkvHideFloatingAt(node)) {
      hiddenNow += 1;
      continue;
    }
    const r = node.getBoundingClientRect();
    const b = {
      left: Math.max(view.left, r.left),
      top: Math.max(view.top, r.top),
      right: Math.min(view.right, r.right),
      bottom: Math.min(view.bottom, r.bottom),
    };
    if (b.right <= b.left || b.bottom <= b.top) continue;
    still.push({ x: b.left, y: b.top, width: b.right - b.left, height: b.bottom - b.top, covers });
  }
  const position = measurements();
  // The element at the view's edge toward the capture's direction, kept so that the
  // next screen can say how far the layout moved it (a block that collapsed above,
  // history added at the top). `promote` makes the last one measured the reference.
  let anchorShift = null;
  if (anchoring) {
    const contentRow = (n) => {
      const r = n.getBoundingClientRect();
      return r.top - contentTop + position.scrollTop;
    };
    const kept = window.__tkvEdgeAnchor;
    if (kept && kept.node.isConnected && kept.node.getClientRects().length) {
      anchorShift = contentRow(kept.node) - kept.row;
    }
    window.__tkvEdgeAnchorNext = null;
    const y = anchoring.down ? view.bottom - 2 : view.top + 1;
    for (const share of [0.5, 0.25, 0.75]) {
      const hit = document
        .elementsFromPoint(view.left + viewWidth * share, y)
        .find((h) => inContent(h) && !stillAncestor(h));
      if (hit) {
        window.__tkvEdgeAnchorNext = { node: hit, row: contentRow(hit) };
        break;
      }
    }
  }
  return { clip, view: shown, contentTop, position, still, anchorShift, hiddenNow };
};
