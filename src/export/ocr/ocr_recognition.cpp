#include "export/ocr/ocr_recognition.hpp"

#include <algorithm>
#include <exception>

#include "export/ocr/ocr_layout.hpp"
#include "export/ocr/ocr_score.hpp"
#include "export/ocr/ocr_variants.hpp"
#include "support/base/text.hpp"
#include "support/image/encode.hpp"
#include "support/tesseract/run.hpp"

namespace tkv::ocr {

namespace {

constexpr const char* kFallbackLanguage = "eng";
// PNG compression of the copies piped to Tesseract: speed over size.
constexpr int kPipeCompression = 1;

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
    std::optional<std::string> error;
};

PreparedImage prepare(const std::filesystem::path& path) {
    PreparedImage prepared;
    try {
        for (auto& variant : prepare_image_variants(path)) {
            const int width = std::max(1, variant.image.width());
            prepared.variants.push_back(
                {std::move(variant.name), image::encode_png(variant.image, kPipeCompression), width});
        }
    } catch (const std::exception& error) {
        prepared.variants.clear();
        prepared.error = error.what();
    }
    return prepared;
}

AttemptOutcome read_attempt(const OcrReader& reader, const Attempt& attempt, std::string_view languages) {
    AttemptOutcome outcome;
    try {
        auto [table, used] =
            ocr_data_with_language(reader, attempt.variant->png, languages, attempt.configuration.options);
        const auto words = extract_words(table, kMinWordConfidence);
        outcome.candidate.text = layout_words_to_text(words, attempt.variant->width);
        outcome.candidate.score = score_layout_text(outcome.candidate.text, words);
        outcome.candidate.language = std::move(used);
        outcome.candidate.preprocessing =
            attempt.variant->name + "+" + std::string(attempt.configuration.name);
    } catch (const std::exception& error) {
        outcome.error = error.what();
    }
    return outcome;
}

// The winner in reading order: ties keep the earlier reading, a 0 never wins.
OcrImageOutcome pick_best(std::span<const AttemptOutcome> outcomes, std::string_view languages) {
    OcrImageText best;
    best.language = normalize_languages(languages);
    std::optional<std::string> last_error;
    for (const auto& outcome : outcomes) {
        if (outcome.error) {
            last_error = outcome.error;
        } else if (outcome.candidate.score > best.score) {
            best = outcome.candidate;
        }
    }
    if (best.score <= 0 && last_error) return {std::nullopt, *last_error};
    best.text = safe_text(best.text);
    return {std::move(best), {}};
}

}  // namespace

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
        std::vector<Attempt> attempts;
        for (const auto& image : prepared)
            for (const auto& variant : image.variants)
                for (const auto& configuration : kOcrConfigurations)
                    attempts.push_back({&variant, configuration});
        const auto outcomes = parallel_map(
            attempts, [&](const Attempt& attempt) { return read_attempt(reader, attempt, reading); },
            threads);
        std::size_t next = 0;
        for (const auto& image : prepared) {
            if (image.error) {
                results.push_back({std::nullopt, *image.error});
                continue;
            }
            const std::size_t count = image.variants.size() * kOcrConfigurations.size();
            results.push_back(pick_best(std::span(outcomes).subspan(next, count), languages));
            next += count;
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
