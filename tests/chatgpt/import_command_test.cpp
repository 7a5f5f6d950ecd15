// The importer run as the program a user starts.
#include <gtest/gtest.h>

#include "chatgpt/export_fixture.hpp"
#include "support/platform/process.hpp"

namespace tkv::chatgpt {
namespace {

using testing::node;
using testing::slurp;

platform::ProcessResult import(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {std::string(TKV_BINARY_DIR) + "/bin/kestrune-chatgpt-import"};
    argv.insert(argv.end(), args.begin(), args.end());
    platform::ProcessOptions options;
    options.timeout = std::chrono::milliseconds(120000);
    options.extra_env = {{"TZ", "UTC"}, {"DISPLAY", ""}};
    return platform::run_process(argv, options);
}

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
        out_ = (tmp_.path() / "out").string();
    }
    testing::TempFolder tmp_;
    std::string zip_, out_;
};

TEST_F(ImportCommand, ListsTheIndex) {
    const auto run = import({"--zip", zip_, "--out=" + out_, "--li", "--all"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out,
              "Created index for 2 conversations:\n"
              "#000 | 2023-11-14 22:13:20 |    2 visible | A & <b>\n"
              "#001 |  |    1 visible | Druhá konverzace\n");
    const std::string html = slurp(tmp_.path() / "out/ChatGPT_Export_Index.html");
    EXPECT_NE(html.find("<div><span class='idx'>#0</span> A &amp; &lt;b&gt;</div>"), std::string::npos);
    EXPECT_NE(html.find("<p>Conversations: 2</p>"), std::string::npos);
    const Json index = Json::parse(slurp(tmp_.path() / "out/ChatGPT_Export_Index.json"));
    EXPECT_EQ(index[0]["title"], "A & <b>");
    EXPECT_EQ(index[0].begin().key(), "index");
    EXPECT_FALSE(std::filesystem::exists(tmp_.path() / "out/conversations"));
}

TEST_F(ImportCommand, ExportsAllConversations) {
    const auto run = import({"--zip", zip_, "--out", out_, "--all", "--no-pdf"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "Exported 2 conversations to: " + out_ + "\n");
    const Json manifest = Json::parse(slurp(tmp_.path() / "out/export_all_manifest.json"));
    ASSERT_EQ(manifest.size(), 2u);
    EXPECT_EQ(manifest[1]["folder"], out_ + "/conversations/001_Druhá konverzace");
    EXPECT_EQ(manifest[0]["messages"], 2);
    // --no-pdf acts on single exports only.
    EXPECT_TRUE(std::filesystem::exists(tmp_.path() / "out/conversations/000_A _ _b/Archive.pdf"));
    EXPECT_TRUE(
        std::filesystem::exists(tmp_.path() / "out/conversations/001_Druhá konverzace/manifest.json"));
}

TEST_F(ImportCommand, ExportsOneConversation) {
    const auto run =
        import({"--zip", zip_, "--out", out_ + "/", "--conversation-id", "id-a", "--no-docx", "--no-pdf"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, "Exported conversation: A & <b>\nMessages: 2\nOutput: " + out_ + "\n");
    EXPECT_TRUE(std::filesystem::exists(tmp_.path() / "out/Archive.md"));
    EXPECT_FALSE(std::filesystem::exists(tmp_.path() / "out/Archive.docx"));
}

TEST_F(ImportCommand, ReportsErrorsAsOneSentence) {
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
        if (c.status == 1) {
            EXPECT_EQ(run.err, c.err);
        }
    }
    const auto missing = import({"--zip", (tmp_.path() / "none.zip").string(), "--list", "--out", out_});
    EXPECT_EQ(missing.exit_code, 1);
    EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1);
    const auto help = import({"--help"});
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_NE(help.out.find("Import an official ChatGPT export ZIP into TKV customer archive files."),
              std::string::npos);
}

}  // namespace
}  // namespace tkv::chatgpt
