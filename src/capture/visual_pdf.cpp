/*
 * Turns a list of screenshots and the facts about their capture into one PDF. The title and
 * application name always go into the options, and the image order is passed on unchanged.
 */
#include "capture/visual_pdf.hpp"

#include "app/app_info.hpp"
#include "support/pdf/cover_page.hpp"
#include "support/pdf/screenshot_pdf.hpp"

namespace tkv::capture {

void build_visual_pdf(const std::filesystem::path& output, const std::vector<std::filesystem::path>& images,
                      const VisualPdfFacts& facts) {
    const std::string application = std::string(app::APP_NAME) + " " + std::string(app::APP_VERSION);
    pdf::ScreenshotPdfOptions options;
    options.title = facts.title;
    options.creator = application;
    // The cover is rendered as its own PDF and stored in the options, so this must happen before
    // the write below. Without it, cover_pdf keeps its default.
    if (facts.cover_page) {
        pdf::CoverPage cover;
        cover.title = facts.title;
        cover.fields = {{"Source URL", facts.source_url},
                        {"Final URL", facts.final_url},
                        {"Captured", facts.captured_at},
                        {"Screens", std::to_string(facts.screens)},
                        {"Application", application + " - " + std::string(app::APP_PRIMARY_MODE)}};
        cover.footer = "Created with " + application + ".";
        options.cover_pdf = pdf::render_cover_page_pdf(cover);
    }
    pdf::write_screenshot_pdf(output, images, options);
}

}  // namespace tkv::capture
