// OCR text export measurements: one export with its defaults, and the time of
// readings side by side against the same readings one after another.
#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_commands.hpp"
#include "export/ocr/ocr_archive.hpp"
#include "support/base/files.hpp"
#include "support/base/numbers.hpp"

namespace tkv::bench {

namespace {

namespace fs = std::filesystem;

ocr::OcrArchiveRequest request_for(const fs::path& images, const fs::path& output) {
    ocr::OcrArchiveRequest request;
    request.output_path = output;
    request.image_roots = {images};
    return request;
}

double seconds_of(const std::function<void()>& job) {
    const auto start = std::chrono::steady_clock::now();
    job();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// `ocr IMAGE_FOLDER OUTPUT.txt`: the export with its defaults; prints the record.
int run_ocr(const std::vector<std::string>& args) {
    if (args.size() != 2) return 2;
    ocr::OcrArchiveResult result;
    const double seconds = seconds_of([&] { result = save_ocr_archive(request_for(args[0], args[1])); });
    std::printf("%s\n", dump_json(ocr::ocr_archive_result_json(result)).c_str());
    std::fprintf(stderr, "seconds %.3f\n", seconds);
    return result.status == ocr::OcrStatus::ok || result.status == ocr::OcrStatus::warning ? 0 : 1;
}

// `ocr-ratio IMAGE_FOLDER [THREADS]`: the export read one by one, then side by
// side; prints both times, their ratio and whether the two files are the same.
int run_ocr_ratio(const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 2) return 2;
    unsigned threads = default_parallelism();
    if (args.size() == 2) {
        const auto parsed = numbers::parse_int(args[1]);
        if (!parsed || *parsed < 1) return 2;
        threads = static_cast<unsigned>(*parsed);
    }
    const fs::path scratch = fs::temp_directory_path() / ("tkv-bench-ocr-" + std::to_string(::getpid()));
    auto sequential = request_for(args[0], scratch / "sequential.txt");
    sequential.threads = 1;
    sequential.created_at = "2000-01-01T00:00:00";  // the same header in both runs, so the files compare
    auto parallel = sequential;
    parallel.output_path = scratch / "parallel.txt";
    parallel.threads = threads;
    const double one_by_one = seconds_of([&] { save_ocr_archive(sequential); });
    const double side_by_side = seconds_of([&] { save_ocr_archive(parallel); });
    const bool same = read_file(sequential.output_path) == read_file(parallel.output_path);
    std::printf(
        "{\"threads\": %u, \"sequential_seconds\": %.3f, \"parallel_seconds\": %.3f, \"ratio\": %.3f, "
        "\"same_output\": %s}\n",
        threads, one_by_one, side_by_side, side_by_side / one_by_one, same ? "true" : "false");
    std::error_code ec;
    fs::remove_all(scratch, ec);
    return same ? 0 : 1;
}

}  // namespace

Command ocr_bench_command() {
    return {"ocr", "IMAGE_FOLDER OUTPUT.txt", run_ocr};
}

Command ocr_ratio_bench_command() {
    return {"ocr-ratio", "IMAGE_FOLDER [THREADS]", run_ocr_ratio};
}

}  // namespace tkv::bench
