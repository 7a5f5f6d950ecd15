#pragma once
// The run-state record in `_technical`: how far a run got, and why it stopped.
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tkv::app {

/// The stages a run records, in the order they are reached; Cancelled and Error end it.
enum class RunStatus {
    Created,
    SettingsSaved,
    CaptureStarted,
    CaptureFinished,
    ExportsStarted,
    Success,
    Cancelled,
    Error
};
/// "created", "settings_saved", "capture_started", "capture_finished",
/// "exports_started", "success", "cancelled", "error".
std::string_view to_text(RunStatus status);

/// The failure behind RunStatus::Error (or a cancel).
struct RunError {
    std::string type;     // "FileError", "EngineError", "UserError", "ArchiveCancelled", ...
    std::string message;  // the exception's sentence
};

/// The type name and message of an exception of ours or of the standard library.
RunError describe_error(const std::exception& error);

struct RunState {
    RunStatus status = RunStatus::Created;
    std::string started_at;  // local ISO time at which the run was stamped
    std::string source_url;
    std::string final_url;
    std::string base_name;
    std::string session_dir;
    bool resume_mode = false;
    std::optional<RunError> error;
};

/// Writes {status, updated_at (now), started_at, app_id, app_version, source_url,
/// final_url, base_name, session_dir, resume_mode[, error {type, message}]} in one
/// step. Throws FileError and leaves the previous record as it was.
void write_run_state(const std::filesystem::path& path, const RunState& state);

}  // namespace tkv::app
