// Replaces the blank tab's document by the equation page's markup.
(html) => {
  document.open();
  document.write(html);
  document.close();
  return true;
};
