/*
 * Fetches page resources side by side and keeps each outcome, bytes or failure, under its trimmed
 * address until a reader takes it. fetch sends http and https addresses through download in two
 * rounds, then passes the blob: objects and the failures that the page may mend to fetch_in_page.
 * All of them share one deadline, set at construction, and one count of held bytes, which take and
 * take_in_page lower again. The first round must end before the second is chosen, because it finds
 * the hosts that do not resolve.
 */
#include "offline/asset_prefetch.hpp"

#include <algorithm>
#include <set>

#include "offline/asset_names.hpp"
#include "offline/asset_reader.hpp"
#include "offline/offline_scripts.hpp"
#include "support/base/text.hpp"
#include "support/base/url.hpp"
#include "support/base/wait_notice.hpp"

namespace tkv::offline {
namespace {

// How the bridge words a download whose host name does not resolve, one whose
// server refused the connection or cannot be reached, and one that ran out of time.
constexpr std::string_view kUnresolvedHostWords = "The host name does not resolve";
// Searched for as plain substrings of an outcome's error, so the wording must agree with the
// bridge's letter for letter; a reworded error would count as one worth a fetch inside the page.
constexpr std::string_view kUnreachableWords = "The server cannot be reached";
constexpr std::string_view kOutOfTimeWords = "did not finish within the time limit";

constexpr std::size_t kNamedAddresses = 2;
constexpr std::size_t kNamedAddressChars = 120;

// "https://a/1.css", or "6 files: https://a/1.css, https://a/2.css and 4 more".
std::string named_files(const std::vector<std::string>& addresses) {
    if (addresses.size() == 1) return text::take(addresses[0], kNamedAddressChars);
    std::string out = std::to_string(addresses.size()) + " files: ";
    for (std::size_t i = 0; i < addresses.size() && i < kNamedAddresses; ++i)
        out += (i ? ", " : "") + text::take(addresses[i], kNamedAddressChars);
    if (addresses.size() > kNamedAddresses)
        out += " and " + std::to_string(addresses.size() - kNamedAddresses) + " more";
    return out;
}

// A batch's notice (wait_notice.hpp), which names the files still awaited as the
// others come.
class AwaitedFiles {
  public:
    // said() reads the other three members, so notice_ must stay the last one declared: members
    // are initialised in the order of their declaration.
    AwaitedFiles(const Log& log, std::string what, const std::vector<std::string>& addresses)
        : what_(std::move(what)),
          addresses_(addresses),
          open_(addresses.size(), true),
          notice_(log, said()) {}

    void answered(std::size_t index) {
        if (index < open_.size()) open_[index] = false;
        notice_.rename(said());
    }

  private:
    std::string said() const {
        std::vector<std::string> awaited;
        for (std::size_t i = 0; i < addresses_.size(); ++i)
            if (open_[i]) awaited.push_back(addresses_[i]);
        return what_ + named_files(awaited);
    }

