// Whole runs whose disk fills at a chosen moment: the run fails, saying which file
// it could not write, leaves no cut-off PDF and no unreadable folder, and a resume
// once there is room again holds everything the page showed, each picture once.
#include <gtest/gtest.h>

#include <random>

#include "app/capture_progress.hpp"
#include "capture/run_capture.hpp"
#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/docx/docx_testing.hpp"
#include "support/fixtures/file_size_limit.hpp"
#include "support/fixtures/loopback_server.hpp"
#include "support/fixtures/temp_folder.hpp"
#include "support/image/encode.hpp"
#include "support/image/image.hpp"
#include "support/platform/process.hpp"

namespace tkv::stage {
namespace {
namespace fs = std::filesystem;

// Noise does not compress: a picture of this many pixels takes about three bytes each.
std::string noise_png(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height * 3));
    for (auto& byte : pixels) byte = static_cast<std::uint8_t>(random());
    return image::encode_png(image::Image(width, height, image::Bands::rgb, std::move(pixels)));
}

// Three numbered passages, each with its figure: one of about 32 kB, two of about 100 kB.
const char* kPage = R"(<!doctype html><html><head><meta charset="utf-8"><title>Figures</title>
<style>body{font:16px sans-serif;margin:20px} img{display:block;margin:8px 0}</style></head><body>
<h1>Three figures</h1>
<p>Passage 1 shows the small figure.</p><img src="/fig1.png" width="120" height="90" alt="one">
<p>Passage 2 shows the second figure.</p><img src="/fig2.png" width="180" height="180" alt="two">
<p>Passage 3 shows the third figure.</p><img src="/fig3.png" width="181" height="180" alt="three">
</body></html>)";

struct DiskCase {
    const char* name;
    const char* fills_at;      // the log line from which the disk is full
    std::uintmax_t room;       // bytes a file may still take
    const char* failed_write;  // what the failure names
};

class FullDiskRun : public ::testing::TestWithParam<DiskCase> {};

capture::CaptureOptions options_for(const testing::LoopbackServer& server, const testing::TempFolder& temp) {
    capture::CaptureOptions o;
    o.request.url = server.url("/figures");
    o.request.output_root = temp.path() / "out";
    o.request.profile_dir = temp.path() / "profile";
    // OCR is left out: its readings are slow and write no file of their own.
    o.request.outputs = OutputOptions{true, true, true, true, false};
    o.request.output_mode = OutputMode::Advanced;
    o.request.cover_page = false;
    return o;
}

std::vector<fs::path> files_under(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) out.push_back(entry.path());
    return out;
}

