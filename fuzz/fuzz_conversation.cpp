// The conversation file of a ChatGPT export: any bytes either stream as
// conversations or are refused with a UserError sentence; each conversation is
// parsed against a small export ZIP (one picture, one file) and written as
// Markdown and HTML, or refused with UserError.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chatgpt/archive_text_files.hpp"
#include "chatgpt/conversation_parser.hpp"
#include "chatgpt/conversation_stream.hpp"
#include "chatgpt/export_zip.hpp"
#include "fuzz_scratch.hpp"
#include "pixel_png.hpp"
#include "support/base/errors.hpp"

namespace {

void add_member(zip_t* archive, const std::string& name, std::string_view bytes) {
    void* copy = std::malloc(bytes.size() + 1);
    std::memcpy(copy, bytes.data(), bytes.size());
    zip_source_t* source = zip_source_buffer(archive, copy, bytes.size(), 1);
    if (zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) std::abort();
}

struct Fixture {
    tkv::fuzz::Scratch scratch;
    std::filesystem::path zip_path = scratch.path() / "export.zip";
    std::unique_ptr<tkv::chatgpt::ExportZip> zip;
    std::vector<std::string> names;

    Fixture() {
        int error = 0;
        zip_t* archive = zip_open(zip_path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        if (archive == nullptr) std::abort();
        add_member(archive, "conversations.json", "[]");
        add_member(archive, "file-img1-photo.png",
                   std::string_view(reinterpret_cast<const char*>(tkv::fuzz::kPixelPng),
                                    sizeof tkv::fuzz::kPixelPng));
        add_member(archive, "file-doc1-notes.txt", "notes");
        if (zip_close(archive) != 0) std::abort();
        zip = std::make_unique<tkv::chatgpt::ExportZip>(zip_path);
        names = zip->names();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Fixture fixture;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path out = fixture.scratch.fresh("out");
    try {
        tkv::chatgpt::for_each_conversation(text, [&](std::size_t index, const tkv::Json& raw) {
            if (index > 8) return;
            try {
                const auto conversation = tkv::chatgpt::parse_conversation(*fixture.zip, fixture.names, out,
                                                                           raw, index, index % 2 == 1);
                tkv::chatgpt::write_markdown(conversation, out);
                tkv::chatgpt::write_html(conversation, out);
            } catch (const tkv::UserError&) {
            }
        });
    } catch (const tkv::UserError&) {
    }
    return 0;
}