    std::string what_;
    // A reference, not a copy: the list must outlive this object and keep its order, since open_
    // marks addresses by position.
    const std::vector<std::string>& addresses_;
    std::vector<bool> open_;
    WaitNotice notice_;
};

// The bytes of an in-page fetch's answer, as they will be held.
std::size_t in_page_bytes(const browser::Evaluation& fetched) {
    if (!fetched.result.is_object()) return 0;
    // Four base64 characters carry three bytes, so 8000 characters count as 6000. Padding is not
    // deducted, but storing and taking an answer use the same sum, which keeps held_bytes_
    // balanced.
    const auto data = fetched.result.find("data_base64");
    return data != fetched.result.end() && data->is_string()
               ? data->get_ref<const std::string&>().size() / 4 * 3
               : 0;
}

}  // namespace

bool page_fetch_may_succeed(const browser::DownloadOutcome& outcome) {
    // With an answer, the status decides: a 403 gives true, while a 200 gives false because its
    // bytes are there already.
    if (outcome.answer)
        return !outcome.answer->too_large && (outcome.answer->status < 200 || outcome.answer->status > 299);
    for (const std::string_view words : {kUnresolvedHostWords, kUnreachableWords, kOutOfTimeWords})
        if (outcome.error.find(words) != std::string::npos) return false;
    return true;
}

PrefetchedAssets::PrefetchedAssets(std::chrono::milliseconds budget)
    : budget_(budget), deadline_(std::chrono::steady_clock::now() + budget) {}

std::chrono::milliseconds PrefetchedAssets::time_left() const {
    // The cast drops fractions of a millisecond, and the clamp turns a passed deadline into zero,
    // the value that callers test for.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
    return std::max(left, std::chrono::milliseconds(0));
}

std::string PrefetchedAssets::budget_spent() {
    // Tenths are cut, not rounded: 120000 ms reads "120.0 s" and 1590 ms reads "1.5 s".
    const std::string spent = "the downloads' time of " + std::to_string(budget_.count() / 1000) + "." +
                              std::to_string(budget_.count() % 1000 / 100) + " s was spent";
    if (!budget_said_) log_.warn(spent + "; the files not fetched yet are left out, each with a warning.");
    budget_said_ = true;
    return "not fetched: " + spent;
}

void PrefetchedAssets::fetch(const browser::Page& page, const std::vector<std::string>& addresses) {
    std::vector<std::string> wanted, in_page;
    std::set<std::string> seen;
    for (const auto& given : addresses) {
        // The readers trim in the same way before they call take; a key stored untrimmed would not
        // be found.
        std::string address = text::trim(given);
        if (held_.contains(address) || held_in_page_.contains(address) || !seen.insert(address).second)
            continue;
        // A blob: object lives in the page: only the page's own fetch reads it.
        if (address.starts_with("blob:"))
            in_page.push_back(std::move(address));
        else if (is_remote_http_url(address) && !host_unresolved(address))
            wanted.push_back(std::move(address));
    }
    // A host not heard from yet is asked for one address first: when its name does
    // not resolve, none of its other addresses is asked at all.
    std::vector<std::string> first, rest;
    std::set<std::string> probed;
    // With a/1, a/2 and b/1 on two new hosts, a/1 and b/1 go into the first round and a/2 waits;
    // on a host already heard from, all three kinds of address would go straight to `rest`.
    for (auto& address : wanted) {
        const std::string host = url::host_of(address);
        if (!heard_hosts_.contains(host) && probed.insert(host).second)
            first.push_back(std::move(address));
        else
            rest.push_back(std::move(address));
    }
    download(page, first);
    // The first round has just filled unresolved_hosts_, so this drops the waiting addresses that
    // would fail in the same way.
    std::erase_if(rest, [this](const std::string& address) { return host_unresolved(address); });
    download(page, rest);
    for (auto& address : first) rest.push_back(std::move(address));
    // An address that download passed over for lack of time or room has no entry in held_; it is
    // not tried in the page here and is left to its reader.
    for (auto& address : rest)
        if (const auto got = held_.find(address); got != held_.end() && page_fetch_may_succeed(got->second))
            in_page.push_back(std::move(address));
    fetch_in_page(page, in_page);
}

void PrefetchedAssets::fetch_in_page(const browser::Page& page, const std::vector<std::string>& addresses) {
    // Taken a few at a time, so that what is held stays within its bound.
    for (std::size_t begin = 0; begin < addresses.size(); begin += kAssetReadsAtOnce) {
        // Tested between batches, so the batch that crosses the bound is still kept whole.
        if (held_bytes_ >= kPrefetchHeldBytes) return;
        std::vector<std::string> some;
        for (std::size_t i = begin; i < std::min(addresses.size(), begin + kAssetReadsAtOnce); ++i)
            if (in_page_fetch_has_time(addresses[i])) some.push_back(addresses[i]);
        if (some.empty()) continue;
        std::vector<Json> args;
        for (const auto& address : some) {
            args.emplace_back(address);
            // The failed request stays in held_, because the reader takes it first and decides
            // from it whether to look for the page's answer. A blob: address has no entry.
            const auto request = held_.find(address);
            const std::string why = request == held_.end() ? std::string("blob URL requires browser fetch")
                                    : request->second.answer
                                        ? "HTTP " + std::to_string(request->second.answer->status)
                                        : request->second.error;
            log_.info("Fetching " + text::take(address, kNamedAddressChars) + " inside the page (" + why +
                      ")...");
        }
        AwaitedFiles awaited(log_, "the fetch inside the page of ", some);
        // The script bounds its own fetch; the evaluation gets room for the transfer.
        std::vector<browser::Evaluation> fetched =
            page.evaluate_each(fetch_image_as_data_js(), args, kAssetReadLimit * 2, kAssetReadsAtOnce,
                               [&awaited](std::size_t index) { awaited.answered(index); });
        // fetched[i] belongs to some[i]. A failed evaluation is stored too; its error is rethrown
        // when a reader comes to it.
        for (std::size_t i = 0; i < fetched.size(); ++i) {
            held_bytes_ += in_page_bytes(fetched[i]);
            held_in_page_[some[i]] = std::move(fetched[i]);
        }
    }
}

void PrefetchedAssets::download(const browser::Page& page, const std::vector<std::string>& addresses) {
    const auto left = time_left();
    // The room test also keeps the unsigned subtraction below from wrapping round. Addresses
    // dropped here leave no outcome, so their reader asks for them itself while time is left.
    if (addresses.empty() || held_bytes_ >= kPrefetchHeldBytes || left.count() == 0) return;
    AwaitedFiles awaited(log_, "the download of ", addresses);
    std::vector<browser::DownloadOutcome> outcomes = page.download_all(
        addresses, kAssetReadLimit, kMaxAssetBytes, kAssetReadsAtOnce, kPrefetchHeldBytes - held_bytes_,
        [&awaited](std::size_t index) { awaited.answered(index); }, deadline_);
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        if (outcomes[i].answer) held_bytes_ += outcomes[i].answer->body.size();
        // The error must be read before the outcome is moved away. A failure of another kind still
        // marks the host as heard, so its later addresses need no probe.
        if (!note_failure(addresses[i], outcomes[i].error)) heard_hosts_.insert(url::host_of(addresses[i]));
        held_[addresses[i]] = std::move(outcomes[i]);
    }
}

