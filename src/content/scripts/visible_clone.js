// Visible-area clone: declarations spliced into the rich-content page function,
// which has the clip record in scope as `captureClip` (null without a clip).
// Every copied node carries its DOM path in data-tkv-node-key; a text node that
// crosses the clip's top or bottom edge is cut at whole lines and records the
// kept UTF-16 range, so that the screens can later be joined without overlap.
const originals = new WeakMap();
const bounds = captureClip
  ? {
      left: Number(captureClip.x) || 0,
      top: Number(captureClip.y) || 0,
      right: (Number(captureClip.x) || 0) + (Number(captureClip.width) || 0),
      bottom: (Number(captureClip.y) || 0) + (Number(captureClip.height) || 0),
    }
  : null;
// The capture scrolls only vertically, so what the document lays out beyond the
// viewport's left or right edge (a wide table, say) appears on no screen: a clip
// that reaches a side of the viewport takes in the document's whole width on that
// side. Content clipped away by the page itself (an off-canvas menu under
// overflow: hidden) adds nothing to that width and stays out.
if (bounds) {
  const scroller = document.scrollingElement || document.documentElement;
  const viewportRight = scroller.clientWidth || window.innerWidth;
  if (bounds.left <= 0) bounds.left = Math.min(bounds.left, -window.scrollX);
  if (bounds.right >= viewportRight) bounds.right = Math.max(bounds.right, scroller.scrollWidth - window.scrollX);
}
// Deeper pages end in an error that the caller reports, before the browser's own
// copying, style or layout code is asked to follow them (it crashes the tab).
const VISIBLE_CLONE_MAX_DEPTH = 1000;
// Whitespace whose line wrapped at it has no box; it is kept so that two words
// stay apart, but on its own it does not make its parent visible.
const collapsedWhitespace = new WeakSet();

// A list that shows only the rows near the view gives one path to different rows
// on different screens, and one row different paths. Each copied node therefore
// also names the page node it came from (a token of this page load and a number),
// so that the merge joins a node only with itself and places new ones in page order.
function visibleCloneNodeId(node) {
  if (!window.__tkvNodeIds) {
    window.__tkvNodeIds = {
      ids: new WeakMap(),
      next: 1,
      token: Date.now().toString(36) + Math.floor(Math.random() * 1679616).toString(36),
    };
  }
  const registry = window.__tkvNodeIds;
  if (!registry.ids.has(node)) {
    registry.ids.set(node, registry.next);
    registry.next += 1;
  }
  return registry.token + ":" + registry.ids.get(node);
}

function intersects(rect) {
  if (!bounds) return true;
  return (
    rect.width > 0 &&
    rect.height > 0 &&
    rect.bottom > bounds.top &&
    rect.top < bounds.bottom &&
    rect.right > bounds.left &&
    rect.left < bounds.right
  );
}

// Walks the elements under `root` without recursion and throws when they nest
// deeper than the limit.
function checkNestingDepth(root) {
  let current = root;
  let depth = 0;
  while (current) {
    if (depth > VISIBLE_CLONE_MAX_DEPTH) {
      throw new Error("The page is nested more than " + VISIBLE_CLONE_MAX_DEPTH + " elements deep.");
    }
    if (current.firstElementChild) {
      current = current.firstElementChild;
      depth += 1;
      continue;
    }
    while (current !== root && !current.nextElementSibling) {
      current = current.parentElement;
      depth -= 1;
    }
    if (current === root) return;
    current = current.nextElementSibling;
  }
}

function visibleCloneCharBox(textNode, index) {
  // A character without a box (collapsed whitespace) takes the position of the
  // next character that has one, else of the previous one.
  const length = textNode.data.length;
  const range = document.createRange();
  for (let i = index; i < length; i++) {
    range.setStart(textNode, i);
    range.setEnd(textNode, i + 1);
    if (range.getClientRects().length > 0) return range.getBoundingClientRect();
  }
  for (let i = index - 1; i >= 0; i--) {
    range.setStart(textNode, i);
    range.setEnd(textNode, i + 1);
    if (range.getClientRects().length > 0) return range.getBoundingClientRect();
  }
  return null;
}

