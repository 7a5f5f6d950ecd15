// The offline copy of the page: the document's copy with every reference the
// archive stored pointed at its file, returned as the root element's markup.
// Its argument maps addresses to stored files (image_mapping, resource_mapping,
// inline_style_mapping, style_attribute_mapping).
(payload) => {
  include("../../model/scripts/page_helpers.js");
  include("../../math/scripts/math_capture.js");
  const maps = payload && typeof payload === "object" ? payload : {};
  const mapOf = (key) => (maps[key] && typeof maps[key] === "object" ? maps[key] : {});
  const imageMap = mapOf("image_mapping");
  const resourceMap = mapOf("resource_mapping");
  const inlineStyleMap = mapOf("inline_style_mapping");
  const styleAttributeMap = mapOf("style_attribute_mapping");
  const has = (map, key) =>
    key !== "" && Object.prototype.hasOwnProperty.call(map, key) && typeof map[key] === "string";
  const lookup = (map, first, second) => (has(map, first) ? map[first] : has(map, second) ? map[second] : "");
  const baseUrl = document.baseURI;
  const resolve = (raw, base = baseUrl) => {
    try {
      return new URL(raw, base).href;
    } catch (error) {
      return raw;
    }
  };

  const live = document.documentElement;
  const clone = live.cloneNode(true);
  // A component's content is kept as declarative shadow markup in its host: the
  // copy shows it where the page did, styled by the component's own style sheets,
  // which stay scoped to it, and nothing runs to build it. Each open shadow root
  // is a scope of its own, copied into a template that joins its host's copy
  // last, so that the lists below pair as they would without it.
  const liveScopes = [document];
  const cloneScopes = [clone];
  const templates = [];
  // A frame of a page on the web cannot load in the copy: one whose document the
  // page can read gives its place a box of the frame's size that holds the
  // frame's content the same way, its own style elements with it. A saved page's
  // frames load from the stored files instead. A frame of another origin counts as
  // readable when the browser handed its content to the page as markup, read into
  // an inert document (the one the content collection read, while it is the same).
  const frames = [];
  const readableFrame = (element) => {
    if (location.protocol === "file:" || (element.localName !== "iframe" && element.localName !== "frame")) return null;
    let framed = null;
    try {
      framed = element.contentDocument;
    } catch (error) {
      framed = null;
    }
    const markup = element.__tkvOtherOriginCopy;
    if (!framed && typeof markup === "string") {
      const held = element.__tkvOtherOriginParsed;
      framed =
        held && held.markup === markup
          ? held.document
          : new DOMParser().parseFromString("<!doctype html><body>" + markup, "text/html");
    }
    return framed && framed.body ? framed : null;
  };
  for (let at = 0; at < liveScopes.length; at += 1) {
    const liveList = Array.from(liveScopes[at].querySelectorAll("*"));
    const cloneList = Array.from(cloneScopes[at].querySelectorAll("*"));
    if (at === 0) cloneList.unshift(clone);
    for (let i = 0; i < liveList.length && i < cloneList.length; i += 1) {
      const framed = readableFrame(liveList[i]);
      if (framed) {
        const template = document.createElement("template");
        template.setAttribute("shadowrootmode", "open");
        for (const child of framed.body.childNodes) template.content.appendChild(child.cloneNode(true));
        frames.push([liveList[i], cloneList[i], template, framed]);
        liveScopes.push(framed.body);
        cloneScopes.push(template.content);
        continue;
      }
      const root = liveList[i].shadowRoot;
      if (!root) continue;
      const template = document.createElement("template");
      template.setAttribute("shadowrootmode", "open");
      for (const child of root.childNodes) template.content.appendChild(child.cloneNode(true));
      templates.push([cloneList[i], template]);
      liveScopes.push(root);
      cloneScopes.push(template.content);
    }
  }
  // Live and clone elements pair by position in the lists a selector gives,
  // the document's first (so that the numbers of its style texts hold), then
  // each shadow root's; the clone's list must include the clone root as the
  // document's does.
  const liveAll = (selector) => liveScopes.flatMap((scope) => Array.from(scope.querySelectorAll(selector)));
  const cloneAll = (selector) => {
    const list = cloneScopes.flatMap((scope) => Array.from(scope.querySelectorAll(selector)));
    if (clone.matches(selector)) list.unshift(clone);
    return list;
  };
  const pairs = (selector) => {
    const liveList = liveAll(selector);
    const cloneList = cloneAll(selector);
    const out = [];
    for (let i = 0; i < liveList.length && i < cloneList.length; i += 1) out.push([liveList[i], cloneList[i], i]);
    return out;
  };

  // Relative references that are not stored would break once the copy lives in
  // the archive folder: make them absolute first; stored ones are set below.
  const urlAttributes = ["href", "src", "poster", "data", "action", "formaction", "cite", "background", "xlink:href"];
  const hasScheme = (value) => /^[a-zA-Z][a-zA-Z0-9+.-]*:/.test(value);
  const absolute = (value, base = baseUrl) => {
    const trimmed = value.trim();
    if (trimmed === "" || trimmed.startsWith("#") || hasScheme(trimmed)) return value;
    return resolve(trimmed, base);
  };
  const absoluteSrcset = (value) => {
    const out = [];
    let at = 0;
    while (at < value.length) {
      while (at < value.length && /[\s,]/.test(value[at])) at += 1;
      if (at >= value.length) break;
      let end = at;
      while (end < value.length && !/\s/.test(value[end])) end += 1;
      let address = value.slice(at, end);
      let descriptor = "";
      if (address.endsWith(",")) {
        address = address.replace(/,+$/, "");
      } else {
        let close = end;
        while (close < value.length && value[close] !== ",") close += 1;
        descriptor = value.slice(end, close).trim();
        end = close;
      }
      at = end;
      out.push(descriptor ? absolute(address) + " " + descriptor : absolute(address));
    }
    return out.join(", ");
  };
  for (const [liveElement, copy] of pairs("*")) {
    for (const name of urlAttributes) {
      const value = liveElement.getAttribute(name);
      if (value !== null) copy.setAttribute(name, absolute(value, liveElement.baseURI));
    }
    for (const name of ["srcset", "data-srcset"]) {
      const value = liveElement.getAttribute(name);
      if (value !== null) copy.setAttribute(name, absoluteSrcset(value));
    }
  }

  const stored = new Set();
  for (const [image, copy] of pairs("img")) {
    const raw = image.getAttribute("src") || "";
    const resolved = image.currentSrc || image.src || raw;
    const local = lookup(imageMap, resolved, raw);
    if (!local) continue;
    copy.setAttribute("src", local);
    copy.removeAttribute("srcset");
    copy.removeAttribute("data-srcset");
    for (const name of ["data-src", "data-original", "data-lazy-src"]) {
      if (copy.hasAttribute(name)) copy.setAttribute(name, local);
    }
    // A cross-origin request cannot reach a stored file, and a picture's
    // sources would be chosen over it.
    copy.removeAttribute("crossorigin");
    const picture = copy.parentElement;
    if (picture && picture.tagName.toLowerCase() === "picture") {
      for (const source of picture.querySelectorAll(":scope > source")) {
        source.removeAttribute("srcset");
        source.removeAttribute("src");
      }
    }
    stored.add(copy);
  }

  for (const [selector, attribute] of COMPANION_FILE_ATTRIBUTES) {
    for (const [element, copy] of pairs(selector)) {
      const raw = element.getAttribute(attribute) || "";
      const local = lookup(resourceMap, resolve(raw), raw);
      if (!local) continue;
      copy.setAttribute(attribute, local);
      // The stored file differs from what a hash was taken of, and a file address
      // answers no cross-origin request.
      copy.removeAttribute("integrity");
      copy.removeAttribute("crossorigin");
    }
  }

  for (const [, copy, index] of pairs("style")) {
    if (has(inlineStyleMap, String(index))) copy.textContent = inlineStyleMap[String(index)];
  }
  for (const [, copy, index] of pairs("[style]")) {
    if (has(styleAttributeMap, String(index))) copy.setAttribute("style", styleAttributeMap[String(index)]);
  }

  for (const [host, template] of templates) host.insertBefore(template, host.firstChild);
  for (const [liveFrame, frameCopy, template, framed] of frames) {
    const box = liveFrame.getBoundingClientRect();
    const place = document.createElement("div");
    place.setAttribute(
      "style",
      "display:block;overflow:auto;width:" + Math.round(box.width) + "px;height:" + Math.round(box.height) + "px",
    );
    const styles = framed.head ? Array.from(framed.head.querySelectorAll("style")) : [];
    for (const style of styles.reverse())
      template.content.insertBefore(style.cloneNode(true), template.content.firstChild);
    place.appendChild(template);
    frameCopy.replaceWith(place);
  }
  tkvPreserveMath(clone);

  // The program reads this text with its own parser and makes it inert there:
  // nothing of the page is trusted to be written safely here.
  return clone.outerHTML;
};
