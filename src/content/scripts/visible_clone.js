// Visible-area clone: declarations that the rich-content script includes; its
// parameter `captureClip` is the clip record (null without a clip).
/* global captureClip */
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

// The page's reading order is the composed tree's: an open shadow root's content
// stands where its host stands, and a slot shows the light nodes assigned to it
// (else its own fallback content). A closed root shows nothing that a script can read.
function tkvIsShadowSlot(node) {
  return node.localName === "slot" && node.getRootNode() instanceof ShadowRoot;
}
// Whether a copy has shown what the page's own rendered text leaves out: the
// content of a shadow root or of a frame.
let tkvComposedBeyondLight = false;
function tkvComposedChildren(node) {
  if (node.shadowRoot) {
    tkvComposedBeyondLight = true;
    tkvObserveShadowRoot(node.shadowRoot);
    return node.shadowRoot.childNodes;
  }
  if (tkvIsShadowSlot(node)) {
    const assigned = node.assignedNodes();
    if (assigned.length) return assigned;
  }
  return node.childNodes;
}
// The element that the node shows inside: its slot, its parent, or its shadow root's host.
function tkvComposedParent(node) {
  if (node.assignedSlot) return node.assignedSlot;
  if (node.parentElement) return node.parentElement;
  const parent = node.parentNode;
  return parent instanceof ShadowRoot ? parent.host : null;
}
// A deep copy along the composed tree, each copied element remembering the page
// element it came from; a slot's copy is its content alone. With a `path`, every
// element also carries its path and page node as the visible-area copy names
// them, so that a copy taken whole on two screens joins as one.
function tkvComposedCopy(node, path = null, depth = 0) {
  if (depth > VISIBLE_CLONE_MAX_DEPTH) {
    throw new Error("The page is nested more than " + VISIBLE_CLONE_MAX_DEPTH + " elements deep.");
  }
  if (node.nodeType !== Node.ELEMENT_NODE || node.localName === "template") return node.cloneNode(true);
  if (node.localName === "iframe" || node.localName === "frame")
    return tkvFrameCopy(node, path, depth) || document.createDocumentFragment();
  const slot = tkvIsShadowSlot(node);
  const copy = slot ? document.createDocumentFragment() : node.cloneNode(false);
  const children = tkvComposedChildren(node);
  for (let i = 0; i < children.length; i++)
    copy.appendChild(tkvComposedCopy(children[i], path === null ? null : path + "." + i, depth + 1));
  if (slot) return copy;
  originals.set(copy, node);
  if (path !== null) {
    copy.removeAttribute("data-tkv-node-top"); // never the page's own
    copy.setAttribute("data-tkv-node-key", path);
    copy.setAttribute("data-tkv-node-id", visibleCloneNodeId(node));
  }
  return copy;
}
// Changes inside a shadow root reach no observer of the document: each root that
// a copy walks is observed as well, so that what was decided about its lists is
// forgotten when it changes.
function tkvObserveShadowRoot(root) {
  if (!tkvFlow || tkvFlow.observedRoots.has(root)) return;
  tkvFlow.observedRoots.add(root);
  tkvFlow.observer.observe(root, { subtree: true, childList: true, attributes: true, characterData: true });
}