function visibleCloneText(textNode, path) {
  const text = textNode.data || "";
  if (!text.length) return null;
  const range = document.createRange();
  range.selectNodeContents(textNode);
  const box = range.getBoundingClientRect();
  if (!/\S/.test(text) && (box.width <= 0 || box.height <= 0)) {
    const span = document.createElement("span");
    span.setAttribute("data-tkv-node-key", path);
    span.setAttribute("data-tkv-node-id", visibleCloneNodeId(textNode));
    span.setAttribute("data-tkv-text-start", "0");
    span.setAttribute("data-tkv-text-end", String(text.length));
    span.textContent = text;
    collapsedWhitespace.add(span);
    return span;
  }
  if (!intersects(box)) return null;
  let start = 0;
  let end = text.length;
  if (bounds && box.top < bounds.top) {
    let lo = 0;
    let hi = text.length;
    while (lo < hi) {
      const mid = Math.floor((lo + hi) / 2);
      const charBox = visibleCloneCharBox(textNode, mid);
      if (charBox && charBox.bottom <= bounds.top) lo = mid + 1;
      else hi = mid;
    }
    start = lo;
  }
  if (bounds && box.bottom > bounds.bottom) {
    let lo = start;
    let hi = text.length;
    while (lo < hi) {
      const mid = Math.floor((lo + hi) / 2);
      const charBox = visibleCloneCharBox(textNode, mid);
      if (charBox && charBox.top < bounds.bottom) lo = mid + 1;
      else hi = mid;
    }
    end = lo;
  }
  if (start >= end) return null;
  const span = document.createElement("span");
  span.setAttribute("data-tkv-node-key", path);
  span.setAttribute("data-tkv-node-id", visibleCloneNodeId(textNode));
  span.setAttribute("data-tkv-text-start", String(start));
  span.setAttribute("data-tkv-text-end", String(end));
  span.textContent = text.slice(start, end);
  return span;
}

// Whether content overflows the element's own box downward (`down`) or to the
// right (`right`), so that it may show although the box left the clip (html,
// body { height: 100% } is the common case). Layout sizes are read first: the
// style is asked for only when they overflow.
function visibleCloneOverflows(element, down, right) {
  const tall = down && element.scrollHeight > element.clientHeight + 1;
  const wide = right && element.scrollWidth > element.clientWidth + 1;
  if (!tall && !wide) return false;
  if (element === document.body || element === document.documentElement) return true;
  const style = getComputedStyle(element);
  return (tall && style.overflowY === "visible") || (wide && style.overflowX === "visible");
}

// An element whose box lies wholly outside the clip and holds nothing that
// overflows it into the clip shows nothing of itself or its subtree. Decided from
// layout alone, before any style is read, so that the parts of a long page far
// from the screen cost one box reading each. Overflow runs down and to the right,
// so only a box above or to the left of the clip can reach into it that way.
function visibleCloneOutside(element) {
  if (!bounds) return false;
  const rect = element.getBoundingClientRect();
  if (!(rect.width > 0 && rect.height > 0) || intersects(rect)) return false;
  const above = rect.bottom <= bounds.top;
  const left = rect.right <= bounds.left;
  return !visibleCloneOverflows(element, above, left);
}

function visibleCloneIsCell(node) {
  return node.nodeType === Node.ELEMENT_NODE && (node.localName === "td" || node.localName === "th");
}

// Only these characters collapse; a no-break space shows as a character.
function visibleCloneIsBlank(node) {
  return node.nodeType === Node.TEXT_NODE && !/[^ \t\n\r\f]/.test(node.data);
}

