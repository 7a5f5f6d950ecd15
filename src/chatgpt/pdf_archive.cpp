/*
 * Lays out one conversation as a PDF: title and facts, then each message with its heading, texts,
 * pictures and attachment names. `write_chatgpt_conversation_pdf` sets up fonts, styles and the
 * page footer, fills the document in reading order and writes it at the end. Pictures go through
 * `prepare_pdf_image`, which converts less common formats to PNG under the output folder. An
 * exception from a picture becomes a note in the text, so the rest of the conversation is still
 * written.
 */
#include "chatgpt/pdf_archive.hpp"

#include <algorithm>
#include <system_error>

#include "chatgpt/asset_names.hpp"
#include "chatgpt/message_text.hpp"
#include "chatgpt/pdf_text_blocks.hpp"
#include "chatgpt/text_rules.hpp"
#include "support/base/files.hpp"
#include "support/base/text.hpp"
#include "support/image/convert.hpp"
#include "support/image/decode.hpp"
#include "support/image/encode.hpp"
#include "support/pdf/text_document.hpp"

namespace tkv::chatgpt {
namespace {

constexpr double kMm = pdf::kPointsPerMm;
// Lengths are in points, 72 to the inch, so the 18 mm margin is about 51 of them.
constexpr double kMargin = 18 * kMm;
constexpr double kPictureMaxHeight = 95 * kMm;
constexpr const char* kBrand = "Kestrune Web Archive";
constexpr const char* kFooterText = "Kestrune Web Archive - ChatGPT ZIP archive";
constexpr const char* kUntitled = "ChatGPT conversation archive";

struct Styles {
    pdf::TextStyle title, meta, role, normal, code, asset;
};

Styles make_styles(const PdfFontPair& fonts) {
    Styles s;
    const auto style = [](pdf::FontFace font, double size, double leading, const char* color, double before,
                          double after) {
        pdf::TextStyle t;
        t.font = std::move(font);
        t.font_size = size;
        t.leading = leading;
        t.color = pdf::Color::from_hex(color);
        t.space_before = before;
        t.space_after = after;
        return t;
    };
    s.title = style(fonts.bold, 20, 24, "#000000", 0, 8 * kMm);
    s.title.align = pdf::TextAlign::center;
    s.meta = style(fonts.regular, 8.5, 11, "#4b5563", 0, 1.5 * kMm);
    s.role = style(fonts.bold, 12, 15, "#000000", 3 * kMm, 2 * kMm);
    s.normal = style(fonts.regular, 9.5, 13, "#000000", 0, 1.5 * kMm);
    // Code takes Courier instead of the registered pair, so its columns line up; the indent on
    // both sides sets it off from the text.
    s.code = style(pdf::FontFace{"Courier", 400}, 8, 10, "#000000", 0, 2 * kMm);
    s.code.left_indent = 4 * kMm;
    s.code.right_indent = 4 * kMm;
    s.asset = style(fonts.regular, 8.5, 11, "#374151", 1 * kMm, 1 * kMm);
    return s;
}

// Adds the picture scaled into the box; false when the file has no size to draw.
// A picture that cannot be drawn when the document is laid out gets `failed` instead.
bool add_image_block(pdf::TextDocument& document, const std::filesystem::path& file, double max_width,
                     double max_height, pdf::PictureFallback failed) {
    const auto [width, height] = pdf::image_pixel_size(file);
    if (width <= 0 || height <= 0) return false;
    // The 1.0 keeps small pictures from being enlarged, with a pixel counted as a point. In a
    // frame 400 points wide, 800 x 300 pixels give min(0.5, 0.9, 1.0), so 400 x 150 points.
    const double scale = std::min({max_width / width, max_height / height, 1.0});
    document.add_image(file, width * scale, height * scale, std::move(failed));
    return true;
}

void add_message(pdf::TextDocument& document, const Styles& styles, std::size_t number,
                 const ChatGPTMessage& message, const std::filesystem::path& output_dir) {
    std::string heading = std::to_string(number) + ". " + role_label(message.role);
    const std::string time = format_dt(message.create_time);
    if (!time.empty()) heading += " - " + time;
    document.add_paragraph(paragraph_text(heading), styles.role);
    // A printed page cannot be clicked: each source shows its title and its address.
    for (const MessageText& part : message.text_parts)
        add_text(document, with_addresses(part), styles.normal, styles.code);
    const double max_width = document.frame_width();
    for (const ChatGPTAsset& image : message.images) {
        const std::string name = image.display_name.empty() ? "image" : image.display_name;
        // An empty path means that there is no output file for this picture; its name is still
        // printed so that the reader knows of it.
        if (image.output_rel_path.empty()) {
            document.add_paragraph(paragraph_text("Image not included in export: " + name), styles.asset);
            continue;
        }
        const auto prepared =
            prepare_pdf_image(output_dir / path_from_utf8(image.output_rel_path), output_dir);
        if (!prepared) {
            document.add_paragraph(paragraph_text("Image could not be inserted: " + name), styles.asset);
            continue;
        }
        document.add_paragraph(paragraph_text("Image: " + name), styles.asset);
        // One note for two moments: it is added below when reading the size throws, and handed
        // along for a failure that shows only at layout.
        const std::string failed = paragraph_text("Image could not be inserted: " + name);
        try {
            if (add_image_block(document, *prepared, max_width, kPictureMaxHeight, {failed, styles.asset}))
                document.add_spacer(1, 3 * kMm);
        } catch (const std::exception&) {
            document.add_paragraph(failed, styles.asset);
        }
    }
    // Attachments are not embedded; the page names each with its path relative to the output
    // folder.
    for (const ChatGPTAsset& file : message.attachments) {
        const std::string name = file.display_name.empty() ? "attachment" : file.display_name;
        if (!file.output_rel_path.empty())
            document.add_paragraph(paragraph_text("Attachment: " + name + " (" + file.output_rel_path + ")"),
                                   styles.asset);
        else
            document.add_paragraph(paragraph_text("Attachment not included in export: " + name),
                                   styles.asset);
    }
}

}  // namespace

std::optional<std::filesystem::path> prepare_pdf_image(const std::filesystem::path& path,
                                                       const std::filesystem::path& output_dir) {
    // With an error code `exists` does not throw; a path that cannot be checked counts as missing.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    const std::string suffix = text::to_lower(name_suffix(path_to_utf8(path.filename())));
    // These formats are used in place, chosen by the name's suffix in lower case; the file is not
    // opened here.
    if (suffix == ".jpg" || suffix == ".jpeg" || suffix == ".png" || suffix == ".bmp") return path;
    try {
        const std::filesystem::path folder = output_dir / "_technical" / "pdf_images";
        create_folders(folder);
        const std::string stem = path_to_utf8(path.filename());
        const std::string base = stem.substr(0, stem.size() - name_suffix(stem).size());
        // The 4 bytes are held back for ".png", so that the whole name keeps within the limit:
        // "photo.webp" becomes "photo.png".
        const std::filesystem::path target =
            folder / path_from_utf8(fit_name_bytes(base, kMaxNameBytes - 4) + ".png");
        image::OpenOptions first_frame;
        // Of a file with several frames, such as an animation, the page shows the first.
        first_frame.page = 0;
        image::Image picture = image::open_image(path, first_frame);
        // Pictures with other bands are turned into RGBA, so the encoder gets one of just two
        // layouts.
        if (picture.bands() != image::Bands::rgb && picture.bands() != image::Bands::rgba)
            picture = image::to_rgba(picture);
        write_file_atomic(target, image::encode_png(picture));
        return target;
    } catch (const std::exception&) {
        // A picture that cannot be decoded or stored must not stop the PDF; the caller prints a
        // note on an empty result.
        return std::nullopt;
    }
}

std::filesystem::path write_chatgpt_conversation_pdf(const ChatGPTConversation& conv,
                                                     const std::filesystem::path& pdf_path,
                                                     const std::filesystem::path& output_dir) {
    if (!pdf_path.parent_path().empty()) create_folders(pdf_path.parent_path());
    const PdfFontPair fonts = register_unicode_font();
    const Styles styles = make_styles(fonts);
    const std::string title = conv.title.empty() ? kUntitled : conv.title;
    pdf::PageLayout layout;
    layout.left = layout.right = layout.top = layout.bottom = kMargin;
    pdf::TextDocument document(layout, pdf::DocumentInfo{title, kBrand});
    const pdf::FontFace footer_font = fonts.regular;
    document.set_page_routine([footer_font](pdf::PageCanvas& canvas) {
        // Saving and restoring keeps the footer's font and grey out of the page's other content.
        // Its line at 10 mm lies inside the 18 mm margin, clear of the text.
        canvas.save_state();
        canvas.set_font(footer_font, 8);
        canvas.set_fill_color(pdf::Color::from_hex("#6b7280"));
        canvas.draw_text(kMargin, 10 * kMm, kFooterText);
        canvas.draw_right_text(canvas.page_width() - kMargin, 10 * kMm,
                               "Page " + std::to_string(canvas.page_number()));
        canvas.restore_state();
    });
    document.add_paragraph(paragraph_text(title), styles.title);
    if (is_present(conv.create_time))
        document.add_paragraph(paragraph_text("Created: " + format_dt(conv.create_time)), styles.meta);
    if (is_present(conv.update_time))
        document.add_paragraph(paragraph_text("Updated: " + format_dt(conv.update_time)), styles.meta);
    if (!conv.conversation_id.empty())
        document.add_paragraph(paragraph_text("Conversation ID: " + conv.conversation_id), styles.meta);
    document.add_paragraph(paragraph_text("Messages exported: " + std::to_string(conv.messages.size())),
                           styles.meta);
    document.add_spacer(1, 4 * kMm);
    std::size_t number = 0;
    // Numbers start at 1 and follow the order of `messages`.
    for (const ChatGPTMessage& message : conv.messages)
        add_message(document, styles, ++number, message, output_dir);
    if (conv.messages.empty())
        document.add_paragraph("No visible messages were exported from this conversation.", styles.normal);
    // Nothing here catches errors, so an exception while writing reaches the caller instead of a
    // path.
    document.write(pdf_path);
    return pdf_path;
}

}  // namespace tkv::chatgpt