// A list that shows only the rows near the view gives one path to different rows
// on different screens, and one row different paths. Each copied node therefore
// also names the page node it came from (a token of this page load and a number),
// so that the merge joins a node only with itself and places new ones in page order.
// A list that reuses one element for another row changes what the element holds:
// a node whose text became another passage is a new node from then on, and gets
// a new number (see tkvNodeReplaced).
function tkvNodeNumber(globalName, node) {
  const found = window[globalName];
  if (!found || !(found.ids instanceof WeakMap) || !(found.held instanceof WeakMap)) {
    window[globalName] = {
      ids: new WeakMap(),
      held: new WeakMap(),
      next: 1,
      token: Date.now().toString(36) + Math.floor(Math.random() * 1679616).toString(36),
    };
  }
  const registry = window[globalName];
  if (!registry.verdicts || registry.evaluation !== tkvEvaluation) {
    registry.verdicts = new Map();
    registry.numbered = new Set();
    registry.evaluation = tkvEvaluation;
  }
  if (registry.numbered.has(node)) return registry.token + ":" + registry.ids.get(node);
  registry.numbered.add(node);
  // A node numbered since the page last changed holds what it held then.
  if (!(registry.heldAt instanceof WeakMap)) registry.heldAt = new WeakMap();
  if (tkvFlow && tkvFlow.quiet && registry.ids.has(node) && registry.heldAt.get(node) === tkvFlow.epoch)
    return registry.token + ":" + registry.ids.get(node);
  if (tkvFlow) registry.heldAt.set(node, tkvFlow.epoch);
  if (tkvNodeReplaced(registry, node) || !registry.ids.has(node)) {
    registry.ids.set(node, registry.next);
    registry.next += 1;
  }
  // What the node holds is remembered only where it is numbered, so that it is
  // judged against what it held when it was last named, however often an
  // ancestor looked at it in between.
  if (node.nodeType === Node.TEXT_NODE) {
    const before = registry.held.get(node);
    if (before === undefined || node.data.length >= before.length || !before.startsWith(node.data))
      registry.held.set(node, node.data);
  } else {
    registry.held.set(node, new Set(node.childNodes));
  }
  return registry.token + ":" + registry.ids.get(node);
}
// One object per evaluation of the script, so that a node is judged once per screen.
const tkvEvaluation = {};

// Whether `element` holds a text node with more than white space, found early.
function tkvBearsText(element) {
  const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) if (/\S/.test(node.data)) return true;
  return false;
}

// Whether `node` now holds another passage than when `registry` last numbered
// it: a text node whose data is neither the old data nor a continuation of it (a
// message that streams keeps its node), or an element that holds text and none
// of whose text-bearing children is one it held then and still the same. A
// screen asks once per node.
function tkvNodeReplaced(registry, node) {
  const verdicts = registry.verdicts;
  if (verdicts.has(node)) return verdicts.get(node);
  let replaced = false;
  const before = registry.held.get(node);
  if (node.nodeType === Node.TEXT_NODE) {
    const data = node.data || "";
    if (before !== undefined) replaced = !(data.startsWith(before) || before.startsWith(data));
  } else if (node.nodeType === Node.ELEMENT_NODE) {
    if (before !== undefined) {
      let bearing = false;
      let kept = false;
      for (const child of node.childNodes) {
        const text = child.nodeType === Node.TEXT_NODE;
        if (text ? !/\S/.test(child.data) : child.nodeType !== Node.ELEMENT_NODE || !tkvBearsText(child)) continue;
        bearing = true;
        if (before.has(child) && !tkvNodeReplaced(registry, child)) {
          kept = true;
          break;
        }
      }
      replaced = bearing && !kept;
    }
  }
  verdicts.set(node, replaced);
  return replaced;
}

// A long page lays out most of its passages as block siblings in normal flow:
// their boxes follow one another down the page in page order. For such a list the
// screen's passages are found by a binary search over the siblings, so that a
// screen reads a few dozen boxes however long the page grows, and the siblings
// above and below it are known to lie outside without reading theirs. Whether a
// list is such a list is decided once, by reading every sibling's box and style,
// and holds until the page changes: any change of the page's nodes, attributes or
// text (seen by a MutationObserver kept in the page between screens), a font that
// loads or a resized window forgets every decision. A picture that loads keeps
// the order of the boxes, but may make a sibling of fixed height overflow: that
// sibling's list is looked at again. A list whose decision was made on a screen
// after which the page changed is decided again only once the page is quiet, so
// that a page that changes at every screen pays what it paid before.
const VISIBLE_CLONE_FLOW_MIN_CHILDREN = 64;
// Sibling boxes may overlap by rounding only.
const VISIBLE_CLONE_FLOW_SLACK_PX = 0.5;
const tkvFlow = (() => {
  if (!bounds || typeof MutationObserver !== "function") return null;
  let state = window.__tkvFlow;
  if (!state || !(state.lists instanceof WeakMap) || !(state.observer instanceof MutationObserver)) {
    // The observer's callback takes the records that a microtask delivers; those
    // still queued are taken below.
    state = { lists: new WeakMap(), epoch: 0, changed: true, loaded: [], observedRoots: new WeakSet() };
    state.observer = new MutationObserver(() => (state.changed = true));
    state.observer.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
    document.addEventListener("load", (event) => state.loaded.push(event.target), true);
    window.addEventListener("resize", () => (state.changed = true), true);
    if (document.fonts && document.fonts.addEventListener)
      document.fonts.addEventListener("loadingdone", () => (state.changed = true));
    window.__tkvFlow = state;
  }
  if (!(state.observedRoots instanceof WeakSet)) state.observedRoots = new WeakSet();
  const mutated = state.observer.takeRecords().length > 0;
  state.quiet = !mutated && !state.changed;
  if (!state.quiet) state.epoch += 1;
  state.changed = false;
  const loaded = state.loaded;
  state.loaded = [];
  if (state.quiet) {
    for (const target of loaded) {
      for (let node = target; node && tkvComposedParent(node); node = tkvComposedParent(node)) {
        const list = state.lists.get(tkvComposedParent(node));
        if (list && list.epoch === state.epoch && visibleCloneOverflows(node, true, false))
          state.lists.delete(tkvComposedParent(node));
      }
    }
  }
  return state;
})();

