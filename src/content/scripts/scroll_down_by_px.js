(stepPx) => {
  include("scroll_prologue.js");
  const before = logicalTop();
  setLogicalTop(before + Number(stepPx || 0));
  const after = logicalTop();
  return Object.assign(measurements(), {
    before: Math.round(before),
    after: Math.round(after),
    step: Number(stepPx || 0),
    moved: Math.abs(after - before) >= 1,
  });
};
