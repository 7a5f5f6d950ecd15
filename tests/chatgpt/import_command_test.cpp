// The importer run as the program a user starts.
#include <gtest/gtest.h>

#include <fstream>

#include "chatgpt/export_fixture.hpp"
#include "support/platform/process.hpp"

namespace tkv::chatgpt {
namespace {

using testing::node;
using testing::slurp;

// Runs the built program with the given arguments and collects its exit code and both outputs, so
// the tests see what a user would see, including how arguments are parsed.
platform::ProcessResult import(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {std::string(TKV_BINARY_DIR) + "/bin/kestrune-chatgpt-import"};
    argv.insert(argv.end(), args.begin(), args.end());
    platform::ProcessOptions options;
    options.timeout = std::chrono::milliseconds(120000);
    // The child process gets its own time zone, so the dates in its output are fixed, and an empty
    // DISPLAY, so it cannot lean on a screen.
    options.extra_env = {{"TZ", "UTC"}, {"DISPLAY", ""}};
    return platform::run_process(argv, options);
}

// Every test starts from a ZIP with two conversations. The first has an id, an update time and a
// title with characters that are special in HTML; the second has an accented title and neither id,
// time nor current node, so it exercises the fallbacks.
class ImportCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        zip_ = (tmp_.path() / "export.zip").string();
        Json list = Json::array({
            {{"title", "A & <b>"},
             {"id", "id-a"},
             {"update_time", 1700000000},
             {"mapping", {{"q", node("", "user", {"hello"})}, {"a", node("q", "assistant", {"hi"})}}},
             {"current_node", "a"}},
            {{"title", "Druhá konverzace"}, {"mapping", {{"q", node("", "user", {"ahoj"})}}}},
        });
        testing::write_export(zip_, list);
        // The folder is only named, not created; making it is up to the command.
        out_ = (tmp_.path() / "out").string();
    }
    testing::TempFolder tmp_;
    std::string zip_, out_;
};