// Whether `parent` (of computed style `style`) lays out its children as block
// boxes in normal flow, one below the other in page order: then the element
// children's indices in `children`, else null.
function visibleCloneFlowList(parent, style, children) {
  if (!tkvFlow || children.length < VISIBLE_CLONE_FLOW_MIN_CHILDREN) return null;
  const known = tkvFlow.lists.get(parent);
  if (known && known.epoch === tkvFlow.epoch) return known.elements;
  if (!tkvFlow.quiet) return null;
  let elements = null;
  const flowing = ["block", "flow-root", "list-item", "table-row-group"].includes(style.display);
  if (flowing && style.columnCount === "auto" && style.columnWidth === "auto")
    elements = visibleCloneFlowOrder(children);
  tkvFlow.lists.set(parent, { epoch: tkvFlow.epoch, elements: elements });
  return elements;
}

const VISIBLE_CLONE_FLOW_DISPLAYS = new Set([
  "block",
  "flow-root",
  "list-item",
  "table",
  "flex",
  "grid",
  "table-row",
  "none",
]);
function visibleCloneFlowOrder(children) {
  const elements = [];
  let bottom = -Infinity;
  for (let i = 0; i < children.length; i++) {
    const child = children[i];
    if (child.nodeType === Node.COMMENT_NODE || visibleCloneIsBlank(child)) continue;
    if (child.nodeType !== Node.ELEMENT_NODE) return null;
    const style = getComputedStyle(child);
    if (!VISIBLE_CLONE_FLOW_DISPLAYS.has(style.display)) return null;
    if (style.display !== "none") {
      if (style.position !== "static" && style.position !== "relative") return null;
      if (style.float !== "none" || style.transform !== "none") return null;
      if (style.translate !== "none" || style.rotate !== "none" || style.scale !== "none") return null;
      const rect = child.getBoundingClientRect();
      // A box of no size at all shows no place in the flow.
      if (!(rect.width > 0 || rect.height > 0)) return null;
      if (rect.top < bottom - VISIBLE_CLONE_FLOW_SLACK_PX || rect.bottom < rect.top) return null;
      if (visibleCloneOverflows(child, true, false)) return null;
      bottom = rect.bottom;
    }
    elements.push(i);
  }
  return elements;
}

