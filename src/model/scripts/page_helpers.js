// Helpers that several page scripts share. A script includes this file among its
// own declarations; nothing here runs or changes the page by being included.

// The chat service's message unit around `node` (or `node` itself), and its key,
// which ends in ":" turn ":" role.
function chatUnitOf(node) {
  return node.closest("[data-chatgpt-search-unit-key]") || node.closest("[data-content-search-unit-key]") || node;
}

function chatUnitKey(unit) {
  return unit.getAttribute("data-chatgpt-search-unit-key") || unit.getAttribute("data-content-search-unit-key") || "";
}

function classOf(node) {
  return node.getAttribute ? node.getAttribute("class") || "" : "";
}

// A chat message's author ("user", "assistant", "system", "tool"), or "": the
// element's own role, else the role its unit's key ends in, else the class of a
// user's or an assistant's message body.
function roleOf(node) {
  const own = (node.getAttribute("data-message-author-role") || "").toLowerCase();
  if (own) return own;
  const match = /:(user|assistant|system|tool)$/i.exec(chatUnitKey(chatUnitOf(node)));
  if (match) return match[1].toLowerCase();
  const cls = classOf(node);
  if (cls.includes("group/user-message")) return "user";
  if (cls.includes("MarkdownRoot")) return "assistant";
  return "";
}

// The part of a message unit that holds the message, without the unit's controls.
function messageContentOf(unit, role) {
  const cls = classOf(unit);
  if (role === "user") {
    if (cls.includes("group/user-message")) return unit;
    return unit.querySelector("[class*='group/user-message']") || unit;
  }
  if (role === "assistant") {
    if (cls.includes("MarkdownRoot")) return unit;
    return unit.querySelector("[class*='MarkdownRoot']") || unit.querySelector("[data-markdown-node='block']") || unit;
  }
  return unit;
}

// The elements whose attribute names a companion file of a page, as selector and attribute.
const COMPANION_FILE_ATTRIBUTES = [
  ["link[href]", "href"],
  ["source[src]", "src"],
  ["video[src]", "src"],
  ["audio[src]", "src"],
  ["input[type='image'][src]", "src"],
  ["object[data]", "data"],
  ["embed[src]", "src"],
];

// Elements that run code or load a document of their own wherever they stand.
const ACTIVE_ELEMENTS = "script, iframe, frame, frameset, object, embed, applet";
const SCRIPT_SCHEMES = ["javascript:", "vbscript:", "livescript:"];
// Attributes that a click or a form follows: a data: address there opens a document.
const LINK_ATTRIBUTES = ["href", "xlink:href", "action", "formaction"];

// Whether attribute `name` with `value` would run script or open a document made
// of its own text. A browser ignores tabs and line breaks anywhere in an address
// and blanks and control characters around it, and schemes have no case, so all
// of those go before the scheme is compared.
function isActiveAttribute(name, value) {
  const lowerName = String(name).toLowerCase();
  if (lowerName.startsWith("on")) return true;
  const address = String(value || "")
    // eslint-disable-next-line no-control-regex -- control characters are what goes
    .replace(/[\s\u0000-\u001f\u007f]+/g, "")
    .toLowerCase();
  if (SCRIPT_SCHEMES.some((scheme) => address.startsWith(scheme))) return true;
  return LINK_ATTRIBUTES.includes(lowerName) && address.startsWith("data:");
}

// Removes from `root` (kept itself) every active element and every active attribute.
function removeActiveContent(root) {
  for (const el of Array.from(root.querySelectorAll(ACTIVE_ELEMENTS))) el.remove();
  for (const el of [root, ...root.querySelectorAll("*")]) {
    for (const attribute of Array.from(el.attributes)) {
      if (isActiveAttribute(attribute.name, attribute.value)) el.removeAttribute(attribute.name);
    }
  }
}
