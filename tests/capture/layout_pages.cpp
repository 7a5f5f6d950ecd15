/*
 * Registers HTML pages on a loopback server, each with one layout or script that makes a scrolling
 * capture difficult. Most are filled with thin rows, each coloured by its number, so a test can
 * read from a screenshot which rows it shows. The HTML is put together once, when a page is
 * registered: either with the rows already in it, or with an array of their colours from which the
 * page's script builds them later. Pages that fetch before they grow also register the route they
 * call, so one call here sets up all that such a page needs.
 */
#include "capture/layout_pages.hpp"

#include <algorithm>

#include "capture/row_colours.hpp"

namespace tkv::testing {
namespace {

// Both ends are included, and `from` above `to` gives an empty string. The rows are empty divs
// whose height comes from the .r rule in page(), so this markup has no height in a document made
// without it.
std::string rows_html(int from, int to) {
    std::string html;
    for (int n = from; n <= to; ++n)
        html += "<div class=\"r\" style=\"background:" + row_colour(n) + "\"></div>";
    return html;
}

// A script array of the row colours, one-based: [''], then row 1's colour ...row `rows`'.
std::string colours_js(int rows) {
    // The empty first entry makes colours[n] the colour of row n, and the length one more than the
    // number of rows: two rows give three entries. The scripts rely on this when they stop at n <
    // colours.length.
    std::string colours = "[''";
    for (int n = 1; n <= rows; ++n) colours += ",'" + row_colour(n) + "'";
    return colours + "]";
}

// The page's own style follows the shared rules, so it can override them. With no body margin,
// rows at the very top start at 0 px and row n fills (n - 1) * kLayoutRowPx to n * kLayoutRowPx.
// The arguments go in unescaped, as markup.
std::string page(const std::string& title, const std::string& style, const std::string& body) {
    return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + title + "</title><style>" +
           "body{margin:0;font-family:sans-serif}.r{height:" + std::to_string(kLayoutRowPx) +
           "px;width:100%}" + style + "</style></head><body>" + body + "</body></html>";
}

// The document itself cannot scroll; only #pane does. It fills 150 to 850 px, so in a window 1,000
// px high the header, pane and footer meet without overlapping.
const char* kPaneStyle =
    "html,body{height:100%;overflow:hidden}"
    "header{position:fixed;top:0;left:0;right:0;height:150px;background:rgb(255,0,0)}"
    "#pane{position:fixed;top:150px;left:0;right:0;height:700px;overflow-y:auto}"
    "footer{position:fixed;bottom:0;left:0;right:0;height:150px;background:rgb(255,0,0)}";

// A request that a page makes before it shows more: a little slow, and empty.
void add_short_request(LoopbackServer& server, const std::string& path, int delay_ms) {
    // The delay is captured by value because the handler runs on later requests, after this
    // function has returned.
    server.route(path, [delay_ms](const HttpRequest&) {
        HttpResponse r;
        r.content_type = "text/plain";
        r.delay = std::chrono::milliseconds(delay_ms);
        r.body = "ok";
        return r;
    });
}

// Rows per block of the late page: 1,500 px.
constexpr int kLateBlockRows = 1500 / kLayoutRowPx;
}  // namespace

// Both pages share the same scrolling pane and differ only in what lies over it.
void add_pane_pages(LoopbackServer& server) {
    const std::string rows =
        "<div id=\"pane\"><main>" + rows_html(1, kLayoutRows) + "<p>The end.</p></main></div>";
    server.page("/pane", page("Pane", kPaneStyle, "<header>App</header>" + rows + "<footer>Footer</footer>"));
    // The form spans 690 to 850 px, over the lowest 160 px of the pane. Being positioned and later
    // in the document, it is painted on top, which leaves 540 px of the pane uncovered at any
    // scroll position.
    server.page(
        "/pane-composer",
        page("Pane with composer",
             std::string(kPaneStyle) +
                 "form{position:fixed;left:0;right:0;top:690px;height:160px;background:rgb(0,0,255)}"
                 "textarea{width:80%;height:100px}",
             "<header>App</header>" + rows +
                 "<form><textarea placeholder=\"Message\"></textarea></form><footer>Footer</footer>"));
}

// The menu starts in the flow below the 300 px hero, so row 1 begins at 360 px. Once the page has
// scrolled 300 px the menu sticks and covers the top 60 px of each further screen.
void add_sticky_nav_page(LoopbackServer& server) {
    server.page("/sticky-nav",
                page("Sticky navigation",
                     ".hero{height:300px;background:rgb(0,0,0)}"
                     "nav{position:sticky;top:0;height:60px;background:rgb(255,0,0);z-index:2}",
                     "<div class=\"hero\"></div><nav>Menu</nav><main>" + rows_html(1, kLayoutRows) +
                         "<p>The end.</p></main>"));
}

// Three pages with a fixed bar 90 px high, for which the content leaves no room: what lies at that
// edge when scrolling ends stays under the bar.
void add_cookie_bar_pages(LoopbackServer& server) {
    const std::string bar =
        "<div class=\"cookie\" style=\"position:fixed;left:0;right:0;bottom:0;height:90px;"
        "background:rgb(255,0,0)\">We use cookies.</div>";
    server.page("/cookie", page("Cookie bar", "",
                                "<main>" + rows_html(1, kLayoutRows) +
                                    "<p id=\"closing\">The closing paragraph.</p></main>" + bar));
    // At scroll position 0 the bar covers the first 90 px, which are rows 1 to 18 at 5 px each,
    // and no scrolling uncovers them.
    server.page("/top-bar", page("Top bar", "",
                                 "<main>" + rows_html(1, kLayoutRows) + "</main>" +
                                     "<div style=\"position:fixed;left:0;right:0;top:0;height:90px;"
                                     "background:rgb(255,0,0)\">Menu</div>"));
    // Here #feed scrolls, and an observer removes each direct child without the class r, so an
    // element added at the end to make room is thrown out again. The opening line carries that
    // class to survive, with its own height of auto. The script loops over a copy of the children,
    // since removing from the live list would skip some. The bar is outside the feed and is left
    // alone.
    server.page(
        "/cookie-guarded",
        page("Guarded cookie bar", "html,body{height:100%;overflow:hidden}#feed{height:100%;overflow-y:auto}",
             "<div id=\"feed\"><div class=\"r\" style=\"height:auto\">The rows of a feed that keeps "
             "its own children.</div>" +
                 rows_html(1, kLayoutRows) + "</div>" + bar +
                 "<script>const feed = document.getElementById('feed');"
                 "new MutationObserver(() => { for (const c of [...feed.children])"
                 "  if (!c.classList.contains('r')) c.remove(); })"
                 ".observe(feed, {childList: true});</script>"));
}

// Starts with one block of rows and adds another when scrolling comes within 400 px of the end.
// With 1,000 rows and blocks of 300 it shows 300, 600, 900 and then 1,000. The rows come from a
// timer set after the reply, so for the length of `delay` the network is already quiet while
// content is still due. `busy` stays set until the rows are in, so further scroll events start no
// second load.
void add_late_growth_page(LoopbackServer& server) {
    const std::string colours = colours_js(kLayoutRows);
    server.page("/late",
                page("Late growth", "",
                     "<main id=\"feed\"></main><script>"
                     "const colours = " +
                         colours + ", block = " + std::to_string(kLateBlockRows) +
                         ";"
                         "const delay = Number(new URLSearchParams(location.search).get('delay') || 1500);"
                         "const feed = document.getElementById('feed'); let shown = 0, busy = false;"
                         "function more() { for (let i = 0; i < block && shown + 1 < colours.length; i++) {"
                         "  shown += 1; const r = document.createElement('div'); r.className = 'r';"
                         "  r.style.background = colours[shown]; feed.appendChild(r); } }"
                         "more();"
                         "addEventListener('scroll', () => {"
                         "  if (busy || shown + 1 >= colours.length ||"
                         "      innerHeight + scrollY < document.body.scrollHeight - 400) return;"
                         "  busy = true;"
                         "  fetch('/late-next').then(r => r.text()).then(() => setTimeout(() => { more(); "
                         "busy = false; }, delay));"
                         "});</script>"));
    // The reply's 100 ms come on top of the timer: with the default delay, a block appears 1,600
    // ms or more after the scroll that asked for it.
    add_short_request(server, "/late-next", 100);
}

// On /jump the first scroll event takes the 80 px header out of the flow for good, so row 1 moves
// from 80 to 0 px in the document, and all content below moves with it.
void add_jumping_header_page(LoopbackServer& server) {
    server.page(
        "/jump",
        page("Jumping header",
             "header{height:80px;background:rgb(0,0,0)}"
             "header.off{position:fixed;top:-80px;left:0;right:0}",
             "<header>Header</header><main>" + rows_html(1, kLayoutRows) +
                 "<p>The end.</p></main><script>"
                 "addEventListener('scroll', () => document.querySelector('header').classList.add('off'),"
                 " {once: true});</script>"));
    // Puts a 600 px block before every 100 rows: ten blocks for 1,000 rows. The page is 11,000 px
    // high at first and 5,000 px once all have collapsed. The min keeps the last group within the
    // rows when their number is no multiple of 100.
    std::string restless;
    for (int from = 1; from <= kLayoutRows; from += 100)
        restless += "<div class=\"block\"></div>" + rows_html(from, std::min(kLayoutRows, from + 99));
    // Each scroll event collapses at most one block, the first still open whose top is above the
    // lower edge of the window. The layout thus keeps changing as the capture moves on, not just
    // once as on /jump.
    server.page(
        "/restless",
        page("Restless layout", ".block{height:600px;background:rgb(0,0,0)}",
             "<main>" + restless +
                 "</main><script>"
                 "addEventListener('scroll', () => { for (const b of document.querySelectorAll('.block'))"
                 "  if (b.offsetHeight > 0 && b.getBoundingClientRect().top < innerHeight) {"
                 "    b.style.height = '0px'; break; } });</script>"));
}

// Two pages with a column 300 px wide that stands still while the rows scroll past on its right,
// so the rows have to be read at more than 300 px from the left.
void add_sticky_column_pages(LoopbackServer& server) {
    std::string links;
    // The padding of 120 links alone takes 960 px, so with their text the list is higher than a
    // window of 1,000 px and the column becomes a second scrolling area beside the document.
    for (int n = 1; n <= 120; ++n)
        links += "<a href=\"#s" + std::to_string(n) + "\">Section " + std::to_string(n) + "</a>";
    const std::string rows = "<main>" + rows_html(1, kLayoutRows) + "<p>The end.</p></main>";
    server.page(
        "/sticky-column",
        page("Sticky column",
             ".wrap{display:flex;align-items:flex-start}"
             "aside{position:sticky;top:0;flex:none;width:300px;height:700px;background:rgb(40,40,40);"
             "color:#fff}main{flex:1}",
             "<div class=\"wrap\"><aside>Contents<br>Chapter one<br>Chapter two</aside>" + rows + "</div>"));
    // The column sticks at 60 px, just under the header, and fills the rest of the window. Its top
    // and its height both depend on the header's 60 px and must change with it.
    server.page("/docs",
                page("Documentation",
                     "header{position:sticky;top:0;height:60px;background:rgb(255,0,0);z-index:3}"
                     ".wrap{display:flex;align-items:flex-start}"
                     "nav{position:sticky;top:60px;flex:none;width:300px;height:calc(100vh - 60px);"
                     "overflow-y:auto;background:rgb(230,230,230)}nav a{display:block;padding:4px 12px}"
                     "main{flex:1}",
                     "<header>Docs</header><div class=\"wrap\"><nav>" + links + "</nav>" + rows + "</div>"));
}

// Any scroll past 2,000 px is sent back there. The event caused by scrollTo finds scrollY at
// 2,000, which is not above the limit, so the handler does not keep calling itself. In a window
// 1,000 px high the page comes to rest with row 600 as the lowest in view.
void add_holding_page(LoopbackServer& server) {
    server.page("/hold", page("Hold", "",
                              "<main>" + rows_html(1, kLayoutRows) +
                                  "</main><script>addEventListener('scroll', () => {"
                                  "  if (scrollY > 2000) scrollTo(0, 2000); });</script>"));
}

// The dialog is fixed to the window, so from the moment it comes it covers the same part of each
// screen: 242 px in height with its borders, or about 48 rows. To its left the rows stay visible.
void add_late_dialog_page(LoopbackServer& server) {
    server.page("/late-dialog",
                page("Late dialog",
                     ".consent{position:fixed;bottom:40px;left:400px;width:600px;height:240px;"
                     "background:rgb(255,255,255);border:1px solid #000;z-index:9}",
                     "<main>" + rows_html(1, kLayoutRows) +
                         "<p>The end.</p></main><script>setTimeout(() => {"
                         "const d = document.createElement('div'); d.className = 'consent';"
                         "d.setAttribute('role', 'dialog');"
                         "d.textContent = 'We value your privacy. Accept all cookies?';"
                         "document.body.appendChild(d); }, 2000);</script>"));
}

// Until the timer fires there is only the loading line and nothing that scrolls. The pane is
// filled before it is put into the document, so all rows appear in one step. The default of 2,500
// ms applies when `ms` is absent or empty; "0" is a string that counts as true, so it gives a
// timer of 0 ms, and a negative value sets none.
void add_late_pane_page(LoopbackServer& server) {
    const std::string colours = colours_js(kLayoutRows);
    server.page("/late-pane",
                page("Late pane",
                     "html,body{height:100%;overflow:hidden}"
                     ".bar{position:fixed;top:0;left:0;right:0;height:100px;background:rgb(255,0,0)}"
                     "#pane{position:fixed;top:100px;left:0;right:0;bottom:0;overflow-y:auto}",
                     "<div class=\"bar\">App</div><div id=\"app\"><p>Loading\u2026</p></div>"
                     "<script>const colours = " +
                         colours +
                         ";const ms = Number(new URLSearchParams(location.search).get('ms') || 2500);"
                         "if (ms >= 0) setTimeout(() => { const pane = document.createElement('div');"
                         "  pane.id = 'pane'; let html = '';"
                         "  for (let n = 1; n < colours.length; n++)"
                         "    html += '<div class=\"r\" style=\"background:' + colours[n] + '\"></div>';"
                         "  pane.innerHTML = html + '<p>The end.</p>';"
                         "  document.getElementById('app').replaceChildren(pane); }, ms);</script>"));
}

namespace {
// Rows hold no text, so pages about unreachable text use these. At 180 px each without margins,
// passage n starts at (n - 1) * 180 px: a screen of 1,000 px shows five whole ones and the first
// 100 px of the sixth. Both ends are included.
std::string passages(int from, int to) {
    std::string html;
    for (int n = from; n <= to; ++n)
        html +=
            "<p style=\"height:180px;margin:0\">Passage " + std::to_string(n) + " of the page, in words.</p>";
    return html;
}
}  // namespace

// The numbers of passages, panels and pixels here are what the test expects to find in the
// warnings, so the two must change together.
void add_out_of_reach_pages(LoopbackServer& server) {
    // Nothing here scrolls: the script shifts the track with a transform on wheel events, and the
    // scroll position stays at 0 while the text moves.
    server.page(
        "/transform",
        page("Transform", "html,body{height:100%;overflow:hidden}#view{height:100%;overflow:hidden}",
             "<div id=\"view\"><div id=\"track\">" + passages(1, 40) +
                 "</div></div><script>let y = 0; addEventListener('wheel', (e) => { y = Math.max(0, y + "
                 "e.deltaY); document.getElementById('track').style.transform = "
                 "'translateY(' + -y + 'px)'; });</script>"));
    // The button has no script behind it; it only has to be present below the last passage, at
    // 5,400 px.
    server.page("/load-more",
                page("Load more", "",
                     "<main>" + passages(1, 30) + "</main><button type=\"button\">Load more</button>"));
    // One panel is shown and panels 2 to 11 carry the hidden attribute, which makes ten that take
    // up no space in the layout.
    std::string panels = "<div role=\"tabpanel\" id=\"t1\">" + passages(1, 1) + "</div>";
    for (int n = 2; n <= 11; ++n) panels += "<div role=\"tabpanel\" hidden>" + passages(n, n) + "</div>";
    server.page("/tabs", page("Tabs", "",
                              "<div role=\"tablist\"><button role=\"tab\">One</button><button "
                              "role=\"tab\">Two</button></div>" +
                                  panels));
    // The columns may not shrink, so the second one starts 1,300 px from the left and the content
    // stays 2,600 px wide in a narrower window.
    server.page("/wide", page("Wide", ".cols{display:flex;width:2600px}.cols>div{width:1300px;flex:none}",
                              "<div class=\"cols\"><div>" + passages(1, 10) + "</div><div>" +
                                  passages(11, 20) + "</div></div>"));
}

// Shows the 12 newest messages, or all if there are fewer, and adds up to four older ones per
// request when scrolling nears the oldest. In a column-reverse box scrollTop is 0 at the bottom
// and negative above it, so the script adds it to the scroll range to get the distance from the
// top: 5,000 - 1,000 - 3,700 = 300, which is within 400 and loads more. With no messages `oldest`
// starts at 1 and nothing is requested.
void add_reversed_timeline_page(LoopbackServer& server, int messages) {
    // Rows are numbered through all messages, oldest first: message n holds rows (n - 1) *
    // kTimelineMessageRows + 1 to n * kTimelineMessageRows, whatever the order in which the script
    // adds them.
    const int rows = messages * kTimelineMessageRows;
    const std::string colours = colours_js(rows);
    server.page(
        "/timeline",
        page("Timeline",
             "html,body{height:100%;overflow:hidden}"
             "#t{position:absolute;inset:0;display:flex;flex-direction:column-reverse;overflow-y:auto}"
             ".m{flex:none}.m p{margin:0;height:20px;padding-left:200px}",
             "<div id=\"t\" data-app-action-timeline-scroll></div><script>"
             "const colours = " +
                 colours + ", perMessage = " + std::to_string(kTimelineMessageRows) +
                 ", total = " + std::to_string(messages) +
                 ";"
                 "const t = document.getElementById('t'); let oldest = total + 1, busy = false;"
                 // column-reverse: the first child is at the bottom, so older ones go last.
                 "function add(n) { const m = document.createElement('div'); m.className = 'm';"
                 "  m.setAttribute('data-message-author-role', n % 2 ? 'user' : 'assistant');"
                 "  const p = document.createElement('p'); p.textContent = 'Message ' + n; m.appendChild(p);"
                 "  for (let i = 1; i <= perMessage; i++) { const r = document.createElement('div');"
                 "    r.className = 'r'; r.style.background = colours[(n - 1) * perMessage + i]; "
                 "m.appendChild(r); }"
                 "  t.appendChild(m); oldest = n; }"
                 "for (let n = total; n > Math.max(0, total - 12); n--) add(n);"
                 "t.addEventListener('scroll', () => {"
                 "  const top = t.scrollHeight - t.clientHeight + t.scrollTop;"
                 "  if (busy || oldest <= 1 || top > 400) return; busy = true;"
                 "  fetch('/older').then(r => r.text()).then(() => {"
                 "    for (let i = 0; i < 4 && oldest > 1; i++) add(oldest - 1); busy = false; }); });"
                 "</script>"));
    add_short_request(server, "/older", 150);
}

}  // namespace tkv::testing
