(options) => {
  // Runs inside a frame of another origin, which the page cannot read: the frame's
  // rendered content as plain markup, which the page's copy sets where the frame
  // stands. Only elements and text that show, no script, style or form control,
  // and only attributes that carry content; addresses are made absolute, since the
  // markup is read in the page's document. Null when there is no body, the markup
  // would exceed the bound, or a frame inside cannot be read.
  const limit = Math.max(0, Number((options && options.maxChars) || 0));
  const body = document.body;
  if (!body) return null;
  const skipped = "script, style, noscript, template, object, embed, button, input, select, textarea";
  const kept = ["alt", "title", "lang", "dir", "colspan", "rowspan"];
  const escapeText = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
  const escapeValue = (text) => escapeText(text).replace(/"/g, "&quot;");
  const parts = [];
  let length = 0;
  const push = (text) => {
    parts.push(text);
    length += text.length;
    if (limit && length > limit) throw new RangeError("too long");
  };
  const walk = (node, depth) => {
    if (depth > 400) return;
    if (node.nodeType === Node.TEXT_NODE) {
      push(escapeText(node.data));
      return;
    }
    if (node.nodeType !== Node.ELEMENT_NODE || node.matches(skipped)) return;
    const style = node.ownerDocument.defaultView.getComputedStyle(node);
    if (style.display === "none" || style.visibility === "hidden") return;
    if (node.localName === "iframe" || node.localName === "frame") {
      // A frame inside is copied in its place when this frame can read it; one it
      // cannot read leaves the whole frame unread, so that it is named, not lost.
      const box = node.getBoundingClientRect();
      if (box.width < 20 || box.height < 20) return;
      let inner = null;
      try {
        inner = node.contentDocument;
      } catch (error) {
        inner = null;
      }
      if (!inner) throw new RangeError("unread frame");
      if (inner.body) for (const child of inner.body.childNodes) walk(child, depth + 1);
      return;
    }
    const tag = node.localName.replace(/[^a-z0-9-]/g, "");
    if (!tag) return;
    let open = "<" + tag;
    for (const name of kept)
      if (node.hasAttribute(name)) open += " " + name + '="' + escapeValue(node.getAttribute(name)) + '"';
    if (tag === "a" && node.href) open += ' href="' + escapeValue(node.href) + '"';
    if (tag === "img" && (node.currentSrc || node.src))
      open += ' src="' + escapeValue(node.currentSrc || node.src) + '"';
    push(open + ">");
    if (["img", "br", "hr", "wbr"].includes(tag)) return;
    for (const child of node.shadowRoot ? node.shadowRoot.childNodes : node.childNodes) walk(child, depth + 1);
    push("</" + tag + ">");
  };
  try {
    for (const child of body.childNodes) walk(child, 0);
  } catch (error) {
    if (error instanceof RangeError) return null;
    throw error;
  }
  return parts.join("");
};
