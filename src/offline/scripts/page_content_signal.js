() => {
  const text = document.body ? document.body.innerText || "" : "";
  const authored = document.querySelectorAll("[data-message-author-role]").length;
  let units = 0;
  for (const element of document.querySelectorAll("[data-chatgpt-search-unit-key]")) {
    const key = element.getAttribute("data-chatgpt-search-unit-key") || "";
    if (key.endsWith(":user") || key.endsWith(":assistant")) units += 1;
  }
  return {
    body_text_length: text.length,
    body_text_preview: text.slice(0, 1200),
    message_count: Math.max(authored, units),
    article_count: document.querySelectorAll("article").length,
    title: document.title || "",
    url: String(window.location.href || ""),
  };
};
