// Chat pages in real Chromium: a virtualised conversation that keeps only the
// messages near the view in the page, in each markup the chat scripts know.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/merged_rich_content.hpp"
#include "page_fixture.hpp"
#include "support/fixtures/layout_pages.hpp"

namespace tkv::content::testing {
namespace {

// The page's script gets this same count, so the page and the expected texts stay in step.
constexpr int kMessages = 24;
constexpr long long kStep = 590;  // the 600 px screen less the 10 px overlap

// Must give the same words as text(i) in the page's script below. A change to one without the
// other breaks the comparisons in the tests.
std::string message_text(int i) {
    return "Message " + std::to_string(i) + " from " + (i % 2 ? "user" : "assistant") +
           ": the words of this message run over several lines, so that a screen edge cuts through it "
           "somewhere, and message " +
           std::to_string(i) + " ends here.";
}

// A timeline that renders only the messages within one screen of the view and
// removes the others, as long conversations do. `markup` picks how a message
// says who wrote it.
std::string chat_page(const std::string& markup) {
    // The raw string is broken twice to insert the markup name and the count. Messages sit 240 px
    // apart, and render() keeps those that reach from 600 px above the scroll position to 1200 px
    // below it: at 0 these are messages 1 to 5, at 1770 messages 5 to 13. Newly shown messages are
    // appended last, so after scrolling up the order of the nodes in the page is not the order of
    // the turns.
    return R"(<!doctype html><html><head><meta charset="utf-8"><style>
body{margin:0;font:18px/1.5 sans-serif}
#timeline{position:fixed;inset:0;overflow-y:auto}
#spacer{position:relative;width:600px}
.message{position:absolute;left:20px;width:560px;height:220px}
</style></head><body><div id="timeline" data-app-action-timeline-scroll><div id="spacer"></div></div>
<script>
const markup = ")" +
           markup + R"(";
const count = )" +
           std::to_string(kMessages) + R"(;
const height = 240;
const timeline = document.getElementById('timeline');
const spacer = document.getElementById('spacer');
spacer.style.height = (count * height) + 'px';
const shown = new Map();
function text(i) {
  return 'Message ' + i + ' from ' + (i % 2 ? 'user' : 'assistant') +
    ': the words of this message run over several lines, so that a screen edge cuts through it somewhere, and message ' +
    i + ' ends here.';
}
function build(i) {
  const role = i % 2 ? 'user' : 'assistant';
  const outer = document.createElement('div');
  outer.className = 'message';
  outer.style.top = (i - 1) * height + 'px';
  const body = document.createElement('div');
  body.textContent = text(i);
  if (markup === 'unit-key') {
    outer.setAttribute('data-chatgpt-search-unit-key', 'conversation:' + i + ':' + role);
    body.className = role === 'user' ? 'whitespace-pre-wrap group/user-message' : 'MarkdownRoot prose';
  } else if (markup === 'author-role') {
    outer.setAttribute('data-message-author-role', role);
    outer.setAttribute('data-message-id', 'msg-' + i);
  } else {
    outer.setAttribute('data-testid', 'conversation-turn-' + i);
    body.className = role === 'user' ? 'group/user-message' : 'MarkdownRoot';
  }
  outer.appendChild(body);
  return outer;
}
function render() {
  const top = timeline.scrollTop;
  for (let i = 1; i <= count; i++) {
    const near = (i - 1) * height < top + 1200 && i * height > top - 600;
    if (near && !shown.has(i)) { const node = build(i); shown.set(i, node); spacer.appendChild(node); }
    if (!near && shown.has(i)) { shown.get(i).remove(); shown.delete(i); }
  }
}
timeline.addEventListener('scroll', render);
render();
window.__tkvScrollElement = timeline;
</script></body></html>)";
}

// Keeps the record's own order, so one comparison with the expected list checks words, count and
// order together, and a doubled or lost message fails it.
std::vector<std::string> texts(const MergedRichContent& merged) {
    std::vector<std::string> result;
    for (const auto& block : merged.record().blocks()) result.push_back(collapsed(block.text_fallback()));
    return result;
}

std::vector<std::string> expected_texts() {
    std::vector<std::string> result;
    // Starts at 1 as the page does, which makes odd messages the user's and even ones the
    // assistant's.
    for (int i = 1; i <= kMessages; ++i) result.push_back(message_text(i));
    return result;
}

