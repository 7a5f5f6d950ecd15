#include "content/rich_content_collect.hpp"

#include <exception>
#include <string>

#include "app/archive_cancelled.hpp"
#include "content/content_scripts.hpp"
#include "support/base/errors.hpp"
#include "support/browser/bridge_connection.hpp"

namespace tkv::content {

namespace {
// Collecting a long page walks every node inside the page: allow it time.
constexpr std::chrono::milliseconds kCollectLimit{120000};
// A frame of another origin gets a few seconds to give its content, all of them
// together a bound; its copy is at most a few megabytes of markup.
constexpr std::chrono::milliseconds kFrameCopyLimit{5000};
constexpr std::chrono::milliseconds kFramesCopyLimit{30000};
constexpr long long kFrameCopyMaxChars = 4'000'000;

Json clip_argument(const std::optional<browser::Clip>& clip) {
    if (!clip) return Json();
    return Json{{"x", clip->x}, {"y", clip->y}, {"width", clip->width}, {"height", clip->height}};
}

RichContent read_answer(Json result, const Log& log) {
    if (!result.is_object())
        return RichContent{Json{{"status", "warning"}, {"mode", "empty"}, {"blocks", Json::array()}}};
    if (!result.contains("status")) result["status"] = "ok";
    if (!result.contains("mode")) result["mode"] = "empty";
    if (!result.contains("blocks")) result["blocks"] = Json::array();
    RichContent content{std::move(result)};
    log.info("Rich DOCX content collected: mode=" + content.mode() +
             ", blocks=" + std::to_string(content.block_count()));
    return content;
}

// Without a clip a failure leaves a record without blocks, and the export goes on.
RichContent reported_failure(const std::exception& error, const Log& log) {
    log.warn(std::string("Could not collect rich DOCX content: ") + error.what());
    return RichContent{
        Json{{"status", "error"}, {"mode", "empty"}, {"blocks", Json::array()}, {"reason", error.what()}}};
}
}  // namespace

void copy_other_origin_frames(const browser::Page& page) {
    try {
        page.copy_other_origin_frames(other_origin_frame_copy_js(), Json{{"maxChars", kFrameCopyMaxChars}},
                                      kFrameCopyLimit, kFramesCopyLimit);
    } catch (const browser::BrowserTimeout&) {
        // The frames not yet copied stay unread, and the record names them.
    } catch (const EngineError&) {
    }
}

RichContent collect_rich_docx_content(const browser::Page& page,
                                      const std::optional<browser::Clip>& capture_clip, const Log& log) {
    copy_other_origin_frames(page);
    if (capture_clip) {
        const ScreenContentCall call = screen_content_call(*capture_clip);
        return screen_content_from([&] { return page.evaluate(call.script, call.arg, call.limit); }, log);
    }
    try {
        return read_answer(page.evaluate(rich_docx_content_js(), Json(), kCollectLimit), log);
    } catch (const app::ArchiveCancelled&) {
        throw;
    } catch (const browser::BrowserClosed&) {
        throw;
    } catch (const std::exception& error) {
        return reported_failure(error, log);
    }
}

ScreenContentCall screen_content_call(const browser::Clip& clip) {
    return {rich_docx_content_js(), clip_argument(clip), kCollectLimit};
}

RichContent screen_content_from(const std::function<Json()>& answer, const Log& log) {
    // A cancel and a browser that went away end the run as what they are; only a
    // failure of the collection itself is reported here.
    try {
        return read_answer(answer(), log);
    } catch (const app::ArchiveCancelled&) {
        throw;
    } catch (const browser::BrowserClosed&) {
        throw;
    } catch (const std::exception& error) {
        std::throw_with_nested(
            EngineError(std::string("Could not collect the captured screen content: ") + error.what()));
    }
}

}  // namespace tkv::content
