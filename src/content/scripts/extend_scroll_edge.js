(options) => {
  include("scroll_prologue.js");
  // An empty block after the content's edge ("end" or "start"), so that rows that
  // a bar fixed over that edge covers can be scrolled out from under it. One block
  // per edge; a second call only makes it taller, and 0 px only measures it. A
  // column-reverse container lays its first child at the end. Reports the block's
  // height as `room`.
  const edge = options && options.edge === "start" ? "start" : "end";
  const px = Math.max(0, Math.round(Number((options && options.px) || 0)));
  // A frame's document grows at the end of its body, as the window's does.
  const host = isDocument ? document.body || document.documentElement : framed ? home.body || el : el;
  let block = host.querySelector(':scope > [data-tkv-edge-spacer="' + edge + '"]');
  if (!block && px === 0) return Object.assign(measurements(), { room: 0 });
  if (!block) {
    block = home.createElement("div");
    block.setAttribute("data-tkv-edge-spacer", edge);
    block.setAttribute("aria-hidden", "true");
    block.style.cssText = "display:block;flex:none;width:1px;margin:0;padding:0;border:0;visibility:hidden";
    const first = (edge === "end") === (!isDocument && reversed());
    if (first) host.prepend(block);
    else host.append(block);
  }
  block.style.height = Math.max(px, block.offsetHeight) + "px";
  return Object.assign(measurements(), { room: block.isConnected ? block.offsetHeight : 0 });
};
