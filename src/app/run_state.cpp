/*
 * Turns a run's status and failure into text and writes them as one JSON record. A caller can pass
 * a caught exception to describe_error, put the result in RunState::error and hand the state to
 * write_run_state. The record is rebuilt in full at each write, so the state must carry every
 * value that is to remain in it.
 */
#include "app/run_state.hpp"

#include "app/app_info.hpp"
#include "app/archive_cancelled.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/json.hpp"
#include "support/base/time.hpp"

namespace tkv::app {

// Error shares the final return with a value outside the enum, so a result is given in every case.
std::string_view to_text(RunStatus status) {
    switch (status) {
        case RunStatus::Created:
            return "created";
        case RunStatus::SettingsSaved:
            return "settings_saved";
        case RunStatus::CaptureStarted:
            return "capture_started";
        case RunStatus::CaptureFinished:
            return "capture_finished";
        case RunStatus::ExportsStarted:
            return "exports_started";
        case RunStatus::Success:
            return "success";
        case RunStatus::Cancelled:
            return "cancelled";
        case RunStatus::Error:
            break;
    }
    return "error";
}

// A dynamic_cast also matches a base class, so derived types must be tested before their bases:
// std::invalid_argument stands before std::logic_error. A type that is not listed gets its nearest
// listed base, so std::out_of_range is recorded as std::logic_error, and with no such base the
// name stays "std::exception".
RunError describe_error(const std::exception& error) {
    std::string type = "std::exception";
    if (dynamic_cast<const ArchiveCancelled*>(&error))
        type = "ArchiveCancelled";
    else if (dynamic_cast<const UserError*>(&error))
        type = "UserError";
    else if (dynamic_cast<const EngineError*>(&error))
        type = "EngineError";
    else if (dynamic_cast<const FileError*>(&error))
        type = "FileError";
    else if (dynamic_cast<const DepthError*>(&error))
        type = "DepthError";
    else if (dynamic_cast<const std::invalid_argument*>(&error))
        type = "std::invalid_argument";
    else if (dynamic_cast<const std::runtime_error*>(&error))
        type = "std::runtime_error";
    else if (dynamic_cast<const std::logic_error*>(&error))
        type = "std::logic_error";
    else if (dynamic_cast<const std::bad_alloc*>(&error))
        type = "std::bad_alloc";
    return RunError{type, error.what()};
}

void write_run_state(const std::filesystem::path& path, const RunState& state) {
    Json out = Json::object();
    out["status"] = to_text(state.status);
    // Taken anew at each write, while started_at is passed through as the caller set it.
    out["updated_at"] = local_iso_time();
    out["started_at"] = state.started_at;
    out["app_id"] = APP_ID;
    out["app_version"] = APP_VERSION;
    out["source_url"] = state.source_url;
    out["final_url"] = state.final_url;
    out["base_name"] = state.base_name;
    out["session_dir"] = state.session_dir;
    out["resume_mode"] = state.resume_mode;
    // The key is left out when there is no error, so a reader must not expect it.
    if (state.error) out["error"] = Json{{"type", state.error->type}, {"message", state.error->message}};
    write_file_atomic(path, dump_json(out));
}

}  // namespace tkv::app
