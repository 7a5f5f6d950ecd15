(cropMode) => {
%s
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
