#include "chatgpt/docx_archive.hpp"

#include <system_error>

#include "app/archive_names.hpp"
#include "chatgpt/asset_names.hpp"
#include "chatgpt/message_text.hpp"
#include "chatgpt/text_rules.hpp"
#include "support/base/files.hpp"
#include "support/base/text.hpp"
#include "support/docx/document.hpp"
#include "support/docx/picture.hpp"
#include "support/image/decode.hpp"

namespace tkv::chatgpt {
namespace {

// 6.2 inches: the width every picture is drawn at, whatever its own size, unless
// that would make it taller than the text area.
constexpr docx::Length kPictureWidth = docx::Length::from_emu(5'669'280);

// The side a picture is reduced to while it is checked: the whole file is still read.
constexpr int kCheckSide = 64;

// 6.2 inches wide, or narrower so that the height fits the text area; the aspect ratio stays.
docx::Length picture_width(const docx::Picture& picture, docx::Length max_height) {
    if (picture.pixel_width <= 0 || picture.pixel_height <= 0) return kPictureWidth;
    const double aspect = static_cast<double>(picture.pixel_height) / picture.pixel_width;
    const double height = static_cast<double>(kPictureWidth.emu) * aspect;
    if (height <= static_cast<double>(max_height.emu)) return kPictureWidth;
    return docx::Length::from_emu(static_cast<std::int64_t>(static_cast<double>(max_height.emu) / aspect));
}

bool embeds_unchanged(docx::PictureFormat format) {
    return format == docx::PictureFormat::png || format == docx::PictureFormat::jpeg ||
           format == docx::PictureFormat::bmp;
}

std::filesystem::path converted_copy_path(const std::filesystem::path& image) {
    const std::string name = path_to_utf8(image.filename());
    const std::string suffix = name_suffix(name);
    std::string stem = name.substr(0, name.size() - suffix.size());
    const std::string tail = ".docx.png";
    if (stem.size() + tail.size() > kMaxNameBytes) stem = fit_name_bytes(stem, kMaxNameBytes - tail.size());
    return image.parent_path() / path_from_utf8(stem + tail);
}

std::string heading_text(std::size_t number, const ChatGPTMessage& message) {
    std::string line = std::to_string(number) + ". " + role_label(message.role);
    const std::string time = format_dt(message.create_time);
    if (!time.empty()) line += " \u2014 " + time;
    return line;
}

// Where a piece starts once its leading lines that hold only white space are dropped,
// keeping the indentation of the first line that holds text: code keeps its shape.
std::size_t start_keeping_indent(std::string_view s) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n') {
            start = i + 1;
            continue;
        }
        if (s[i] != ' ' && s[i] != '\t' && s[i] != '\r' && s[i] != '\v' && s[i] != '\f') break;
    }
    return start;
}

void add_text_paragraph(docx::Document& document, const MessageText& paragraph) {
    docx::Paragraph p = document.add_paragraph();
    for_each_segment(paragraph, [&](std::string_view piece, const std::string* url) {
        if (url == nullptr)
            p.add_run(piece);
        else
            p.add_hyperlink(piece, *url);
    });
}

void add_picture_paragraph(docx::Document& document, const ChatGPTAsset& image,
                           const std::filesystem::path& output_dir) {
    const std::optional<std::filesystem::path> file = prepare_docx_image(image, output_dir);
    if (!file) {
        document.add_paragraph("[Image not included or unsupported: " + image.display_name + "]");
        return;
    }
    try {
        // A picture whose header reads but whose data is damaged would go in as a broken
        // picture; it must decode whole, as the PDF's does, to be inserted.
        image::OpenOptions check;
        check.max_side = kCheckSide;
        image::open_image(*file, check);
        const docx::Picture picture = docx::read_picture_file(*file);
        docx::Paragraph paragraph = document.add_paragraph();
        try {
            paragraph.add_run().add_picture(picture, picture_width(picture, paragraph.usable_height()));
        } catch (...) {
            paragraph.remove();
            throw;
        }
    } catch (const std::exception&) {
        document.add_paragraph("[Image could not be inserted: " + image.display_name + "]");
    }
}

}  // namespace

std::vector<MessageText> docx_paragraphs(const MessageText& input) {
    std::vector<MessageText> out;
    const std::string_view all = input.text;
    std::size_t at = 0;
    while (at <= all.size()) {
        std::size_t cut = all.find("\n\n", at);
        if (cut == std::string_view::npos) cut = all.size();
        const std::string_view piece = all.substr(at, cut - at);
        if (!text::trim(piece).empty()) {
            const std::size_t begin = at + start_keeping_indent(piece);
            const std::size_t end = at + text::trim_right(piece).size();
            out.push_back(slice(input, begin, end));
        }
        at = cut + 2;
    }
    return out;
}

std::optional<std::filesystem::path> prepare_docx_image(const ChatGPTAsset& asset,
                                                        const std::filesystem::path& output_dir) {
    if (asset.output_rel_path.empty()) return std::nullopt;
    const std::filesystem::path image = output_dir / path_from_utf8(asset.output_rel_path);
    std::error_code ec;
    if (!std::filesystem::exists(image, ec)) return std::nullopt;
    // The content decides, not the name: a WebP stored as ".png" is converted too.
    try {
        if (embeds_unchanged(docx::read_picture_file(image).format)) return image;
    } catch (const std::exception&) {
    }
    try {
        const docx::Picture png = docx::convert_file_to_png(image);
        const std::filesystem::path copy = converted_copy_path(image);
        write_file_atomic(copy, png.bytes);
        return copy;
    } catch (const std::exception&) {
    }
    // Unreadable bytes under a name the document takes: offered as they are, so the
    // document says the picture could not be inserted.
    if (is_docx_image_extension(name_suffix(path_to_utf8(image.filename())))) return image;
    return std::nullopt;
}

void write_docx(const ChatGPTConversation& conv, const std::filesystem::path& output_dir) {
    docx::Document document;
    document.add_heading(conv.title, 0);
    if (is_present(conv.create_time)) document.add_paragraph("Created: " + format_dt(conv.create_time));
    if (is_present(conv.update_time)) document.add_paragraph("Updated: " + format_dt(conv.update_time));
    if (!conv.conversation_id.empty()) document.add_paragraph("Conversation ID: " + conv.conversation_id);
    document.add_paragraph("Messages exported: " + std::to_string(conv.messages.size()));
    std::size_t number = 0;
    for (const ChatGPTMessage& message : conv.messages) {
        document.add_heading(heading_text(++number, message), 1);
        for (const MessageText& part : message.text_parts)
            for (const MessageText& paragraph : docx_paragraphs(part))
                add_text_paragraph(document, paragraph);
        for (const ChatGPTAsset& image : message.images) add_picture_paragraph(document, image, output_dir);
        for (const ChatGPTAsset& file : message.attachments) {
            if (!file.output_rel_path.empty())
                document.add_paragraph("Attachment: " + file.display_name + " (" + file.output_rel_path +
                                       ")");
            else
                document.add_paragraph("Attachment not included in export: " + file.display_name);
        }
    }
    document.save(output_dir / app::kArchiveDocx);
}

}  // namespace tkv::chatgpt
