() => {
  include("scroll_prologue.js");
  const before = logicalTop();
  const step = Math.max(500, Math.floor(extent().clientHeight * 0.85));
  setLogicalTop(before - step);
  const after = logicalTop();
  return Object.assign(measurements(), {
    before: Math.round(before),
    after: Math.round(after),
    step,
    moved: Math.abs(after - before) >= 1,
  });
};
