#pragma once
// Downloads made ahead for the asset readers, side by side: the offline copy names
// its files in the order of the page's references, so it reads them one by one,
// but their bytes can travel together beforehand, and so can the page's own
// fetches of what the request interface could not get.
#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "support/base/log.hpp"
#include "support/browser/download.hpp"
#include "support/browser/page.hpp"

namespace tkv::offline {

/// How many downloads travel at once.
inline constexpr std::size_t kAssetReadsAtOnce = 6;
/// Answers held ahead stop growing past this many bytes; the addresses after that
/// are read when their turn comes.
inline constexpr std::size_t kPrefetchHeldBytes = 256u * 1024u * 1024u;
/// The time that all the downloads of one store (the pictures, or the styles) may
/// take together: a page whose servers are gone must not hold the archive for
/// minutes, one address after another.
inline constexpr std::chrono::milliseconds kAssetDownloadsBudget{120000};

/// Whether a fetch inside the page could get what the request interface did not.
/// Only where the server answered (its answer may depend on what the page sends and
/// the request does not: the referrer, the origin, the page's credentials) or the
/// failure lies in what the browser does its own way (a certificate that its store
/// trusts); never for a name that does not resolve, a connection refused or a server
/// silent until the time limit: the page's fetch would go the same way to the same
/// server, and only wait to fail. Not either for an answer too large to keep.
bool page_fetch_may_succeed(const browser::DownloadOutcome& outcome);

/// The outcomes of downloads made ahead, by address, each held until a reader takes
/// it. Used from one thread.
class PrefetchedAssets {
  public:
    /// `budget` is the time that every download made through this holder may take
    /// together, counted from now.
    explicit PrefetchedAssets(std::chrono::milliseconds budget = kAssetDownloadsBudget);

    /// Downloads the http and https addresses of `addresses` that are not held yet,
    /// each once and in order, kAssetReadsAtOnce at a time, each with the time and size
    /// bound of a single read (asset_reader.hpp), until kPrefetchHeldBytes are held.
    /// A host not heard from before is asked for one address first, so that a name that
    /// does not resolve costs one request.
    /// Then the addresses whose request failed where the page's own fetch may succeed
    /// (page_fetch_may_succeed), and the blob: addresses, are fetched inside the page,
    /// kAssetReadsAtOnce at a time, each when in_page_fetch_has_time.
    /// Failures are held like answers; only an interrupt of the browser calls leaves
    /// this function. While it waits, the log hears what it waits for (wait_notice.hpp).
    void fetch(const browser::Page& page, const std::vector<std::string>& addresses);
    /// The outcome held for `address`, which no longer is held; none when it was not fetched.
    std::optional<browser::DownloadOutcome> take(const std::string& address);
    /// Whether an in-page fetch of `address` may start now: with the time to end within
    /// the budget, or at once for a blob: object, which no server keeps waiting.
    bool in_page_fetch_has_time(std::string_view address) const;
    /// The in-page fetch's outcome held for `address` (the value of the fetch script,
    /// or its failure), which no longer is held; none when it was not fetched ahead.
    std::optional<browser::Evaluation> take_in_page(const std::string& address);

    /// Whether the host of `address` was found not to resolve in this run: no further
    /// request, nor an in-page fetch, is made for any address on it.
    bool host_unresolved(std::string_view address) const;
    /// Records the host of `address` as one that does not resolve when `reason` (a
    /// failed download's) says so; returns whether it did.
    bool note_failure(std::string_view address, std::string_view reason);

    /// Where the slow steps are said as they begin (an in-page fetch, the end of the
    /// budget), so that a page whose servers are gone leaves no long silence in the log.
    void report_to(const Log& log) { log_ = log; }
    /// The log given to report_to; one that discards everything before.
    const Log& log() const { return log_; }

    /// What is left of the budget (zero once it is spent).
    std::chrono::milliseconds time_left() const;
    /// The reason recorded for an address that was not asked because the budget was
    /// spent; the first time, the log hears that the rest is left out.
    std::string budget_spent();

  private:
    void download(const browser::Page& page, const std::vector<std::string>& addresses);
    void fetch_in_page(const browser::Page& page, const std::vector<std::string>& addresses);

    std::map<std::string, browser::DownloadOutcome> held_;
    std::map<std::string, browser::Evaluation> held_in_page_;
    std::size_t held_bytes_ = 0;
    std::set<std::string, std::less<>> unresolved_hosts_;
    std::set<std::string> heard_hosts_;  // hosts that answered, or failed otherwise
    std::chrono::milliseconds budget_;
    std::chrono::steady_clock::time_point deadline_;
    Log log_;
    bool budget_said_ = false;
};

}  // namespace tkv::offline
