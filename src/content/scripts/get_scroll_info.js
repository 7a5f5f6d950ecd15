() => {
%s
  return measurements(true);
}
