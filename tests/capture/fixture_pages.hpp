#pragma once
// The loopback pages that the capture tests archive. Every content row is coloured
// by its number (see row_colours.hpp).
#include <string>

#include "support/fixtures/loopback_server.hpp"

namespace tkv::testing {

/// /article: `rows` rows under a sticky header, with lazy images beside some rows.
void add_article_page(LoopbackServer& server, int rows);
/// /feed: 40 rows; reaching the end fetches 40 more from /feed-page (slow), `pages` times.
void add_growing_feed(LoopbackServer& server, int pages);
/// /chat: a column-reverse, virtualised chat of `messages` rows whose older history
/// arrives 30 at a time after `history_delay_ms`, under a composer.
void add_chat_page(LoopbackServer& server, int messages, int history_delay_ms);
/// /endless: rows "Row n" that never end; showing the end adds `rows_per_load` more at
/// once, in the page itself (no request).
void add_endless_feed(LoopbackServer& server, int rows_per_load);
/// /busy: `rows` rows "Row n" on a page whose network never goes quiet: it holds
/// one request open for a minute and polls /poll every 100 ms.
void add_busy_page(LoopbackServer& server, int rows);
/// /login sets a session cookie; /account reports whether it came back.
void add_login_pages(LoopbackServer& server);

/// Rows in the feed after all its pages loaded.
inline constexpr int kFeedRowsPerPage = 40;

}  // namespace tkv::testing
