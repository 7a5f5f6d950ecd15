/*
 * Starts the Tesseract program, waits for it under a time limit and turns its outcome into decoded
 * text or an exception. run_tesseract resolves the command, builds the argument vector and checks
 * the result. The language and version queries are thin layers over it with a shorter limit, each
 * parsing the returned text.
 */
#include "support/tesseract/run.hpp"

#include <filesystem>

#include "support/base/files.hpp"
#include "support/base/regex.hpp"
#include "support/base/text.hpp"
#include "support/platform/process.hpp"
#include "support/tesseract/lookup.hpp"

namespace tkv::tesseract {

namespace fs = std::filesystem;

namespace {
// How much of the program's error text a failure message carries.
constexpr std::size_t kErrorTailCharacters = 1800;

constexpr const char* kNotFound =
    "Tesseract OCR was not found. Install Tesseract or set TESSERACT_CMD to its executable; the bundled TKV "
    "engine is also supported.";
constexpr const char* kTimedOut = "OCR timed out. Try a smaller image or region.";
constexpr const char* kNoLanguages =
    "No OCR text languages were found. Install at least the English language data for Tesseract.";

// The order of the two replacements matters: CR LF must go first, or the lone-CR pass would turn
// each pair into two line feeds.
std::string decode_stream(const std::string& bytes) {
    std::string out = text::replace_all(text::sanitize_utf8(bytes), "\r\n", "\n");
    return text::replace_all(out, "\r", "\n");
}

// The program to start, checked first so that "not found" has its own message.
std::string resolve_program(const std::string& command) {
    // A bare name is looked up and replaced by the path found. A command with a slash is taken as
    // a path and returned as given once it passes the checks below.
    if (command.find('/') == std::string::npos) {
        const auto found = platform::find_program(command);
        if (!found) throw TesseractError(kNotFound);
        return path_to_utf8(*found);
    }
    std::error_code ec;
    const fs::path path = path_from_utf8(command);
    if (!fs::exists(path, ec)) throw TesseractError(kNotFound);
    if (!platform::find_program(command))
        throw EngineError("Tesseract at " + command + " is not an executable program.");
    return command;
}
}  // namespace

std::string run_tesseract(const std::vector<std::string>& args, const RunOptions& options) {
    const std::string command = options.command.empty() ? find_tesseract_command() : options.command;
    std::vector<std::string> argv{resolve_program(command)};
    argv.insert(argv.end(), args.begin(), args.end());
    platform::ProcessOptions process;
    process.timeout = options.timeout;
    process.extra_env = {{"OMP_THREAD_LIMIT", "1"}};
    process.stdin_data = options.stdin_data;
    const platform::ProcessResult result = platform::run_process(argv, process);
    // Tested before the exit code, so that a run stopped by the time limit gets its own message
    // whatever code it left behind.
    if (result.timed_out) throw TesseractError(kTimedOut);
    if (result.exit_code != 0) {
        const std::string error = text::trim(decode_stream(result.err));
        // Keeps the end of long error text: with 2,000 characters the tail starts at 200 and holds
        // the last 1,800.
        const std::size_t length = text::length(error);
        const std::string tail =
            length > kErrorTailCharacters ? text::substr(error, length - kErrorTailCharacters) : error;
        throw TesseractError("Tesseract could not process the image:\n" + tail);
    }
    return decode_stream(result.out);
}

std::vector<std::string> installed_languages(const std::string& command) {
    RunOptions options;
    options.command = command;
    options.timeout = kQueryTimeLimit;
    const std::string out = run_tesseract({"--list-langs"}, options);
    static const Regex language_name(R"([\w/-]+)");
    std::vector<std::string> names;
    for (const auto& line : text::split_lines(out)) {
        const std::string name = text::trim(line);
        // The full match drops blank lines and the header line, whose spaces do not fit the
        // pattern. The slash in the pattern lets names such as "script/Latin" through. "osd" is
        // left out because it holds orientation data and cannot recognise text.
        if (name != "osd" && language_name.full_match(name)) names.push_back(name);
    }
    if (names.empty()) throw TesseractError(kNoLanguages);
    return names;
}

std::string tesseract_version(const std::string& command) {
    RunOptions options;
    options.command = command;
    options.timeout = kQueryTimeLimit;
    const std::string out = run_tesseract({"--version"}, options);
    // The first line reads "tesseract 5.3.0"; some builds print it on standard error only.
    static const Regex version(R"(^\s*tesseract\s+v?(\S+))", true, true);
    // The optional "v" stands outside the group, so "tesseract v5.3.0" and "tesseract 5.3.0" both
    // give "5.3.0".
    if (const auto match = version.find(out)) return match->str(1);
    throw TesseractError("Tesseract did not report its version.");
}

}  // namespace tkv::tesseract