// The ranges of `children` (indices, both ends included) whose elements lie
// wholly above or below the clip, found by binary search over `elements`, the
// element children of a flow list. The sibling next to the screen's first and
// last is always looked at, and so is any sibling that the screen's hit test found.
function visibleCloneFlowSkips(children, elements) {
  const boxAt = (k) => {
    for (; k < elements.length; k++) {
      const rect = children[elements[k]].getBoundingClientRect();
      if (rect.width > 0 || rect.height > 0) return rect;
    }
    return null;
  };
  // The first element whose box (or the next box) reaches below the clip's top.
  const search = (test) => {
    let lo = 0;
    let hi = elements.length;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      const rect = boxAt(mid);
      if (rect && !test(rect)) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  };
  let first = search((rect) => rect.bottom > bounds.top) - 1;
  let last = search((rect) => rect.top >= bounds.bottom);
  const parent = children[elements[0]].parentNode;
  const shown = visibleCloneShown();
  if (first > 0 || last < elements.length - 1) {
    const position = new Map();
    for (const hit of shown) {
      if (hit.parentNode !== parent && tkvComposedParent(hit) !== parent) continue;
      if (!position.size) elements.forEach((index, k) => position.set(children[index], k));
      const k = position.get(hit);
      if (k === undefined) continue;
      first = Math.min(first, k - 1);
      last = Math.max(last, k + 1);
    }
  }
  const skips = [];
  if (first > 0) skips.push({ from: elements[0], to: elements[first - 1] });
  if (last < elements.length - 1) skips.push({ from: elements[last + 1], to: elements[elements.length - 1] });
  return skips;
}

function visibleCloneNodeId(node) {
  return tkvNodeNumber("__tkvNodeIds", node);
}

// Where the top of a box lies in the content that the capture scrolls, so that
// a node that nothing on its screen anchors can be placed among the nodes of
// other screens by where it shows.
const tkvScrollOffsetY = (() => {
  const scroller = window.__tkvScrollElement;
  let offset = window.scrollY || 0;
  if (scroller && scroller !== document.scrollingElement && scroller !== document.documentElement)
    offset += scroller.scrollTop || 0;
  return offset;
})();
function visibleCloneMarkTop(copy, rect) {
  if (rect && rect.height > 0) copy.setAttribute("data-tkv-node-top", String(Math.round(rect.top + tkvScrollOffsetY)));
  else copy.removeAttribute("data-tkv-node-top"); // never the page's own
}

// Content that shows in the clip although an ancestor's own box lies outside it:
// a fixed pane under a short body (an app shell), or rows placed by position or
// transform outside their parent. Such ancestors are found from what the screen
// shows (the capture's scroll container, and the elements under a few points of
// the clip), and are never pruned for their own box. Hit testing costs about a
// millisecond a point on a long page, so it is done once a screen, and only when
// an element that holds elements is about to be pruned.
let visibleCloneShownCache = null;
function visibleCloneShown() {
  if (visibleCloneShownCache) return visibleCloneShownCache;
  const shown = new Set();
  const mark = (element) => {
    for (let n = element; n && !shown.has(n); n = tkvComposedParent(n)) shown.add(n);
  };
  const scroller = window.__tkvScrollElement;
  if (scroller && scroller.isConnected && intersects(scroller.getBoundingClientRect())) mark(scroller);
  const left = Math.max(0, bounds.left);
  const right = Math.min(window.innerWidth, bounds.right);
  const top = Math.max(0, bounds.top);
  const bottom = Math.min(window.innerHeight, bounds.bottom);
  for (const fy of VISIBLE_CLONE_PROBES) {
    for (const fx of VISIBLE_CLONE_PROBES) {
      tkvElementsAt(document, left + (right - left) * fx, top + (bottom - top) * fy, mark);
    }
  }
  visibleCloneShownCache = shown;
  return shown;
}
// The elements under a point, also those inside the open shadow roots of the
// hosts found there (the document names only the outermost host).
function tkvElementsAt(scope, x, y, mark, visited = new Set([scope])) {
  for (const hit of scope.elementsFromPoint(x, y)) {
    mark(hit);
    if (hit.shadowRoot && !visited.has(hit.shadowRoot)) {
      visited.add(hit.shadowRoot);
      tkvElementsAt(hit.shadowRoot, x, y, mark, visited);
    }
  }
}
// Where the clip is probed, as shares of its width and of its height.
const VISIBLE_CLONE_PROBES = [1 / 6, 1 / 2, 5 / 6];

// Inside a box that scrolls sideways (a wide table in an overflow-x: auto
// wrapper, a long code line) everything the box holds is the page's content,
// also what lies beyond the window's edge: there only the vertical extent counts.
let visibleCloneSideways = 0;

