/*
 * Makes the test data for the importer in memory and reads produced files back as strings. ZIPs go
 * through write_zip, which write_export calls with the conversations as the first member. The
 * pictures are drawn and encoded by libvips, so no binary files need to be kept beside the tests.
 * The readers return plain text or bytes, which the tests then search.
 */
#include "chatgpt/export_fixture.hpp"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vips/vips8>

#include "support/base/files.hpp"
#include "support/platform/process.hpp"

namespace tkv::chatgpt::testing {

void write_zip(const std::filesystem::path& zip_path,
               const std::vector<std::pair<std::string, std::string>>& members, bool store) {
    int error = 0;
    // ZIP_TRUNCATE drops what an existing file holds, so a test can write the same path again and
    // get just the new members.
    zip_t* archive = zip_open(zip_path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) throw std::runtime_error("cannot create test zip");
    for (const auto& [name, bytes] : members) {
        // The slash only marks the entry as a folder; zip_dir_add ends the stored name with one
        // itself.
        if (!name.empty() && name.back() == '/') {
            zip_dir_add(archive, name.substr(0, name.size() - 1).c_str(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // libzip frees the copy once the archive is written.
        void* copy = std::malloc(bytes.size() + 1);
        // The block is one byte larger than the data, so an empty member still asks for a nonzero
        // size; the source below gets the true length.
        std::memcpy(copy, bytes.data(), bytes.size());
        // The final 1 hands the block to libzip, which releases it with free(), so it has to come
        // from malloc.
        zip_source_t* source = zip_source_buffer(archive, copy, bytes.size(), 1);
        // With ZIP_FL_OVERWRITE a repeated name replaces the earlier member instead of failing.
        const zip_int64_t index =
            zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        // A stored member keeps its bytes readable in the ZIP, which lets a test find and change
        // one of them.
        if (store) zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    // libzip writes the archive only here, so errors such as a full disk show up at this call.
    if (zip_close(archive) != 0) throw std::runtime_error("cannot write test zip");
}

void write_export(const std::filesystem::path& zip, const Json& conversations,
                  const std::vector<std::pair<std::string, std::string>>& assets) {
    std::vector<std::pair<std::string, std::string>> members = {{"conversations.json", conversations.dump()}};
    members.insert(members.end(), assets.begin(), assets.end());
    write_zip(zip, members);
}

namespace {
vips::VImage solid(int width, int height) {
    // A static local is initialised once, so libvips starts with the first picture and not again.
    static const bool started = [] { return VIPS_INIT("tkv_chatgpt_tests") == 0; }();
    (void)started;
    return vips::VImage::black(width, height, vips::VImage::option()->set("bands", 3))
        .new_from_image({30, 120, 200});
}
std::string encode(const vips::VImage& image, const char* suffix) {
    void* data = nullptr;
    std::size_t size = 0;
    // The suffix picks the encoder. libvips allocates the buffer, so it is copied into the string
    // with its length, zero bytes included, and then released with g_free.
    image.cast(VIPS_FORMAT_UCHAR).write_to_buffer(suffix, &data, &size);
    std::string out(static_cast<const char*>(data), size);
    g_free(data);
    return out;
}
}  // namespace

std::string png_bytes(int width, int height) {
    return encode(solid(width, height), ".png");
}
std::string webp_bytes(int width, int height) {
    return encode(solid(width, height), ".webp");
}
std::string gif_bytes(int width, int height) {
    return encode(solid(width, height), ".gif");
}
std::string jpeg_bytes(int width, int height) {
    return encode(solid(width, height), ".jpg");
}

// The node's own id is not part of the result; the caller gives it as the key in "mapping".
Json node(const std::string& parent, const std::string& role, const Json& parts, const Json& extra) {
    Json message = {{"author", {{"role", role}}}, {"content", {{"content_type", "text"}, {"parts", parts}}}};
    // Extra keys replace whole top-level values: an extra "content" would take the place of the
    // parts as well.
    for (auto it = extra.begin(); it != extra.end(); ++it) message[it.key()] = it.value();
    Json out = {{"message", message}};
    // An empty parent becomes null, which marks a root.
    out["parent"] = parent.empty() ? Json(nullptr) : Json(parent);
    return out;
}

std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// An archive that cannot be opened and a member that does not exist both give an empty string, so
// a search in the result fails instead of throwing.
std::string zip_member(const std::filesystem::path& zip_path, const std::string& name) {
    int error = 0;
    zip_t* archive = zip_open(zip_path.c_str(), ZIP_RDONLY, &error);
    if (archive == nullptr) return "";
    std::string out;
    if (zip_file_t* file = zip_fopen(archive, name.c_str(), 0)) {
        char buffer[8192];
        zip_int64_t got = 0;
        while ((got = zip_fread(file, buffer, sizeof buffer)) > 0)
            out.append(buffer, static_cast<std::size_t>(got));
        zip_fclose(file);
    }
    // The archive was only read, so it is closed without writing anything.
    zip_discard(archive);
    return out;
}

std::string pdf_text(const std::filesystem::path& pdf) {
    // "-layout" keeps the indentation of the page, which the code block checks rely on, and "-"
    // sends the text to standard output.
    const platform::ProcessResult result = platform::run_process({"pdftotext", "-layout", pdf.string(), "-"});
    // A fatal assertion needs a function returning void, so a failed run is recorded here and the
    // test goes on with whatever text came out.
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.out;
}

}  // namespace tkv::chatgpt::testing
