// Every image of the document with a usable address, numbered by its place
// among all images. Changes nothing on the page.
() => {
  const entries = [];
  Array.from(document.images).forEach((image, position) => {
    const src = image.getAttribute("src") || "";
    const rect = image.getBoundingClientRect();
    entries.push({
      index: position + 1,
      src: src,
      resolved_src: image.currentSrc || image.src || src || "",
      alt: image.getAttribute("alt") || "",
      natural_width: image.naturalWidth || 0,
      natural_height: image.naturalHeight || 0,
      visible_width: Math.round(rect.width || 0),
      visible_height: Math.round(rect.height || 0),
    });
  });
  return entries.filter((entry) => entry.resolved_src && !entry.resolved_src.startsWith("about:"));
};
