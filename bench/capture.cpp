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
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/json.hpp"

namespace tkv::bench {
namespace {

std::atomic<bool> g_interrupted{false};  // set by the signal handler only

void on_stop_signal(int) {
    g_interrupted = true;
}

// A word of the request, or `fallback` when the key is missing; a word outside its
// set refuses the request rather than measure a run it did not ask for.
template <class E, class Parse>
E word(const Json& r, std::string_view key, E fallback, Parse parse) {
    if (!r.contains(key)) return fallback;
    const std::string given = json_string(r, key);
    if (const auto parsed = parse(given)) return *parsed;
    throw UserError("The request's " + std::string(key) + " \"" + given + "\" is not a known word.");
}

int whole(const Json& r, const WholeOption& option, int fallback) {
    return option.clamp(json_int(r, option.key, fallback));
}

capture::CaptureOptions options_from(const Json& r) {
    const app::Settings defaults = app::DEFAULT_SETTINGS();
    capture::CaptureOptions o;
    CaptureRequest& q = o.request;
    q.url = json_string(r, "url");
    q.output_root = json_string(r, "output_root", defaults.output_dir);
    q.headless = json_bool(r, "headless", true);
    q.profile_dir = json_string(r, "profile_dir", defaults.profile_dir);
    q.manual_start = json_bool(r, "manual_start", false);
    q.max_pages = whole(r, kMaxPages, defaults.archive_entire_content ? 0 : defaults.max_pages);
    q.capture_direction =
        word(r, "capture_direction", defaults.capture_direction, capture_direction_from_text);
    q.crop = word(r, "crop_mode", defaults.crop, crop_mode_from_text);
    q.overlap_px = whole(r, kOverlapPx, defaults.overlap_px);
    q.image_format = word(r, "image_format", defaults.image_format, image_format_from_text);
    q.jpeg_quality = whole(r, kJpegQuality, defaults.jpeg_quality);
    q.hide_floating_ui = json_bool(r, "hide_floating_ui_enabled", true);
    q.archive_title = json_string(r, "archive_title");
    q.cover_page = json_bool(r, "cover_page_enabled", defaults.cover_page);
    q.scroll_strategy = word(r, "scroll_strategy", defaults.scroll_strategy, scroll_strategy_from_text);
    q.outputs = app::normalize_output_options(r.contains("output_options") ? r["output_options"] : Json());
    q.output_mode = app::normalize_output_mode(json_string(r, "output_mode", to_text(defaults.output_mode)));
    if (const auto resume = json_string(r, "resume_session_dir"); !resume.empty())
        q.resume_session_dir = resume;
    o.settings_path = json_string(r, "settings_path");
    o.effective_settings = r.contains("effective_settings") ? r["effective_settings"] : r;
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
