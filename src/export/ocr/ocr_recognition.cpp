#include "export/ocr/ocr_recognition.hpp"

#include <algorithm>
#include <exception>
#include <map>

#include "export/ocr/ocr_layout.hpp"
#include "export/ocr/ocr_score.hpp"
#include "export/ocr/ocr_variants.hpp"
#include "support/base/text.hpp"
#include "support/image/decode.hpp"
#include "support/image/encode.hpp"
#include "support/tesseract/run.hpp"

namespace tkv::ocr {

namespace {

constexpr const char* kFallbackLanguage = "eng";
// PNG compression of the copies piped to Tesseract: speed over size.
constexpr int kPipeCompression = 1;
// What a picture that cannot be opened or prepared is reported as.
constexpr std::string_view kUnreadable = "could not be read as a picture";
constexpr std::string_view kDeclares = " declares ";
// The configuration that reads scattered text, whose lines are rebuilt by baseline.
constexpr std::string_view kSparseConfiguration = "psm11";
// A reading keeps the engine's order when this share of the shared words stand in it.
constexpr double kMinOrderAgreement = 0.9;

// A variant ready for reading: encoded once, read in every configuration.
struct EncodedVariant {
    std::string name;
    std::string png;
    int width = 1;
};

// One image's variants, or why they could not be made.
struct PreparedImage {
    std::vector<EncodedVariant> variants;
    std::optional<std::string> error;
};

// One reading: a scored candidate, or the reason it failed.
struct Attempt {
    const EncodedVariant* variant = nullptr;
    OcrConfiguration configuration;
};
struct AttemptOutcome {
    OcrImageText candidate;
    std::vector<std::string> rebuilt;       // the words of the rebuilt text, in its order
    std::vector<std::string> engine_order;  // the words in the order the engine read them
    std::optional<std::string> error;
    bool out_of_time = false;  // stopped or not run because the picture's time was up
};

// When the readings of a batch must be done: the pictures of a batch are read
// side by side, one of each in turn, so they share the batch's time, which is one
// picture's limit (a batch holds at most as many pictures as threads).
class BatchClock {
  public:
    explicit BatchClock(std::chrono::milliseconds limit)
        : deadline_(std::chrono::steady_clock::now() + limit) {}
    std::chrono::milliseconds remaining() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ -
                                                                     std::chrono::steady_clock::now());
    }

  private:
    std::chrono::steady_clock::time_point deadline_;
};

PreparedImage prepare(const std::filesystem::path& path) {
    PreparedImage prepared;
    try {
        for (auto& variant : prepare_image_variants(path)) {
            const int width = std::max(1, variant.image.width());
            prepared.variants.push_back(
                {std::move(variant.name), image::encode_png(variant.image, kPipeCompression), width});
        }
    } catch (const image::ImageTooLarge& error) {
        // The size is ours to tell; the path before it is the machine's, not the archive's.
        const std::string_view what = error.what();
        const std::size_t declares = what.find(kDeclares);
        prepared.variants.clear();
        prepared.error =
            std::string(kUnreadable) +
            (declares == std::string_view::npos ? "." : ": it" + std::string(what.substr(declares)));
    } catch (const std::exception&) {
        // The imaging library's words and the local path tell the reader of the archive nothing.
        prepared.variants.clear();
        prepared.error = std::string(kUnreadable) + ".";
    }
    return prepared;
}

