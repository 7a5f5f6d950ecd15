// A ChatGPT export ZIP archived from the window, with the real importer and OCR.
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <thread>

#include "support/base/files.hpp"
#include "support/base/json.hpp"
#include "support/fixtures/temp_folder.hpp"
#include "ui/answering_dialogs.hpp"
#include "ui/main_window.hpp"
#include "ui/zip_run.hpp"

namespace tkv::ui {
namespace {

namespace fs = std::filesystem;

using testing::AnsweringDialogs;

// The braces around text make parts a one-element array. The node carries only its parent, so a
// conversation is a chain read backwards from current_node.
Json message_node(const char* parent, const char* role, const std::string& text) {
    return {{"message",
             {{"author", {{"role", role}}}, {"content", {{"content_type", "text"}, {"parts", {text}}}}}},
            {"parent", parent}};
}

void write_export(const fs::path& zip_path) {
    // Following parents from "a" gives a, q, root. The root has a null message, so three nodes
    // yield the two messages expected later. Braces, brackets and the dollar sign are special to
    // Tcl, so they show whether title and text pass through the Tk window unchanged.
    Json first = {{"title", "Trip {plan} [draft] 😀"},
                  {"create_time", 1700000000},
                  {"update_time", 1700000500},
                  {"current_node", "a"},
                  {"mapping",
                   {{"root", {{"message", nullptr}, {"parent", nullptr}}},
                    {"q", message_node("root", "user", "Where to go? $HOME [exec]")},
                    {"a", message_node("q", "assistant", "Prague 😀")}}}};
    // This one has an empty title and no times, yet it must still get a row in the list.
    Json second = {
        {"title", ""},
        {"current_node", "q"},
        {"mapping",
         {{"root", {{"message", nullptr}, {"parent", nullptr}}}, {"q", message_node("root", "user", "hi")}}}};
    const std::string text = dump_json(Json::array({first, second}), 2);
    int error = 0;
    zip_t* archive = zip_open(zip_path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    // The final 0 tells libzip not to free the buffer. It reads the data only when the archive is
    // closed, so text has to stay alive and unchanged until zip_close returns.
    zip_source_t* source = zip_source_buffer(archive, text.data(), text.size(), 0);
    // The return value is the new entry's index, so 0 is success for the first entry and only a
    // negative value is an error.
    ASSERT_GE(zip_file_add(archive, "conversations.json", source, ZIP_FL_ENC_UTF_8), 0);
    ASSERT_EQ(zip_close(archive), 0);
}

TEST(ZipRun, TheListTitleIsThatOfTheFirstRowWithTheIndex) {
    // Index 3 occurs twice and the earlier row wins; index 4 matches no row and gives an empty
    // string.
    EXPECT_EQ(list_title_for({{3, "Three", "", "", 1}, {3, "Again", "", "", 1}}, 3), "Three");
    EXPECT_EQ(list_title_for({{3, "Three", "", "", 1}}, 4), "");
}

TEST(ZipRun, ExportsTheChosenConversationAndRecordsOcr) {
    const testing::TempFolder temp("tkv-zip-run");
    const fs::path& folder = temp.path();
    const fs::path zip_path = folder / "export.zip";
    write_export(zip_path);
    Services services = default_services();
    services.settings_path = folder / "settings" / "tkv_settings.json";
    // Declared outside the inner block, so the dialogs outlive the window that refers to them. The
    // temp folder, declared earlier still, is removed last.
    AnsweringDialogs dialogs;
    {
        tk::App app;
        TKVGuiApp w(app, dialogs, services);
        const auto& v = w.vars();
        v.output_dir.set(path_to_utf8(folder / "out"));
        v.create_ocr.set(true);
        v.create_docx.set(false);
        // The answer must be in place before browsing, since the file dialog is answered from it.
        dialogs.next_path = path_to_utf8(zip_path);
        w.browse_chatgpt_zip_file();
        EXPECT_EQ(v.input_source.get(), "chatgpt_zip");
        w.load_chatgpt_conversations();
        ASSERT_EQ(w.conversation_rows().size(), 2u) << (dialogs.texts.empty() ? "" : dialogs.texts.back());
        // rfind with position 0 tests for a prefix. Nothing was picked by hand, so loading itself
        // must have selected the first row.
        EXPECT_EQ(v.chatgpt_conversation.get().rfind("#000 | ", 0), 0u);
        EXPECT_NE(v.chatgpt_conversation.get().find("| 2 messages | Trip {plan} [draft] 😀"),
                  std::string::npos)
            << v.chatgpt_conversation.get();
        w.start_archive();
        ASSERT_TRUE(w.is_running());
        EXPECT_EQ(w.status(), "Importing ChatGPT export ZIP...");
        // The run ends while the event loop is being pumped here. The deadline turns a hang into a
        // failed assertion after 120 seconds.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (w.is_running() && std::chrono::steady_clock::now() < end) {
            app.update();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_FALSE(w.is_running());
        ASSERT_EQ(dialogs.titles.back(), "Archive finished") << dialogs.texts.back() << w.log_text();
        EXPECT_EQ(w.status(), "ChatGPT ZIP import finished. Messages: 2 · PDF created · OCR created")
            << w.log_text();
        const auto& run = w.last_run();
        EXPECT_EQ(fs::path(run.output_folder).filename().string().rfind("chatgpt_zip_", 0), 0u);
        const std::string name = fs::path(run.output_folder).filename().string();
        // The expected ending is 20 characters long: 1 underscore, 4 for Trip, 6 for {plan}, 7 for
        // [draft] and 2 spaces.
        EXPECT_EQ(name.substr(name.size() - 20), "_Trip {plan} [draft]")
            << name;  // the emoji became "_" and went
        EXPECT_TRUE(run.docx_path.empty());
        EXPECT_EQ(w.widgets().open_docx_button.state(), "disabled");
        EXPECT_EQ(w.widgets().open_ocr_button.state(), "normal");
        EXPECT_EQ(dialogs.texts.back().find("Direction:"), std::string::npos);
        const Json manifest = parse_json(read_file(fs::path(run.output_folder) / "manifest.json"));
        // By alphabet "outputs" would follow "ocr", so this holds only if the manifest keeps
        // insertion order and the OCR section is added last.
        EXPECT_EQ((--manifest.end()).key(), "ocr");
        EXPECT_EQ(manifest["ocr"]["enabled"], true);
        // The export holds text parts only, so OCR finds nothing to read but still counts as
        // created and names its output file.
        EXPECT_EQ(manifest["ocr"]["status"], "no_images");
        EXPECT_EQ(manifest["outputs"]["ocr"], "Archive_OCR.txt");
        EXPECT_NE(w.log_text().find("OCR finished: status=no_images, images=0, with_text=0"),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace tkv::ui
