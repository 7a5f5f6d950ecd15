() => {
  const resolve = (raw) => {
    try {
      return new URL(raw, document.baseURI).href;
    } catch (error) {
      return raw;
    }
  };
  const links = Array.from(document.querySelectorAll("link[rel~='stylesheet'][href]")).map((link, index) => {
    const raw = link.getAttribute("href") || "";
    return { index, raw_url: raw, resolved_url: resolve(raw) };
  });
  const inline = Array.from(document.querySelectorAll("style")).map((style, index) => ({
    index,
    css_text: style.textContent || "",
  }));
  const attributes = Array.from(document.querySelectorAll("[style]")).map((element, index) => ({
    index,
    css_text: element.getAttribute("style") || "",
  }));
  // The base against which the page's own style text resolves its references.
  return {
    stylesheet_links: links,
    inline_styles: inline,
    style_attributes: attributes,
    base_url: document.baseURI || "",
  };
};
