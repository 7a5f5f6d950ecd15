() => {
  const rows = [
    ['link[href]', 'href'],
    ['source[src]', 'src'],
    ['video[src]', 'src'],
    ['audio[src]', 'src'],
    ["input[type='image'][src]", 'src'],
    ['object[data]', 'data'],
    ['embed[src]', 'src'],
  ];
  const references = [];
  for (const [selector, attribute] of rows) {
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
        tag: element.tagName ? element.tagName.toLowerCase() : '',
        attribute,
        raw_url: raw,
        resolved_url: resolved,
      });
    }
  }
  return references;
}
