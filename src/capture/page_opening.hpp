#pragma once
// Opening the start page: navigation, the manual-start handshake, and the bounded
// waits for a quiet network and for web fonts.
#include <chrono>
#include <functional>
#include <string>

#include "capture/cancel_check.hpp"
#include "support/base/log.hpp"
#include "support/browser/browser_session.hpp"

namespace tkv::capture {

/// Told what the run does now, as one short line for a status display.
using StatusLine = std::function<void(const std::string& line)>;

/// Opens `url` in the session's last tab and waits up to `limit` for its load event
/// (a page that never finishes loading is still captured); `status` (when set)
/// hears what is waited for. An HTTP error page is kept with a warning. A saved page
/// (a file: address) reads, from then on, only files inside its own folder, as the
/// program's own reader does. Throws UserError when the address cannot be reached.
browser::Page open_start_page(const browser::BrowserSession& session, const std::string& url,
                              std::chrono::milliseconds limit, const CancelCheck& cancel, const Log& log,
                              const StatusLine& status = {});

/// True when the page's load event has come; waits a moment for it, no longer.
/// False means what was still loading may be missing from the capture.
bool page_has_loaded(const browser::Page& page);

/// Logs a warning for each file that the browser refused to read since the last call.
void report_refused_file_reads(const browser::BrowserSession& session, const Log& log);

/// Tests the cancel, calls `callback` (which may throw), tests again, and returns
/// the last open tab, the one the user left in front.
browser::Page run_manual_start(const browser::BrowserSession& session, const std::function<void()>& callback,
                               const CancelCheck& cancel, const Log& log);

/// Waits, within a bound, for the network to go quiet (a page that never does is
/// captured anyway) and, side by side when `until_drawn`, within a bound of its own,
/// until the page has drawn what it will show: its height and its scroll pane's hold
/// still and no placeholder is in view. False, with a warning in the log, when the
/// drawing bound passed first (the page is captured as it stands); true without `until_drawn`.
bool wait_for_network_settle(const browser::Page& page, bool until_drawn, const CancelCheck& cancel,
                             const Log& log);
/// Waits, within a bound, for the page's web fonts.
void wait_for_web_fonts(const browser::Page& page, const CancelCheck& cancel, const Log& log);

}  // namespace tkv::capture
