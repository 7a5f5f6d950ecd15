#pragma once
// What the main window asks of the rest of the program: the capture run, the
// ZIP importer, opening files, the image window. Tests hand in their own.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/base/cancel.hpp"
#include "support/platform/open.hpp"
#include "support/tk/save_dialog.hpp"
#include "support/tk/widget.hpp"
#include "ui/conversation_line.hpp"
#include "ui/last_run.hpp"
#include "ui/snapshot.hpp"

namespace tkv::ui {

/// Handed to a worker: a thread-safe log line writer, a thread-safe status line
/// writer (what the run waits for), the manual-start wait (throws
/// app::ArchiveCancelled when cancelled) and the cancel event.
struct RunHooks {
    std::function<void(const std::string& line)> log;
    std::function<void(const std::string& line)> status;
    std::function<void()> wait_for_manual_start;
    const CancelEvent* cancel = nullptr;
};

struct Services {
    /// The settings file: by default Kestrune/TKV/tkv_settings.json under the per-user
    /// application-data folder ($LOCALAPPDATA when set and not empty, else the XDG data folder).
    std::filesystem::path settings_path;
    /// The fixed address the Web URL field starts with.
    std::string start_url = "https://chatgpt.com/";
    /// Runs one web, local HTML or resume archive on the calling (worker) thread and
    /// returns the last-run fields. Throws app::ArchiveCancelled or an error.
    std::function<LastRun(const CaptureSettingsSnapshot&, const RunHooks&)> run_web_archive;
    /// The conversations of an export ZIP. Throws with the importer's message.
    std::function<std::vector<ConversationSummary>(const std::filesystem::path&)> list_conversations;
    /// Runs one ZIP import on the worker thread; `rows` is the loaded list.
    std::function<LastRun(const CaptureSettingsSnapshot&, const std::vector<ConversationSummary>& rows,
                          const RunHooks&)>
        run_zip_archive;
    /// Hands a file or folder to the desktop; throws with a sentence when it cannot
    /// start the opener. An opener that fails later says so through `on_failure`,
    /// from another thread.
    std::function<void(const std::filesystem::path&, platform::OpenFailed on_failure)> open_path;
    /// The image window's save chooser; empty means Tk's own. Tests hand in a scripted one.
    std::function<std::string(const tk::SaveFileRequest&, const tk::Widget& parent)> save_file;
    /// Where "Release Notes" writes its file: beside the settings, because an
    /// installed program's own folder is not the user's to write.
    std::filesystem::path release_notes_folder;
};

/// The program's own services: every layer this build has.
Services default_services();

}  // namespace tkv::ui
