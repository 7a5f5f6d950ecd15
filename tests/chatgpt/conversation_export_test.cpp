/*
 * Builds small export ZIPs in a temporary folder, runs export_conversation on them and checks the
 * conversation it returns, the files it writes and the errors it throws. The fixture's ZIP holds
 * two conversations, a rich one at index 0 and an empty one titled "Second" at index 1, so tests
 * that use it have to select one. Tests that need other input write their own ZIP beside it and
 * reuse the same output folder. The manifest is the sign of a finished export: it is compared
 * after a success and must be absent after a failure.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>

#include "chatgpt/conversation_export.hpp"
#include "chatgpt/export_fixture.hpp"
#include "support/base/errors.hpp"
#include "support/base/json.hpp"

namespace tkv::chatgpt {
namespace {

using testing::node;
using testing::slurp;

// The id after the scheme is what joins a part to its file: "file-Web1" is stored in the ZIP as
// "file-Web1-image.png".
Json image_part(const std::string& id) {
    return {{"content_type", "image_asset_pointer"},
            {"asset_pointer", "file-service://" + id},
            {"width", 64},
            {"height", 32}};
}

// One conversation with the cases that matter at once: two branches, hidden, system and
// tool messages, a missing picture, a WebP stored under a ".png" name, a GIF attachment,
// a missing attachment, Czech and CJK text, markup and control characters.
Json rich_conversation() {
    // The branch is found from current_node upwards through the parents: answer, tool, think, q,
    // sys, root. "old" hangs from think beside that path and is not part of it. The GIF is listed
    // as an attachment but counts as a picture, so the question has three images and two
    // attachments. The 300 letters without a blank give the writers a word longer than a line.
    Json mapping = {
        {"root", {{"message", nullptr}, {"parent", nullptr}}},
        {"sys", node("root", "system", {"You are helpful."})},
        {"q", node("sys", "user",
                   {"Ahoj, jak se máš? 你好 <b>&</b>", image_part("file-Web1"), image_part("file-Gone")},
                   {{"create_time", 1700000100},
                    {"metadata",
                     {{"attachments",
                       {{{"id", "file-Doc"}, {"name", "Report Q1.pdf"}, {"mime_type", "application/pdf"}},
                        {{"id", "file-Anim"}, {"name", "anim.gif"}},
                        {{"id", "file-Lost"}, {"name", "lost.csv"}}}}}}})},
        {"think",
         node("q", "assistant", {"secret"}, {{"content", {{"content_type", "thoughts"}, {"parts", {"x"}}}}})},
        {"old", node("think", "assistant", {"Old answer"})},
        {"tool", node("think", "tool", {"tool log"})},
        {"answer",
         node("tool", "assistant",
              {std::string("Tady je kód:\n\n```python\n    def f():\n        return 1\n```\n\nHotovo.\x07 ") +
               "long " + std::string(300, 'x')},
              {{"create_time", 1700000200}})},
    };
    // The times are 100 seconds apart: 1700000000 is 22:13:20 UTC on 2023-11-14, the question
    // follows at 22:15:00 and the update at 22:18:20.
    return {{"title", "Plán <Q1> & \"čísla\" 日本語"},
            {"conversation_id", "conv-1"},
            {"create_time", 1700000000},
            {"update_time", 1700000300},
            {"mapping", mapping},
            {"current_node", "answer"}};
}

class ConversationExport : public ::testing::Test {
  protected:
    void SetUp() override {
        // The expected dates are written in UTC, so the process must not use the machine's own
        // zone.
        setenv("TZ", "UTC", 1);
        tzset();
        zip_ = tmp_.path() / "Export Data.zip";
        // "Second" has a title and no mapping at all, which makes it both a second choice and the
        // case of a conversation without messages.
        testing::write_export(zip_, Json::array({rich_conversation(), {{"title", "Second"}}}),
                              {{"file-Web1-image.png", testing::webp_bytes(64, 32)},
                               {"file-Doc-Report.pdf", "%PDF-1.4 not really"},
                               {"file-Anim.gif", testing::gif_bytes(20, 10)}});
        out_ = tmp_.path() / "out";
    }
    testing::TempFolder tmp_;
    std::filesystem::path zip_, out_;
};

TEST_F(ConversationExport, WritesEveryRenderingAndTheManifestLast) {
    ExportOptions options;
    options.conversation_index = 0;
    const ChatGPTConversation conv = export_conversation(zip_, out_, options);
    ASSERT_EQ(conv.messages.size(), 2u);
    EXPECT_EQ(conv.messages[0].role, "user");
    EXPECT_EQ(conv.messages[1].role, "assistant");
    // The missing picture stays as a placeholder so that the writers can say so.
    ASSERT_EQ(conv.messages[0].images.size(), 3u);
    // The missing picture has an empty path but still uses up number 002, so the GIF becomes 003.
    // A picture from a part is named by its id, one from an attachment by its file name, and
    // attachments are numbered on their own from 001.
    EXPECT_EQ(conv.messages[0].images[0].output_rel_path, "assets/images/image_001_file-Web1.png");
    EXPECT_EQ(conv.messages[0].images[1].output_rel_path, "");
    EXPECT_EQ(conv.messages[0].images[2].output_rel_path, "assets/images/image_003_anim.gif");
    ASSERT_EQ(conv.messages[0].attachments.size(), 2u);
    EXPECT_EQ(conv.messages[0].attachments[0].output_rel_path, "assets/files/file_001_Report Q1.pdf");
    EXPECT_EQ(conv.messages[0].attachments[1].output_rel_path, "");

    const Json manifest = parse_json(slurp(out_ / "manifest.json"));
    // text_characters is taken from the manifest itself, so the comparison pins the other fields
    // and asks of this one only that it is a whole number. The counts of 3 images and 2
    // attachments include the missing picture and the missing lost.csv.
    EXPECT_EQ(manifest.dump(),
              Json::parse(R"({"source":"official_chatgpt_export_zip","source_zip_name":"Export Data.zip",
      "conversation_id":"conv-1","conversation_index":0,"title":"Plán <Q1> & \"čísla\" 日本語",
      "created":"2023-11-14 22:13:20","updated":"2023-11-14 22:18:20","message_count":2,"image_count":3,
      "attachment_count":2,"text_characters":)" +
                          std::to_string(manifest["text_characters"].get<int>()) + R"(,
      "outputs":{"pdf":"Archive.pdf","html":"Archive.html","markdown":"Archive.md","docx":"Archive.docx","manifest":"manifest.json"}})")
                  .dump());
    EXPECT_NE(slurp(out_ / "manifest.json").back(), '\n');

    const std::string md = slurp(out_ / "Archive.md");
    // Searching backwards from position 0 can match only at the start, so this checks how the file
    // begins. The title is escaped with backslashes, whereas in the message below only < is
    // replaced: "<b>&</b>" becomes "&lt;b>&&lt;/b>".
    EXPECT_EQ(md.rfind("# Plán \\<Q1\\> \\& \"čísla\" 日本語\n\n- Created: 2023-11-14 22:13:20\n", 0), 0u);
    EXPECT_NE(md.find("## 1. User \u2014 2023-11-14 22:15:00\n\nAhoj, jak se máš? 你好 &lt;b>&&lt;/b>\n\n"),
              std::string::npos);
    EXPECT_NE(md.find("![file-Web1.png](assets/images/image_001_file-Web1.png)"), std::string::npos);
    EXPECT_NE(md.find("[Image not included in export: file-Gone.png]"), std::string::npos);
    // The blank in the file name is encoded in the link target, where it would end the address,
    // and kept in the visible text.
    EXPECT_NE(md.find("[Attachment: Report Q1.pdf](assets/files/file_001_Report%20Q1.pdf)"),
              std::string::npos);
    EXPECT_NE(md.find("\nAttachment not included in export: lost.csv\n"), std::string::npos);
    EXPECT_EQ(md.find("secret"), std::string::npos);
    EXPECT_EQ(md.find("Old answer"), std::string::npos);
    EXPECT_EQ(md.find("tool log"), std::string::npos);
    // The answer ends in a row of x, so this proves that exactly one line break closes the file.
    EXPECT_EQ(md.substr(md.size() - 2), "x\n");

    const std::string html = slurp(out_ / "Archive.html");
    EXPECT_NE(html.find("<title>Plán &lt;Q1&gt; &amp; &quot;čísla&quot; 日本語</title>"), std::string::npos);
    EXPECT_NE(html.find("<a href='assets/files/file_001_Report%20Q1.pdf'>Report Q1.pdf</a>"),
              std::string::npos);
    EXPECT_NE(html.find("<div class='attachment'>Image not included in export: file-Gone.png</div>"),
              std::string::npos);
    EXPECT_NE(html.find("Messages exported: 2</div>"), std::string::npos);
    // The closing tags are 20 characters long, so nothing may follow them, not even a line break.
    EXPECT_EQ(html.substr(html.size() - 20), "</div></body></html>");
}

// An upload is both an image part and an image attachment of its message; it is stored and
// shown once, while a picture attached without a part, and the same picture in a later message,
// still come in.
TEST_F(ConversationExport, AnUploadedPictureIsStoredOnce) {
    const Json upload = {{"id", "file-Up"}, {"name", "photo.png"}, {"mime_type", "image/png"}};
    const Json other = {{"id", "file-Other"}, {"name", "other.png"}, {"mime_type", "image/png"}};
    // file-Up appears three times: as a part and an attachment of the question, and as a part of
    // the answer. The first two are one picture. The answer's is stored again under its own
    // number, since duplicates are merged only within a message. file-Other has no part and comes
    // in through the attachment list alone.
    const Json mapping = {
        {"root", {{"message", nullptr}, {"parent", nullptr}}},
        {"q", node("root", "user", {"What is this?", image_part("file-Up")},
                   {{"metadata", {{"attachments", {upload, other}}}}})},
        {"a", node("q", "assistant", {"Again:", image_part("file-Up")})},
    };
    const std::filesystem::path zip = tmp_.path() / "upload.zip";
    testing::write_export(zip,
                          Json::array({{{"title", "Upload"}, {"mapping", mapping}, {"current_node", "a"}}}),
                          {{"file-Up-photo.png", testing::png_bytes(8, 8)},
                           {"file-Other-other.png", testing::png_bytes(8, 8)}});
    ExportOptions options;
    options.conversation_index = 0;
    const ChatGPTConversation conv = export_conversation(zip, out_, options);
    ASSERT_EQ(conv.messages.size(), 2u);
    ASSERT_EQ(conv.messages[0].images.size(), 2u);
    EXPECT_EQ(conv.messages[0].images[0].output_rel_path, "assets/images/image_001_file-Up.png");
    EXPECT_EQ(conv.messages[0].images[1].output_rel_path, "assets/images/image_002_other.png");
    EXPECT_TRUE(conv.messages[0].attachments.empty());
    ASSERT_EQ(conv.messages[1].images.size(), 1u);
    EXPECT_EQ(conv.messages[1].images[0].output_rel_path, "assets/images/image_003_file-Up.png");
    EXPECT_EQ(parse_json(slurp(out_ / "manifest.json"))["image_count"], 3);
    std::size_t stored = 0;
    // Files with ".docx.png" in their path are skipped, so the count covers only the three
    // pictures named above.
    for (const auto& entry : std::filesystem::directory_iterator(out_ / "assets/images"))
        if (entry.path().string().find(".docx.png") == std::string::npos) ++stored;
    EXPECT_EQ(stored, 3u);
}

TEST_F(ConversationExport, IncludeHiddenKeepsEveryMessageOfTheBranch) {
    ExportOptions options;
    options.conversation_id = "conv-1";
    options.include_hidden = true;
    // The returned conversation is all this test looks at, so the four renderings are switched
    // off.
    options.create_pdf = options.create_docx = options.create_html = options.create_markdown = false;
    const ChatGPTConversation conv = export_conversation(zip_, out_, options);
    std::vector<std::string> roles;
    for (const auto& m : conv.messages) roles.push_back(m.role);
    // Hidden messages come back, but the branch stays the same: "Old answer" would be one more
    // assistant, and the root node has no message to show.
    EXPECT_EQ(roles, (std::vector<std::string>{"system", "user", "assistant", "tool", "assistant"}));
    EXPECT_EQ(conv.messages[2].text_parts, std::vector<MessageText>{"x"});
}

TEST_F(ConversationExport, ChoosesByIndexIdOrTitle) {
    // Only UserError is turned into text. Any other exception leaves the lambda and fails the
    // test, and a call that succeeds gives "no error", which matches none of the expected
    // messages.
    const auto error_of = [&](const ExportOptions& options) -> std::string {
        try {
            export_conversation(zip_, out_, options);
        } catch (const UserError& e) {
            return e.what();
        }
        return "no error";
    };
    ExportOptions by_index;
    by_index.conversation_index = 7;
    EXPECT_EQ(error_of(by_index), "Conversation index 7 is outside 0..1.");
    by_index.conversation_index = -1;
    EXPECT_EQ(error_of(by_index), "Conversation index -1 is outside 0..1.");
    ExportOptions none;
    // With two conversations there is no default. A ZIP with a single one needs no selection, as
    // the damaged picture test below relies on.
    EXPECT_EQ(error_of(none),
              "No conversation selected. Use --conversation, --conversation-id, or --title-contains.");
    ExportOptions by_id;
    by_id.conversation_id = "nope";
    EXPECT_EQ(error_of(by_id), "Conversation ID not found: nope");
    ExportOptions by_title;
    by_title.title_contains = "Conversation";
    EXPECT_EQ(error_of(by_title), "No conversation title contains: Conversation");
    // The title is "Second", so the search ignores case. The same options then show that an export
    // without renderings and without messages still writes a manifest and creates the asset
    // folders.
    by_title.title_contains = "SECOND";
    by_title.create_pdf = by_title.create_docx = by_title.create_html = by_title.create_markdown = false;
    EXPECT_EQ(export_conversation(zip_, out_, by_title).title, "Second");
    const Json manifest = parse_json(slurp(out_ / "manifest.json"));
    EXPECT_EQ(manifest["outputs"].dump(), R"({"manifest":"manifest.json"})");
    EXPECT_EQ(manifest["message_count"], 0);
    EXPECT_TRUE(std::filesystem::is_directory(out_ / "assets" / "files"));

    const auto many = tmp_.path() / "many.zip";
    Json list = Json::array();
    // Twelve titles match but the message lists only the first ten, #0 to #9, so a large export
    // cannot fill the screen.
    for (int i = 0; i < 12; ++i) list.push_back({{"title", "Topic " + std::to_string(i)}});
    testing::write_export(many, list);
    ExportOptions topic;
    topic.title_contains = "topic";
    try {
        export_conversation(many, out_, topic);
        // FAIL records the failure and returns from the test without throwing, so the handler
        // below does not catch it.
        FAIL();
    } catch (const UserError& e) {
        EXPECT_EQ(
            std::string(e.what()),
            "More conversations match this title. Use --conversation instead. Matches: #0 Topic 0, #1 Topic "
            "1, "
            "#2 Topic 2, #3 Topic 3, #4 Topic 4, #5 Topic 5, #6 Topic 6, #7 Topic 7, #8 Topic 8, #9 Topic 9");
    }
}

TEST_F(ConversationExport, AFailedExportLeavesNoManifest) {
    ExportOptions options;
    options.conversation_index = 1;
    export_conversation(zip_, out_, options);
    ASSERT_TRUE(std::filesystem::exists(out_ / "manifest.json"));
    // Same folder, a conversation whose node is broken: the old manifest must not survive.
    const auto broken = tmp_.path() / "broken.zip";
    // The content is a string where a message has an object. The ZIP and its JSON are readable and
    // index 0 exists, so the export gets past the choice of a conversation before it fails.
    testing::write_export(broken,
                          Json::array({{{"mapping", {{"n", {{"message", {{"content", "text"}}}}}}}}}));
    options.conversation_index = 0;
    EXPECT_THROW(export_conversation(broken, out_, options), UserError);
    // The earlier manifest would describe an export that no longer matches the folder. A failure
    // while choosing is different: an index out of range leaves the earlier folder as it was.
    EXPECT_FALSE(std::filesystem::exists(out_ / "manifest.json"));
}

TEST_F(ConversationExport, ADamagedAssetFailsWithTheZipReadersError) {
    const Json conversation = {{"mapping", {{"q", node("", "user", Json::array({image_part("file-Bad")}))}}}};
    const auto damaged = tmp_.path() / "damaged.zip";
    // The picture has to stand in the ZIP uncompressed, because its first bytes are searched for
    // in the archive below.
    testing::write_zip(damaged,
                       {{"conversations.json", Json::array({conversation}).dump()},
                        {"file-Bad.png", "DAMAGE-ME" + std::string(1000, 'p')}},
                       true);
    std::string bytes = slurp(damaged);
    // One byte changes and the length stays the same, so every offset in the ZIP still holds. Only
    // the stored CRC no longer fits the data, which shows when the picture is read.
    bytes[bytes.find("DAMAGE-ME")] = 'X';
    std::ofstream(damaged, std::ios::binary | std::ios::trunc) << bytes;
    try {
        export_conversation(damaged, out_);
        FAIL() << "no error";
    } catch (const FileError& e) {
        // The error has to name the damaged member and the reason, and it is a FileError, not the
        // UserError of a wrong choice or a broken conversation.
        EXPECT_NE(std::string(e.what()).find("file-Bad.png"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("CRC"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(std::filesystem::exists(out_ / "manifest.json"));
}

}  // namespace
}  // namespace tkv::chatgpt