function visibleClone(node, path = "0", depth = 0) {
  if (depth > VISIBLE_CLONE_MAX_DEPTH) {
    throw new Error("The page is nested more than " + VISIBLE_CLONE_MAX_DEPTH + " elements deep.");
  }
  if (node.nodeType === Node.TEXT_NODE) return visibleCloneText(node, path);
  if (node.nodeType !== Node.ELEMENT_NODE) return null;
  if (visibleCloneOutside(node)) return null;
  return visibleCloneElement(node, path, depth);
}

// Copies an element that does not lie wholly outside the clip.
function visibleCloneElement(node, path, depth) {
  // A form keeps its text: some sites wrap the whole page in one.
  if (node.matches("script, style, noscript, button, textarea, input, select")) return null;
  const style = getComputedStyle(node);
  if (style.display === "none" || style.visibility === "hidden") return null;
  let copy;
  if (
    node.matches(
      "[data-math-source], [data-tkv-math], .katex-display, .katex, mjx-container, .MathJax, math, img, svg, br, hr"
    )
  ) {
    copy = node.cloneNode(true);
  } else {
    copy = node.cloneNode(false);
    const row = node.localName === "tr";
    // White space between two siblings that both lie outside the clip (comments
    // and other white space aside) shows nothing and separates nothing on this
    // screen; the screens that show either sibling keep it. Where white space is
    // preserved it may hold whole lines, and it is measured as any text.
    const collapsing = style.whiteSpaceCollapse
      ? style.whiteSpaceCollapse === "collapse"
      : style.whiteSpace === "normal" || style.whiteSpace === "nowrap";
    const children = node.childNodes;
    const outside = new Array(children.length);
    const outsideAt = (i) => {
      if (i < 0 || i >= children.length || children[i].nodeType !== Node.ELEMENT_NODE) return false;
      if (outside[i] === undefined) outside[i] = visibleCloneOutside(children[i]);
      return outside[i];
    };
    const showsNothing = (j) => children[j].nodeType === Node.COMMENT_NODE || visibleCloneIsBlank(children[j]);
    let before = -1; // the last child so far that is neither a comment nor white space
    let after = 0; // the first such child after the current run of them
    let kept = 0;
    for (let i = 0; i < children.length; i++) {
      const child = children[i];
      const childPath = path + "." + i;
      let childCopy = null;
      if (child.nodeType === Node.ELEMENT_NODE) {
        if (depth + 1 > VISIBLE_CLONE_MAX_DEPTH) {
          throw new Error("The page is nested more than " + VISIBLE_CLONE_MAX_DEPTH + " elements deep.");
        }
        if (!outsideAt(i)) childCopy = visibleCloneElement(child, childPath, depth + 1);
      } else if (collapsing && visibleCloneIsBlank(child)) {
        if (after <= i) {
          after = i + 1;
          while (after < children.length && showsNothing(after)) after++;
        }
        if (!(outsideAt(before) && outsideAt(after))) childCopy = visibleClone(child, childPath, depth + 1);
      } else {
        childCopy = visibleClone(child, childPath, depth + 1);
      }
      if (!showsNothing(i)) before = i;
      if (childCopy) {
        copy.appendChild(childCopy);
        if (!collapsedWhitespace.has(childCopy)) kept++;
      } else if (row && visibleCloneIsCell(child) && getComputedStyle(child).display !== "none") {
        // An empty cell of a kept row keeps the later values in their columns.
        const cell = child.cloneNode(false);
        cell.setAttribute("data-tkv-node-key", childPath);
        cell.setAttribute("data-tkv-node-id", visibleCloneNodeId(child));
        originals.set(cell, child);
        copy.appendChild(cell);
      }
    }
    if (!kept) return null;
  }
  copy.setAttribute("data-tkv-node-key", path);
  copy.setAttribute("data-tkv-node-id", visibleCloneNodeId(node));
  originals.set(copy, node);
  return copy;
}
