// Quality-control counts of the loaded page. Changes nothing on the page.
() => {
  include("../../model/scripts/page_helpers.js");
  let units = Array.from(
    document.querySelectorAll("[data-chatgpt-search-unit-key$=':user'], [data-chatgpt-search-unit-key$=':assistant']"),
  );
  if (!units.length) units = Array.from(document.querySelectorAll("[data-message-author-role]"));
  const roles = {};
  for (const unit of units) {
    const role = roleOf(unit) || "unknown";
    roles[role] = (roles[role] || 0) + 1;
  }
  const hosts = {};
  for (const link of document.querySelectorAll("a[href]")) {
    let host;
    try {
      host = new URL(link.getAttribute("href"), document.baseURI).host;
    } catch (error) {
      continue;
    }
    hosts[host] = (hosts[host] || 0) + 1;
  }
  const bodyText = document.body ? document.body.innerText || "" : "";
  const images = Array.from(document.images);
  return {
    title: document.title || "",
    url: location.href,
    body_text_length: bodyText.length,
    line_count: bodyText.split("\n").filter((line) => /\S/.test(line)).length,
    heading_count: document.querySelectorAll("h1, h2, h3, h4, h5, h6").length,
    paragraph_count: document.querySelectorAll("p").length,
    article_count: document.querySelectorAll("article").length,
    markdown_block_count: document.querySelectorAll(".markdown, [class*='markdown'], [class*='MarkdownRoot']").length,
    chat_message_block_count: units.length,
    chat_message_author_roles: roles,
    link_count: document.querySelectorAll("a[href]").length,
    unique_link_host_count: Object.keys(hosts).length,
    unique_link_hosts: hosts,
    image_count: images.length,
    loaded_image_count: images.filter((image) => image.complete && image.naturalWidth > 0).length,
    table_count: document.querySelectorAll("table").length,
    code_block_count: document.querySelectorAll("pre").length + document.querySelectorAll("code").length,
    collected_at_url: location.href,
    collected_at_title: document.title || "",
  };
};
