async () => {
  // Resolves when the page's web fonts have loaded (or failed); the caller bounds the wait.
  if (!document.fonts || !document.fonts.ready) return "unsupported";
  await document.fonts.ready;
  return document.fonts.status;
};
