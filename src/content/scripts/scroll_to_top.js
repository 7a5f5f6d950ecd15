() => {
  include("scroll_prologue.js");
  setLogicalTop(0);
  return measurements();
};
