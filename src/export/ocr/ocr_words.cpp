#include "export/ocr/ocr_words.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

#include "support/base/numbers.hpp"
#include "support/base/text.hpp"

namespace tkv::ocr {

namespace {

using text::is_space;

// Tokens that recognition makes of frame lines, bullets and icons; dropped as words.
constexpr std::u32string_view kNoisyTokens[] = {
    U"1",      U"J",      U"j",      U"l",      U"r",      U"11",     U"Il",     U"ll",     U"ri",
    U"rn",     U"|",      U"I|",     U"|I",     U"||",     U"_",      U"__",     U"*",      U"/",
    U"\\",     U"`",      U"~",      U"\u00A6", U"\u00A8", U"\u00B4", U"\u00B7", U"\u2022", U"\u25A0",
    U"\u25A1", U"\u25AA", U"\u25AB", U"\u25C6", U"\u25C7", U"\u25CA", U"\u25CB", U"\u25CF", U"\u25E6"};

// Tokens removed in front of the first word of a line.
constexpr std::u32string_view kLinePrefixNoise[] = {U"1",  U"11", U"Il", U"I|", U"J",  U"j",     U"l",
                                                    U"ll", U"r",  U"|",  U"|I", U"||", U"\u00A6"};

// Symbols that a line may start with and lose.
constexpr std::u32string_view kLineStartSymbols =
    U"|\u00A6\u2022\u00B7\u25AA\u25AB\u25E6\u25CF\u25CB\u25A1\u25A0\u25C7\u25C6\u25CA~`\u00B4\u00A8\\/*";

// Symbols that count against a line (the quality score counts the same set).
constexpr std::u32string_view kLineNoiseSymbols =
    U"|{}~^`\u00A4\uFFFD\u00A6\u2022\u00B7\u25AA\u25AB\u25E6\u25CF\u25CB\u25A1\u25A0\u25C7\u25C6\u25CA";

// A run of this many blanks or tabs inside a line is shortened ...
constexpr std::size_t kLongBlankRun = 80;
// ... to this many blanks.
constexpr std::size_t kShortenedBlankRun = 20;

// A one-letter word that is a real word in English or Czech, kept when confident.
constexpr std::u32string_view kOneLetterWords = U"aikosuvzAIKOSUVZ";
constexpr double kOneLetterConfidence = 55.0;
// A two-character word without a digit needs at least this confidence.
constexpr double kTwoCharacterConfidence = 35.0;

bool contains(std::u32string_view set, char32_t c) {
    return set.find(c) != std::u32string_view::npos;
}

// À-ž: a plain code point range.
bool in_latin_range(char32_t c) {
    return c >= 0xC0 && c <= 0x17E;
}
bool is_ascii_letter(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool is_ascii_digit(char32_t c) {
    return c >= '0' && c <= '9';
}
// [A-Za-zÀ-ž0-9]
bool is_alnum_class(char32_t c) {
    return is_ascii_letter(c) || in_latin_range(c) || is_ascii_digit(c);
}

bool keeps_word_start(char32_t c) {
    return text::is_word(c) || in_latin_range(c) || contains(U"%€$£+-", c);
}
bool keeps_word_end(char32_t c) {
    return text::is_word(c) || in_latin_range(c) || contains(U"%€$£.,:;!?+-/()", c);
}
bool is_word_punctuation(char32_t c) {
    return contains(U"%€$£.,:;!?+-/()", c);
}

// The bar-like characters that recognition puts in front of a capitalised word.
bool is_bar_like(char32_t c) {
    return contains(U"|\u00A6lI1", c);
}
// A true capital: A-Z, or an upper-case letter of Á-Ž (that range also holds
// lower-case letters such as é and á, which must keep the letter before them).
bool is_capital(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 0xC1 && c <= 0x17D && text::is_upper(c));
}
// [a-zá-ž]
bool is_small_class(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 0xE1 && c <= 0x17E);
}

// Length of a bar-like prefix in front of a capitalised word of three letters or more.
std::size_t bar_prefix_length(const std::u32string& w) {
    for (std::size_t n = 2; n >= 1; --n) {
        if (w.size() < n + 3) continue;
        bool bars = true;
        for (std::size_t i = 0; i < n; ++i) bars = bars && is_bar_like(w[i]);
        if (bars && is_capital(w[n]) && is_small_class(w[n + 1]) && is_small_class(w[n + 2])) return n;
    }
    return 0;
}

std::u32string trim32(std::u32string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && is_space(s[b])) ++b;
    while (e > b && is_space(s[e - 1])) --e;
    return std::u32string(s.substr(b, e - b));
}

std::u32string trim_right32(std::u32string_view s) {
    std::size_t e = s.size();
    while (e > 0 && is_space(s[e - 1])) --e;
    return std::u32string(s.substr(0, e));
}

std::optional<double> finite_number(const std::vector<std::string>* column, std::size_t row) {
    if (!column || row >= column->size()) return std::nullopt;
    const auto value = numbers::parse_double((*column)[row]);
    // Beyond this a coordinate is no pixel position and would not fit an int.
    constexpr double kLargestCoordinate = 1e9;
    if (!value || !std::isfinite(*value) || std::fabs(*value) > kLargestCoordinate) return std::nullopt;
    return value;
}

bool in_token_set(const std::u32string& w, std::span<const std::u32string_view> set) {
    return std::any_of(set.begin(), set.end(), [&](std::u32string_view t) { return w == t; });
}

