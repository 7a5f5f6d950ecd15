// The window's logic without a display: checks, snapshot, names, summary, log lines.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>

#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/json.hpp"
#include "support/fixtures/temp_folder.hpp"
#include "support/platform/folders.hpp"
#include "ui/capture_limit.hpp"
#include "ui/conversation_line.hpp"
#include "ui/finished_text.hpp"
#include "ui/log_writer.hpp"
#include "ui/red_scrollbar.hpp"
#include "ui/resume_folder.hpp"
#include "ui/snapshot.hpp"
#include "ui/start_check.hpp"
#include "ui/window_place.hpp"

namespace tkv::ui {
namespace {

namespace fs = std::filesystem;

using testing::TempFolder;

// The index is captured by value because the callback outlives this call. Tests that need another
// outcome replace the callback on the returned context, as the row with no conversation does with
// one that throws.
StartContext context_with(long long index = 3) {
    StartContext c;
    c.conversation_index = [index] { return index; };
    return c;
}

// Each row changes a form that would otherwise be accepted and names the refusal expected first. A
// row that breaks two rules at once pins which check comes earlier.
TEST(StartCheck, RefusesInTheWindowsOrder) {
    TempFolder temp;
    // The upper-case suffixes here and on the ZIP are deliberate: both files are used in rows that
    // must be accepted, so the suffix check has to ignore case.
    const auto page = temp.file("Report.HTM", "<p>x</p>");
    const auto xhtml = temp.file("report.xhtml", "x");
    const auto zip = temp.file("export.ZIP", "x");
    // Contains .zip but ends in .bak, so a check that searched the name instead of reading its
    // last extension would let it through.
    const auto zip_then_more = temp.file("export.zip.bak", "x");
    // `message_start` is compared as a prefix, so a row can leave out the end of a long message.
    // An empty `title` makes the loop expect a StartSource and skip both text checks.
    struct Case {
        const char* name;
        std::function<void(FormValues&, StartContext&)> change;
        std::string title;  // "" means accepted
        std::string message_start;
    };
    // The lambdas that capture by reference use `temp` and the paths above, which stay alive until
    // the loop below has run them.
    const std::vector<Case> cases = {
        {"running", [](FormValues&, StartContext& c) { c.is_running = true; }, "Archive is running",
         "Archive capture is already running."},
        {"no output",
         [](FormValues& f, StartContext&) {
             // The address is emptied as well, which alone would give "Missing URL". Expecting
             // "Select output" proves that the output check runs before the address check.
             f.create_pdf = f.create_docx = f.create_html = f.create_markdown = f.create_ocr = false;
             f.url = "";
         },
         "Select output", "Select at least one archive output format."},
        {"limit zero",
         [](FormValues& f, StartContext&) { f.archive_entire_content = false, f.max_pages_text = "0"; },
         "Invalid capture limit", "Enter a positive screen-capture count"},
        {"limit text",
         [](FormValues& f, StartContext&) { f.archive_entire_content = false, f.max_pages_text = "ab"; },
         "Invalid capture limit", "Enter a positive"},
        // Past an int: it would reach the engine as another number.
        {"limit huge",
         [](FormValues& f, StartContext&) {
             // 4294967297 is 2^32 + 1: cut to 32 bits it would become 1, a limit that looks valid.
             // The range has to be checked before the value is narrowed.
             f.archive_entire_content = false, f.max_pages_text = "4294967297";
         },
         "Invalid capture limit", "Enter a positive"},
        {"zip skips limit",
         [&](FormValues& f, StartContext&) {
             // The limit "x" would be refused for a web page, but a ZIP import takes no screen
             // captures, so its limit field must not block the start.
             f.archive_entire_content = false, f.max_pages_text = "x",
             f.input_source = app::InputSource::ChatgptZip;
             // The file holds just the letter x and the row still expects acceptance, so this
             // check goes by path and suffix and takes the conversation from the context's
             // callback.
             f.chatgpt_zip = path_to_utf8(zip);
         },
         "", ""},
        {"overlap text", [](FormValues& f, StartContext&) { f.overlap_px_text = "wide"; },
         "Invalid Overlap px", "Enter a whole number from 0 to 500 in Overlap px."},
        {"jpeg range", [](FormValues& f, StartContext&) { f.jpeg_quality_text = "101"; },
         "Invalid JPEG quality", "Enter a whole number from 1 to 100 in JPEG quality."},
        {"resume empty",
         [](FormValues& f, StartContext&) { f.resume_enabled = true, f.resume_folder = "  "; },
         "Missing resume folder", "Select an existing interrupted TKV output folder to resume."},
        {"resume bad",
         [&](FormValues& f, StartContext&) {
             // The folder exists but has no _technical inside. The expected text is a fixed first
             // line followed by the same sentence that inspect_resume_folder throws in its own
             // test below.
             f.resume_enabled = true, f.resume_folder = path_to_utf8(temp.path());
         },
         "Resume folder not valid",
         "The selected folder cannot be resumed:\nThe selected folder does not contain an _technical "
         "diagnostics folder."},
        {"html empty", [](FormValues& f, StartContext&) { f.input_source = app::InputSource::LocalHtml; },
         "Missing HTML file", "Select a local HTML file to archive."},
        {"html folder",
         [&](FormValues& f, StartContext&) {
             // The path exists but is a folder. It must count as not found, so a bare existence
             // test would not be enough.
             f.input_source = app::InputSource::LocalHtml, f.html_file = path_to_utf8(temp.path());
         },
         "HTML file not found", "The selected HTML file does not exist:\n" + path_to_utf8(temp.path())},
        {"html suffix",
         [&](FormValues& f, StartContext&) {
             // The name ends in "html" but its extension is .xhtml, so the comparison must cover
             // the whole extension with its dot. The file exists, which gets the row past the
             // not-found check.
             f.input_source = app::InputSource::LocalHtml, f.html_file = path_to_utf8(xhtml);
         },
         "Invalid HTML file", "Select a file with the .html or .htm extension."},
        {"zip empty", [](FormValues& f, StartContext&) { f.input_source = app::InputSource::ChatgptZip; },
         "Missing ZIP file", "Select an official ChatGPT export ZIP archive."},
        {"zip suffix",
         [&](FormValues& f, StartContext&) {
             f.input_source = app::InputSource::ChatgptZip, f.chatgpt_zip = path_to_utf8(zip_then_more);
         },
         "Invalid ZIP file", "Select a file with the .zip extension."},
        {"zip no conversation",
         [&](FormValues& f, StartContext& c) {
             // The path must be a good one here, or the row would stop at an earlier ZIP refusal
             // and not reach the conversation callback.
             f.input_source = app::InputSource::ChatgptZip, f.chatgpt_zip = path_to_utf8(zip);
             // A UserError thrown by the callback must come back as a Refusal carrying the same
             // text, not escape from check_start.
             c.conversation_index = []() -> long long {
                 throw UserError("Select a conversation from the ChatGPT export ZIP first.");
             };
         },
         "No conversation selected", "Select a conversation from the ChatGPT export ZIP first."},
        {"url empty", [](FormValues& f, StartContext&) { f.url = "   "; }, "Missing URL",
         "Enter URL to archive."},
        {"html accepted any case",
         [&](FormValues& f, StartContext&) {
             f.input_source = app::InputSource::LocalHtml, f.html_file = path_to_utf8(page);
         },
         "", ""},
    };
    // Form and context are built anew for each row, so one row's change cannot decide the result
    // of the next.
    for (const auto& c : cases) {
        FormValues form;
        // A non-empty address lets the default web source pass, so a refusal comes from the row's
        // own change. It needs no scheme to be accepted.
        form.url = "example";
        StartContext context = context_with();
        c.change(form, context);
        const auto result = check_start(form, context);
        if (c.title.empty()) {
            EXPECT_TRUE(std::holds_alternative<StartSource>(result)) << c.name;
            continue;
        }
        // Fatal on purpose: std::get below would throw if the result held a StartSource.
        ASSERT_TRUE(std::holds_alternative<Refusal>(result)) << c.name;
        const auto& refusal = std::get<Refusal>(result);
        EXPECT_EQ(refusal.title, c.title) << c.name;
        // rfind with position 0 can match just at the start of the text, which makes this a
        // starts-with test.
        EXPECT_EQ(refusal.message.rfind(c.message_start, 0), 0u) << c.name << ": " << refusal.message;
    }
}

// std::get doubles as the acceptance check: if check_start refuses, it throws and the test fails.
TEST(StartCheck, SourcesCarryTheirContentAddress) {
    TempFolder temp;
    const auto page = temp.file("page one.html", "<p>x</p>");
    FormValues form;
    form.input_source = app::InputSource::LocalHtml;
    // The outer spaces must be trimmed while the space inside the file name is kept and becomes
    // %20 in the file address.
    form.html_file = "  " + path_to_utf8(page) + " ";
    auto result = std::get<StartSource>(check_start(form, context_with()));
    EXPECT_EQ(result.input_source, RunSource::LocalHtml);
    EXPECT_EQ(result.source_url.rfind("file:///", 0), 0u);
    EXPECT_NE(result.source_url.find("page%20one.html"), std::string::npos) << result.source_url;

    // A fresh form drops the HTML choice and returns to the default source, the web address.
    form = FormValues{};
    form.url = "  single-word  ";
    result = std::get<StartSource>(check_start(form, context_with()));
    // Trimming is the sole change: no scheme is put in front of a bare word.
    EXPECT_EQ(result.source_url, "single-word");

    // Resume wins over whatever source is selected and takes the record's address.
    form.input_source = app::InputSource::ChatgptZip;
    // No ZIP path is set, so the ZIP source alone would be refused as missing. Acceptance shows
    // that resume is settled before the source's own checks.
    form.resume_enabled = true;
    form.resume_folder = "somewhere";
    StartContext context = context_with();
    // Replaces the reading of the folder, so "somewhere" need not exist and the address can come
    // from nowhere but this record.
    context.inspect_resume = [](const fs::path&) {
        return ResumeFolderInfo{"m", "cancelled", "https://a.test/", 2};
    };
    result = std::get<StartSource>(check_start(form, context));
    EXPECT_EQ(result.input_source, RunSource::Resume);
    EXPECT_EQ(result.source_url, "https://a.test/");
}

// The last two arguments of make_snapshot are the fallback folders. The blank output folder takes
// "/out", while the profile folder is filled in and so is expanded instead of becoming "/prof".
TEST(Snapshot, FreezesTheFormWithDefaultsAndExpandedFolders) {
    FormValues form;
    form.output_dir = "   ";
    form.profile_dir = "~/profile";
    form.resume_folder = " ~/old ";
    form.archive_entire_content = false;
    form.max_pages_text = "25";
    form.overlap_px_text = "12.9";
    form.show_browser = false;
    form.create_docx = false;
    form.archive_title = "  Title  ";
    const auto snapshot =
        make_snapshot(form, StartSource{RunSource::WebUrl, "https://x.test/", std::nullopt}, "/out", "/prof");
    const Json j = to_json(snapshot);
    // The size with the first and last key pins the shape of the record. Keys must keep insertion
    // order: sorted by name, archive_title would come before input_source.
    ASSERT_EQ(j.size(), 29u);
    EXPECT_EQ(j.begin().key(), "input_source");
    EXPECT_EQ((--j.end()).key(), "output_options");
    EXPECT_EQ(j["output_dir"], "/out");
    EXPECT_EQ(j["profile_dir"], path_to_utf8(platform::expand_user("~/profile")));
    EXPECT_EQ(j["resume_folder"], path_to_utf8(platform::expand_user("~/old")));
    EXPECT_EQ(j["max_pages"], 25);
    // The field holds "12.9"; the fraction is dropped, not rounded up to 13.
    EXPECT_EQ(j["overlap_px"], 12);
    // Stored as the opposite of the form's `show_browser`, which is off here.
    EXPECT_EQ(j["headless"], true);
    EXPECT_EQ(j["archive_title"], "Title");
    // A run without a conversation keeps the key with a null value, so the number of keys does not
    // depend on the source.
    EXPECT_TRUE(j["conversation_index"].is_null());
    // An indent of -1 writes the object on one line, so this one string checks both the values and
    // the order of the keys.
    EXPECT_EQ(dump_json(j["output_options"], -1),
              R"({"pdf":true,"docx":false,"html":true,"markdown":true,"ocr":false})");
    EXPECT_EQ(selected_outputs_text(snapshot), "PDF, HTML, MARKDOWN");
    // The folder field alone does not make a resume: the box must be on.
    EXPECT_FALSE(snapshot.request.resume_session_dir);
    // The same folder text as before now takes effect, trimmed and expanded, because the box is
    // on.
    form.resume_enabled = true;
    EXPECT_EQ(make_snapshot(form, StartSource{RunSource::Resume, "", std::nullopt}, "/out", "/prof")
                  .request.resume_session_dir,
              platform::expand_user("~/old"));

    // The form still asks for 25 screens and has resume switched on, yet a ZIP import gets a limit
    // of 0, and the conversation index comes from the StartSource.
    const auto zip = make_snapshot(form, StartSource{RunSource::ChatgptZip, "/a.zip", 7}, "/out", "/prof");
    EXPECT_EQ(zip.request.max_pages, 0);
    EXPECT_EQ(zip.conversation_index, 7);
}

// A result of 0 stands for no limit, so it must not be accepted as typed text: "0" in the field is
// an error, while the whole-content box gives 0 without reading the field.
TEST(CaptureLimit, EntireContentIgnoresTheField) {
    FormValues form;
    form.max_pages_text = "nonsense";
    EXPECT_EQ(effective_capture_limit(form), 0);
    form.archive_entire_content = false;
    EXPECT_THROW(effective_capture_limit(form), UserError);
    form.max_pages_text = "0";
    // EXPECT_THROW cannot look at the message, so the error is caught by hand; FAIL covers the
    // case where nothing is thrown.
    try {
        effective_capture_limit(form);
        FAIL();
    } catch (const UserError& e) {
        EXPECT_STREQ(e.what(), "The capture safety limit must be at least 1.");
    }
    form.max_pages_text = "37";
    EXPECT_EQ(effective_capture_limit(form), 37);
    // 100000 is the highest limit allowed and 100001 the first one refused.
    form.max_pages_text = "100000";
    EXPECT_EQ(effective_capture_limit(form), 100000);
    form.max_pages_text = "100001";
    EXPECT_THROW(effective_capture_limit(form), UserError);
    form.max_pages_text = "";
    // With the field unreadable, the second argument is the value to fall back on: 40 is kept,
    // while 0 is no usable limit and gives 250. Unlike effective_capture_limit, this does not
    // throw.
    EXPECT_EQ(remembered_capture_limit(form, 0), 250);
    EXPECT_EQ(remembered_capture_limit(form, 40), 40);
}

// File names and ages run in opposite order, a_ being newer than b_, so a choice by name would
// show. The snapshot is the newest file of all and must still lose to a progress record.
TEST(ResumeFolder, PrefersTheNewestProgressRecord) {
    TempFolder temp;
    // Its `source_url` is empty and it has no page count, so once it becomes the newest record
    // both fallbacks are exercised.
    const auto old_progress =
        temp.file("_technical/b_capture_progress.json",
                  R"({"status":"page_captured","source_url":"","final_url":"https://final.test/"})");
    const auto new_progress =
        temp.file("_technical/a_capture_progress.json",
                  R"({"status":"cancelled","source_url":"https://src.test/","visual_page_count":0})");
    const auto snapshot = temp.file("_technical/c_capture_snapshot.json", R"({"status":"capture_finished"})");
    const auto now = fs::file_time_type::clock::now();
    // Times are set by hand because files written one after another may get the same timestamp,
    // which would leave the newest one undecided.
    fs::last_write_time(old_progress, now - std::chrono::hours(2));
    fs::last_write_time(new_progress, now - std::chrono::hours(1));
    fs::last_write_time(snapshot, now);
    // One image on disk against a stored count of 0 makes the two sources disagree, so the result
    // tells which was used.
    temp.file("visual_pages/page_0001.png", "x");
    auto info = inspect_resume_folder(temp.path());
    EXPECT_EQ(info.metadata_path, path_to_utf8(new_progress));
    EXPECT_EQ(info.status, "cancelled");
    EXPECT_EQ(info.source_url, "https://src.test/");
    EXPECT_EQ(info.visual_page_count, 0);  // stored 0 wins over counting

    // Now b_ is the newest record. Having no stored count, it has the images counted:
    // page_0001.png and page_0002.jpg give 2, and other.png is left out because its name does not
    // fit.
    fs::last_write_time(old_progress, now + std::chrono::hours(1));
    temp.file("visual_pages/page_0002.jpg", "x");
    temp.file("visual_pages/other.png", "x");
    info = inspect_resume_folder(temp.path());
    EXPECT_EQ(info.source_url, "https://final.test/");
    EXPECT_EQ(info.visual_page_count, 2);

    // Writing the file again resets its time, so it has to be moved ahead once more. A broken
    // newest record must raise an error, not fall back silently to the older a_ record.
    temp.file("_technical/b_capture_progress.json", "{broken");
    fs::last_write_time(temp.path() / "_technical/b_capture_progress.json", now + std::chrono::hours(3));
    try {
        inspect_resume_folder(temp.path());
        FAIL();
    } catch (const UserError& e) {
        // The parser's own wording follows the colon, so just the start is compared.
        EXPECT_EQ(std::string(e.what()).rfind("Could not read resume metadata: ", 0), 0u) << e.what();
    }
}

TEST(ResumeFolder, RefusesFoldersThatCannotBeResumed) {
    TempFolder temp;
    // The list is built while the temporary folder has no _technical yet; the third row depends on
    // that.
    const std::vector<std::pair<fs::path, std::string>> cases = {
        {temp.path() / "missing", "The selected resume folder does not exist or is not a folder."},
        {temp.file("plain.txt", "x"), "The selected resume folder does not exist or is not a folder."},
        {temp.path(), "The selected folder does not contain an _technical diagnostics folder."},
    };
    for (const auto& [path, message] : cases) {
        try {
            inspect_resume_folder(path);
            // Records the failure without leaving the test, so the remaining rows still run.
            ADD_FAILURE() << path;
        } catch (const UserError& e) {
            EXPECT_EQ(e.what(), message);
        }
    }
    // A _technical folder alone is not enough: notes.json is neither a progress record nor a
    // snapshot, so there is nothing to resume from.
    fs::create_directories(temp.path() / "_technical");
    temp.file("_technical/notes.json", "x");
    EXPECT_THROW(inspect_resume_folder(temp.path()), UserError);
}

TEST(ConversationLine, FormatsAndReadsBack) {
    // The line break in the title becomes a space and the end is trimmed, so a row stays on one
    // line. With the fourth field empty the date comes from the third; in the "#042" row below,
    // where both are set, the fourth wins.
    ConversationSummary row{1234, "Two\nlines ", "2024-01-02 03:04:05", "", 9};
    EXPECT_EQ(format_conversation_line(row), "#1234 | 2024-01-02 03:04:05 | 9 messages | Two lines");
    EXPECT_EQ(format_conversation_line({0, "", "", "", 0}),
              "#000 | unknown date | 0 messages | Conversation 1");
    EXPECT_EQ(format_conversation_line({42, "T", "c", "u", 1}), "#042 | u | 1 messages | T");
    // A title of 400 characters forces the cut at kConversationLineLimit. The index stands at the
    // front, so it can still be read back from the shortened line.
    const std::string long_line = format_conversation_line({5, std::string(400, 'x'), "", "", 1});
    EXPECT_EQ(long_line.size(), kConversationLineLimit);
    EXPECT_EQ(conversation_index_from_line(long_line), 5);
    EXPECT_EQ(conversation_index_from_line(" #1234 | x "), 1234);
    // The number is accepted without the # and without the rest of the line.
    EXPECT_EQ(conversation_index_from_line("7"), 7);
    EXPECT_THROW(conversation_index_from_line("abc"), UserError);
    EXPECT_THROW(conversation_index_from_line("  "), UserError);
}

TEST(FinishedText, SummaryOfAWebRun) {
    TempFolder temp;
    // 1572864 bytes is 1.5 times 1048576, hence "1.50 MB" in the summary. The size is taken from
    // the file on disk, so the file has to be this big.
    const auto pdf = temp.file("Archive.pdf", std::string(1572864, 'p'));
    LastRun run;
    run.output_folder = path_to_utf8(temp.path());
    run.pdf_path = path_to_utf8(pdf);
    // The flags run PDF, DOCX, HTML, Markdown, OCR. Read against `selected`, DOCX is off in both
    // and is "Skipped", while OCR was selected but not created and is "Failed".
    run.created = {true, false, true, true, false};
    run.selected = {true, false, true, true, true};
    run.ocr_status = "engine_missing";
    run.scroll_strategy_used = "normal_webpage";
    run.output_mode = "customer";
    run.pages = 12;
    run.capture_direction = "up";
    run.stop_reason = "start_of_content";
    run.capture_limit = 25;
    EXPECT_EQ(
        format_finished_summary(run),
        "Archive created successfully.\n\nCreated outputs:\nPDF: Created\nDOCX: Skipped\nHTML: Created\n"
        "Markdown: Created\nOCR text: Failed\n\nCapture:\nScreen captures: 12\nRequested maximum: 25 "
        "screens\n"
        "Direction: up\nStopped: Beginning of available content reached\nScroll strategy used: "
        "normal_webpage\n"
        "Output mode: customer\nPDF size: 1.50 MB\n\nOutput folder:\n" +
            run.output_folder);
    const auto lines = finished_log_lines(run);
    EXPECT_EQ(lines[0], "Capture direction: up");
    EXPECT_EQ(lines[1], "Reached the beginning of the available content.");
    EXPECT_EQ(finished_status(run), "Archive finished. Screen captures: 12 · Strategy: normal_webpage");
    // The two texts differ here: the log passes this reason through unchanged, the summary has a
    // phrase for it.
    run.stop_reason = "full_document";
    EXPECT_EQ(stop_reason_log_text(run.stop_reason), "full_document");
    EXPECT_EQ(stop_reason_summary_text(run.stop_reason), "Capture complete");
}

TEST(FinishedText, ZipRunHasNoCaptureLinesAndSelectedButMissingFails) {
    LastRun run;
    // This value in the strategy field is what marks the run as a ZIP import; the stop reason and
    // limit set below must then stay out of the summary.
    run.scroll_strategy_used = kZipStrategy;
    run.stop_reason = "end_of_content";  // left from an earlier web run
    run.capture_limit = 25;
    run.pages = 4;
    run.created = {true, false, false, false, true};
    run.selected = {true, true, false, false, true};
    run.ocr_status = "ok";
    const std::string summary = format_finished_summary(run);
    EXPECT_EQ(summary.find("Direction:"), std::string::npos);
    EXPECT_EQ(summary.find("Requested maximum"), std::string::npos);
    EXPECT_NE(summary.find("DOCX: Failed"), std::string::npos);
    EXPECT_NE(summary.find("PDF size: Not applicable"), std::string::npos) << summary;  // flag without a path
    EXPECT_EQ(finished_status(run), "ChatGPT ZIP import finished. Messages: 4 · PDF created · OCR created");
    EXPECT_EQ(finished_log_lines(run).front(), "Archive finished successfully.");
    // Without the strategy the run no longer counts as a ZIP import. The summary fills the gap
    // with "Not available", while the log line ends after its label.
    run.scroll_strategy_used.clear();
    run.output_mode.clear();
    const std::string empty = format_finished_summary(run);
    EXPECT_NE(empty.find("Scroll strategy used: Not available"), std::string::npos);
    EXPECT_EQ(finished_log_lines(run)[10], "Scroll strategy used: ");
}

TEST(FinishedText, QualityWarningsSayTheArchiveMayBeIncomplete) {
    LastRun run;
    run.stop_reason = "end_of_content";
    run.pages = 9;
    run.scroll_strategy_used = "normal_webpage";
    // Four warnings are one more than the summary shows: it prints three and counts the last as "1
    // more", while the log lists all four at positions 2 to 5.
    for (int i = 1; i <= 4; ++i) run.warnings.push_back("Gap " + std::to_string(i) + " may be missing.");
    const std::string summary = format_finished_summary(run);
    // The opening sentence changes too, so the doubt is seen before the list of outputs.
    EXPECT_EQ(summary.rfind("Archive created, but it may be incomplete.\n", 0), 0u) << summary;
    for (int i = 1; i <= 3; ++i)
        EXPECT_NE(summary.find("Warning: Gap " + std::to_string(i) + " may be missing."), std::string::npos);
    EXPECT_EQ(summary.find("Gap 4"), std::string::npos);  // the message box stays short
    EXPECT_NE(summary.find("Warning: 1 more warnings are listed in the quality report."), std::string::npos)
        << summary;
    const auto lines = finished_log_lines(run);
    EXPECT_EQ(lines[2], "WARNING: Gap 1 may be missing.");
    EXPECT_EQ(lines[5], "WARNING: Gap 4 may be missing.");
    EXPECT_EQ(lines[6], "Archive finished; it may be incomplete (see the warnings).");
    EXPECT_EQ(finished_status(run),
              "Archive finished. Screen captures: 9 · Strategy: normal_webpage · May be incomplete");
}

TEST(FinishedText, ZipCountsMessagesAndAnOcrFileWithoutImagesSaysSo) {
    LastRun run;
    run.scroll_strategy_used = kZipStrategy;
    run.pages = 6;
    run.created = {false, false, false, false, true};
    run.selected = run.created;
    // The OCR file was created but had no images to read, which must read as success with a note,
    // not as a failure.
    run.ocr_status = "no_images";
    const std::string summary = format_finished_summary(run);
    EXPECT_NE(summary.find("\nMessages: 6\n"), std::string::npos) << summary;
    EXPECT_EQ(summary.find("Screen captures"), std::string::npos);
    EXPECT_NE(summary.find("OCR text: Created (no images to read)"), std::string::npos);
    const auto lines = finished_log_lines(run);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Messages: 6"), lines.end());
    run.ocr_status = "ok";
    // The line break in the searched text matters: without it, the variant with the note in
    // brackets would match as well.
    EXPECT_NE(format_finished_summary(run).find("OCR text: Created\n"), std::string::npos);
}

// Text arrives in arbitrary pieces, so an unfinished line is held until its line break or a flush
// comes. The two writers share `lines` but hold their pieces separately.
TEST(LogWriter, PassesWholeLinesOnly) {
    std::vector<std::string> lines;
    GuiLogWriter out([&](const std::string& line) { lines.push_back(line); });
    GuiLogWriter err([&](const std::string& line) { lines.push_back(line); }, "ERROR: ");
    out.write("first wo");
    // Completes "first word" and drops the carriage return; the blank lines after it are not
    // passed on, and "sec" waits for the next write.
    out.write("rd\r\n  \n\nsec");
    out.write("ond line   \ntail");
    EXPECT_EQ(lines, (std::vector<std::string>{"first word", "second line"}));
    // Hands over "tail", which had no line break to release it.
    out.flush();
    EXPECT_EQ(lines.back(), "tail");
    // Leading spaces are kept after the prefix, so indented trace lines keep their shape; spaces
    // at the end of a line are cut.
    err.write("  trace line\n");
    EXPECT_EQ(lines.back(), "ERROR:   trace line");
    // A held remainder of nothing but spaces is dropped on flush, so the count stays at four: two
    // lines, the tail and the error.
    out.write("   ");
    out.flush();
    EXPECT_EQ(lines.size(), 4u);
}

TEST(RedScrollbarGeometry, ThumbKeepsItsMinimumAndFollowsTheDrag) {
    // On a bar 24 wide and 200 tall the thumb keeps 3 pixels free at each side, and its ends are
    // the fractions times the height: 0.25 gives 50 and 0.5 gives 100.
    auto box = thumb_box(0.25, 0.5, 24, 200);
    EXPECT_DOUBLE_EQ(box.x0, 3);
    EXPECT_DOUBLE_EQ(box.x1, 21);
    EXPECT_DOUBLE_EQ(box.y0, 50);
    EXPECT_DOUBLE_EQ(box.y1, 100);
    // By proportion the thumb would run from 190 to 198, just 8 pixels. Raised to 40 it would pass
    // the end, so it is moved up to 160.
    box = thumb_box(0.95, 0.99, 24, 200);  // short thumb near the end stays 40 tall and inside
    EXPECT_DOUBLE_EQ(box.y1, 200);
    EXPECT_DOUBLE_EQ(box.y0, 160);
    box = thumb_box(0.1, 0.12, 24, 100);
    EXPECT_DOUBLE_EQ(box.y1 - box.y0, 40);
    // A 40-pixel thumb on a 400-pixel bar over 5% of the content: the top moves
    // exactly with the pointer, and the content follows in proportion.
    const auto target = drag_target(0, 180, 0.0, 0.05, 400);
    ASSERT_TRUE(target);
    EXPECT_DOUBLE_EQ(target->top, 180);
    // The top can travel 400 - 40 = 360 pixels, so 180 is halfway, and the first visible fraction
    // can reach at most 1 - 0.05 = 0.95. Dividing by the full 400 would leave the end of the
    // content out of reach.
    EXPECT_DOUBLE_EQ(target->first, 0.5 * 0.95);
    // Dragging far past either end is held at the limit: 0.95 at the bottom, and a top of 0 in the
    // next check.
    EXPECT_DOUBLE_EQ(drag_target(0, 10000, 0.0, 0.05, 400)->first, 0.95);
    EXPECT_DOUBLE_EQ(drag_target(100, -10000, 0.0, 0.05, 400)->top, 0);
    // With all of the content visible there is nothing to scroll, so no target is returned and
    // callers must test for that.
    EXPECT_FALSE(drag_target(0, 10, 0.0, 1.0, 400));
}

// The window is 1180 by 860 where the screen has room and shrinks where it has not. The laptop
// checks also demand a margin, 40 pixels in width and 45 below the window.
TEST(WindowPlace, FitsSmallScreensAndCentres) {
    const auto laptop = window_place(1366, 768);
    EXPECT_LE(laptop.width, 1366 - 40);
    EXPECT_LE(laptop.height + laptop.y, 768 - 45);
    // Centred with whole-number division: a width of 1180 would give x = 93 on this screen.
    EXPECT_EQ(laptop.x, (1366 - laptop.width) / 2);
    const auto large = window_place(2560, 1440);
    EXPECT_EQ(large.width, 1180);
    EXPECT_EQ(large.height, 860);
    // On a screen smaller than the usual window in both directions, the size must still not exceed
    // the screen.
    const auto tiny = window_place(800, 600);
    EXPECT_LE(tiny.width, 800);
    EXPECT_LE(tiny.height, 600);
}

}  // namespace
}  // namespace tkv::ui