function intersects(rect) {
  if (!bounds) return true;
  return (
    rect.width > 0 &&
    rect.height > 0 &&
    rect.bottom > bounds.top &&
    rect.top < bounds.bottom &&
    (visibleCloneSideways > 0 || (rect.right > bounds.left && rect.left < bounds.right))
  );
}

// Walks the elements under `root` without recursion and throws when they nest
// deeper than the limit.
function checkNestingDepth(root) {
  // A tree that passed and has not changed since passes again.
  if (tkvFlow) {
    if (!(tkvFlow.checked instanceof WeakMap)) tkvFlow.checked = new WeakMap();
    if (tkvFlow.quiet && tkvFlow.checked.get(root) === tkvFlow.epoch) return;
  }
  checkNestingDepthOnce(root);
  if (tkvFlow) tkvFlow.checked.set(root, tkvFlow.epoch);
}
function checkNestingDepthOnce(root) {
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
  visibleCloneMarkTop(span, box);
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
  if (visibleCloneOverflows(element, above, left)) return false;
  // Text alone cannot leave its element's box but by overflowing, which is measured
  // above; what a shadow root shows can, as elements can.
  if (!element.firstElementChild && !element.shadowRoot) return true;
  return !visibleCloneShown().has(element);
}

function visibleCloneIsCell(node) {
  return node.nodeType === Node.ELEMENT_NODE && (node.localName === "td" || node.localName === "th");
}

// Only these characters collapse; a no-break space shows as a character.
function visibleCloneIsBlank(node) {
  return node.nodeType === Node.TEXT_NODE && !/[^ \t\n\r\f]/.test(node.data);
}

// Elements that the page places itself (by position or transform), whose order
// in the page says nothing of where they show: a list that reuses its row
// elements moves them around by transform.
const visibleClonePlaced = new WeakSet();
function visibleClonePlacedStyle(style) {
  return style.position === "absolute" || style.position === "fixed" || (style.transform && style.transform !== "none");
}

// Siblings that are all placed by the page read from top to bottom, then left to
// right; any other node keeps its place behind the sibling before it.
function visibleCloneReadingOrder(kids) {
  let placed = 0;
  for (const kid of kids) {
    if (visibleClonePlaced.has(kid)) placed++;
    else if (!collapsedWhitespace.has(kid) && !(kid.hasAttribute("data-tkv-text-start") && !/\S/.test(kid.textContent)))
      return kids;
  }
  if (placed < 2) return kids;
  const position = (kid) => {
    const page = originals.get(kid);
    const rect = page ? page.getBoundingClientRect() : null;
    return rect ? [rect.top, rect.left] : null;
  };
  let last = [-Infinity, -Infinity];
  const keyed = kids.map((kid, index) => {
    const at = visibleClonePlaced.has(kid) ? position(kid) : null;
    if (at) last = at;
    return { kid, index, at: at || last };
  });
  keyed.sort((a, b) => a.at[0] - b.at[0] || a.at[1] - b.at[1] || a.index - b.index);
  return keyed.map((entry) => entry.kid);
}

