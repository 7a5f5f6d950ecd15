#include "offline/asset_prefetch.hpp"

#include <algorithm>
#include <set>

#include "offline/asset_names.hpp"
#include "offline/asset_reader.hpp"
#include "support/base/text.hpp"
#include "support/base/url.hpp"

namespace tkv::offline {
namespace {

// How the bridge words a download whose host name does not resolve.
constexpr std::string_view kUnresolvedHostWords = "The host name does not resolve";

}  // namespace

PrefetchedAssets::PrefetchedAssets(std::chrono::milliseconds budget)
    : budget_(budget), deadline_(std::chrono::steady_clock::now() + budget) {}

std::chrono::milliseconds PrefetchedAssets::time_left() const {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - std::chrono::steady_clock::now());
    return std::max(left, std::chrono::milliseconds(0));
}

std::string PrefetchedAssets::budget_spent() {
    const std::string spent = "the downloads' time of " + std::to_string(budget_.count() / 1000) + "." +
                              std::to_string(budget_.count() % 1000 / 100) + " s was spent";
    if (log_ && !budget_said_)
        log_->warn(spent + "; the files not fetched yet are left out, each with a warning.");
    budget_said_ = true;
    return "not fetched: " + spent;
}

void PrefetchedAssets::fetch(const browser::Page& page, const std::vector<std::string>& addresses) {
    std::vector<std::string> wanted;
    std::set<std::string> seen;
    for (const auto& given : addresses) {
        std::string address = text::trim(given);
        if (is_remote_http_url(address) && !held_.contains(address) && !host_unresolved(address) &&
            seen.insert(address).second)
            wanted.push_back(std::move(address));
    }
    // A host not heard from yet is asked for one address first: when its name does
    // not resolve, none of its other addresses is asked at all.
    std::vector<std::string> first, rest;
    std::set<std::string> probed;
    for (auto& address : wanted) {
        const std::string host = url::host_of(address);
        if (!heard_hosts_.contains(host) && probed.insert(host).second)
            first.push_back(std::move(address));
        else
            rest.push_back(std::move(address));
    }
    download(page, first);
    std::erase_if(rest, [this](const std::string& address) { return host_unresolved(address); });
    download(page, rest);
}

void PrefetchedAssets::download(const browser::Page& page, const std::vector<std::string>& addresses) {
    const auto left = time_left();
    if (addresses.empty() || held_bytes_ >= kPrefetchHeldBytes || left.count() == 0) return;
    std::vector<browser::DownloadOutcome> outcomes =
        page.download_all(addresses, std::min(kAssetReadLimit, left), kMaxAssetBytes, kAssetReadsAtOnce,
                          kPrefetchHeldBytes - held_bytes_);
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        if (outcomes[i].answer) held_bytes_ += outcomes[i].answer->body.size();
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
    if (!host.empty()) unresolved_hosts_.insert(host);
    return true;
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
