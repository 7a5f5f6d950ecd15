#pragma once
// Opening the start page: navigation, the manual-start handshake, and the bounded
// waits for a quiet network and for web fonts.
#include <functional>
#include <string>

#include "capture/cancel_check.hpp"
#include "support/base/log.hpp"
#include "support/browser/browser_session.hpp"

namespace tkv::capture {

/// Opens `url` in the session's last tab and waits for its load event (bounded: a
/// page that never finishes loading is still captured). An HTTP error page is kept
/// with a warning. Throws UserError when the address cannot be reached.
browser::Page open_start_page(const browser::BrowserSession& session, const std::string& url,
                              const CancelCheck& cancel, const Log& log);

/// Tests the cancel, calls `callback` (which may throw), tests again, and returns
/// the last open tab, the one the user left in front.
browser::Page run_manual_start(const browser::BrowserSession& session, const std::function<void()>& callback,
                               const CancelCheck& cancel, const Log& log);

/// Waits, within a bound, for the network to go quiet; a page that never does is
/// captured anyway.
void wait_for_network_settle(const browser::Page& page, const CancelCheck& cancel, const Log& log);
/// Waits, within a bound, until the page has drawn what it will show: its height and
/// its scroll pane's hold still and no placeholder is in view. False, with a warning
/// in the log, when the bound passed first (the page is captured as it stands).
bool wait_until_drawn(const browser::Page& page, const CancelCheck& cancel, const Log& log);
/// Waits, within a bound, for the page's web fonts.
void wait_for_web_fonts(const browser::Page& page, const CancelCheck& cancel, const Log& log);

}  // namespace tkv::capture
