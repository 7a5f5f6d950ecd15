/*
 * Rates recognised text with two independent, stateless measures: a numeric score for comparing
 * readings and a yes-or-no test for language-like text. Both decode the text to code points first,
 * so an accented letter counts once rather than once per byte, and both count words as unbroken
 * runs of accepted characters.
 */
#include "export/ocr/ocr_score.hpp"

#include <algorithm>
#include <cmath>

#include "support/base/text.hpp"

namespace tkv::ocr {

namespace {
// Weights of the quality score.
constexpr int kWordWeight = 10;
constexpr int kLineWeight = 4;
// One noise symbol costs more than a two-letter word earns (2 + 10 = 12).
constexpr int kNoiseWeight = 14;
// Equal to kLineWeight, so a one-word line beyond the allowance just loses its line bonus.
constexpr int kOneWordLineWeight = 4;
// One-word lines allowed without penalty: this many, or a third of the lines if more.
constexpr int kOneWordLineAllowance = 3;

// Thresholds of the meaningful-text test.
constexpr int kMinMeaningfulWords = 4;
constexpr int kMinLetters = 20;
constexpr int kMinWordsOnSentenceLine = 3;

constexpr std::u32string_view kNoiseSymbols =
    U"|{}~^`\u00A4\uFFFD\u00A6\u2022\u00B7\u25AA\u25AB\u25E6\u25CF\u25CB\u25A1\u25A0\u25C7\u25C6\u25CA";

// Covers ASCII and accented Latin letters; Greek or Cyrillic text adds nothing to the counts built
// on this.
bool is_letter(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC0 && c <= 0x17E);
}
bool is_scoring(char32_t c) {
    return is_letter(c) || (c >= '0' && c <= '9');
}

// Number of maximal runs of at least `min_length` characters that satisfy `in_run`.
template <typename Pred>
int count_runs(std::u32string_view s, std::size_t min_length, Pred in_run) {
    int runs = 0;
    std::size_t length = 0;
    // Runs one step past the end so that a run touching the end is closed and counted too. The
    // bounds check must come before s[i].
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i < s.size() && in_run(s[i])) {
            ++length;
            continue;
        }
        if (length >= min_length) ++runs;
        length = 0;
    }
    return runs;
}

int token_count(std::u32string_view line) {
    int tokens = 0;
    bool inside = false;
    for (char32_t c : line) {
        const bool space = text::is_space(c);
        if (!space && !inside) ++tokens;
        inside = !space;
    }
    return tokens;
}

std::vector<std::u32string> lines_of(std::string_view text) {
    std::vector<std::u32string> lines;
    for (const auto& line : text::split(text, "\n")) lines.push_back(text::to_u32(line));
    return lines;
}
}  // namespace

std::string safe_text(std::string_view value) {
    if (value.empty()) return {};
    // CR LF has to go first; otherwise each pair would become two line feeds and add an empty
    // line.
    const std::string unix = text::replace_all(text::replace_all(value, "\r\n", "\n"), "\r", "\n");
    return text::trim(unix);
}

// "Total 42" with confidences 90 and 85 scores 7 characters + 20 for two words + 4 for one line +
// 87 for the truncated mean = 118.
int score_layout_text(std::string_view raw, const std::vector<OcrWord>& words) {
    const std::string normalized = safe_text(raw);
    if (normalized.empty() || words.empty()) return 0;
    const std::u32string all = text::to_u32(normalized);
    const auto letters = static_cast<int>(std::count_if(all.begin(), all.end(), is_scoring));
    const int word_count = count_runs(all, 2, is_scoring);
    const auto noise = static_cast<int>(std::count_if(
        all.begin(), all.end(), [](char32_t c) { return kNoiseSymbols.find(c) != kNoiseSymbols.npos; }));
    int lines = 0, one_word_lines = 0;
    for (const auto& line : lines_of(normalized)) {
        const int tokens = token_count(line);
        if (tokens > 0) ++lines;
        if (tokens == 1) ++one_word_lines;
    }
    double confidence_sum = 0;
    for (const auto& w : words) confidence_sum += w.confidence;
    const int mean_confidence = static_cast<int>(
        std::trunc(confidence_sum / static_cast<double>(std::max<std::size_t>(1, words.size()))));
    // The third takes over from 12 lines on: there 4 one-word lines are free, and 7 of them cost 3
    // * 4 = 12.
    const int allowance = std::max(kOneWordLineAllowance, lines / 3);
    const int score = letters + kWordWeight * word_count + kLineWeight * lines + mean_confidence -
                      kNoiseWeight * noise - kOneWordLineWeight * std::max(0, one_word_lines - allowance);
    // Heavy noise can push the sum below zero; the result stops at 0, which pick_best never
    // accepts as a winner.
    return std::max(0, score);
}

bool is_meaningful_text(std::string_view raw) {
    const std::u32string all = text::to_u32(raw);
    const int meaningful_words = count_runs(all, 3, is_letter);
    const auto letter_count = std::count_if(all.begin(), all.end(), is_letter);
    int sentence_like_lines = 0;
    for (const auto& line : lines_of(raw))
        if (count_runs(line, 2, is_letter) >= kMinWordsOnSentenceLine) ++sentence_like_lines;
    // All three tests must hold: "Please read this page" has four long words on one line but only
    // 18 letters, so it fails.
    return meaningful_words >= kMinMeaningfulWords && sentence_like_lines >= 1 && letter_count >= kMinLetters;
}

}  // namespace tkv::ocr
