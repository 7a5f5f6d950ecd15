// `tkv_bench capture REQUEST.json`: one archive run from a JSON object keyed by
// run_capture's argument names. The log goes to standard error; the last line of
// standard output is the result as JSON; a failure exits 1 with its sentence;
// SIGINT, SIGTERM and SIGHUP set the cancel event: the run ends as a cancel does,
// its state saved and resumable.
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "app/archive_cancelled.hpp"
#include "app/output_normalize.hpp"
#include "app/settings.hpp"
#include "bench_commands.hpp"
#include "capture/run_capture.hpp"
#include "support/base/cancel.hpp"
#include "support/base/files.hpp"
#include "support/base/json.hpp"

namespace tkv::bench {
namespace {

std::atomic<bool> g_interrupted{false};  // set by the signal handler only

void on_stop_signal(int) {
    g_interrupted = true;
}

capture::CaptureOptions options_from(const Json& r) {
    const app::Settings defaults = app::DEFAULT_SETTINGS();
    capture::CaptureOptions o;
    o.url = json_string(r, "url");
    o.output_root = json_string(r, "output_root", defaults.output_dir);
    o.headless = json_bool(r, "headless", true);
    o.profile_dir = json_string(r, "profile_dir", defaults.profile_dir);
    o.manual_start = json_bool(r, "manual_start", false);
    o.max_pages =
        static_cast<int>(json_int(r, "max_pages", defaults.archive_entire_content ? 0 : defaults.max_pages));
    o.capture_direction = json_string(r, "capture_direction", to_text(defaults.capture_direction));
    o.crop_mode = json_string(r, "crop_mode", to_text(defaults.crop));
    o.overlap_px = static_cast<int>(json_int(r, "overlap_px", defaults.overlap_px));
    o.image_format = json_string(r, "image_format", to_text(defaults.image_format));
    o.jpeg_quality = static_cast<int>(json_int(r, "jpeg_quality", defaults.jpeg_quality));
    o.hide_floating_ui_enabled = json_bool(r, "hide_floating_ui_enabled", true);
    o.archive_title = json_string(r, "archive_title");
    o.cover_page_enabled = json_bool(r, "cover_page_enabled", defaults.cover_page);
    o.settings_path = json_string(r, "settings_path");
    o.effective_settings = r.contains("effective_settings") ? r["effective_settings"] : r;
    o.scroll_strategy = json_string(r, "scroll_strategy", to_text(defaults.scroll_strategy));
    o.output_options =
        app::normalize_output_options(r.contains("output_options") ? r["output_options"] : Json());
    o.output_mode = json_string(r, "output_mode", to_text(defaults.output_mode));
    if (const auto resume = json_string(r, "resume_session_dir"); !resume.empty())
        o.resume_session_dir = resume;
    o.chromium_path = json_string(r, "chromium_path");
    return o;
}

int capture_command(const std::vector<std::string>& args) {
    if (args.size() != 1) return 2;
    try {
        const Json request = read_json_file(args[0]);
        CancelEvent cancel;
        capture::CaptureOptions options = options_from(request);
        options.cancel_event = &cancel;
        for (const int stop : {SIGINT, SIGTERM, SIGHUP}) ::signal(stop, on_stop_signal);
        std::atomic<bool> done{false};
        // A signal handler may only set a flag; this thread turns it into the event.
        std::thread watcher([&] {
            while (!done) {
                if (g_interrupted) cancel.set();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        struct Join {
            std::atomic<bool>& done;
            std::thread& t;
            ~Join() {
                done = true;
                t.join();
            }
        } join{done, watcher};
        const capture::CaptureResult result = capture::run_capture(options, Log::to_stderr());
        // The program's own peak memory; Node and Chromium are other processes.
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        std::fprintf(stderr, "[BENCH] peak_rss_kb=%ld\n", usage.ru_maxrss);
        std::printf("%s\n", dump_json(capture::to_json(result), -1).c_str());
        return 0;
    } catch (const app::ArchiveCancelled& cancelled) {
        std::fprintf(stderr, "%s\n", cancelled.what());
        std::printf(
            "%s\n",
            dump_json(Json{{"cancelled", true}, {"session_dir", cancelled.session_dir()}}, -1).c_str());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
}  // namespace

Command capture_bench_command() {
    return {"capture", "REQUEST.json", capture_command};
}

}  // namespace tkv::bench
