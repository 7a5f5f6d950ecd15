() => {
  // Makes the document's own scroller the container, for a capture that must
  // follow the document (a full-page screenshot, or a page whose inner pane lies).
  const el = document.scrollingElement || document.documentElement || document.body;
  window.__tkvScrollElement = el;
  const scrollHeight = Math.max(
    document.body ? document.body.scrollHeight : 0,
    document.documentElement.scrollHeight,
    el.scrollHeight,
  );
  const clientHeight = window.innerHeight;
  const maxScrollTop = Math.max(0, scrollHeight - clientHeight);
  return {
    tag: el.tagName ? el.tagName.toLowerCase() : "",
    id: el.id || "",
    className: typeof el.className === "string" ? el.className : "",
    isDocument: true,
    scrollTop: Math.round(Math.min(maxScrollTop, Math.max(0, window.scrollY || 0))),
    physicalScrollTop: Math.round(window.scrollY || 0),
    scrollHeight: Math.round(scrollHeight),
    clientHeight: Math.round(clientHeight),
    maxScrollTop: Math.round(maxScrollTop),
    isReversed: false,
    flexDirection: "",
    isTimeline: false,
    url: location.href,
    title: document.title || "",
  };
};
