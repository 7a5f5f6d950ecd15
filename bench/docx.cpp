// `docx-paragraphs N OUT.docx`: writes a rich Word document of N paragraphs and
// prints the seconds it took, so runs with different N show how writing scales.
#include <chrono>
#include <cstdio>
#include <string>

#include "bench_commands.hpp"
#include "export/word/rich_docx.hpp"
#include "math/word_math.hpp"
#include "support/base/numbers.hpp"

namespace tkv::bench {

namespace {
int docx_paragraphs(const std::vector<std::string>& args) {
    if (args.size() != 2) return 2;
    const auto count = numbers::parse_int(args[0]);
    if (!count || *count < 0) return 2;
    std::string html;
    for (long long i = 1; i <= *count; ++i)
        html += "<p>Paragraph " + std::to_string(i) +
                " with <b>bold</b>, <i>italic</i> and <code>code</code>.</p>\n";
    word::RichDocxRequest request;
    request.output_path = args[1];
    request.title = "Paragraphs";
    request.rich_content = RichContent::from_json(
        Json{{"blocks", Json::array({Json{{"role", ""}, {"block_type", "document"}, {"html", html}}})}});
    const Log log;
    request.math.append_equation = [&log](docx::Paragraph& paragraph, html::Node node) {
        math::append_word_math(paragraph, node, log);
    };
    const auto start = std::chrono::steady_clock::now();
    word::save_rich_docx_archive(request);
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("paragraphs %lld seconds %.3f\n", *count, seconds.count());
    return 0;
}
}  // namespace

Command docx_bench_command() {
    return {"docx-paragraphs", "N OUT.docx", docx_paragraphs};
}

}  // namespace tkv::bench
