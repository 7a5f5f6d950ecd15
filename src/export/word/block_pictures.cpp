/*
 * Finds the stored files of a block's images and puts them into Word paragraphs.
 * build_block_image_paths maps image keys to files inside the archive, and the add functions look
 * these keys up through the RenderContext. The context's key sets are shared state: placing a
 * picture or formula marks its key as handled, and add_unplaced_block_images then appends what is
 * left. That call therefore has to come after the block's own content is rendered.
 */
#include "export/word/block_pictures.hpp"

#include <algorithm>
#include <stdexcept>

#include "support/base/files.hpp"
#include "support/base/text.hpp"
#include "support/base/url.hpp"
#include "support/image/decode.hpp"

namespace tkv::word {

namespace fs = std::filesystem;

// The first entry wins when a key occurs twice. The pointer refers into entries and stays valid
// only while that list is not changed.
const BlockPicture* BlockImagePaths::find(std::string_view key) const {
    for (const auto& [entry_key, picture] : entries)
        if (entry_key == key) return &picture;
    return nullptr;
}

namespace {

// Extensions that Word shows as they are stored; others are converted to PNG in memory.
constexpr std::string_view kStoredExtensions[] = {".png", ".jpg", ".jpeg", ".gif", ".bmp", ".tif", ".tiff"};

// Judges by the extension alone, in lower case, so ".PNG" counts as stored; the file's content is
// not read.
bool inserted_as_stored(const fs::path& path) {
    const std::string extension = text::ascii_lower(path.extension().string());
    return std::find(std::begin(kStoredExtensions), std::end(kStoredExtensions), extension) !=
           std::end(kStoredExtensions);
}

// Integer conversion of a natural size: missing is 0, a fraction is cut toward zero,
// anything else that is not a number ends the document.
long long natural_size(const Json& image, const char* key) {
    const auto found = image.find(key);
    if (found == image.end() || found->is_null()) return 0;
    if (found->is_number()) return json_int(image, key);
    if (found->is_boolean()) return found->get<bool>() ? 1 : 0;
    if (found->is_string()) {
        // The whole trimmed text has to be a number: " 640 " gives 640, while "640px" stops after
        // three of five characters and reaches the throw below. Empty or overflowing text makes
        // stoll throw and ends there too.
        const std::string value = text::trim(found->get<std::string>());
        try {
            std::size_t used = 0;
            const long long number = std::stoll(value, &used);
            if (used == value.size()) return number;
        } catch (const std::exception&) {
        }
    }
    throw std::invalid_argument(std::string("The image's ") + key + " is not a whole number.");
}

// An empty result means that the source has no usable mapping; the caller then tries its next
// field.
std::string mapped_href(const Json& mapping, const std::string& source) {
    if (source.empty() || !mapping.is_object()) return {};
    const auto found = mapping.find(source);
    if (found == mapping.end() || !found->is_string()) return {};
    return found->get<std::string>();
}

}  // namespace

std::optional<fs::path> resolved_asset_path(const fs::path& archive_root, std::string_view local_href) {
    std::string reference = text::replace_all(url::percent_decode(local_href), "\\", "/");
    // A leading slash would make the reference absolute, and joining it would replace the root. A
    // reference of slashes only becomes empty here and is refused next.
    reference.erase(0, reference.find_first_not_of('/'));
    if (reference.empty() || reference.find('\0') != std::string::npos) return std::nullopt;
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(fs::absolute(archive_root), ec);
    if (ec) return std::nullopt;
    // Resolves ".." and links before the containment test, which needs the real location.
    // "images/../../x.png" leads out of the root and gives nullopt, while "images/../x.png" stays
    // inside.
    const fs::path joined = fs::weakly_canonical(root / path_from_utf8(reference), ec);
    if (ec || !is_within(root, joined)) return std::nullopt;
    if (!fs::is_regular_file(joined, ec)) return std::nullopt;
    return joined;
}

BlockImagePaths build_block_image_paths(const RichBlock& block, const Json& image_assets,
                                        const fs::path& archive_root) {
    // Has to be a named object, because mapping is a reference that may refer to it until the
    // function ends.
    const Json empty = Json::object();
    const Json& mapping = image_assets.is_object() && image_assets.contains("image_mapping")
                              ? image_assets["image_mapping"]
                              : empty;
    BlockImagePaths paths;
    const auto list = block.value.find("images");
    if (list == block.value.end() || !list->is_array()) return paths;
    for (const Json& image : *list) {
        if (!image.is_object()) continue;
        const std::string key = text::trim(json_string(image, "image_key"));
        if (key.empty()) continue;
        std::string href;
        // The resolved address is tried first, and the address as written only when the first has
        // no mapping.
        for (const char* field : {"resolved_src", "src"}) {
            href = mapped_href(mapping, text::trim(json_string(image, field)));
            if (!href.empty()) break;
        }
        // An image without a mapping has an empty href, gets no path and is left out without an
        // error.
        const auto local = resolved_asset_path(archive_root, href);
        if (!local) continue;
        // Sizes are read only once a file was found. A size that is not a number then throws out
        // of this function, while the same fault on an image without a file goes unnoticed.
        BlockPicture picture{*local, text::trim(json_string(image, "alt")),
                             text::trim(json_string(image, "title")), natural_size(image, "natural_width"),
                             natural_size(image, "natural_height")};
        paths.entries.emplace_back(key, std::move(picture));
    }
    return paths;
}

// A width below one pixel counts as one, and the result is kept between the minimum and maximum
// widths. A header that cannot be read gives the maximum width and no error, so embedding is still
// tried.
double picture_width_inches(const fs::path& path) {
    try {
        const image::ImageHeader header = image::read_image_header(path);
        const int pixels = std::max(1, header.width);
        return std::clamp(pixels / kPicturePixelsPerInch, kPictureMinWidthInches, kPictureMaxWidthInches);
    } catch (const std::exception&) {
        return kPictureMaxWidthInches;
    }
}

namespace {
// The picture data to embed: the file as stored, or a PNG made from it in memory.
docx::Picture picture_source(const fs::path& path) {
    if (!inserted_as_stored(path)) {
        try {
            return docx::convert_file_to_png(path);
        } catch (const std::exception&) {
            // The document writer gets the file as it is and decides.
        }
    }
    return docx::read_picture_file(path);
}
}  // namespace

// Returns true only when the picture was embedded. An unknown key returns false and leaves the
// paragraph as it was, while a failed embedding returns false after adding a note, so false does
// not mean that nothing was written.
bool add_picture_to_paragraph(docx::Paragraph& paragraph, std::string_view image_key,
                              const RenderContext& context, std::string_view description) {
    const BlockPicture* picture = context.images ? context.images->find(image_key) : nullptr;
    if (!picture) return false;
    const std::string key(image_key);
    try {
        const double width = picture_width_inches(picture->path);
        const docx::Picture data = picture_source(picture->path);
        docx::Drawing drawing = paragraph.add_run().add_picture(data, docx::Length::inches(width));
        if (!description.empty()) drawing.set_description(description);
    } catch (const std::exception&) {
        paragraph.add_run("[Image could not be embedded: " + path_to_utf8(picture->path.filename()) + "]")
            .format()
            .set_italic(true);
        // A failed picture also counts as handled, so add_unplaced_block_images does not try it
        // again and repeat the note. It is absent from embedded, which tells the two outcomes
        // apart.
        if (context.keys) context.keys->handled.insert(key);
        return false;
    }
    if (context.keys) {
        context.keys->handled.insert(key);
        context.keys->embedded.insert(key);
    }
    return true;
}

void add_formula_to_paragraph(docx::Paragraph& paragraph, html::Node formula, const RenderContext& context) {
    std::string picture_key;
    // All marker keys count as handled, even when the formula ends up as an equation; otherwise
    // its images would be appended again after the block. Only the first key that is not empty can
    // become the picture.
    for (html::Node marker : formula.select("[data-tkv-docx-image-key]")) {
        const std::string key = text::trim(marker.attr("data-tkv-docx-image-key"));
        if (key.empty()) continue;
        if (picture_key.empty()) picture_key = key;
        if (context.keys) context.keys->handled.insert(key);
    }
    // The picture is used only if the formula asks for it and embedding succeeds. After a failed
    // embedding the paragraph holds the note and then the equation as well.
    if (formula.attr("data-tkv-math-rendering") == "picture" && !picture_key.empty() &&
        add_picture_to_paragraph(paragraph, picture_key, context, formula.attr("data-tkv-math-tex"))) {
        return;
    }
    // The fallback uses context.math without a test, so the context must carry it wherever
    // formulas can occur.
    context.math->append_equation(paragraph, formula);
}

// Walks the entries in the order of the block's image list. Without key tracking in the context
// nothing counts as handled, so pictures already placed in the text are added once more.
int add_unplaced_block_images(const RenderContext& context) {
    if (!context.images || !context.document) return 0;
    int added = 0;
    for (const auto& [key, picture] : context.images->entries) {
        if (context.keys && context.keys->handled.contains(key)) continue;
        docx::Paragraph paragraph = context.document->add_paragraph();
        paragraph.format().set_space_before(docx::Length::pt(5));
        paragraph.format().set_space_after(docx::Length::pt(5));
        add_picture_to_paragraph(paragraph, key, context);
        // The alternative text is preferred as the caption; the title is used when it is empty,
        // and no caption line is added when both are.
        const std::string& caption = picture.alt.empty() ? picture.title : picture.alt;
        if (!caption.empty()) {
            docx::Paragraph line = context.document->add_paragraph();
            line.format().set_space_after(docx::Length::pt(6));
            line.add_run(caption).format().set_italic(true);
        }
        // Counts the paragraphs added for pictures, including one that holds only the failure
        // note.
        ++added;
    }
    return added;
}

// Equations count as pictures here too, so a paragraph with just a formula gives true.
bool paragraph_has_picture(const docx::Paragraph& paragraph) {
    return paragraph.contains("w:drawing") || paragraph.contains("m:oMath");
}

}  // namespace tkv::word
