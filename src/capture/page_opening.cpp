#include "capture/page_opening.hpp"

#include "content/capture_scripts.hpp"
#include "content/scroll_calls.hpp"
#include "offline/asset_reader.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/wait_notice.hpp"
#include "support/browser/bridge_connection.hpp"

namespace tkv::capture {
namespace {
using std::chrono::milliseconds;
constexpr milliseconds kNetworkIdleLimit{10000};
constexpr milliseconds kFontsLimit{5000};
constexpr std::chrono::minutes kManualStartReminder{1};
// How long the judgement at the start of the capture waits for a load that the
// bounded waits before it did not see end.
constexpr milliseconds kLoadedCheck{1000};
// A page counts as drawn once its heights have held still this long with no
// placeholder in view; it is sampled this often, and never waited for longer than the bound.
constexpr milliseconds kDrawnQuiet{500};
constexpr milliseconds kDrawnSample{100};
constexpr std::chrono::seconds kDrawnBound{10};

// "page.goto: net::ERR_CONNECTION_REFUSED at http://..." gives "net::ERR_CONNECTION_REFUSED".
std::string network_reason(const std::string& message) {
    const auto at = message.find("net::");
    if (at == std::string::npos) return message;
    const auto end = message.find_first_of(" \n", at);
    return message.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// Within its bound, until the page has drawn what it will show; false, with a warning, when the
// bound passed first.
bool wait_until_drawn(const browser::Page& page, const CancelCheck& cancel, const Log& log) {
    const WaitNotice waiting(log, "the page to finish drawing");
    const auto started = std::chrono::steady_clock::now();
    auto since = started;
    content::PageDrawnState last = content::page_drawn_state(page);
    while (true) {
        const auto now = std::chrono::steady_clock::now();
        if (!last.placeholder && now - since >= kDrawnQuiet) return true;
        if (now - started >= kDrawnBound) break;
        cancel.pause(kDrawnSample);
        const content::PageDrawnState state = content::page_drawn_state(page);
        if (!(state == last) || state.placeholder) since = std::chrono::steady_clock::now();
        last = state;
    }
    log.warn("The page may not have finished drawing: after " + std::to_string(kDrawnBound.count() / 1000) +
             " s it was still " + (last.placeholder ? "showing a placeholder" : "changing its height") +
             "; it is captured as it stands.");
    return false;
}

// What has loaded is shown only once the rest is given up: a style sheet whose
// server never answers keeps the browser from drawing the page at all. A page that
// cannot be stopped is captured as it stands.
void stop_loading(const browser::Page& page, const Log& log) {
    try {
        page.stop_loading();
    } catch (const browser::BrowserTimeout& error) {
        log.warn(std::string("The page's loading could not be stopped: ") + error.what());
    } catch (const EngineError& error) {
        log.warn(std::string("The page's loading could not be stopped: ") + error.what());
    }
}

}  // namespace

browser::Page open_start_page(const browser::BrowserSession& session, const std::string& url,
                              milliseconds limit, const CancelCheck& cancel, const Log& log,
                              const StatusLine& status) {
    const std::string seconds = std::to_string((limit.count() + 999) / 1000) + " s";
    browser::Page page = session.last_page();
    if (const offline::ImageReadPolicy files = offline::image_read_policy(url); files.allow_local_files) {
        session.confine_file_reads(files.page_folder);
        log.info("The saved page may read files inside " + path_to_utf8(files.page_folder) + " only.");
    }
    log.info("Opening " + url);
    if (status) status("Waiting for the page to load (at most " + seconds + ")...");
    try {
        const WaitNotice waiting(log, "the page to load");
        const browser::Navigation navigation = page.navigate(url, limit);
        if (navigation.status >= 400) {
            log.warn("The page answered with HTTP " + std::to_string(navigation.status) +
                     (navigation.status_text.empty() ? "" : " " + navigation.status_text) +
                     "; it is captured as shown.");
        }
    } catch (const browser::BrowserTimeout&) {
        log.warn("The page did not finish loading within " + seconds + "; capturing what has loaded.");
        stop_loading(page, log);
    } catch (const EngineError& error) {
        throw UserError("The address " + url + " could not be opened (" + network_reason(error.what()) +
                        ").");
    }
    cancel.raise_if_cancelled();
    return page;
}

void report_refused_file_reads(const browser::BrowserSession& session, const Log& log) {
    for (const std::string& address : session.take_refused_file_reads())
        log.warn("The saved page asked for a file outside its folder, which was not read: " + address);
}

browser::Page run_manual_start(const browser::BrowserSession& session, const std::function<void()>& callback,
                               const CancelCheck& cancel, const Log& log) {
    cancel.raise_if_cancelled();
    log.line("[ACTION REQUIRED] Open or verify the target page in Chromium, then confirm that it is ready.");
    if (callback) {
        // The person takes their time: a reminder now and then, not every few seconds.
        const WaitNotice waiting(log, "the confirmation that the page is ready", kManualStartReminder);
        callback();
    }
    cancel.raise_if_cancelled();
    browser::Page page = session.last_page();
    page.bring_to_front();
    log.info("Manual start confirmed; capturing " + page.info().url);
    return page;
}

bool page_has_loaded(const browser::Page& page) {
    return page.wait_for_load_state(browser::LoadState::load, kLoadedCheck);
}

// Each quiet spell is a wait of its own: one after the other they cost their sum.
bool wait_for_network_settle(const browser::Page& page, bool until_drawn, const CancelCheck& cancel,
                             const Log& log) {
    const browser::Page::PendingWait network =
        page.start_wait_for_load_state(browser::LoadState::networkidle, kNetworkIdleLimit);
    bool drawn = true;
    bool quiet = false;
    {
        const WaitNotice waiting(log, "the network to go quiet");
        drawn = !until_drawn || wait_until_drawn(page, cancel, log);
        quiet = page.finish_wait(network);
    }
    if (!quiet)
        log.info("The network did not go quiet within " + std::to_string(kNetworkIdleLimit.count() / 1000) +
                 " s; continuing.");
    cancel.raise_if_cancelled();
    return drawn;
}

void wait_for_web_fonts(const browser::Page& page, const CancelCheck& cancel, const Log& log) {
    try {
        const WaitNotice waiting(log, "the page's web fonts");
        page.evaluate(content::wait_for_fonts_js(), Json(), kFontsLimit);
    } catch (const browser::BrowserTimeout&) {
        log.warn("Web fonts did not finish loading within " + std::to_string(kFontsLimit.count() / 1000) +
                 " s; continuing.");
    }
    cancel.raise_if_cancelled();
}

}  // namespace tkv::capture
