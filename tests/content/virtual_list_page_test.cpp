// A plain (not chat) virtualised list in real Chromium: only the rows near the
// view are in the page, so one DOM position holds different passages on
// different screens, and one passage sits at different positions.
#include <gtest/gtest.h>

#include <string>

#include "content/merged_rich_content.hpp"
#include "page_fixture.hpp"

namespace tkv::content::testing {
namespace {

constexpr int kRows = 150;
constexpr long long kStep = 590;  // the 600 px screen less the 10 px overlap

std::string row_text(int i) {
    return "Passage " + std::to_string(i) + " of the long list, with words enough to fill a line; passage " +
           std::to_string(i) + " ends here.";
}

// Rows of a tall spacer, absolutely placed, kept in index order in the page;
// those more than a screen away are removed, as list widgets do. About twenty
// rows are in the page at any time.
std::string list_page() {
    return R"(<!doctype html><html><head><meta charset="utf-8"><style>
body{margin:0;font:16px/1.4 sans-serif}
#spacer{position:relative;width:700px}
.row{position:absolute;left:20px;width:660px;height:70px}
</style></head><body><main><div id="spacer"></div></main>
<script>
const count = )" +
           std::to_string(kRows) + R"(;
const height = 80;
const spacer = document.getElementById('spacer');
spacer.style.height = (count * height) + 'px';
const shown = new Map();
function build(i) {
  const row = document.createElement('div');
  row.className = 'row';
  row.style.top = (i - 1) * height + 'px';
  const text = document.createElement('p');
  text.textContent = 'Passage ' + i + ' of the long list, with words enough to fill a line; passage ' + i + ' ends here.';
  row.appendChild(text);
  if (i % 10 === 0) {
    const formula = document.createElement('span');
    formula.setAttribute('data-math-source', 'x_{' + i + '}');
    formula.textContent = 'x' + i;
    row.appendChild(formula);
  }
  return row;
}
function render() {
  const top = window.scrollY;
  for (let i = 1; i <= count; i++) {
    const near = (i - 1) * height < top + 1200 && i * height > top - 600;
    if (!near && shown.has(i)) { shown.get(i).remove(); shown.delete(i); }
  }
  for (let i = 1; i <= count; i++) {
    const near = (i - 1) * height < top + 1200 && i * height > top - 600;
    if (!near || shown.has(i)) continue;
    const node = build(i);
    let next = null;
    for (let j = i + 1; j <= count && !next; j++) next = shown.get(j) || null;
    spacer.insertBefore(node, next);
    shown.set(i, node);
  }
}
window.addEventListener('scroll', render);
render();
</script></body></html>)";
}

void expect_every_row_once_in_order(const std::string& text) {
    const auto flat = collapsed(text);
    std::size_t last = 0;
    for (int i = 1; i <= kRows; ++i) {
        const auto expected = row_text(i);
        EXPECT_EQ(occurrences(flat, expected), 1u) << "passage " << i;
        const auto at = flat.find(expected);
        if (at == std::string::npos) continue;
        EXPECT_GE(at, last) << "passage " << i << " is out of order";
        last = at;
    }
}

class VirtualListPage : public PageTest {};

TEST_F(VirtualListPage, EveryPassageOnceInOrderDownwardAndUpward) {
    auto page = open("/virtual-list", list_page());
    const auto in_page = page.evaluate("() => document.querySelectorAll('.row').length").get<double>();
    EXPECT_LE(in_page, 25.0);
    for (const std::string direction : {"down", "up"}) {
        MergedRichContent merged;
        capture_all(page, merged, direction == "down" ? 0 : max_scroll(page), kStep, direction);
        const auto& record = merged.record();
        EXPECT_EQ(record.mode(), "document") << direction;
        ASSERT_EQ(record.block_count(), 1u) << direction;
        SCOPED_TRACE(direction);
        expect_every_row_once_in_order(record.blocks()[0].text_fallback());
        // Every tenth row holds a formula; a recycled position must not swallow it.
        const auto text = record.blocks()[0].text_fallback();
        EXPECT_EQ(record.blocks()[0].value["math_count"], kRows / 10);
        for (int i = 10; i <= kRows; i += 10)
            EXPECT_EQ(occurrences(text, "x_{" + std::to_string(i) + "}"), 1u) << "formula " << i;
    }
}

}  // namespace
}  // namespace tkv::content::testing
