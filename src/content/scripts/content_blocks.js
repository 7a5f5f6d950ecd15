// The page's text cut into detected blocks: its chat messages, or else its
// headings, articles and Markdown blocks. Changes nothing on the page.
() => {
  include("../../model/scripts/page_helpers.js");
  const PREVIEW_LIMIT = 500;
  const FULL_TEXT_LIMIT = 50000;
  const MIN_TEXT_LENGTH = 5;
  const TURN_PATTERN = /:(\d+):(user|assistant|system|tool)$/i;

  function clean(value) {
    return String(value == null ? "" : value)
      .replace(/\r\n/g, "\n")
      .replace(/\r/g, "\n")
      .replace(/[ \t]+/g, " ")
      .trim();
  }
  function messageIdOf(node) {
    const unit = chatUnitOf(node);
    const names = ["data-chatgpt-search-message-ids", "data-chatgpt-selection-message-id", "data-message-id"];
    for (const name of names) {
      const value = unit.getAttribute(name);
      if (value) return value;
    }
    const nested = unit.querySelector(names.map((name) => "[" + name + "]").join(", "));
    if (nested) {
      for (const name of names) {
        const value = nested.getAttribute(name);
        if (value) return value;
      }
    }
    return chatUnitKey(unit);
  }
  function turnOf(node) {
    const match = TURN_PATTERN.exec(chatUnitKey(chatUnitOf(node)));
    if (match) return Number(match[1]);
    const turn = node.closest("[data-testid^='conversation-turn-']");
    const digits = turn ? /conversation-turn-(\d+)/.exec(turn.getAttribute("data-testid") || "") : null;
    return digits ? Number(digits[1]) : null;
  }
  function cssPath(element) {
    if (!element) return "";
    const parts = [];
    let node = element;
    while (node && node.nodeType === Node.ELEMENT_NODE && parts.length < 6) {
      let part = node.localName || "";
      if (node.id) {
        parts.unshift(part + "#" + node.id);
        break;
      }
      const cls = classOf(node).trim();
      if (cls) part += "." + cls.split(/\s+/)[0];
      parts.unshift(part);
      node = node.parentElement;
    }
    return parts.join(" > ");
  }

  // The elements of the document and of every open shadow root in it, each root
  // after the document or root that holds its host: the text of a component is
  // the page's text.
  const hosts = [];
  function composedAll(selector) {
    const found = [];
    const scopes = [document];
    hosts.length = 0;
    for (let at = 0; at < scopes.length; at++) {
      for (const element of scopes[at].querySelectorAll("*")) {
        if (element.matches(selector)) found.push(element);
        if (element.shadowRoot) {
          hosts.push(element);
          scopes.push(element.shadowRoot);
        }
      }
    }
    return found;
  }
  // An element's rendered text leaves out what the shadow roots in it show; where
  // it holds a host, the text is read along the composed tree instead.
  const MAX_DEPTH = 1000;
  function composedText(element) {
    if (!hosts.some((host) => element === host || element.contains(host))) return element.innerText || "";
    const parts = [];
    const visit = (node, depth) => {
      if (node.nodeType === Node.TEXT_NODE) {
        parts.push(node.data.replace(/\s+/g, " "));
        return;
      }
      if (node.nodeType !== Node.ELEMENT_NODE || depth > MAX_DEPTH) return;
      if (node.matches("script, style, noscript, template")) return;
      const display = getComputedStyle(node).display;
      if (display === "none") return;
      const block = display !== "inline" && display !== "contents";
      if (block) parts.push("\n");
      let children = node.shadowRoot ? node.shadowRoot.childNodes : node.childNodes;
      if (node.localName === "slot" && node.assignedNodes().length) children = node.assignedNodes();
      for (const child of children) visit(child, depth + 1);
      if (block) parts.push("\n");
    };
    visit(element, 0);
    return parts.join("").replace(/ *\n[\s]*/g, "\n");
  }

  const candidates = [];
  function offer(element, blockType, selector, role) {
    const text = clean(composedText(element)) || clean(element.textContent || "");
    if (text.length < MIN_TEXT_LENGTH) return;
    const rect = element.getBoundingClientRect();
    const chat = blockType === "chat_message";
    const ownRole = element.getAttribute("data-message-author-role");
    candidates.push({
      block_type: blockType,
      role: (chat && role) || ownRole || null,
      message_id: chat ? messageIdOf(element) : null,
      turn_index: chat ? turnOf(element) : null,
      tag: (element.localName || "").toLowerCase(),
      selector: selector,
      css_path: cssPath(element),
      text_length: text.length,
      text_preview: text.length > PREVIEW_LIMIT ? text.slice(0, PREVIEW_LIMIT) + "..." : text,
      full_text: text.slice(0, FULL_TEXT_LIMIT),
      full_text_truncated: text.length > FULL_TEXT_LIMIT,
      top: Math.round(rect.top + window.scrollY),
      left: Math.round(rect.left + window.scrollX),
      width: Math.round(rect.width),
      height: Math.round(rect.height),
    });
  }

  let units = Array.from(
    document.querySelectorAll("[data-chatgpt-search-unit-key$=':user'], [data-chatgpt-search-unit-key$=':assistant']"),
  );
  if (!units.length) units = Array.from(document.querySelectorAll("[data-message-author-role]"));
  for (const unit of units) {
    const role = roleOf(unit);
    offer(messageContentOf(unit, role), "chat_message", "chat_message", role);
  }
  if (!units.length) {
    const groups = [
      ["h1, h2, h3, h4, h5, h6", "heading"],
      ["article", "article"],
      [".markdown, [class*='markdown'], [class*='MarkdownRoot']", "markdown_block"],
    ];
    for (const [selector, blockType] of groups) {
      for (const element of composedAll(selector)) offer(element, blockType, selector, "");
    }
  }

  const order = candidates.map((candidate, position) => ({ candidate, position }));
  order.sort((a, b) => {
    const x = a.candidate;
    const y = b.candidate;
    if (Number.isFinite(x.turn_index) && Number.isFinite(y.turn_index) && x.turn_index !== y.turn_index) {
      return x.turn_index - y.turn_index;
    }
    if (x.top !== y.top) return x.top - y.top;
    if (x.left !== y.left) return x.left - y.left;
    return a.position - b.position;
  });

  const seen = new Set();
  const blocks = [];
  const byType = {};
  const byRole = {};
  for (const { candidate } of order) {
    const key = candidate.message_id
      ? "message:" + candidate.message_id
      : [
          candidate.block_type,
          candidate.role == null ? "" : candidate.role,
          candidate.turn_index == null ? "" : candidate.turn_index,
          candidate.top,
          candidate.left,
          candidate.text_length,
          candidate.text_preview.slice(0, 80),
        ].join("|");
    if (seen.has(key)) continue;
    seen.add(key);
    candidate.index = blocks.length + 1;
    blocks.push(candidate);
    byType[candidate.block_type] = (byType[candidate.block_type] || 0) + 1;
    if (candidate.role) byRole[candidate.role] = (byRole[candidate.role] || 0) + 1;
  }
  return {
    status: "ok",
    title: document.title || "",
    url: location.href,
    block_count: blocks.length,
    by_type: byType,
    by_role: byRole,
    blocks: blocks,
  };
};
