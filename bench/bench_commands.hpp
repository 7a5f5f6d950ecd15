#pragma once
// The table of sub-commands of the measuring driver.
#include <functional>
#include <string>
#include <vector>

namespace tkv::bench {

struct Command {
    std::string name;
    std::string usage;
    std::function<int(const std::vector<std::string>& args)> run;
};

/// `capture REQUEST.json`: one archive run (bench/capture.cpp).
Command capture_bench_command();

/// `docx-paragraphs N OUT.docx`: a rich Word document of N paragraphs (bench/docx.cpp).
Command docx_bench_command();

/// `chatgpt make|list|all ...`: export ZIPs and the importer's batch paths (bench/chatgpt.cpp).
Command chatgpt_bench_command();

/// `ocr IMAGE_FOLDER OUTPUT.txt` and `ocr-ratio IMAGE_FOLDER [THREADS]`: the OCR text export (bench/ocr.cpp).
Command ocr_bench_command();
Command ocr_ratio_bench_command();

/// `rich-content-merge [SCREENS]`: a long document's rich content merged screen by
/// screen; fails when the last 20 screens take over twice the first 20 (bench/content.cpp).
Command content_merge_bench_command();

/// `image-docx IMAGE OUTPUT.docx`: automatic layout and positioned Word export of one
/// image, with the time of its Tesseract runs alone and the ratio (bench/imageocr.cpp).
Command image_docx_bench_command();

/// `rich-content-script`: prints the page script that collects a screen's rich content,
/// for bench/collect_profile.js (bench/page_scripts.cpp).
Command rich_content_script_bench_command();

/// `rich-content-collect [SHORT LONG]`: the content cost of one screen of a scroll
/// capture on a page of SHORT and of LONG screens, in real Chromium (bench/content_collect.cpp).
Command content_collect_bench_command();

/// Every command the driver knows, in the order its usage lists them.
const std::vector<Command>& commands();

}  // namespace tkv::bench
