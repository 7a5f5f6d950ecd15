() => {
%s
  setLogicalTop(0);
  return measurements();
}
