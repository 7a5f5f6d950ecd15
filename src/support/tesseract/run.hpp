#pragma once
// The one place that starts the Tesseract program: an argument vector (never a
// shell), a time limit, one OCR thread per process, both streams drained.
#include <chrono>
#include <string>
#include <vector>

#include "support/base/errors.hpp"

namespace tkv::tesseract {

/// Time limit of one run unless the caller sets another.
inline constexpr std::chrono::seconds kDefaultRunTimeLimit{180};
/// Time limit of the language-list and version queries.
inline constexpr std::chrono::seconds kQueryTimeLimit{20};

/// Every way a run can fail; the message is a whole sentence for the user.
class TesseractError : public EngineError {
  public:
    using EngineError::EngineError;
};

/// How to run the program.
struct RunOptions {
    std::string command;  // the program to start; empty: find_tesseract_command()
    std::chrono::milliseconds timeout = kDefaultRunTimeLimit;
    std::string stdin_data;  // bytes for the program's standard input (an image for "stdin")
};

/// Runs the program with `args` and returns its standard output, decoded as UTF-8
/// (invalid bytes become U+FFFD) with CR LF and lone CR turned into LF. The child
/// gets OMP_THREAD_LIMIT=1 so that runs side by side do not oversubscribe the cores.
/// Throws TesseractError: not found ("Tesseract OCR was not found. ..."), timed
/// out (the child is killed: "OCR timed out. ..."), or a non-zero exit ("Tesseract
/// could not process the image:" LF and the last 1,800 characters of its trimmed error text).
std::string run_tesseract(const std::vector<std::string>& args, const RunOptions& options = {});

/// The installed language names in the program's order, without "osd" and the
/// header line. Throws TesseractError, also when no language is installed.
std::vector<std::string> installed_languages(const std::string& command = {});

/// The program's version as it prints it (e.g. "5.3.0"). Throws TesseractError.
std::string tesseract_version(const std::string& command = {});

}  // namespace tkv::tesseract