// Removes a run of at least kLongBlankRun blanks or tabs, keeping kShortenedBlankRun blanks.
std::u32string shorten_blank_runs(const std::u32string& line) {
    std::u32string out;
    for (std::size_t i = 0; i < line.size();) {
        if (line[i] != U' ' && line[i] != U'\t') {
            out += line[i++];
            continue;
        }
        std::size_t j = i;
        while (j < line.size() && (line[j] == U' ' || line[j] == U'\t')) ++j;
        if (j - i >= kLongBlankRun)
            out.append(kShortenedBlankRun, U' ');
        else
            out.append(line, i, j - i);
        i = j;
    }
    return out;
}

// One removal of a noisy prefix token: a token of one or two characters, white
// space, and a rest that starts with a word of three or more characters.
bool remove_noisy_prefix(std::u32string& line) {
    std::size_t token = 0;
    while (token < line.size() && !is_space(line[token])) ++token;
    if (token < 1 || token > 2 || token == line.size()) return false;
    std::size_t rest = token;
    while (rest < line.size() && is_space(line[rest])) ++rest;
    if (line.size() - rest < 3 || !is_alnum_class(line[rest])) return false;
    for (std::size_t i = rest + 1; i < rest + 3; ++i)
        if (!is_alnum_class(line[i]) && line[i] != U'_' && line[i] != U'-') return false;
    if (line.find(U'\n', rest) != std::u32string::npos) return false;
    if (!in_token_set(line.substr(0, token), kLinePrefixNoise)) return false;
    line = line.substr(rest);
    return true;
}

}  // namespace

double parse_confidence(std::string_view value) {
    const auto parsed = numbers::parse_double(value);
    return parsed ? *parsed : -1.0;
}

std::string clean_ocr_word(std::string_view raw_word, double confidence) {
    std::u32string w = trim32(text::to_u32(raw_word));
    if (w.empty()) return {};
    std::erase(w, U'\uFFFD');
    std::erase_if(w, [](char32_t c) { return c <= 0x1F || c == 0x7F; });
    w = trim32(w);
    // Leading symbols go, but a decimal point before a digit is part of the number.
    std::size_t start = 0;
    while (start < w.size() && !keeps_word_start(w[start]) &&
           !(w[start] == U'.' && start + 1 < w.size() && text::is_digit(w[start + 1])))
        ++start;
    w.erase(0, start);
    while (!w.empty() && !keeps_word_end(w.back())) w.pop_back();
    w.erase(0, bar_prefix_length(w));
    if (w.empty() || in_token_set(w, kNoisyTokens)) return {};
    const auto alnum = std::count_if(w.begin(), w.end(), is_alnum_class);
    if (alnum == 0) return {};
    const auto symbols = std::count_if(
        w.begin(), w.end(), [](char32_t c) { return !is_alnum_class(c) && !is_word_punctuation(c); });
    if (symbols > alnum) return {};
    if (w.size() == 1) {
        if (is_ascii_digit(w[0])) return text::to_utf8(w);
        return contains(kOneLetterWords, w[0]) && confidence >= kOneLetterConfidence ? text::to_utf8(w)
                                                                                     : std::string();
    }
    if (w.size() == 2 && confidence < kTwoCharacterConfidence &&
        std::none_of(w.begin(), w.end(), text::is_digit))
        return {};
    return text::to_utf8(w);
}

std::string clean_ocr_line(std::string_view raw_line) {
    std::u32string line = shorten_blank_runs(trim_right32(text::to_u32(raw_line)));
    if (!line.empty() && contains(kLineStartSymbols, line[0])) {
        std::size_t i = 0;
        while (i < line.size() && contains(kLineStartSymbols, line[i])) ++i;
        while (i < line.size() && is_space(line[i])) ++i;
        line.erase(0, i);
    }
    for (int round = 0; round < 2 && remove_noisy_prefix(line); ++round) {
    }
    const auto alnum = std::count_if(line.begin(), line.end(), is_alnum_class);
    if (alnum < 2) return {};
    const auto noise =
        std::count_if(line.begin(), line.end(), [](char32_t c) { return contains(kLineNoiseSymbols, c); });
    if (noise > alnum) return {};
    return text::to_utf8(trim_right32(line));
}

std::vector<OcrWord> extract_words(const tesseract::WordTable& table, double min_confidence) {
    std::vector<OcrWord> words;
    const auto* texts = table.column("text");
    if (!texts) return words;
    const auto* conf = table.column("conf");
    const auto* left = table.column("left");
    const auto* top = table.column("top");
    const auto* width = table.column("width");
    const auto* height = table.column("height");
    for (std::size_t i = 0; i < texts->size(); ++i) {
        const std::string raw = text::trim((*texts)[i]);
        if (raw.empty()) continue;
        const double confidence = conf && i < conf->size() ? parse_confidence((*conf)[i]) : -1.0;
        if (confidence < min_confidence) continue;
        std::string cleaned = clean_ocr_word(raw, confidence);
        if (cleaned.empty()) continue;
        const auto l = finite_number(left, i), t = finite_number(top, i);
        const auto w = finite_number(width, i), h = finite_number(height, i);
        if (!l || !t || !w || !h) continue;
        OcrWord word;
        word.left = static_cast<int>(std::trunc(*l));
        word.top = static_cast<int>(std::trunc(*t));
        word.width = static_cast<int>(std::trunc(*w));
        word.height = static_cast<int>(std::trunc(*h));
        if (word.width <= 0 || word.height <= 0) continue;
        word.text = std::move(cleaned);
        word.right = word.left + word.width;
        word.bottom = word.top + word.height;
        word.center_y = word.top + word.height / 2.0;
        word.confidence = confidence;
        words.push_back(std::move(word));
    }
    return words;
}

}  // namespace tkv::ocr