// A frame's document is the page's content where the frame stands. One of this
// origin is copied whole, as a block of its own content (the frame element itself
// never reaches a block), on each screen that shows the frame, and the screens
// join it as one. One that cannot be read is named, by its address.
const VISIBLE_CLONE_FRAME_ADDRESS_MAX = 300;
const VISIBLE_CLONE_FRAME_MIN_PX = 20;
const tkvUnreadFrames = [];
// Frames that scroll by themselves: their text is copied whole, the screenshots
// show what their boxes show.
const tkvPartlyShownFrames = [];
function tkvFrameAddress(node) {
  return String(node.src || node.getAttribute("src") || "").slice(0, VISIBLE_CLONE_FRAME_ADDRESS_MAX);
}
// A frame of another origin whose content the browser handed over as markup (see
// the program's frame copy): read into an inert document, which no script runs in,
// once for each markup, so that its nodes keep their numbers from screen to screen.
function tkvOtherOriginDocument(node) {
  const markup = node.__tkvOtherOriginCopy;
  if (typeof markup !== "string") return null;
  const held = node.__tkvOtherOriginParsed;
  if (held && held.markup === markup) return held.document;
  const parsed = new DOMParser().parseFromString("<!doctype html><body>" + markup, "text/html");
  node.__tkvOtherOriginParsed = { markup, document: parsed };
  return parsed;
}
function visibleCloneFrame(node, path) {
  return tkvFrameCopy(node, path, 0);
}
function tkvFrameCopy(node, path, depth) {
  let frameDocument = null;
  try {
    frameDocument = node.contentDocument;
  } catch (error) {
    frameDocument = null;
  }
  if (!frameDocument) frameDocument = tkvOtherOriginDocument(node);
  if (!frameDocument) {
    // A frame too small to show text (a tracking pixel) loses nothing.
    const box = node.getBoundingClientRect();
    const address = tkvFrameAddress(node);
    const shows = box.width >= VISIBLE_CLONE_FRAME_MIN_PX && box.height >= VISIBLE_CLONE_FRAME_MIN_PX;
    if (shows && address && !tkvUnreadFrames.includes(address)) tkvUnreadFrames.push(address);
    return null;
  }
  if (!frameDocument.body) return null;
  tkvComposedBeyondLight = true;
  // A frame whose document is the capture's scroll container is scrolled and shot whole.
  const frameScroller = frameDocument.defaultView ? frameDocument.scrollingElement : null;
  const shotWhole = frameScroller && frameScroller === window.__tkvScrollElement;
  if (frameScroller && !shotWhole && frameScroller.scrollHeight > frameScroller.clientHeight + 1) {
    const address = tkvFrameAddress(node);
    if (address && !tkvPartlyShownFrames.includes(address)) tkvPartlyShownFrames.push(address);
  }
  const copy = document.createElement("div");
  const children = frameDocument.body.childNodes;
  for (let i = 0; i < children.length; i++)
    copy.appendChild(tkvComposedCopy(children[i], path === null ? null : path + "." + i, depth + 1));
  if (!/\S/.test(copy.textContent)) return null;
  if (path !== null) {
    copy.setAttribute("data-tkv-node-key", path);
    copy.setAttribute("data-tkv-node-id", visibleCloneNodeId(node));
    if (bounds) visibleCloneMarkTop(copy, node.getBoundingClientRect());
  }
  originals.set(copy, node);
  return copy;
}

