#pragma once
// The checks that Start Archive makes, in order, before anything changes: the
// first failure becomes one message box and the start is refused.
#include <functional>
#include <optional>
#include <string>
#include <variant>

#include "support/tk/dialogs.hpp"
#include "ui/form_values.hpp"
#include "ui/resume_folder.hpp"

namespace tkv::ui {

/// A refused start: the box to show.
struct Refusal {
    tk::BoxKind kind = tk::BoxKind::error;
    std::string title;
    std::string message;
    bool operator==(const Refusal&) const = default;
};

/// Where a run's content comes from: one of the form's three sources, or an
/// interrupted archive, whatever source the form shows.
enum class RunSource { WebUrl, LocalHtml, ChatgptZip, Resume };
/// "web_url", "local_html", "chatgpt_zip" or "resume".
std::string_view to_text(RunSource source);

/// An accepted start: which source runs and where its content comes from.
struct StartSource {
    RunSource input_source = RunSource::WebUrl;
    std::string source_url;  // address, file URI, resume record's source, or the ZIP path
    std::optional<long long> conversation_index;  // ZIP starts only
};

/// What the checks need from the window besides the form.
struct StartContext {
    bool is_running = false;
    /// The resume-folder check; throws with the user's sentence.
    std::function<ResumeFolderInfo(const std::filesystem::path&)> inspect_resume = inspect_resume_folder;
    /// The chosen conversation's index (loading the list first when needed); throws
    /// with the user's sentence.
    std::function<long long()> conversation_index;
};

/// Runs the checks in the window's order: a run active, no output selected, the
/// capture limit (not for a ZIP start), Overlap px and JPEG quality, then the
/// source. "~" is expanded in every path before it is tested.
std::variant<Refusal, StartSource> check_start(const FormValues& form, const StartContext& context);

}  // namespace tkv::ui