TEST_P(FullDiskRun, FailsSayingWhatItCouldNotWriteAndResumesWhole) {
    const DiskCase& c = GetParam();
    testing::LoopbackServer server;
    server.page("/figures", kPage);
    server.page("/fig1.png", noise_png(120, 90, 1), "image/png");
    server.page("/fig2.png", noise_png(180, 180, 2), "image/png");
    server.page("/fig3.png", noise_png(181, 180, 3), "image/png");
    testing::TempFolder temp("tkv-full-disk");
    capture::CaptureOptions o = options_for(server, temp);

    std::vector<std::string> lines;
    std::string failure;
    {
        testing::FileSizeLimit limit;
        try {
            capture::run_capture(o, testing::log_filling_disk_at(lines, limit, c.fills_at, c.room));
        } catch (const WriteError& error) {
            failure = error.what();
        }
    }
    ASSERT_NE(failure.find(c.failed_write), std::string::npos) << "the run ended with \"" << failure << "\"";
    const auto has = [&](std::string_view start) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const auto& line) { return line.starts_with(start); });
    };
    EXPECT_FALSE(has("[INFO] Screenshot PDF written") && std::string(c.failed_write) == "Archive.pdf");
    EXPECT_FALSE(has("[WARN] Rich DOCX export failed"));
    ASSERT_TRUE(fs::exists(o.request.output_root));
    const fs::path dir = fs::directory_iterator(o.request.output_root)->path();
    // Whatever PDF is left is whole.
    for (const char* pdf : {"Archive.pdf", "Archive_PARTIAL.pdf"}) {
        if (fs::exists(dir / pdf)) {
            EXPECT_EQ(platform::run_process({"qpdf", "--check", path_to_utf8(dir / pdf)}).exit_code, 0)
                << pdf;
        }
    }
    // What a write killed half-way leaves, which the resume clears away.
    const fs::path stale = dir / "_technical" / ".x_capture_progress.json.4711.tmp";
    write_file_atomic(stale, "{\"status\": ");

    o.request.resume_session_dir = dir;
    std::vector<std::string> resumed;
    const capture::CaptureResult result = capture::run_capture(o, Log::to_vector(resumed));
    EXPECT_EQ(result.session_dir, fs::absolute(dir));
    EXPECT_FALSE(fs::exists(stale));
    for (const fs::path& file : files_under(dir))
        EXPECT_FALSE(is_atomic_temporary_name(file.filename().string())) << file;
    EXPECT_EQ(platform::run_process({"qpdf", "--check", path_to_utf8(dir / "Archive.pdf")}).exit_code, 0);
    EXPECT_FALSE(fs::exists(dir / "Archive_PARTIAL.pdf"));
    // Each picture stored once, under one name, and all three in the Word document.
    std::vector<std::string> stored;
    for (const auto& entry : fs::directory_iterator(dir / "assets" / "images"))
        stored.push_back(entry.path().filename());
    std::sort(stored.begin(), stored.end());
    ASSERT_EQ(stored.size(), 3u) << ::testing::PrintToString(stored);
    for (std::size_t i = 0; i < stored.size(); ++i)
        EXPECT_TRUE(stored[i].starts_with("image_000" + std::to_string(i + 1) + "_")) << stored[i];
    int media = 0;
    for (const std::string& part : testing::docx_part_names(read_file(dir / "Archive.docx")))
        media += part.starts_with("word/media/") ? 1 : 0;
    EXPECT_EQ(media, 3);
    const std::string text = testing::docx_text(dir / "Archive.docx");
    for (const char* passage : {"Passage 1 ", "Passage 2 ", "Passage 3 "})
        EXPECT_NE(text.find(passage), std::string::npos) << passage;
    EXPECT_NE(read_file(dir / "Archive_Analysis.json").find("\"quality_status\": \"ok\""), std::string::npos);
}

// The PDF is written before the exports, the pictures first among them, the Word
// document after the content is settled.
INSTANTIATE_TEST_SUITE_P(
    Moments, FullDiskRun,
    ::testing::Values(DiskCase{"WordDocument", "[INFO] Using progressively collected rich DOCX", 150000,
                               "Archive.docx"},
                      DiskCase{"Pictures", "[INFO] Saving current HTML", 50000, "image_0002_"},
                      DiskCase{"ScreenshotPdf", "[INFO] Capture finished:", 150000, "Archive.pdf"}),
    [](const auto& test) { return std::string(test.param.name); });

// At the moment the first screenshot is on disk, the folder holds a record that a
// resume reads: a run that dies there leaves something it can continue.
TEST(FullDiskRun, TheFirstScreenshotFindsARecordBeforeIt) {
    testing::LoopbackServer server;
    server.page("/figures", kPage);
    testing::TempFolder temp("tkv-full-disk");
    const capture::CaptureOptions o = options_for(server, temp);
    std::string folder, record_error;
    bool checked = false;
    const Log log([&](std::string_view line) {
        if (line.starts_with("[INFO] Archive folder: ")) folder = line.substr(23);
        if (checked || !line.starts_with("[CAPTURE] page=1 ")) return;
        checked = true;
        try {
            app::load_capture_progress(path_from_utf8(folder));
        } catch (const std::exception& error) {
            record_error = error.what();
        }
    });
    capture::run_capture(o, log);
    EXPECT_TRUE(checked);
    EXPECT_EQ(record_error, "");
}

}  // namespace
}  // namespace tkv::stage
