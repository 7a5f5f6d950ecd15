() => {
  // Hides fixed and sticky overlays that hold no archive content: visibility only,
  // so the layout stays as it was. Elements that appear later are hidden as they
  // come. Returns the number of elements hidden so far.
  const vw = window.innerWidth || 1;
  const vh = window.innerHeight || 1;
  const container = window.__tkvScrollElement;
  const timeline = document.querySelector("[data-app-action-timeline-scroll]") || container;
  const bodyText = document.body ? (document.body.innerText || "").length : 0;
  const chatMarkers = '[data-message-author-role], [data-testid^="conversation-turn-"], article, main';

  const reasonFor = (el) => {
    if (!(el instanceof Element) || el === document.body || el === document.documentElement) return null;
    if (el.hasAttribute("data-tkv-hidden-floating-ui")) return null;
    const style = getComputedStyle(el);
    if (style.position !== "fixed" && style.position !== "sticky") return null;
    if (style.display === "none" || style.visibility === "hidden") return null;
    // Never an element that holds the content.
    if (timeline && timeline !== document.scrollingElement && (el.contains(timeline) || el === timeline)) return null;
    const frameOfContainer =
      container && container.ownerDocument !== document ? container.ownerDocument.defaultView.frameElement : null;
    if (frameOfContainer && (el === frameOfContainer || el.contains(frameOfContainer))) return null;
    if (el.matches(chatMarkers) || el.querySelector(chatMarkers)) return null;
    if (el.closest("table, thead, pre")) return null;
    const r = el.getBoundingClientRect();
    if (r.width * r.height > vw * vh * 0.6) return null;
    const text = (el.innerText || "").length;
    if (bodyText > 200 && text > bodyText * 0.3) return null;
    if (style.position === "fixed") return "fixed";
    // A sticky element is floating UI when it clings to an edge across the window:
    // headers, tool bars, cookie banners. A sticky heading inside a text is content.
    if (/^h[1-6]$/i.test(el.tagName)) return null;
    if (r.width < vw * 0.5) return null;
    return "sticky";
  };

  const hide = (el, reason) => {
    el.style.setProperty("visibility", "hidden", "important");
    el.setAttribute("data-tkv-hidden-floating-ui", "1");
    el.setAttribute("data-tkv-hidden-reason", reason);
    window.__tkvHiddenFloatingElements = (window.__tkvHiddenFloatingElements || 0) + 1;
  };

  const scan = (root) => {
    const nodes = root === document ? document.querySelectorAll("body *") : [root, ...root.querySelectorAll("*")];
    for (const el of nodes) {
      const reason = reasonFor(el);
      if (reason) hide(el, reason);
    }
  };

  if (!window.__tkvHiddenFloatingElements) window.__tkvHiddenFloatingElements = 0;
  // For the screen measure, which meets overlays that came after this scan and that
  // the observer did not see (a class or an attribute changed elsewhere): hides `el`
  // and the elements around it by the same rules; true when `el` is hidden now.
  window.__tkvHideFloatingAt = (el) => {
    for (let n = el; n && n !== document.body && n !== document.documentElement; n = n.parentElement) {
      const reason = reasonFor(n);
      if (reason) hide(n, reason);
    }
    return getComputedStyle(el).visibility === "hidden";
  };
  scan(document);
  if (!window.__tkvFloatingObserver && document.body) {
    // Overlays that appear later (a banner, a header that turns fixed on scroll).
    let pending = new Set();
    let scheduled = false;
    const flush = () => {
      scheduled = false;
      const batch = pending;
      pending = new Set();
      for (const el of batch) if (el.isConnected) scan(el);
    };
    const observer = new MutationObserver((records) => {
      for (const record of records) {
        if (record.type === "attributes") {
          if (record.target instanceof Element && !record.target.hasAttribute("data-tkv-hidden-floating-ui"))
            pending.add(record.target);
        } else {
          for (const node of record.addedNodes) if (node instanceof Element) pending.add(node);
        }
      }
      if (pending.size && !scheduled) {
        scheduled = true;
        setTimeout(flush, 0);
      }
    });
    observer.observe(document.body, {
      subtree: true,
      childList: true,
      attributes: true,
      attributeFilter: ["class", "style"],
    });
    window.__tkvFloatingObserver = observer;
  }
  return window.__tkvHiddenFloatingElements;
};