// The parameter is the markup name that chat_page() puts into its script.
class ChatPage : public PageTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(ChatPage, VirtualisedChatKeepsEveryMessageOnceInOrder) {
    const std::string markup = GetParam();
    auto page = open("/chat-" + markup, chat_page(markup));
    MergedRichContent merged;
    // Goes down from the top in steps shorter than the screen, so a message cut by one screen's
    // edge appears again on the next and has to be merged into one block.
    capture_all(page, merged, 0, kStep, "down");
    const auto& record = merged.record();
    EXPECT_EQ(record.mode(), "chat");
    EXPECT_EQ(texts(merged), expected_texts());
    const auto blocks = record.blocks();
    // Stops the test here on a wrong count, because the checks below index into the blocks.
    ASSERT_EQ(blocks.size(), static_cast<std::size_t>(kMessages));
    EXPECT_EQ(blocks[0].role(), "user");
    EXPECT_EQ(blocks[1].role(), "assistant");
    EXPECT_EQ(blocks[0].block_type(), "chat_message");
    // What identifies a message depends on the markup: the unit key gives both turn number and id,
    // the author-role markup gives the id from its own attribute, and the class markup gives only
    // a turn number, so the id is a made-up "dom:" one.
    if (markup == "unit-key") {
        EXPECT_EQ(blocks[2].turn_index(), 3);
        EXPECT_EQ(blocks[2].message_id(), "conversation:3:user");
    } else if (markup == "author-role") {
        EXPECT_EQ(blocks[2].message_id(), "msg-3");
    } else {
        EXPECT_EQ(blocks[2].turn_index(), 3);
        // Searching backwards from position 0 can only match at the very start, so a result of 0
        // means that the id begins with "dom:".
        EXPECT_EQ(blocks[2].message_id().rfind("dom:", 0), 0u);
    }
}

TEST_P(ChatPage, UpwardCaptureGivesTheSameMessages) {
    const std::string markup = GetParam();
    auto page = open("/chat-up-" + markup, chat_page(markup));
    MergedRichContent merged;
    // Starts at the end of the page and moves up, so later messages are captured before earlier
    // ones and the merge has to put the earlier ones in front.
    capture_all(page, merged, max_scroll(page), kStep, "up");
    EXPECT_EQ(texts(merged), expected_texts());
}

// "classes" matches neither named branch of the script and so takes its last one, with test ids
// and class names only.
INSTANTIATE_TEST_SUITE_P(Markups, ChatPage, ::testing::Values("unit-key", "author-role", "classes"));

class ChatResume : public PageTest {};

TEST_F(ChatResume, CancelAndResumeGiveTheSameContentAsAnUnbrokenRun) {
    // Messages without ids get "dom:" numbers that start again on the reloaded
    // page: they must neither double nor merge into other saved messages.
    auto page = open("/chat-resume", chat_page("classes"));
    MergedRichContent unbroken;
    capture_all(page, unbroken, 0, kStep, "down");

    reload(page, "/chat-resume");
    // A reload gives a new window, so the global has to point at the timeline of the new page and
    // not at an element of the old one.
    page.evaluate("() => { window.__tkvScrollElement = document.getElementById('timeline'); }");
    MergedRichContent first_run;
    long long position = 0;
    // Captures five screens, at 0, 590, 1180, 1770 and 2360. The position is moved once more after
    // the last of them and ends at 2950.
    for (int screen = 0; screen < 5; ++screen, position += kStep) {
        scroll_to(page, position);
        capture_screen(page, first_run, "down");
    }
    // Goes through JSON text and back, so the resumed run starts from what survives being saved
    // and not from objects in memory.
    const Json saved = parse_json(dump_json(first_run.record().value));

    reload(page, "/chat-resume");
    page.evaluate("() => { window.__tkvScrollElement = document.getElementById('timeline'); }");
    MergedRichContent resumed{RichContent{saved}};
    // One step back from 2950 is 2360, the last screen already captured. Resuming there shows
    // saved messages a second time under new "dom:" numbers, and they must not be added again.
    capture_all(page, resumed, position - kStep, kStep, "down");
    EXPECT_EQ(texts(resumed), texts(unbroken));
    // Comparing with the unbroken run alone would pass if both runs lost the same message, so the
    // full expected list is checked too.
    EXPECT_EQ(texts(resumed), expected_texts());
}

// The repeated words cannot tell one user turn from another, so merging by text alone would lose
// turns.
TEST_F(ChatResume, RepeatedShortTurnsSurviveAResumeDownwardAndUpward) {
    constexpr long long kRealStep = 590;  // the 600 px screen less the 10 px overlap
    // 120 turns without ids, every user turn "Continue.", in rows of 59 px whose
    // text starts 20 px down: the screen steps by ten turns, its edges in padding.
    std::vector<std::string> expected;
    for (int turn = 1; turn <= 120; ++turn) expected.push_back(tkv::testing::repeated_turn_text(turn));
    for (const std::string direction : {"down", "up"}) {
        SCOPED_TRACE(direction);
        auto page = open("/repeated-turns-" + direction, tkv::testing::repeated_turns_page(120, 59));
        // Turns the one step size into a move down or up, so both directions share the loop below.
        const long long sign = direction == "down" ? 1 : -1;
        // Works on from the position that scroll_to() returns.
        long long position = scroll_to(page, direction == "down" ? 0 : max_scroll(page));
        MergedRichContent first_run;
        for (int screen = 1; screen <= 5; ++screen) {
            capture_screen(page, first_run, direction);
            // The fifth screen is not followed by a scroll, so the position stays on the last
            // captured screen. Downward that is 2360, and the resumed run starts one step on, at
            // 2950.
            if (screen < 5) position = scroll_to(page, position + sign * kRealStep);
        }
        const Json saved = parse_json(dump_json(first_run.record().value));
        // The resumed run loads the page anew and goes on from the screen after the last saved one.
        reload(page, "/repeated-turns-" + direction);
        MergedRichContent resumed{RichContent{saved}};
        // Unlike the test above, this does not repeat the last saved screen. The two screens share
        // only 10 px, which lie in a row's padding, so no turn's text is there to join them by,
        // and the new turns must still be added after or before the saved ones.
        capture_all(page, resumed, position + sign * kRealStep, kRealStep, direction);
        std::vector<std::string> got;
        for (const auto& block : resumed.record().blocks()) got.push_back(collapsed(block.text_fallback()));
        EXPECT_EQ(got, expected);
    }
}