AttemptOutcome read_attempt(const OcrReader& reader, const Attempt& attempt, std::string_view languages,
                            const BatchClock& clock) {
    AttemptOutcome outcome;
    const std::chrono::milliseconds left = clock.remaining();
    if (left <= std::chrono::milliseconds::zero()) {
        outcome.out_of_time = true;
        outcome.error = gave_up_message(reader.picture_time_limit);
        return outcome;
    }
    OcrReader bounded = reader;
    const bool cut_short = left < reader.time_limit;
    bounded.time_limit = std::min(reader.time_limit, left);
    try {
        auto [table, used] =
            ocr_data_with_language(bounded, attempt.variant->png, languages, attempt.configuration.options);
        const auto words = extract_words(table, kMinWordConfidence);
        const bool sparse = attempt.configuration.name == kSparseConfiguration;
        outcome.candidate.text = layout_words_to_text(words, attempt.variant->width,
                                                      sparse ? LineGrouping::baseline : LineGrouping::centre);
        if (const std::string flat = text::collapse_spaces(outcome.candidate.text); !flat.empty())
            outcome.rebuilt = text::split(flat, " ");
        for (const auto& word : words) outcome.engine_order.push_back(word.text);
        outcome.candidate.score = score_layout_text(outcome.candidate.text, words);
        outcome.candidate.language = std::move(used);
        outcome.candidate.preprocessing =
            attempt.variant->name + "+" + std::string(attempt.configuration.name);
    } catch (const std::exception& error) {
        outcome.error = error.what();
        // A run stopped by the picture's limit rather than its own is the picture given up.
        if (cut_short && clock.remaining() <= std::chrono::milliseconds::zero()) {
            outcome.out_of_time = true;
            outcome.error = gave_up_message(reader.picture_time_limit);
        }
    }
    return outcome;
}

// The share of the words that two sequences hold in common which they also hold
// in the same order (their longest common subsequence); 1 when they share none.
double order_agreement(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::map<std::string_view, long> counts;
    for (const auto& w : a) ++counts[w];
    std::size_t common = 0;
    for (const auto& w : b)
        if (auto it = counts.find(w); it != counts.end() && it->second > 0) --it->second, ++common;
    if (common == 0) return 1;
    std::vector<std::size_t> row(b.size() + 1, 0);
    for (const auto& w : a) {
        std::size_t diagonal = 0;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = w == b[j - 1] ? diagonal + 1 : std::max(row[j], row[j - 1]);
            diagonal = above;
        }
    }
    return static_cast<double>(row.back()) / static_cast<double>(common);
}

// The winner in reading order: ties keep the earlier reading, a 0 never wins. A
// reading whose rebuilt lines put the words in another order than the engine's own
// block reading of the same variant mixes neighbouring rows (a slanted page):
// it wins only when no reading keeps the order.
OcrImageOutcome pick_best(std::span<const AttemptOutcome> outcomes, std::string_view languages) {
    OcrImageText best;
    best.language = normalize_languages(languages);
    std::optional<std::string> last_error;
    bool out_of_time = false;
    std::vector<double> agreement(outcomes.size(), 1);
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const AttemptOutcome& block = outcomes[i - i % kOcrConfigurations.size()];
        if (!outcomes[i].error && !block.error)
            agreement[i] = order_agreement(outcomes[i].rebuilt, block.engine_order);
    }
    const bool any_in_order =
        std::any_of(agreement.begin(), agreement.end(), [&](double a) { return a >= kMinOrderAgreement; });
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const auto& outcome = outcomes[i];
        if (outcome.error) {
            if (!out_of_time) last_error = outcome.error;
            out_of_time = out_of_time || outcome.out_of_time;
        } else if (outcome.candidate.score > best.score &&
                   (!any_in_order || agreement[i] >= kMinOrderAgreement)) {
            best = outcome.candidate;
        }
    }
    if (best.score <= 0 && last_error) return {std::nullopt, *last_error};
    best.text = safe_text(best.text);
    return {std::move(best), {}};
}

}  // namespace

std::string gave_up_message(std::chrono::milliseconds picture_time_limit) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(picture_time_limit).count();
    return "OCR gave up on this picture after " + std::to_string(seconds) +
           " seconds without readable text; it is too hard to read.";
}

std::string installed_reading_languages(const OcrReader& reader, std::string_view languages) {
    std::string requested = normalize_languages(languages);
    std::vector<std::string> installed;
    try {
        installed = tesseract::installed_languages(reader.command);
    } catch (const std::exception&) {
        return requested;  // the readings themselves report what is wrong with the program
    }
    for (const std::string& part : text::split(requested, "+"))
        if (!part.empty() && std::find(installed.begin(), installed.end(), part) == installed.end())
            return kFallbackLanguage;
    return requested;
}

