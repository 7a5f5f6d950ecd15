/*
 * Keeps output labels and their paths in a plain vector searched from the front, which preserves
 * listing order through updates and removals.
 */
#include "model/output_files.hpp"

#include <algorithm>

namespace tkv {

// Setting an empty path keeps the label listed, unlike remove.
void OutputFiles::set(std::string_view label, std::optional<std::filesystem::path> path) {
    for (Entry& e : entries_) {
        if (e.label == label) {
            e.path = std::move(path);
            return;
        }
    }
    entries_.push_back(Entry{std::string(label), std::move(path)});
}

bool OutputFiles::remove(std::string_view label) {
    const auto it =
        std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.label == label; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

// The pointer refers into the vector, so a later set that appends, or a remove, can invalidate it.
const OutputFiles::Entry* OutputFiles::find(std::string_view label) const {
    for (const Entry& e : entries_)
        if (e.label == label) return &e;
    return nullptr;
}

Json to_json(const OutputFiles& files) {
    Json out = Json::object();
    for (const auto& e : files) out[e.label] = e.path ? Json(e.path->string()) : Json(nullptr);
    return out;
}

}  // namespace tkv