class ChatDetection : public PageTest {};

TEST_F(ChatDetection, KeepsTwinMessagesButNotNestedCopies) {
    // Class markup only: two answers with the same words are two messages; the
    // copy of a user message nested in another user message is not.
    auto page = open("/chat-classes",
                     "<html><body style=\"margin:0\">"
                     "<div data-testid=\"conversation-turn-1\"><div class=\"group/user-message\">Is it?"
                     "<div class=\"group/user-message\">Is it?</div></div></div>"
                     "<div data-testid=\"conversation-turn-2\"><div class=\"MarkdownRoot\">Yes.</div></div>"
                     "<div data-testid=\"conversation-turn-3\"><div class=\"MarkdownRoot\">Yes.</div></div>"
                     "</body></html>");
    // No clip is given here, while the other detection tests pass one of 800 by 600 px.
    const auto record = collect_rich_docx_content(page, std::nullopt, Log());
    const auto blocks = record.blocks();
    // Four elements carry message classes, but the nested user copy does not count, which leaves
    // three blocks. The equal answers stay apart as turns 2 and 3.
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].turn_index(), 1);
    EXPECT_EQ(blocks[0].role(), "user");
    EXPECT_EQ(blocks[1].turn_index(), 2);
    EXPECT_EQ(blocks[2].turn_index(), 3);
    EXPECT_EQ(blocks[2].text_fallback(), "Yes.");
    // The page gives this message no id, and here it stays empty. The clipped collection of the
    // nested page in the next test gives a "dom:" id instead.
    EXPECT_EQ(blocks[0].message_id(), "");
}

TEST_F(ChatDetection, OrdersUnitKeysByTurnAndTakesOnlyOutermostAuthorRoles) {
    auto keyed =
        open("/chat-keys",
             "<html><body><div data-chatgpt-search-unit-key=\"c:4:assistant\"><div class=\"MarkdownRoot\">"
             "Answer four.</div></div><div data-chatgpt-search-unit-key=\"c:3:user\">Question three.</div>"
             "</body></html>");
    // Turn 4 comes before turn 3 in the page, so the order checked below can only come from the
    // number in the key.
    const auto by_turn = collect_rich_docx_content(keyed, browser::Clip{0, 0, 800, 600}, Log()).blocks();
    ASSERT_EQ(by_turn.size(), 2u);
    EXPECT_EQ(by_turn[0].text_fallback(), "Question three.");
    EXPECT_EQ(by_turn[1].role(), "assistant");

    auto nested = open("/chat-nested",
                       "<html><body><div data-message-author-role=\"assistant\">Outer <div "
                       "data-message-author-role=\"tool\">inner</div></div></body></html>");
    const auto outer = collect_rich_docx_content(nested, browser::Clip{0, 0, 800, 600}, Log()).blocks();
    // The inner element has a role of its own but lies within another message, so it makes no
    // second block and the outer role stands.
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(outer[0].role(), "assistant");
    EXPECT_EQ(outer[0].message_id().rfind("dom:", 0), 0u);
    // Collects the unchanged page a second time: the made-up id must stay the same, or one message
    // seen on two screens would look like two.
    EXPECT_EQ(
        collect_rich_docx_content(nested, browser::Clip{0, 0, 800, 600}, Log()).blocks()[0].message_id(),
        outer[0].message_id());
}

TEST_F(ChatDetection, AChatWhollyOutsideTheClipStaysAnEmptyChat) {
    auto page = open("/chat-far",
                     "<html><body><div style=\"height:3000px\"></div><div data-message-author-role=\"user\">"
                     "Far below.</div></body></html>");
    // The message starts 3000 px down and the clip ends at 600, so nothing of it is inside. The
    // page must still be reported as a chat with status "ok" and no blocks, so that a screen
    // without messages is not taken for a failure or for another kind of page.
    const auto record = collect_rich_docx_content(page, browser::Clip{0, 0, 800, 600}, Log());
    EXPECT_EQ(record.status(), "ok");
    EXPECT_EQ(record.mode(), "chat");
    EXPECT_EQ(record.block_count(), 0u);
}

}  // namespace
}  // namespace tkv::content::testing