// Text that the page folds away has no layout box: the content of a closed
// details element or of a hidden="until-found" section, and a hidden tab panel.
// No clip edge can cut it, so it is taken whole, on each screen that shows the
// element around it, and the screens join it as one.
function visibleCloneFolded(node, style) {
  if (style.display === "none") return node.getAttribute("role") === "tabpanel";
  if (style.visibility === "hidden") return false;
  if (style.contentVisibility === "hidden" || (node.localName === "details" && !node.open)) return true;
  // An element of no box of its own (display: contents) is not folded for that.
  return style.display !== "contents" && typeof node.checkVisibility === "function" && !node.checkVisibility();
}
// An element folded to no height (or without a box) shows on the screen that
// shows its place, the bottom of the sibling before it when it has no box.
function visibleCloneFoldedCopy(node, path) {
  const rect = node.getBoundingClientRect();
  let at = rect.height > 0 || rect.width > 0 ? rect.top : null;
  for (let before = node.previousElementSibling; at === null && before; before = before.previousElementSibling) {
    const box = before.getBoundingClientRect();
    if (box.width > 0 || box.height > 0) at = box.bottom;
  }
  if (at === null) {
    const parent = tkvComposedParent(node);
    if (parent) at = parent.getBoundingClientRect().top;
  }
  if (bounds && rect.height <= 0 && at !== null && (at < bounds.top || at >= bounds.bottom)) return null;
  const copy = tkvComposedCopy(node, path);
  copy.removeAttribute("hidden");
  if (at !== null) copy.setAttribute("data-tkv-node-top", String(Math.round(at + tkvScrollOffsetY)));
  return copy;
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

// MathML that the page hides beside the picture that shows it is that formula:
// copied whole while the picture shows on this screen, and marked, so the math
// capture puts the formula in the picture's place.
function visibleCloneHiddenFormula(node, path) {
  const math = node.localName === "math" ? node : node.querySelector("math");
  // Only an element that holds the formula alone: a hidden panel stays hidden.
  if (!math || (math.textContent || "").trim() !== (node.textContent || "").trim()) return null;
  const picture = [node.nextElementSibling, node.previousElementSibling].find((el) => el && el.localName === "img");
  if (!picture || visibleCloneOutside(picture)) return null;
  const pictureStyle = getComputedStyle(picture);
  if (pictureStyle.display === "none" || pictureStyle.visibility === "hidden") return null;
  const copy = node.cloneNode(true);
  copy.setAttribute("data-tkv-math-hidden", "1");
  visibleCloneMarkTop(copy, picture.getBoundingClientRect());
  copy.setAttribute("data-tkv-node-key", path);
  copy.setAttribute("data-tkv-node-id", visibleCloneNodeId(node));
  originals.set(copy, node);
  return copy;
}

// Copies an element that does not lie wholly outside the clip.
function visibleCloneElement(node, path, depth) {
  // A form keeps its text: some sites wrap the whole page in one.
  if (node.matches("script, style, noscript, button, textarea, input, select")) return null;
  const style = getComputedStyle(node);
  if (visibleCloneFolded(node, style)) return visibleCloneFoldedCopy(node, path);
  if (style.display === "none" || style.visibility === "hidden") return visibleCloneHiddenFormula(node, path);
  if (node.localName === "iframe" || node.localName === "frame") return visibleCloneFrame(node, path);
  let copy;
  if (
    node.matches(
      "[data-math-source], [data-tkv-math], .katex-display, .katex, mjx-container, .MathJax, math, img, svg, br, hr",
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
    const children = tkvComposedChildren(node);
    const outside = new Array(children.length);
    const outsideAt = (i) => {
      if (i < 0 || i >= children.length || children[i].nodeType !== Node.ELEMENT_NODE) return false;
      if (outside[i] === undefined) outside[i] = visibleCloneOutside(children[i]);
      return outside[i];
    };
    const showsNothing = (j) => children[j].nodeType === Node.COMMENT_NODE || visibleCloneIsBlank(children[j]);
    const flowList = visibleCloneFlowList(node, style, children);
    const skips = flowList && flowList.length ? visibleCloneFlowSkips(children, flowList) : [];
    for (const skip of skips) outside[skip.from] = outside[skip.to] = true;
    let skipping = 0;
    const sideways =
      (style.overflowX === "auto" || style.overflowX === "scroll") && node.scrollWidth > node.clientWidth + 1;
    if (sideways) visibleCloneSideways++;
    const kids = [];
    let before = -1; // the last child so far that is neither a comment nor white space
    let after = 0; // the first such child after the current run of them
    let kept = 0;
    try {
      for (let i = 0; i < children.length; i++) {
        if (skipping < skips.length && i === skips[skipping].from) {
          // Siblings wholly above or below the clip, and the blank text between them.
          i = skips[skipping++].to;
          before = i;
          continue;
        }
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
        // A slot stands for what it shows: its copies take its place.
        const copies = childCopy && tkvIsShadowSlot(child) ? Array.from(childCopy.childNodes) : [childCopy];
        if (childCopy) {
          for (const piece of copies) {
            kids.push(piece);
            if (!collapsedWhitespace.has(piece)) kept++;
          }
        } else if (row && visibleCloneIsCell(child) && getComputedStyle(child).display !== "none") {
          // An empty cell of a kept row keeps the later values in their columns.
          const cell = child.cloneNode(false);
          cell.setAttribute("data-tkv-node-key", childPath);
          cell.setAttribute("data-tkv-node-id", visibleCloneNodeId(child));
          originals.set(cell, child);
          kids.push(cell);
        }
      }
    } finally {
      if (sideways) visibleCloneSideways--;
    }
    if (!kept) return null;
    for (const kid of visibleCloneReadingOrder(kids)) copy.appendChild(kid);
  }
  visibleCloneMarkTop(copy, node.getBoundingClientRect());
  if (visibleClonePlacedStyle(style)) visibleClonePlaced.add(copy);
  copy.setAttribute("data-tkv-node-key", path);
  copy.setAttribute("data-tkv-node-id", visibleCloneNodeId(node));
  originals.set(copy, node);
  return copy;
}
