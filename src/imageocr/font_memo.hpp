#pragma once
// The memo of font file lookups: a family's file is asked for once per word.
#include <cstdint>
#include <functional>
#include <future>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <tuple>

namespace tkv::imageocr {

/// Answers of a font file lookup keyed by (family, bold, italic): at most
/// `capacity` of them, the least recently used dropped first. The first caller of
/// a key runs the lookup without holding the lock, so other keys are served
/// meanwhile; callers of the same key wait for that one answer instead of starting
/// their own. A lookup that throws is not kept: every waiter gets its exception and
/// the next caller tries again. Safe from any thread.
class FontMemo {
  public:
    using Lookup = std::function<std::string(std::string_view name, bool bold, bool italic)>;
    FontMemo(Lookup lookup, std::size_t capacity);

    std::string get(std::string_view name, bool bold, bool italic);

  private:
    using Key = std::tuple<std::string, bool, bool>;
    struct Entry {
        Key key;
        std::shared_future<std::string> path;
        std::uint64_t ticket;  // tells this lookup's entry from a later one of the same key
    };

    void forget(const Key& key, std::uint64_t ticket);

    Lookup lookup_;
    std::size_t capacity_;
    std::mutex mutex_;
    std::uint64_t tickets_ = 0;
    std::list<Entry> order_;  // most recently used first
    std::map<Key, std::list<Entry>::iterator> index_;
};

}  // namespace tkv::imageocr
