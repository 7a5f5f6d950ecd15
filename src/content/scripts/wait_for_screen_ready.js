async (options) => {
  // Resolves once the screen can be shot: the scroll position is still, the images
  // in view are decoded and the content held still for a frame, or the
  // bound has passed. Reports what it waited for.
  const boundMs = (options && options.boundMs) || 1500;
  const started = performance.now();
  const el = window.__tkvScrollElement || document.scrollingElement || document.documentElement;
  const isDocument = el === document.scrollingElement || el === document.documentElement || el === document.body;
  // A container in a frame's document: its images and changes are the frame's,
  // measured in the frame's own viewport.
  const home = el.ownerDocument || document;
  const homeView = home.defaultView || window;
  // A hidden window runs no animation frames: never wait on one for long.
  const frame = () =>
    new Promise((resolve) => {
      requestAnimationFrame(() => resolve());
      setTimeout(resolve, 100);
    });
  const position = () => (isDocument ? window.scrollY : el.scrollTop);
  const height = () => (isDocument ? document.documentElement.scrollHeight : el.scrollHeight);
  let mutations = 0;
  const observer = new MutationObserver((records) => {
    mutations += records.length;
  });
  observer.observe(home.body || home.documentElement, { subtree: true, childList: true, characterData: true });
  const inView = (img) => {
    const r = img.getBoundingClientRect();
    return (
      r.bottom > 0 &&
      r.top < homeView.innerHeight &&
      r.right > 0 &&
      r.left < homeView.innerWidth &&
      r.width > 0 &&
      r.height > 0
    );
  };
  // A virtualised list shows empty rows until it renders them: sample the visible
  // box of the container and count points that hit an element with nothing in it.
  const media = "img, svg, canvas, video, iframe, input, textarea, picture, object, embed";
  const blankPoints = () => {
    let left = 0,
      top = 0,
      right = window.innerWidth,
      bottom = window.innerHeight;
    if (!isDocument) {
      const r = el.getBoundingClientRect();
      left = Math.max(left, r.left);
      top = Math.max(top, r.top);
      right = Math.min(right, r.right);
      bottom = Math.min(bottom, r.bottom);
    }
    let blank = 0;
    for (let row = 0; row < 8; row += 1) {
      for (const share of [0.25, 0.5, 0.75]) {
        const x = left + (right - left) * share;
        const y = top + (bottom - top) * ((row + 0.5) / 8);
        const hit = document.elementFromPoint(x, y);
        if (!hit || hit === document.documentElement || hit.matches(media) || hit.querySelector(media)) continue;
        if ((hit.textContent || "").trim() !== "") continue;
        const style = getComputedStyle(hit);
        const painted = style.backgroundColor !== "rgba(0, 0, 0, 0)" && style.backgroundColor !== "transparent";
        if (!painted && style.backgroundImage === "none") blank += 1;
      }
    }
    return blank;
  };
  // Blank points that stay for this long are part of the page, not a list filling in.
  const blankPatienceMs = 300;
  let blankSince = null;
  let lastBlank = -1;
  let pendingImages = 0;
  try {
    let quietFrames = 0;
    let lastPosition = position();
    let lastHeight = height();
    while (performance.now() - started < boundMs) {
      const seen = mutations;
      await frame();
      const p = position();
      const h = height();
      const visible = [...home.images].filter(inView);
      const waiting = visible.filter(
        (img) => !img.complete || (img.currentSrc && img.naturalWidth === 0 && img.complete === false),
      );
      pendingImages = waiting.length;
      if (waiting.length) {
        const left = Math.max(0, boundMs - (performance.now() - started));
        await Promise.race([
          Promise.allSettled(waiting.map((img) => img.decode())),
          new Promise((resolve) => setTimeout(resolve, left)),
        ]);
        quietFrames = 0;
        continue;
      }
      const still = p === lastPosition && h === lastHeight && mutations === seen;
      lastPosition = p;
      lastHeight = h;
      quietFrames = still ? quietFrames + 1 : 0;
      if (quietFrames >= 1) {
        const blank = blankPoints();
        const now = performance.now();
        if (blank !== lastBlank) {
          lastBlank = blank;
          blankSince = now;
        }
        if (blank === 0 || now - blankSince >= blankPatienceMs) {
          return { ready: true, waitedMs: Math.round(now - started), pendingImages: 0, blankPoints: blank };
        }
      }
    }
    return { ready: false, waitedMs: Math.round(performance.now() - started), pendingImages };
  } finally {
    observer.disconnect();
  }
};
