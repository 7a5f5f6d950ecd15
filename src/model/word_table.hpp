#pragma once
// The closed sets of words that records and files spell their enums with: one
// table per enum, read both ways.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace tkv {

/// Each value of `E` beside the word that stands for it in files and reports.
template <class E, std::size_t N>
using WordTable = std::array<std::pair<E, std::string_view>, N>;

/// The word of `value`; the table's first word for a value it does not list.
template <class E, std::size_t N>
constexpr std::string_view word_of(const WordTable<E, N>& table, E value) {
    for (const auto& [e, word] : table)
        if (e == value) return word;
    return table.front().second;
}

/// The value `word` stands for, or none for a word the table does not hold.
template <class E, std::size_t N>
constexpr std::optional<E> value_of(const WordTable<E, N>& table, std::string_view word) {
    for (const auto& [e, w] : table)
        if (w == word) return e;
    return std::nullopt;
}

}  // namespace tkv
