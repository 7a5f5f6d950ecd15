// Declares tkvPreserveMath(root, texOf): replaces every formula under `root` (KaTeX,
// MathJax 2 and 3, bare MathML, TeX held in attributes or math/tex scripts) by
// one math marker, in place. Page scripts include this declaration among their
// own; the alphabet table below is filled in when the program loads.
// `texOf`, when given, returns the TeX that the page keeps elsewhere for a
// formula element whose copy holds none.
include("../../model/scripts/page_helpers.js");

function tkvPreserveMath(root, texOf) {
  const alphabets = /*@MATH_ALPHABETS@*/ {};
  const MATHML_NS = "http://www.w3.org/1998/Math/MathML";
  const CANDIDATES =
    "[data-math-source], .katex-display, .katex, mjx-container, .MathJax, .MathJax_Display, math, " +
    "script[type^='math/tex']";
  const TEX_ANNOTATION = "annotation[encoding='application/x-tex'], annotation[encoding='application/x-latex']";
  const DISPLAY_TYPE = /mode\s*=\s*display/i;
  const KATEX_DROPPED = "script, style, link, iframe, object, embed, img";
  const MATHML_DROPPED = "script, style, annotation-xml";
  const MATHML_DROPPED_ATTRIBUTES = ["class", "id", "style", "hidden", "tabindex", "href", "xlink:href"];
  const UNCAPTURED = "[Equation could not be captured]";
  // Set by the visible-area copy on a formula's MathML that the page hides (its
  // style sheet may hide it by class, which a detached copy cannot see).
  const HIDDEN_MATHML = "data-tkv-math-hidden";
  // A picture's alt text that reads as TeX: a control word or symbol, or a braced script.
  const TEX_ALT = /\\(?:[A-Za-z]+|[,;:!{}|])|[\^_]\{/;
  // A picture that says it shows a formula, by its class or its address.
  const FORMULA_PICTURE = /(?:^|[^a-z])(?:latex|tex|math|mathtex|mimetex|equation|formula)(?:[^a-z]|$)/i;
  const WINDOWS_PATH = /(?:^|\s)[A-Za-z]:\\/;
  // A word outside TeX's commands, text arguments and environment names: a description, not a formula.
  const WORD = /[A-Za-z]{4,}/;
  const TEX_TEXT = /\\(?:text[a-z]*|math[a-z]*|operatorname|mbox|hbox|begin|end)\s*\{[^{}]*\}/g;
  const TEX_COMMAND = /\\[A-Za-z]+/g;
  const PICTURE_KEPT_ATTRIBUTES = [
    "src",
    "srcset",
    "alt",
    "title",
    "width",
    "height",
    "style",
    "data-tkv-node-key",
    "data-tkv-node-id",
    "data-tkv-node-top",
  ];

  if (!root || typeof root.querySelectorAll !== "function") return;
  const doc = root.ownerDocument || document;

  function elementsOf(node) {
    return [node, ...node.querySelectorAll("*")];
  }

  function removeAll(node, selector) {
    for (const el of Array.from(node.querySelectorAll(selector))) el.remove();
  }

  function cleanKatexCopy(copy) {
    removeAll(copy, KATEX_DROPPED);
    for (const el of elementsOf(copy)) {
      for (const attr of Array.from(el.attributes)) {
        const name = attr.name.toLowerCase();
        if (name.startsWith("on") || name === "id" || name === "href" || name === "xlink:href") {
          el.removeAttribute(attr.name);
        } else if (name === "style" && /(url|expression)\s*\(/i.test(attr.value)) {
          el.removeAttribute(attr.name);
        }
      }
    }
  }

  function convertAlphabet(token) {
    const styled = token.closest("[mathvariant]");
    if (!styled) return;
    const table = Object.prototype.hasOwnProperty.call(alphabets, styled.getAttribute("mathvariant"))
      ? alphabets[styled.getAttribute("mathvariant")]
      : null;
    if (!table) return;
    token.textContent = Array.from(token.textContent || "", (ch) =>
      Object.prototype.hasOwnProperty.call(table, ch) ? table[ch] : ch,
    ).join("");
    token.setAttribute("mathvariant", "normal");
  }

  function cleanMathCopy(copy) {
    for (const el of elementsOf(copy)) {
      for (const attr of Array.from(el.attributes)) {
        const name = attr.name.toLowerCase();
        if (
          MATHML_DROPPED_ATTRIBUTES.includes(name) ||
          name.startsWith("aria-") ||
          name.startsWith("data-") ||
          name.startsWith("on")
        ) {
          el.removeAttribute(attr.name);
        }
      }
    }
    removeAll(copy, MATHML_DROPPED);
    for (const token of Array.from(copy.querySelectorAll("mi, mn, mo, mtext"))) convertAlphabet(token);
  }

  function firstNonEmpty(values) {
    for (const value of values) {
      if (typeof value === "string" && value.length > 0) return value;
    }
    return "";
  }

  function hiddenStyle(el) {
    const style = (el.getAttribute("style") || "").toLowerCase().replace(/\s+/g, "");
    return /(^|;)(display:none|visibility:hidden)/.test(style);
  }

  // MathML that the page hides beside the picture that shows it, as encyclopedias
  // publish formulas: the formula is that MathML, in the picture's place.
  // Returns the hidden element that holds the MathML and the picture, or null.
  function hiddenBesidePicture(mathml) {
    for (let el = mathml; el && el !== root; el = el.parentElement) {
      if (el.hasAttribute(HIDDEN_MATHML) || el.hasAttribute("hidden") || hiddenStyle(el)) {
        // Only an element that holds the formula alone: a hidden panel is no formula.
        if ((el.textContent || "").trim() !== (mathml.textContent || "").trim()) return null;
        for (const sibling of [el.nextElementSibling, el.previousElementSibling]) {
          if (sibling && sibling.localName === "img") return { holder: el, picture: sibling };
        }
        return null;
      }
    }
    return null;
  }

  function preserve(candidate) {
    if (!root.contains(candidate)) return;
    if (candidate.closest("[data-tkv-math]") || candidate.closest("pre, code")) return;
    if (candidate.localName === "math") {
      const hidden = hiddenBesidePicture(candidate);
      if (hidden) {
        hidden.picture.remove();
        preserveAs(candidate, hidden.holder);
        return;
      }
    }
    preserveAs(candidate, candidate);
  }

  // Replaces `replaced` (the candidate or the hidden element around it) by the
  // marker of the formula that `candidate` holds.
  function preserveAs(candidate, replaced) {
    const isScript = candidate.localName === "script";
    const mathml = candidate.localName === "math" ? candidate : candidate.querySelector("math");
    const annotation = candidate.querySelector(TEX_ANNOTATION);
    const sourceHolder = candidate.closest("[data-math-source]");
    let tex = firstNonEmpty([
      annotation ? annotation.textContent : "",
      sourceHolder ? sourceHolder.getAttribute("data-math-source") : "",
      candidate.getAttribute("data-latex"),
      candidate.getAttribute("data-tex"),
      isScript ? candidate.textContent : "",
    ]).trim();
    if (!tex && typeof texOf === "function") tex = String(texOf(candidate) || "").trim();

    const displayAttribute = candidate.getAttribute("display");
    let display =
      candidate.classList.contains("katex-display") ||
      candidate.classList.contains("MathJax_Display") ||
      !!candidate.querySelector(".katex-display") ||
      displayAttribute === "true" ||
      displayAttribute === "block" ||
      (!!mathml && mathml.getAttribute("display") === "block") ||
      (isScript && DISPLAY_TYPE.test(candidate.getAttribute("type") || ""));

    // MathJax 2 keeps the TeX in a script right after its rendering.
    if (!tex) {
      const next = candidate.nextElementSibling;
      const nextType = next && next.localName === "script" ? next.getAttribute("type") || "" : "";
      if (nextType.startsWith("math/tex")) {
        tex = (next.textContent || "").trim();
        if (DISPLAY_TYPE.test(nextType)) display = true;
        next.remove();
      }
    }

    const marker = doc.createElement("span");
    marker.setAttribute("class", "tkv-math");
    marker.setAttribute("data-tkv-math", "1");
    if (replaced.hasAttribute("data-tkv-node-key")) {
      marker.setAttribute("data-tkv-node-key", replaced.getAttribute("data-tkv-node-key"));
    }
    if (replaced.hasAttribute("data-tkv-node-id")) {
      marker.setAttribute("data-tkv-node-id", replaced.getAttribute("data-tkv-node-id"));
    }
    marker.setAttribute("data-tkv-math-display", display ? "block" : "inline");
    if (tex) marker.setAttribute("data-tkv-math-tex", tex);

    const visual =
      candidate.classList.contains("katex-display") || candidate.classList.contains("katex")
        ? candidate
        : candidate.querySelector(".katex-display, .katex");
    if (visual && visual.querySelector(".katex-html")) {
      const copy = visual.cloneNode(true);
      cleanKatexCopy(copy);
      marker.setAttribute("data-tkv-math-rendering", "katex");
      marker.setAttribute("role", "math");
      if (tex) marker.setAttribute("aria-label", tex);
      marker.appendChild(copy);
    } else if (mathml) {
      const copy = mathml.cloneNode(true);
      cleanMathCopy(copy);
      copy.setAttribute("xmlns", MATHML_NS);
      copy.setAttribute("display", display ? "block" : "inline");
      marker.appendChild(copy);
    } else {
      marker.classList.add("tkv-math-source");
      marker.textContent = tex
        ? display
          ? "\\[" + tex + "\\]"
          : "\\(" + tex + "\\)"
        : firstNonEmpty([candidate.getAttribute("aria-label"), (candidate.textContent || "").trim(), UNCAPTURED]);
    }
    replaced.replaceWith(marker);
  }

  function readsAsProse(tex) {
    return WORD.test(tex.replace(TEX_TEXT, "").replace(TEX_COMMAND, ""));
  }

  // A picture whose alt text is a formula's TeX becomes that formula. The marker
  // keeps the picture, which shows the formula wherever the TeX is not converted.
  function preservePicture(picture) {
    if (!root.contains(picture) || picture.closest("[data-tkv-math]") || picture.closest("pre, code")) return;
    const tex = (picture.getAttribute("alt") || "").trim();
    if (!tex) return;
    const described = (picture.getAttribute("class") || "") + " " + (picture.getAttribute("src") || "");
    if (WINDOWS_PATH.test(tex) || readsAsProse(tex)) return;
    if (!TEX_ALT.test(tex) && !FORMULA_PICTURE.test(described)) return;
    const marker = doc.createElement("span");
    marker.setAttribute("class", "tkv-math");
    marker.setAttribute("data-tkv-math", "1");
    for (const name of ["data-tkv-node-key", "data-tkv-node-id"]) {
      if (picture.hasAttribute(name)) marker.setAttribute(name, picture.getAttribute(name));
    }
    const display = /(?:^|[^a-z])display(?:[^a-z]|$)/i.test(picture.getAttribute("class") || "");
    marker.setAttribute("data-tkv-math-display", display ? "block" : "inline");
    marker.setAttribute("data-tkv-math-tex", tex);
    marker.setAttribute("data-tkv-math-rendering", "picture");
    picture.replaceWith(marker);
    for (const attr of Array.from(picture.attributes)) {
      if (!PICTURE_KEPT_ATTRIBUTES.includes(attr.name.toLowerCase())) picture.removeAttribute(attr.name);
    }
    marker.appendChild(picture);
  }

  for (const candidate of Array.from(root.querySelectorAll(CANDIDATES))) preserve(candidate);
  const pictures = root.localName === "img" ? [root] : Array.from(root.querySelectorAll("img[alt]"));
  for (const picture of pictures) {
    if (picture !== root) preservePicture(picture);
  }
  // The hidden mark has done its work wherever no picture stood beside the MathML.
  for (const el of Array.from(root.querySelectorAll("[" + HIDDEN_MATHML + "]"))) el.removeAttribute(HIDDEN_MATHML);
  // Markers that came with the page are kept as they are, but never with active content.
  const markers = Array.from(root.querySelectorAll("[data-tkv-math]"));
  if (root.hasAttribute && root.hasAttribute("data-tkv-math")) markers.unshift(root);
  for (const marker of markers) removeActiveContent(marker);
}
