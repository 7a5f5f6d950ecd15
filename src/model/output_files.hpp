#pragma once
// The archive's files by label, in the order they were listed.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/base/json.hpp"

namespace tkv {

/// An ordered map from an output label to a path, or to nothing for an output
/// that has no file. Insertion order is kept; removing an entry keeps the rest in order.
class OutputFiles {
  public:
    struct Entry {
        std::string label;
        std::optional<std::filesystem::path> path;
        bool operator==(const Entry&) const = default;
    };

    /// Replaces the value of an existing label in its place, or appends a new entry.
    void set(std::string_view label, std::optional<std::filesystem::path> path);
    /// Removes the label; false when it was not there.
    bool remove(std::string_view label);
    /// The entry of `label`, or null.
    const Entry* find(std::string_view label) const;
    bool contains(std::string_view label) const { return find(label) != nullptr; }

    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    bool operator==(const OutputFiles&) const = default;

  private:
    std::vector<Entry> entries_;
};

/// {label: path text or null, ...} in entry order.
Json to_json(const OutputFiles& files);

}  // namespace tkv