TEST_F(ImportCommand, ListsTheIndex) {
    // "--li" is accepted because it is the start of just one option. "--list" also wins over
    // "--all": the last check of this test finds no conversations folder.
    const auto run = import({"--zip", zip_, "--out=" + out_, "--li", "--all"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // The first conversation has only an update time, and that is the time shown. The second has
    // none, so its column stays empty but keeps its separators.
    EXPECT_EQ(run.out,
              "Created index for 2 conversations:\n"
              "#000 | 2023-11-14 22:13:20 |    2 visible | A & <b>\n"
              "#001 |  |    1 visible | Druhá konverzace\n");
    const std::string html = slurp(tmp_.path() / "out/ChatGPT_Export_Index.html");
    // The HTML index escapes the title and shows the number without padding, unlike the "#000" of
    // the printed list.
    EXPECT_NE(html.find("<div><span class='idx'>#0</span> A &amp; &lt;b&gt;</div>"), std::string::npos);
    EXPECT_NE(html.find("<p>Conversations: 2</p>"), std::string::npos);
    const Json index = Json::parse(slurp(tmp_.path() / "out/ChatGPT_Export_Index.json"));
    // The JSON index keeps the title as it is, without HTML escapes.
    EXPECT_EQ(index[0]["title"], "A & <b>");
    // The parsed object keeps the order of the file, so its first key shows which one was written
    // first.
    EXPECT_EQ(index[0].begin().key(), "index");
    EXPECT_FALSE(std::filesystem::exists(tmp_.path() / "out/conversations"));
}

TEST_F(ImportCommand, ExportsAllConversations) {
    const auto run = import({"--zip", zip_, "--out", out_, "--all", "--no-pdf"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "Exported 2 conversations to: " + out_ + "\n");
    const Json manifest = Json::parse(slurp(tmp_.path() / "out/export_all_manifest.json"));
    ASSERT_EQ(manifest.size(), 2u);
    // A folder name is the index padded to three digits, an underscore and the title. Accents and
    // blanks stay, while the characters of "A & <b>" that do not suit a file name are replaced,
    // giving "000_A _ _b". The manifest path begins with the output folder as it was passed.
    EXPECT_EQ(manifest[1]["folder"], out_ + "/conversations/001_Druhá konverzace");
    EXPECT_EQ(manifest[0]["messages"], 2);
    // --no-pdf acts on single exports only.
    EXPECT_TRUE(std::filesystem::exists(tmp_.path() / "out/conversations/000_A _ _b/Archive.pdf"));
    // This conversation has no current_node, yet it is exported in full.
    EXPECT_TRUE(
        std::filesystem::exists(tmp_.path() / "out/conversations/001_Druhá konverzace/manifest.json"));
}

TEST_F(ImportCommand, ExportsOneConversation) {
    // The id matches the "id" key, since this conversation has no conversation_id. The slash after
    // the folder is gone again in the printed path.
    const auto run =
        import({"--zip", zip_, "--out", out_ + "/", "--conversation-id", "id-a", "--no-docx", "--no-pdf"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "Exported conversation: A & <b>\nMessages: 2\nOutput: " + out_ + "\n");
    // A single export goes straight into the output folder, without the numbered subfolder of a
    // batch.
    EXPECT_TRUE(std::filesystem::exists(tmp_.path() / "out/Archive.md"));
    EXPECT_FALSE(std::filesystem::exists(tmp_.path() / "out/Archive.docx"));
}

TEST_F(ImportCommand, ReportsErrorsAsOneSentence) {
    // Status 2 stands for arguments that cannot be parsed, status 1 for a run that was understood
    // but could not be carried out. "-1" is taken as the value of --conversation and not as an
    // option, so it gets as far as the range check, where two conversations give 0..1.
    const struct {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"--out", "x"}, 2, "the following arguments are required: --zip"},
        {{"--zip", "z", "--conversation", "two"}, 2, "invalid int value: 'two'"},
        {{"--zip", "z", "--conv", "1"},
         2,
         "ambiguous option: --conv could match --conversation, --conversation-id"},
        {{"--zip", "z", "--bogus"}, 2, "unrecognized arguments: --bogus"},
        {{"--zip", zip_, "--out", out_},
         1,
         "No conversation selected. Use --conversation, --conversation-id, or --title-contains.\n"},
        {{"--zip", zip_, "--out", out_, "--conversation", "-1"},
         1,
         "Conversation index -1 is outside 0..1.\n"},
        {{"--zip", zip_, "--out", out_, "--title-contains", "zzz"},
         1,
         "No conversation title contains: zzz.\n"},
    };
    for (const auto& c : cases) {
        const auto run = import(c.args);
        EXPECT_EQ(run.exit_code, c.status) << c.err;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        // For status 1 the sentence must be the whole error output. Usage errors are only searched
        // for their sentence, as more text may stand around it.
        if (c.status == 1) {
            EXPECT_EQ(run.err, c.err);
        }
    }
    const auto missing = import({"--zip", (tmp_.path() / "none.zip").string(), "--list", "--out", out_});
    EXPECT_EQ(missing.exit_code, 1);
    // The message holds a path of the temporary folder, so the test counts line ends instead of
    // comparing text: one sentence on one line.
    EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1);
    const auto help = import({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    // Help that was asked for is normal output, so it is looked for on standard output and the
    // exit code is 0.
    EXPECT_NE(help.out.find("Import an official ChatGPT export ZIP into TKV customer archive files."),
              std::string::npos);
}

// One conversation that cannot be exported costs that conversation: the others, the
// index files and the batch manifest are written, and the command says which failed.
TEST_F(ImportCommand, ABatchWithOneBadConversationWritesEveryOther) {
    // The pointer ends in "file-Tall" while the member is called "file-Tall-shot.png", so the
    // picture has to be found by the start of its name.
    const Json screenshot = {{"content_type", "image_asset_pointer"},
                             {"asset_pointer", "file-service://file-Tall"},
                             {"width", 400},
                             {"height", 33000}};
    // A damaged member of the ZIP: its CRC no longer matches.
    const Json damaged_picture = {{"content_type", "image_asset_pointer"},
                                  {"asset_pointer", "file-service://file-Bad"}};
    // The good conversations stand before and after the broken one, which shows that the batch
    // goes on after the failure and does not merely keep what was finished earlier.
    Json list = Json::array({
        {{"title", "First"},
         {"mapping",
          {{"q", node("", "user", {"c0 question", screenshot})},
           {"a", node("q", "assistant", {"c0 answer"})}}},
         {"current_node", "a"}},
        {{"title", "Broken"}, {"mapping", {{"q", node("", "user", {"c1 text", damaged_picture})}}}},
        {{"title", "Third"}, {"mapping", {{"q", node("", "   ", {"c2 from a blank role"})}}}},
    });
    // The members are stored uncompressed, as the marker could not be found in deflated data.
    testing::write_zip(zip_,
                       {{"conversations.json", list.dump()},
                        {"file-Tall-shot.png", testing::png_bytes(400, 33000)},
                        {"file-Bad.png", "DAMAGE-ME" + std::string(1000, 'p')}},
                       true);
    std::string bytes = slurp(zip_);
    // One byte changes and the length stays the same, so the ZIP directory still points to the
    // right places and only the checksum of this member is wrong.
    bytes[bytes.find("DAMAGE-ME")] = 'X';
    // The stream is a temporary and closes with this statement, so the program started next reads
    // the finished file.
    std::ofstream(zip_, std::ios::binary | std::ios::trunc) << bytes;
    const auto run = import({"--zip", zip_, "--out", out_, "--all"});
    // The status is 1 although two exports succeeded, so a calling script notices the incomplete
    // batch; the printed count covers the successful ones only.
    EXPECT_EQ(run.exit_code, 1) << run.out << run.err;
    EXPECT_EQ(run.out, "Exported 2 conversations to: " + out_ + "\n");
    EXPECT_NE(run.err.find("Conversation #001 (Broken) could not be exported: "), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find(
                  "1 of 3 conversations could not be exported; the others and the index files were written."),
              std::string::npos)
        << run.err;
    const auto out = tmp_.path() / "out";
    EXPECT_TRUE(std::filesystem::exists(out / "ChatGPT_Export_Index.json"));
    EXPECT_TRUE(std::filesystem::exists(out / "ChatGPT_Export_Index.html"));
    const Json manifest = Json::parse(slurp(out / "export_all_manifest.json"));
    // The failed conversation keeps its entry, so positions in the manifest still match
    // conversation indexes. Its entry has an "error" and 0 messages, while a successful one has no
    // "error" key at all.
    ASSERT_EQ(manifest.size(), 3u);
    EXPECT_FALSE(manifest[0].contains("error"));
    EXPECT_EQ(manifest[1]["messages"], 0);
    EXPECT_FALSE(manifest[1]["error"].get<std::string>().empty());
    EXPECT_EQ(manifest[2]["messages"], 1);
    for (const char* folder : {"000_First", "002_Third"}) {
        const auto dir = out / "conversations" / folder;
        for (const char* file :
             {"Archive.md", "Archive.html", "Archive.docx", "Archive.pdf", "manifest.json"})
            EXPECT_TRUE(std::filesystem::exists(dir / file)) << folder << "/" << file;
        // qpdf checks the structure of the PDF, which a mere test for existence would not.
        const auto qpdf = platform::run_process({"qpdf", "--check", (dir / "Archive.pdf").string()});
        EXPECT_EQ(qpdf.exit_code, 0) << qpdf.out << qpdf.err;
    }
    const std::string first = testing::pdf_text(out / "conversations/000_First/Archive.pdf");
    for (const char* expected : {"c0 question", "Image: ", "c0 answer"})
        EXPECT_NE(first.find(expected), std::string::npos) << expected << "\n" << first;
    // The picture 33,000 pixels tall must really be drawn; a line saying that it was left out
    // would also let the export succeed.
    EXPECT_EQ(first.find("could not be inserted"), std::string::npos) << first;
    // A role of blanks alone is no role: "Message", not "Unknown".
    EXPECT_NE(slurp(out / "conversations/002_Third/Archive.md").find("1. Message"), std::string::npos);
    EXPECT_NE(testing::pdf_text(out / "conversations/002_Third/Archive.pdf").find("1. Message"),
              std::string::npos);
}

// "--out=" names the current folder.
TEST_F(ImportCommand, AnEmptyOutputFolderIsTheCurrentOne) {
    // The arguments are put together here because import() has no way to set the working folder.
    // That folder is the temporary one, so the index files do not land where the tests were
    // started.
    std::vector<std::string> argv = {std::string(TKV_BINARY_DIR) + "/bin/kestrune-chatgpt-import", "--zip",
                                     zip_, "--out=", "--list"};
    platform::ProcessOptions options;
    options.working_dir = tmp_.path();
    const auto run = platform::run_process(argv, options);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_TRUE(std::filesystem::exists(tmp_.path() / "ChatGPT_Export_Index.json"));
}

}  // namespace
}  // namespace tkv::chatgpt
