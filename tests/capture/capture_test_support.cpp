/*
 * Checks a capture from outside, through its log lines, the files in its session folder, PDF
 * command-line tools and the process table. The archive readers start from the session folder and
 * look in visual_pages or _technical, while the process helpers share one parser of /proc, which
 * ties them to Linux. LogLines holds shared state, guarded by its mutex because a run may write
 * while a test reads.
 */
#include "capture/capture_test_support.hpp"

#include <png.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "support/base/files.hpp"
#include "support/base/regex.hpp"
#include "support/fixtures/processes.hpp"
#include "support/platform/process.hpp"

namespace tkv::testing {
namespace fs = std::filesystem;

// The returned log keeps a pointer to this object, so the LogLines must outlive it.
Log LogLines::sink() {
    return Log([this](std::string_view line) {
        std::function<void(const std::string&)> hook;
        {
            std::lock_guard lock(mutex);
            lines.emplace_back(line);
            // The hook is copied under the lock and called after its release, so a hook that calls
            // has() does not deadlock on the mutex.
            hook = on_line;
        }
        if (hook) hook(std::string(line));
    });
}

bool LogLines::has(const std::string& part) {
    std::lock_guard lock(mutex);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
}

capture::CaptureOptions pdf_only_options(const std::string& url, const fs::path& root) {
    capture::CaptureOptions o;
    o.request.url = url;
    o.request.output_root = root / "out";
    o.request.profile_dir = root / "profile";
    o.request.headless = true;
    // The flags are positional: the order of OutputOptions' members decides which output the
    // single true turns on.
    o.request.outputs = OutputOptions{true, false, false, false, false};
    o.request.output_mode = OutputMode::Advanced;
    o.request.cover_page = false;
    return o;
}

std::vector<fs::path> screenshots_of(const fs::path& session_dir) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(session_dir / "visual_pages"))
        files.push_back(entry.path());
    // Directory iteration has no set order. Names compare as text, so a_10 comes before a_2 unless
    // numbers are zero-padded.
    std::sort(files.begin(), files.end());
    return files;
}

fs::path technical_file(const fs::path& session_dir, const std::string& suffix) {
    for (const auto& entry : fs::directory_iterator(session_dir / "_technical")) {
        const std::string name = entry.path().filename().string();
        // The length test comes first because the subtraction would wrap round for a name shorter
        // than the suffix.
        if (name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return entry.path();
    }
    throw std::runtime_error("no record ending " + suffix);
}

Json technical_record(const fs::path& session_dir, const std::string& suffix) {
    return read_json_file(technical_file(session_dir, suffix));
}

int count_colour(const fs::path& png, int x, int r, int g, int b) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, png.c_str()))
        throw std::runtime_error("cannot read " + png.string());
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    int count = 0;
    for (std::size_t y = 0; y < image.height; ++y) {
        // Lines are packed without padding, three bytes a pixel: with width 800, x 10 and y 2, the
        // red byte is at (1600 + 10) * 3 = 4830. x must be below the width.
        const png_byte* p = &pixels[(y * image.width + static_cast<std::size_t>(x)) * 3];
        if (std::abs(p[0] - r) <= 2 && std::abs(p[1] - g) <= 2 && std::abs(p[2] - b) <= 2) ++count;
    }
    return count;
}

bool qpdf_check_passes(const fs::path& pdf) {
    const auto result = platform::run_process({"qpdf", "--check", pdf.string()});
    return result.exit_code == 0;
}

int pdf_page_count(const fs::path& pdf) {
    const auto result = platform::run_process({"pdfinfo", pdf.string()});
    const Regex pages(R"(Pages:\s+(\d+))");
    const auto match = pages.find(result.out);
    // Output without a Pages line gives -1, not an exception.
    if (!match) return -1;
    return std::stoi(match->str(1));
}

namespace {
// "<pid> (<name>) <state> <ppid> ...": the name may hold spaces and parentheses.
std::string process_stat(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    std::getline(in, stat);
    // Searching from the right finds the bracket that closes the name: "42 (a) b) S 7" gives "S
    // 7". A process that is gone gives an empty string.
    const auto close = stat.rfind(')');
    return close == std::string::npos ? std::string() : stat.substr(close + 2);
}
}  // namespace

std::vector<int> browser_pids(const fs::path& profile) {
    return processes_mentioning("--user-data-dir=" + profile.string());
}

std::vector<int> own_children_mentioning(const std::string& needle) {
    std::vector<int> children;
    for (int pid : processes_mentioning(needle)) {
        const std::string stat = process_stat(pid);
        const auto space = stat.find(' ');
        // The text starts with the one-letter state, so the parent's pid follows the first space.
        // Empty text, from a process that ended meanwhile, is skipped.
        if (space != std::string::npos && std::atoi(stat.c_str() + space + 1) == ::getpid())
            children.push_back(pid);
    }
    return children;
}

void kill_and_wait_for_death(int pid) {
    ::kill(pid, SIGKILL);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string stat = process_stat(pid);
        // A killed child stays a zombie until its parent reaps it, so waiting for its entry to
        // vanish could use up the ten seconds.
        if (stat.empty() || stat[0] == 'Z' || stat[0] == 'X') return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    throw std::runtime_error("process " + std::to_string(pid) + " did not die");
}

bool has_line(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace tkv::testing
