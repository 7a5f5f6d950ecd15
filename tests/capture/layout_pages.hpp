#pragma once
// Loopback pages shaped like common web layouts that move, cover or add content
// under a scrolling capture. Each holds `kLayoutRows` rows coloured by number (see
// row_colours.hpp), kLayoutRowPx tall, at the left edge where the tests read them.
#include "support/fixtures/loopback_server.hpp"

namespace tkv::testing {

inline constexpr int kLayoutRows = 1000;
inline constexpr int kLayoutRowPx = 5;

/// /pane: html and body do not scroll; the rows scroll in a 700 px pane between a
/// 150 px app bar and a 150 px footer. /pane-composer adds a chat composer (a form
/// with a text field, placed from outside) over the pane's lower 160 px.
void add_pane_pages(LoopbackServer& server);
/// /sticky-nav: a 300 px hero, then a 60 px navigation bar that sticks to the top
/// once the hero has scrolled away, then the rows.
void add_sticky_nav_page(LoopbackServer& server);
/// /cookie: the rows under a 90 px cookie bar fixed at the bottom. /cookie-guarded
/// is the same page whose container removes every element it did not make itself.
/// /top-bar: the rows under a 90 px bar fixed at the top, from the first row on.
void add_cookie_bar_pages(LoopbackServer& server);
/// /late?delay=MS: 1,500 px of rows at first; each time the reader nears the end,
/// a short request and then a timer of MS add 1,500 px more, until all rows are there.
void add_late_growth_page(LoopbackServer& server);
/// /jump: an 80 px header in the flow that leaves it (turns fixed) on the first scroll.
/// /restless: a 600 px block before every 100 rows; each scroll collapses the first
/// block that is not above the bottom of the window any more, so the layout jumps
/// again at every move, also at the moves back.
void add_jumping_header_page(LoopbackServer& server);

/// /sticky-column: a 300 px column, 700 px tall, that sticks at the top beside the
/// rows (read them at kBesideColumnX). /docs: a 60 px header that sticks at the top,
/// and beside the rows a navigation column as tall as the rest of the window that
/// scrolls its own long list of links.
void add_sticky_column_pages(LoopbackServer& server);
inline constexpr int kBesideColumnX = 308;
/// /hold: the rows, and a script that puts the window back at 2,000 px whenever it
/// is scrolled past 2,000 px (as a page that holds its reader at a section does).
void add_holding_page(LoopbackServer& server);
/// /late-dialog: the rows, and 2 s after load a 600 x 240 px consent box fixed at the
/// bottom centre of the window, over the rows (read them at kUnderDialogX).
void add_late_dialog_page(LoopbackServer& server);
inline constexpr int kUnderDialogX = 700;
/// /late-pane?ms=MS: "Loading..." until a timer of MS (no request) draws the rows in
/// a pane between a 100 px bar and the bottom; MS=-1 never draws them.
void add_late_pane_page(LoopbackServer& server);

/// Pages with numbered passages that a capture cannot reach by scrolling: /transform
/// (40 passages in a box with no scroll bar, moved by a transform on the wheel),
/// /load-more (30 passages and a "Load more" button that would add 60), /tabs (a
/// tab list whose 10 panels but the first are not shown: 11 passages, 1 shown) and
/// /wide (20 passages in a layout 2,600 px wide whose right column holds 10).
void add_out_of_reach_pages(LoopbackServer& server);

/// /timeline: a marked column-reverse conversation of `messages` messages, each
/// kTimelineMessageRows rows, that opens at its newest with the last 12 shown and
/// loads 4 older ones (a short request) whenever its top comes near.
void add_reversed_timeline_page(LoopbackServer& server, int messages);
inline constexpr int kTimelineMessageRows = 20;

}  // namespace tkv::testing