bool PrefetchedAssets::host_unresolved(std::string_view address) const {
    return unresolved_hosts_.contains(url::host_of(address));
}

bool PrefetchedAssets::note_failure(std::string_view address, std::string_view reason) {
    if (reason.find(kUnresolvedHostWords) == std::string_view::npos) return false;
    const std::string host = url::host_of(address);
    // An empty host is not recorded, or host_unresolved would be true for every other address
    // without a host.
    if (!host.empty()) unresolved_hosts_.insert(host);
    return true;
}

bool PrefetchedAssets::in_page_fetch_has_time(std::string_view address) const {
    // An evaluation may take 2 x 30 s: with 59 s left an http address is no longer started, with
    // 60 s it can still end by the deadline.
    return address.starts_with("blob:") || time_left() >= kAssetReadLimit * 2;
}

std::optional<browser::Evaluation> PrefetchedAssets::take_in_page(const std::string& address) {
    const auto found = held_in_page_.find(address);
    if (found == held_in_page_.end()) return std::nullopt;
    std::optional<browser::Evaluation> out = std::move(found->second);
    // Measured on the moved-out value, as found->second has given up its content; the min keeps
    // the unsigned count from wrapping below zero.
    held_bytes_ -= std::min(held_bytes_, in_page_bytes(*out));
    held_in_page_.erase(found);
    return out;
}

std::optional<browser::DownloadOutcome> PrefetchedAssets::take(const std::string& address) {
    const auto found = held_.find(address);
    if (found == held_.end()) return std::nullopt;
    std::optional<browser::DownloadOutcome> out = std::move(found->second);
    if (out->answer) held_bytes_ -= std::min(held_bytes_, out->answer->body.size());
    held_.erase(found);
    return out;
}

}  // namespace tkv::offline
