/*
 * Pairs a recency list with an index of iterators into it, both guarded by one mutex. A miss
 * publishes a future under the lock, then runs the lookup unlocked and fulfils it; a hit waits on
 * that future. A failed lookup withdraws its own entry.
 */
#include "imageocr/font_memo.hpp"

#include <utility>

namespace tkv::imageocr {

FontMemo::FontMemo(Lookup lookup, std::size_t capacity) : lookup_(std::move(lookup)), capacity_(capacity) {}

std::string FontMemo::get(std::string_view name, bool bold, bool italic) {
    const Key key{std::string(name), bold, italic};
    std::promise<std::string> answer;
    std::shared_future<std::string> known;
    std::uint64_t ticket = 0;
    {
        std::lock_guard lock(mutex_);
        if (const auto it = index_.find(key); it != index_.end()) {
            // Splicing relinks the node, so the iterator held in the index stays valid.
            order_.splice(order_.begin(), order_, it->second);
            known = it->second->path;
        } else {
            ticket = ++tickets_;
            order_.push_front(Entry{key, answer.get_future().share(), ticket});
            index_[key] = order_.begin();
            if (order_.size() > capacity_) {
                // Erased first because the key is read from the list entry.
                index_.erase(order_.back().key);
                order_.pop_back();
            }
        }
    }
    // Waits, outside the lock, for the lookup that another caller started.
    if (known.valid()) return known.get();
    try {
        std::string found = lookup_(name, bold, italic);
        answer.set_value(found);
        return found;
    } catch (...) {
        // Withdrawn before the waiters wake, so their retry cannot meet the failed entry.
        forget(key, ticket);
        answer.set_exception(std::current_exception());
        throw;
    }
}

void FontMemo::forget(const Key& key, std::uint64_t ticket) {
    std::lock_guard lock(mutex_);
    const auto it = index_.find(key);
    // If ticket 1 was evicted and its key added again as ticket 70, the newer entry stays.
    if (it == index_.end() || it->second->ticket != ticket) return;
    order_.erase(it->second);
    index_.erase(it);
}

}  // namespace tkv::imageocr
