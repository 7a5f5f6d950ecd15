// Rich content of the page: one block per chat message, or one block for the
// whole document, each with cleaned HTML (formulas as math markers, meaningful
// images as image markers), its images, formula counts and a text fallback.
// Its argument is the capture clip, or null for the whole page.
(captureClip = null) => {
  include("../../model/scripts/page_helpers.js");
  include("../../math/scripts/math_capture.js");
  include("visible_clone.js");

  function isMeaningfulContentImage(image) {
    const rect = image.getBoundingClientRect();
    const width = rect.width > 0 ? rect.width : image.naturalWidth || 0;
    const height = rect.height > 0 ? rect.height : image.naturalHeight || 0;
    const label = (
      (image.getAttribute("alt") || "") +
      " " +
      (image.getAttribute("aria-label") || "") +
      " " +
      (typeof image.className === "string" ? image.className : image.getAttribute("class") || "")
    ).toLowerCase();
    if (/avatar|profile|icon|logo|emoji/.test(label)) return false;
    return width >= 80 && height >= 60;
  }

  function imageSource(image) {
    const src = image.getAttribute("src") || "";
    return {
      src: src,
      resolved_src: image.currentSrc || image.src || src || "",
      alt: image.getAttribute("alt") || "",
      title: image.getAttribute("title") || "",
      natural_width: image.naturalWidth || 0,
      natural_height: image.naturalHeight || 0,
    };
  }

  function findMessageContainer(node) {
    const selectors = [
      "[data-chatgpt-search-unit-key]",
      "[data-content-search-unit-key]",
      "article",
      "[data-testid*='conversation-turn']",
      "[data-message-id]",
    ];
    for (const selector of selectors) {
      const found = node.closest(selector);
      if (found) return found;
    }
    return node.parentElement || node;
  }

  // The token tells page loads apart, so that a resumed capture never takes a
  // message of the new page for a different saved one with the same number; an
  // element that a list reuses for another message gets a new number. A message
  // is numbered as the visible-area copy numbers its nodes.
  function stableNodeId(node) {
    return visibleCloneNodeId(node);
  }

  function nodeText(node) {
    return ((node.innerText || "").trim() || (node.textContent || "").trim()).trim();
  }

  function hasRichMedia(node) {
    return !!node.querySelector("img, math, .katex, mjx-container, .MathJax");
  }

  function turnFromKey(key) {
    const match = /:(\d+):(user|assistant|system|tool)$/i.exec(key || "");
    return match ? Number(match[1]) : null;
  }

  function fullCopy(node) {
    // A deep copy of the composed tree whose elements remember the page element
    // they came from.
    const copy = tkvComposedCopy(node);
    // MathML that the page's style sheet hides is marked, so the math capture can
    // tell it from MathML the page shows (a detached copy has no styles).
    for (const math of copy.querySelectorAll("math")) {
      for (let c = math; c && c !== copy; c = c.parentElement) {
        const el = originals.get(c);
        if (el && getComputedStyle(el).display === "none") {
          c.setAttribute("data-tkv-math-hidden", "1");
          break;
        }
      }
    }
    return copy;
  }

  // MathJax 3 keeps the TeX of the formulas it typeset in its own record of the
  // page, not in their rendering. Read once a collection; the page's code may
  // have made it anything, so only TeX strings are taken, and a bounded number.
  const MATHJAX_RECORD_LIMIT = 100000;
  let mathJaxTexByContainer = null;
  function mathJaxTex(candidate) {
    const page = originals.get(candidate);
    if (!page) return "";
    if (mathJaxTexByContainer === null) {
      mathJaxTexByContainer = new Map();
      try {
        const record =
          window.MathJax &&
          window.MathJax.startup &&
          window.MathJax.startup.document &&
          window.MathJax.startup.document.math;
        let read = 0;
        for (const item of record || []) {
          if (++read > MATHJAX_RECORD_LIMIT) break;
          const tex = item && item.inputJax && item.inputJax.name === "TeX" ? item.math : null;
          if (typeof tex === "string" && item.typesetRoot instanceof Element) {
            mathJaxTexByContainer.set(item.typesetRoot, tex);
          }
        }
      } catch (error) {
        // A record that cannot be read leaves those formulas without TeX.
      }
    }
    return mathJaxTexByContainer.get(page) || "";
  }

  function textFallbackOf(copy) {
    const text = copy.cloneNode(true);
    text.querySelectorAll("[data-tkv-math]").forEach((marker) => {
      const tex = marker.getAttribute("data-tkv-math-tex");
      marker.textContent = tex ? tex : marker.textContent;
    });
    text.querySelectorAll("td, th").forEach((cell) => {
      let next = cell.nextElementSibling;
      while (next && next.localName !== "td" && next.localName !== "th") next = next.nextElementSibling;
      if (next) cell.appendChild(document.createTextNode("\t"));
    });
    text.querySelectorAll("br").forEach((br) => br.appendChild(document.createTextNode("\n")));
    const lineElements = "p, div, li, h1, h2, h3, h4, h5, h6, pre, tr, dt, dd";
    text.querySelectorAll(lineElements).forEach((el) => {
      el.appendChild(document.createTextNode("\n"));
    });
    // A line element that follows text on the same line starts a line of its own,
    // so "<span>caption</span><ul><li>item" does not read "captionitem".
    const walker = document.createTreeWalker(text, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT);
    let openLine = false;
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (node.nodeType === Node.TEXT_NODE) {
        const rest = node.data.replace(/[ \r\f]+$/, "");
        if (rest.length) openLine = !/[\n\t]$/.test(rest);
      } else if (openLine && node.matches(lineElements)) {
        node.parentNode.insertBefore(document.createTextNode("\n"), node);
        openLine = false;
      }
    }
    return (text.textContent || "").trim();
  }

  function createBlock(node, role, blockType, metadataNode, outer) {
    checkNestingDepth(outer || node);
    const copy = bounds ? (outer ? visibleCloneAround(node, outer) : visibleClone(node)) : fullCopy(node);
    if (!copy) return null;
    tkvPreserveMath(copy, mathJaxTex);
    // Controls go, also inside a form, which keeps its text: some sites wrap the
    // whole page in one.
    const controls = "script, style, noscript, button, textarea, input, select, datalist, svg, canvas";
    copy.querySelectorAll(controls).forEach((el) => {
      if (!el.closest("[data-tkv-math]")) el.remove();
    });
    copy.querySelectorAll("[aria-hidden='true']").forEach((el) => {
      if (!copy.contains(el)) return;
      if (el.closest("[data-tkv-math]")) return;
      if (el.querySelector("[data-tkv-math]")) el.removeAttribute("aria-hidden");
      else el.remove();
    });
    removeActiveContent(copy);

    const images = [];
    const keysBySource = new Map();
    function registerImage(image, placement = "inline", formula = false) {
      // The clip first: the whole message container is searched on every screen.
      // An inline image was kept by the visible-area copy, which knows the boxes
      // that scroll sideways.
      if (bounds && placement !== "inline" && !intersects(image.getBoundingClientRect())) return "";
      // A formula's picture is content however small it is.
      if (!formula && !isMeaningfulContentImage(image)) return "";
      const record = imageSource(image);
      const source = record.resolved_src || record.src;
      if (!source) return "";
      if (keysBySource.has(source)) return keysBySource.get(source);
      const key = "block_image_" + (images.length + 1);
      record.image_key = key;
      record.placement = placement;
      images.push(record);
      keysBySource.set(source, key);
      return key;
    }
    function imageMarker(key, alt) {
      const marker = document.createElement("span");
      marker.setAttribute("data-tkv-docx-image-key", key);
      marker.setAttribute("data-tkv-docx-image-alt", alt || "");
      return marker;
    }

    const inlineImages = copy.localName === "img" ? [copy] : Array.from(copy.querySelectorAll("img"));
    for (const image of inlineImages) {
      const pageImage = originals.get(image);
      if (!pageImage) continue;
      const key = registerImage(pageImage, "inline", !!image.closest("[data-tkv-math-rendering='picture']"));
      if (!key) {
        image.remove();
        continue;
      }
      const marker = imageMarker(key, pageImage.getAttribute("alt"));
      const nodeKey = image.getAttribute("data-tkv-node-key");
      if (nodeKey) marker.setAttribute("data-tkv-node-key", nodeKey);
      const nodeId = image.getAttribute("data-tkv-node-id");
      if (nodeId) marker.setAttribute("data-tkv-node-id", nodeId);
      image.replaceWith(marker);
    }

    const container = findMessageContainer(node);
    for (const image of Array.from(container.querySelectorAll("img"))) {
      const key = registerImage(image, "attached");
      if (!key) continue;
      if (copy.querySelector("[data-tkv-docx-image-key='" + CSS.escape(key) + "']")) continue;
      const paragraph = document.createElement("p");
      paragraph.setAttribute("data-tkv-node-key", "attachment:" + imageSource(image).resolved_src);
      paragraph.appendChild(imageMarker(key, image.getAttribute("alt")));
      copy.appendChild(paragraph);
    }

    if (!bounds) {
      copy.querySelectorAll("pre").forEach((pre) => {
        const pagePre = originals.get(pre);
        if (pagePre) pre.textContent = pagePre.innerText || pagePre.textContent || "";
      });
    }

    // The page's rendered text leaves out shadow roots and frames: a copy that holds
    // them gives the text itself.
    const textFallback = bounds || tkvComposedBeyondLight ? textFallbackOf(copy) : nodeText(node);

    const meta = metadataNode || node;
    const unit = chatUnitOf(meta);
    const unitKey = chatUnitKey(unit);
    const nested = unit.querySelector(
      "[data-chatgpt-search-message-ids], [data-chatgpt-selection-message-id], [data-message-id]",
    );
    const candidates = [
      unit.getAttribute("data-chatgpt-search-message-ids"),
      unit.getAttribute("data-chatgpt-selection-message-id"),
      meta.getAttribute("data-message-id"),
      nested && nested.getAttribute("data-chatgpt-search-message-ids"),
      nested && nested.getAttribute("data-chatgpt-selection-message-id"),
      nested && nested.getAttribute("data-message-id"),
      unitKey,
    ];
    let messageId = candidates.find((value) => !!value) || "";
    if (!messageId && bounds) messageId = blockType === "document" ? "document" : "dom:" + stableNodeId(meta);
    let turnIndex = turnFromKey(unitKey);
    if (turnIndex === null) {
      const turn = meta.closest("[data-testid^='conversation-turn-']");
      const match = turn ? /conversation-turn-(\d+)/.exec(turn.getAttribute("data-testid") || "") : null;
      if (match) turnIndex = Number(match[1]);
    }
    if (turnIndex !== null && !Number.isFinite(turnIndex)) turnIndex = null;

    return {
      message_id: messageId,
      capture_scope: bounds ? "viewport" : "full",
      turn_index: turnIndex,
      role: role,
      block_type: blockType,
      meaningful_image_count: images.length,
      math_count: copy.querySelectorAll("[data-tkv-math]").length,
      mathml_count: copy.querySelectorAll("[data-tkv-math] math").length,
      math_visual_count: copy.querySelectorAll("[data-tkv-math-rendering='katex']").length,
      images: images,
      html: copy.innerHTML,
      html_truncated: false,
      text_fallback: textFallback,
    };
  }

  function findChatUnits() {
    let units = Array.from(
      document.querySelectorAll(
        "[data-chatgpt-search-unit-key$=':user'], [data-chatgpt-search-unit-key$=':assistant']",
      ),
    );
    if (units.length) return units;
    units = Array.from(document.querySelectorAll("[data-message-author-role]")).filter(
      (el) => !el.parentElement || !el.parentElement.closest("[data-message-author-role]"),
    );
    if (units.length) return units;
    // Two messages with the same text are two messages: only a candidate nested
    // in another candidate is dropped.
    const selector = "[class*='group/user-message'], [class*='MarkdownRoot']";
    return Array.from(document.querySelectorAll(selector)).filter((el) => {
      if (!roleOf(el)) return false;
      if (el.parentElement && el.parentElement.closest(selector)) return false;
      return !!nodeText(el) || hasRichMedia(el);
    });
  }

  function markedDocumentNode() {
    // Several top-level articles are one document: take main, else the body.
    const topArticles = Array.from(document.querySelectorAll("article")).filter(
      (el) => !el.parentElement || !el.parentElement.closest("article"),
    );
    if (topArticles.length > 1) return document.querySelector("main") || document.body;
    return (
      document.querySelector("main article") ||
      document.querySelector("article") ||
      document.querySelector("main") ||
      document.body
    );
  }

  // A main or article element that holds less than this share of the page's text
  // is not the document (a "More on" box of teasers in a story of plain paragraphs);
  // the nearest element around it that holds at least the second share is.
  const DOCUMENT_NODE_MIN_SHARE = 0.25;
  const DOCUMENT_NODE_HOLDING_SHARE = 0.5;

  // The length of the text that `root` shows in the composed tree, without what
  // scripts, styles and templates hold.
  function composedTextLength(root) {
    let length = 0;
    const pending = [root];
    while (pending.length) {
      const scope = pending.pop();
      const walker = document.createTreeWalker(scope, NodeFilter.SHOW_ELEMENT | NodeFilter.SHOW_TEXT, {
        acceptNode: (node) =>
          node.nodeType === Node.ELEMENT_NODE && node.matches("script, style, noscript, template")
            ? NodeFilter.FILTER_REJECT
            : NodeFilter.FILTER_ACCEPT,
      });
      for (let node = walker.currentNode; node; node = walker.nextNode()) {
        if (node.nodeType === Node.TEXT_NODE) length += node.data.trim().length;
        else if (node.shadowRoot) pending.push(node.shadowRoot);
      }
    }
    return length;
  }

  function documentNode() {
    const marked = markedDocumentNode();
    const body = document.body;
    if (!marked || !body || marked === body || !body.contains(marked)) return marked;
    // The text is measured again only when the page has changed since.
    const known = window.__tkvDocumentChoice;
    if (tkvFlow && tkvFlow.quiet && known && known.epoch === tkvFlow.epoch && known.marked === marked) {
      if (known.node instanceof Element && known.node.isConnected && known.node.contains(marked)) return known.node;
    }
    let chosen = body;
    const total = composedTextLength(body);
    if (!total || composedTextLength(marked) >= total * DOCUMENT_NODE_MIN_SHARE) chosen = marked;
    for (let node = marked.parentElement; chosen === body && node && node !== body; node = node.parentElement)
      if (composedTextLength(node) >= total * DOCUMENT_NODE_HOLDING_SHARE) chosen = node;
    if (tkvFlow) window.__tkvDocumentChoice = { epoch: tkvFlow.epoch, marked: marked, node: chosen };
    return chosen;
  }

  // The node that a capture collects the document under stays the one its first
  // screen chose, for the life of the page: a comment that becomes an article, or
  // a next article appended near the end, would otherwise move every path and
  // lose or repeat what the earlier screens collected. When the page's choice now
  // holds that node, the copy takes in the rest of it around the node (`outer`).
  function pinnedDocumentNode() {
    const chosen = documentNode();
    if (!bounds) return { node: chosen, outer: null };
    const pinned = window.__tkvDocumentRoot;
    if (
      !pinned ||
      !pinned.isConnected ||
      !chosen ||
      !(pinned === chosen || chosen.contains(pinned) || pinned.contains(chosen))
    ) {
      window.__tkvDocumentRoot = chosen;
      return { node: chosen, outer: null };
    }
    return { node: pinned, outer: chosen !== pinned && chosen.contains(pinned) ? chosen : null };
  }

  // The visible-area copy of `root` with what `outer` holds around it: the siblings
  // of root and of each of its ancestors up to `outer`, at the top level of the
  // copy. Their paths start with minus the level for siblings before the line of
  // ancestors and with the level for those after it, so that all sort in page
  // order around root's own children (paths "0.n") whatever the screen.
  function visibleCloneAround(root, outer) {
    const inner = visibleClone(root);
    const before = [];
    const after = [];
    let level = 1;
    for (let node = root; node !== outer && node.parentElement; node = node.parentElement, level++) {
      const siblings = node.parentElement.childNodes;
      const levelBefore = [];
      let seen = false;
      for (let i = 0; i < siblings.length; i++) {
        if (siblings[i] === node) {
          seen = true;
          continue;
        }
        const copy = visibleClone(siblings[i], (seen ? level : -level) + "." + i);
        if (copy) (seen ? after : levelBefore).push(copy);
      }
      before.unshift(...levelBefore);
    }
    if (!inner && !before.some((c) => !collapsedWhitespace.has(c)) && !after.some((c) => !collapsedWhitespace.has(c)))
      return null;
    const copy = inner || root.cloneNode(false);
    const first = copy.firstChild;
    for (const node of before) copy.insertBefore(node, first);
    for (const node of after) copy.appendChild(node);
    return copy;
  }

  // The text that the clip shows, read only for a screen that gave no block with
  // text: such a screen is not a success, and its text is kept as it shows.
  function visibleTextWithoutBlock() {
    const lines = [];
    const scroller = window.__tkvScrollElement;
    const within = scroller && scroller.isConnected && scroller !== document.documentElement ? scroller : document.body;
    if (!within) return "";
    const walker = document.createTreeWalker(within, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      if (!/\S/.test(node.data)) continue;
      const parent = node.parentElement;
      if (!parent || parent.closest("script, style, noscript, template")) continue;
      const range = document.createRange();
      range.selectNodeContents(node);
      if (!intersects(range.getBoundingClientRect())) continue;
      const style = getComputedStyle(parent);
      if (style.visibility === "hidden" || style.display === "none") continue;
      lines.push(node.data.replace(/\s+/g, " ").trim());
    }
    return lines.join("\n");
  }

  function showsContent(block) {
    return !!block && (!!block.text_fallback || block.images.length > 0);
  }

  // The record with the addresses of the frames it could not read or show whole.
  function withScreenText(record, documentRoot) {
    const finished = withTextBesideBlocks(record, documentRoot);
    if (tkvUnreadFrames.length) finished.unread_frames = tkvUnreadFrames.slice();
    if (tkvPartlyShownFrames.length) finished.partly_shown_frames = tkvPartlyShownFrames.slice();
    return finished;
  }

  // A screen whose blocks show nothing may still show text: what lies around the
  // document's node, or outside every message of a chat. Its copy is taken as the
  // document's is, with paths from the same node, so that the screens join it as
  // they join any block (an overlap once, in page order) and one heading heads it.
  // The screen is still named (unblocked_text) for the warning; the program keeps
  // the text as plain lines only where no such copy could be made.
  function withTextBesideBlocks(record, documentRoot) {
    if (!bounds) return record;
    if (record.blocks.some(showsContent)) return record;
    let block = null;
    if (documentRoot) {
      if (document.body && documentRoot !== document.body && document.body.contains(documentRoot))
        block = createBlock(documentRoot, "", "document", null, document.body);
    } else {
      const scroller = window.__tkvScrollElement;
      const within =
        scroller && scroller.isConnected && scroller !== document.documentElement ? scroller : document.body;
      if (within) block = createBlock(within, "", "document", null);
      if (block) block.message_id = "screen-text";
    }
    if (showsContent(block)) {
      record.blocks = record.blocks.filter((other) => other.message_id !== block.message_id);
      record.blocks.push(block);
      record.unblocked_text = block.text_fallback || "(pictures)";
      record.unblocked_text_in_block = true;
      return record;
    }
    const text = visibleTextWithoutBlock();
    if (text) record.unblocked_text = text;
    return record;
  }

  const scope = bounds ? "viewport" : "full";
  const units = findChatUnits();
  if (units.length) {
    const entries = [];
    units.forEach((unit, order) => {
      const role = roleOf(unit);
      const content = messageContentOf(unit, role);
      if (!nodeText(content) && !hasRichMedia(content)) return;
      if (bounds) {
        const scroller = window.__tkvScrollElement;
        if (scroller && !scroller.contains(content)) return;
        if (!intersects(content.getBoundingClientRect())) return;
      }
      entries.push({
        unit: unit,
        role: role,
        content: content,
        turn: turnFromKey(chatUnitKey(chatUnitOf(unit))),
        top: content.getBoundingClientRect().top,
        order: order,
      });
    });
    entries.sort((a, b) => {
      if (a.turn !== null && b.turn !== null && a.turn !== b.turn) return a.turn - b.turn;
      if (a.top !== b.top) return a.top - b.top;
      return a.order - b.order;
    });
    const blocks = [];
    for (const entry of entries) {
      const block = createBlock(entry.content, entry.role, "chat_message", entry.unit);
      if (block) blocks.push(block);
    }
    return withScreenText({ status: "ok", mode: "chat", capture_scope: scope, blocks: blocks }, null);
  }
  const root = pinnedDocumentNode();
  if (!root.node) return { status: "warning", mode: "empty", blocks: [] };
  const block = createBlock(root.node, "", "document", null, root.outer);
  return withScreenText(
    { status: "ok", mode: "document", capture_scope: scope, blocks: block ? [block] : [] },
    root.node,
  );
};