std::string normalize_languages(std::string_view languages) {
    std::string trimmed = text::trim(languages);
    return trimmed.empty() ? std::string(kFallbackLanguage) : trimmed;
}

std::pair<tesseract::WordTable, std::string> ocr_data_with_language(const OcrReader& reader,
                                                                    std::string_view encoded_image,
                                                                    std::string_view languages,
                                                                    std::string_view config) {
    const std::string requested = normalize_languages(languages);
    tesseract::RunOptions options;
    options.command = reader.command;
    options.timeout = reader.time_limit;
    try {
        return {tesseract::read_word_table(encoded_image, requested, config, options), requested};
    } catch (const std::exception&) {
        if (requested == kFallbackLanguage) throw;
        const std::exception_ptr first = std::current_exception();
        try {
            return {tesseract::read_word_table(encoded_image, kFallbackLanguage, config, options),
                    kFallbackLanguage};
        } catch (const std::exception&) {
            std::rethrow_exception(first);
        }
    }
}

std::vector<OcrImageOutcome> ocr_images(const OcrReader& reader,
                                        const std::vector<std::filesystem::path>& paths,
                                        std::string_view languages, unsigned threads) {
    threads = std::max(1u, threads);
    // Tesseract reads with the languages it has and succeeds when one of several is
    // missing, so its result would name a language that was never used.
    const std::string reading = installed_reading_languages(reader, languages);
    std::vector<OcrImageOutcome> results;
    results.reserve(paths.size());
    // A batch of as many images as threads keeps every core busy with readings
    // while only one batch of encoded copies is held in memory.
    for (std::size_t start = 0; start < paths.size(); start += threads) {
        const std::vector<std::filesystem::path> batch(
            paths.begin() + static_cast<std::ptrdiff_t>(start),
            paths.begin() + static_cast<std::ptrdiff_t>(std::min(paths.size(), start + threads)));
        const auto prepared = parallel_map(batch, prepare, threads);
        // One reading of each picture in turn, so that a picture too hard to read
        // holds one thread, not all of them, while the others are read.
        std::vector<std::vector<Attempt>> own(prepared.size());
        for (std::size_t i = 0; i < prepared.size(); ++i)
            for (const auto& variant : prepared[i].variants)
                for (const auto& configuration : kOcrConfigurations)
                    own[i].push_back({&variant, configuration});
        std::vector<Attempt> attempts;
        std::vector<std::pair<std::size_t, std::size_t>> places;  // picture, reading
        for (std::size_t round = 0;; ++round) {
            bool any = false;
            for (std::size_t i = 0; i < own.size(); ++i) {
                if (round >= own[i].size()) continue;
                attempts.push_back(own[i][round]);
                places.emplace_back(i, round);
                any = true;
            }
            if (!any) break;
        }
        const BatchClock clock(reader.picture_time_limit);
        const auto outcomes = parallel_map(
            attempts, [&](const Attempt& attempt) { return read_attempt(reader, attempt, reading, clock); },
            threads);
        std::vector<std::vector<AttemptOutcome>> by_picture(prepared.size());
        for (std::size_t i = 0; i < own.size(); ++i) by_picture[i].resize(own[i].size());
        for (std::size_t k = 0; k < outcomes.size(); ++k)
            by_picture[places[k].first][places[k].second] = outcomes[k];
        for (std::size_t i = 0; i < prepared.size(); ++i) {
            if (prepared[i].error) {
                results.push_back({std::nullopt, *prepared[i].error});
                continue;
            }
            results.push_back(pick_best(by_picture[i], languages));
        }
    }
    return results;
}

OcrImageText ocr_single_image(const OcrReader& reader, const std::filesystem::path& image_path,
                              std::string_view languages, unsigned threads) {
    auto outcome = std::move(ocr_images(reader, {image_path}, languages, threads).front());
    if (!outcome.result) throw EngineError(outcome.error);
    return std::move(*outcome.result);
}

}  // namespace tkv::ocr
