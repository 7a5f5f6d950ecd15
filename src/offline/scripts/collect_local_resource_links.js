// The companion files that a local page names, in the order of the table of companion-file attributes.
() => {
  include("../../model/scripts/page_helpers.js");
  const references = [];
  for (const [selector, attribute] of COMPANION_FILE_ATTRIBUTES) {
    for (const element of document.querySelectorAll(selector)) {
      const raw = element.getAttribute(attribute);
      if (!raw) continue;
      let resolved = raw;
      try {
        resolved = new URL(raw, document.baseURI).href;
      } catch (error) {
        resolved = raw;
      }
      references.push({
        tag: element.tagName ? element.tagName.toLowerCase() : "",
        attribute,
        raw_url: raw,
        resolved_url: resolved,
      });
    }
  }
  return references;
};
