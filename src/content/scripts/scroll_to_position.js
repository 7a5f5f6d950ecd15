(targetTop) => {
  include("scroll_prologue.js");
  setLogicalTop(Number(targetTop || 0));
  return Object.assign(measurements(), { target: Number(targetTop || 0), after: Math.round(logicalTop()) });
};
