async (request) => {
  // The move to the next screen, the wait until the screen in view can be shot and
  // its measures, in one call, so that no round trip to the program lies between
  // them. Without a step it only waits and measures; a step that moves nothing
  // returns the move alone (the capture then decides at the edge).
  // The edge element of the screen measured last is the reference from now on: the
  // capture kept that screen.
  if (request.anchoring && request.anchoring.promote) window.__tkvEdgeAnchor = window.__tkvEdgeAnchorNext || null;
  let move = null;
  if (request.stepPx !== null && request.stepPx !== undefined) {
    move = include("scroll_down_by_px.js")(request.stepPx);
    if (!move || !move.moved) return { move };
  }
  const ready = await include("wait_for_screen_ready.js")({ boundMs: request.boundMs });
  const frame = include("get_capture_clip.js")(request.cropMode, request.anchoring);
  const composer = include("get_chatgpt_composer_top.js")();
  return { move, ready, frame, composer };
};
