/*
 * Serves small web pages that put typical difficulties before a capture: a sticky header with late
 * pictures, content that grows on scroll, a network that stays busy, a chat that empties distant
 * messages, and a login cookie. Each add function registers its pages and the routes they call, so
 * it has to run before the browser asks for them. Rows and messages take their colour from
 * row_colour by number, which lets a test tell from pixels which ones were captured. The handlers
 * keep no state between requests; what has been loaded so far lives in the page's script.
 */
#include "capture/fixture_pages.hpp"

#include <algorithm>

#include "capture/row_colours.hpp"

namespace tkv::testing {
namespace {

// Both ends are included: 1 to 3 gives three rows, and a from above to gives an empty string.
std::string rows_html(int from, int to, bool with_images) {
    std::string html;
    for (int n = from; n <= to; ++n) {
        html += "<div class=\"row\" style=\"background:" + row_colour(n) + "\">";
        // Every 25th row has a picture, so 60 rows give two, at 25 and 50. The number in the query
        // makes each address different, so one cached picture does not answer for the others.
        if (with_images && n % 25 == 0)
            html += "<img loading=\"lazy\" src=\"/picture.svg?n=" + std::to_string(n) +
                    "\" width=\"120\" height=\"30\" alt=\"\">";
        html += "</div>";
    }
    return html;
}

// The colours of every row, for scripts that draw rows themselves.
std::string colour_table(int count) {
    // The empty first entry lets scripts use the row number as index: a count of 2 gives three
    // entries, with row 1 at index 1.
    std::string js = "[''";
    for (int n = 1; n <= count; ++n) js += ",'" + row_colour(n) + "'";
    return js + "]";
}

// Rows have a fixed height, so row n starts 37 * (n - 1) pixels below the first. Pictures are
// positioned absolutely and fit inside (3 + 30 of 37), so one that loads late moves nothing.
const char* kRowStyle =
    "body{margin:0;font-family:sans-serif}.row{height:37px;position:relative}"
    ".row img{position:absolute;left:300px;top:3px}";
}  // namespace

// The sticky header takes 56 pixels of the flow, so row 1 starts at 56 and row 11 at 426. On
// scrolling it stays at the top of the window and, through its z-index, covers the rows beneath.
void add_article_page(LoopbackServer& server, int rows) {
    server.page(
        "/article",
        std::string("<!doctype html><html><head><meta charset=\"utf-8\"><title>Numbered article</title>"
                    "<style>") +
            kRowStyle +
            "header{position:sticky;top:0;height:56px;background:rgb(255,0,0);z-index:3}"
            "</style></head><body><header>Site header</header><main><article>" +
            rows_html(1, rows, true) + "</article></main></body></html>");
    server.route("/picture.svg", [](const HttpRequest&) {
        HttpResponse r;
        r.content_type = "image/svg+xml";
        r.body =
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120\" height=\"30\"><rect width=\"120\" "
            "height=\"30\" fill=\"#222\"/></svg>";
        // The delay lets a row be on screen before its picture has arrived.
        r.delay = std::chrono::milliseconds(150);
        return r;
    });
}

// The script asks for more within 300 pixels of the end. Its busy flag ignores scroll events while
// an answer is pending; without it the same page could be appended twice. An empty answer leaves
// next unchanged.
void add_growing_feed(LoopbackServer& server, int pages) {
    server.page(
        "/feed",
        std::string("<!doctype html><html><head><meta charset=\"utf-8\"><title>Growing feed</title><style>") +
            kRowStyle + "</style></head><body><div id=\"feed\">" + rows_html(1, kFeedRowsPerPage, false) +
            "</div><script>"
            "let next = 2, busy = false;"
            "addEventListener('scroll', () => {"
            "  if (busy || innerHeight + scrollY < document.body.scrollHeight - 300) return;"
            "  busy = true;"
            "  fetch('/feed-page?page=' + next).then(r => r.text()).then(html => {"
            "    if (html) { document.getElementById('feed').insertAdjacentHTML('beforeend', html); next += "
            "1; }"
            "    busy = false;"
            "  });"
            "});</script></body></html>");
    server.route("/feed-page", [pages](const HttpRequest& request) {
        HttpResponse r;
        // A missing number becomes 0, which fails the range test below and gets an empty body;
        // stoi would throw on empty text.
        const int page = std::stoi(request.query_value("page").empty() ? "0" : request.query_value("page"));
        r.delay = std::chrono::milliseconds(400);
        // Page 1 is already in the HTML. If a page held 40 rows, page 3 would be rows 81 to 120.
        if (page >= 2 && page <= pages)
            r.body = rows_html((page - 1) * kFeedRowsPerPage + 1, page * kFeedRowsPerPage, false);
        return r;
    });
}

namespace {
// Rows numbered in their text too, so that the text exports can be checked against
// the screenshots; they are drawn by the page from `count` colours.
std::string numbered_rows_script(int count) {
    // The variable shown is the last number drawn, and more() stops at the end of the table, so
    // calls past it add nothing. The padding keeps text off the left 200 pixels, where a sampled
    // column meets the row's colour alone.
    return "const colours = " + colour_table(count) +
           ";"
           "const feed = document.getElementById('feed'); let shown = 0;"
           "function more(count) { for (let i = 0; i < count && shown + 1 < colours.length; i++) {"
           "  shown += 1; const row = document.createElement('div'); row.className = 'row';"
           "  row.style.background = colours[shown]; row.textContent = 'Row ' + shown;"
           "  row.style.paddingLeft = '200px'; feed.appendChild(row); } }";
}
}  // namespace

// Growth needs no request, so a quiet network says nothing about the end. The first 40 rows make
// 1480 pixels, so a window lower than that can scroll and set off the next load.
void add_endless_feed(LoopbackServer& server, int rows_per_load) {
    // Colours for far more rows than any capture of it may take: a run that missed
    // its cut-off would show as rows without colour long before it ended.
    server.page("/endless",
                std::string("<!doctype html><html><head><meta charset=\"utf-8\"><title>Endless feed</title>"
                            "<style>") +
                    kRowStyle + "</style></head><body><div id=\"feed\"></div><script>" +
                    numbered_rows_script(4095) + "more(40); const step = " + std::to_string(rows_per_load) +
                    ";"
                    "addEventListener('scroll', () => {"
                    "  if (innerHeight + scrollY >= document.body.scrollHeight - 2) more(step); });"
                    "</script></body></html>");
}

// All rows are drawn at once and only the network stays busy: /hold is open for a minute and a
// poll starts every 100 ms, so a wait for network idle cannot be relied on to end.
void add_busy_page(LoopbackServer& server, int rows) {
    server.page("/busy",
                std::string("<!doctype html><html><head><meta charset=\"utf-8\"><title>Busy page</title>"
                            "<style>") +
                    kRowStyle + "</style></head><body><div id=\"feed\"></div><script>" +
                    numbered_rows_script(rows) + "more(" + std::to_string(rows) +
                    ");"
                    "fetch('/hold').catch(() => {});"
                    "setInterval(() => fetch('/poll?t=' + Date.now()).catch(() => {}), 100);"
                    "</script></body></html>");
    server.route("/hold", [](const HttpRequest&) {
        HttpResponse r;
        r.delay = std::chrono::minutes(1);
        r.body = "late";
        return r;
    });
    server.route("/poll", [](const HttpRequest&) {
        HttpResponse r;
        r.content_type = "text/plain";
        r.body = "ok";
        return r;
    });
}

void add_chat_page(LoopbackServer& server, int messages, int history_delay_ms) {
    // At most the newest 60 messages are there at first: 200 messages start at 141, and 30 start
    // at 1.
    const int first_shown = std::max(1, messages - 59);
    // Only the timeline scrolls, not the document. With column-reverse its scrollTop is 0 at the
    // newest message and negative above, so top is the distance to the oldest loaded one: height
    // 2720 in a box of 800 gives 1920 at the start and 0 at scrollTop -1920. render() fills
    // messages within 200 pixels of the box and empties the rest, 60 ms after the last scroll
    // event; the fixed 43-pixel height keeps positions steady meanwhile. The bottom padding of 140
    // lets the newest message clear the 120-pixel form.
    std::string page =
        std::string("<!doctype html><html><head><meta charset=\"utf-8\"><title>Chat</title><style>") +
        "html,body{margin:0;height:100%;overflow:hidden;font-family:sans-serif}"
        "#timeline{position:absolute;inset:0 0 0 0;display:flex;flex-direction:column-reverse;"
        "overflow-y:auto;padding-bottom:140px;box-sizing:border-box}"
        ".msg{height:43px;flex:none}.msg>div{height:43px}"
        "form{position:absolute;left:0;right:0;bottom:0;height:120px;background:rgb(255,0,0)}"
        "textarea{width:90%;height:80px;margin:10px}"
        "</style></head><body><div id=\"timeline\"></div>"
        "<form><textarea placeholder=\"Message\"></textarea></form><script>"
        "const colours = " +
        colour_table(messages) +
        ";"
        "const t = document.getElementById('timeline');"
        "let oldest = " +
        std::to_string(first_shown) +
        ", loading = false;"
        "function add(n) { const m = document.createElement('div'); m.className = 'msg';"
        "  m.dataset.n = n; m.setAttribute('data-message-author-role', n % 2 ? 'user' : 'assistant');"
        "  m.appendChild(document.createElement('div')); t.appendChild(m); }"
        // column-reverse: the first child is at the bottom, so the newest goes first.
        "for (let n = " +
        std::to_string(messages) +
        "; n >= oldest; n--) add(n);"
        "function render() {"
        "  const box = t.getBoundingClientRect();"
        "  for (const m of t.children) { const r = m.getBoundingClientRect();"
        "    const near = r.bottom > box.top - 200 && r.top < box.bottom + 200;"
        "    const inner = m.firstChild; const has = inner.childNodes.length > 0;"
        "    if (near && !has) { const c = document.createElement('span');"
        "      c.textContent = 'Message ' + m.dataset.n; c.style.marginLeft = '200px';"
        "      inner.style.background = colours[m.dataset.n]; inner.appendChild(c); }"
        "    if (!near && has) { inner.textContent = ''; inner.style.background = ''; } } }"
        "let timer = null;"
        "t.addEventListener('scroll', () => {"
        "  clearTimeout(timer); timer = setTimeout(render, 60);"
        "  const top = t.scrollHeight - t.clientHeight + t.scrollTop;"
        "  if (top < 300 && !loading && oldest > 1) { loading = true;"
        "    fetch('/history?before=' + oldest).then(r => r.json()).then(list => {"
        "      for (const n of list) add(n); oldest = Math.min(oldest, ...list); loading = false; render(); "
        "}); } });"
        "render();"
        "</script></body></html>";
    server.page("/chat", page);
    // The delay is captured by value because the handler runs after this function has returned.
    server.route("/history", [history_delay_ms](const HttpRequest& request) {
        HttpResponse r;
        r.content_type = "application/json";
        r.delay = std::chrono::milliseconds(history_delay_ms);
        const int before =
            std::stoi(request.query_value("before").empty() ? "1" : request.query_value("before"));
        // Numbers run downwards because the script appends them in that order and later children
        // sit higher: before=141 gives 140 to 111, before=11 gives 10 to 1, and before=1 an empty
        // list.
        std::string list = "[";
        for (int n = before - 1; n >= std::max(1, before - 30); --n)
            list += (list.size() > 1 ? "," : "") + std::to_string(n);
        r.body = list + "]";
        return r;
    });
}

void add_login_pages(LoopbackServer& server) {
    server.route("/login", [](const HttpRequest&) {
        HttpResponse r;
        // Max-Age makes this a persistent cookie, which a browser profile can keep for a day
        // across restarts; without it the cookie would be a session cookie.
        r.headers.emplace_back("Set-Cookie", "tkv_session=signed-in; Max-Age=86400; Path=/; HttpOnly");
        r.body =
            "<!doctype html><html><head><title>Signed in</title></head><body><p>Welcome</p></body></html>";
        return r;
    });
    server.route("/account", [](const HttpRequest& request) {
        HttpResponse r;
        // The title alone tells a signed-in visit from another; the body is the same for both.
        const bool known = request.cookie("tkv_session") == "signed-in";
        r.body = std::string("<!doctype html><html><head><title>") + (known ? "Account" : "Please sign in") +
                 "</title></head><body><p>Account</p></body></html>";
        return r;
    });
}

}  // namespace tkv::testing
