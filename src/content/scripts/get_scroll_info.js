() => {
  include("scroll_prologue.js");
  return measurements(true);
};
