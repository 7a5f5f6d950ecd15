// Exports shaped as they are today: code, its output, canvas documents, citations,
// shapes the reader does not know, and hostile Markdown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>

#include "chatgpt/conversation_export.hpp"
#include "chatgpt/conversation_parser.hpp"
#include "chatgpt/export_fixture.hpp"
#include "chatgpt/inert_markdown.hpp"
#include "chatgpt/message_text.hpp"
#include "support/base/errors.hpp"
#include "support/base/regex.hpp"
#include "support/platform/process.hpp"

namespace tkv::chatgpt {
namespace {

using testing::slurp;

// The literal is split after \x80 because a hex escape takes in every hex digit that follows, so
// the c of "cite" would otherwise become part of the byte. The text between the marks equals the
// matched_text of a reference in shapes_conversation, so this mark has a source to turn into.
const std::string kCite =
    "\xee\x88\x80"
    "cite\xee\x88\x82"
    "turn0search4\xee\x88\x81";
// Differs from kCite only in its last digit, and no reference in these tests lists it. A mark
// without a source has to vanish whole, leaving neither its bytes nor the turn0search9 inside it.
const std::string kLostCite =
    "\xee\x88\x80"
    "cite\xee\x88\x82"
    "turn0search9\xee\x88\x81";

// A message node with its content given whole, for the shapes without parts.
Json shaped(const std::string& parent, const std::string& role, const Json& content,
            const Json& extra = Json::object()) {
    // The extra keys land beside author and content, which is where a recipient belongs. They are
    // assigned last, so an extra named "content" or "author" would replace the one built here.
    Json message = {{"author", {{"role", role}}}, {"content", content}};
    for (auto it = extra.begin(); it != extra.end(); ++it) message[it.key()] = it.value();
    return {{"message", message}, {"parent", parent}};
}

Json code(const std::string& language, const std::string& text) {
    return {{"content_type", "code"}, {"language", language}, {"text", text}};
}

// The arguments travel as JSON text inside the text field, so a reader has to parse the export
// first and then this string again to reach the name, the content or the updates.
Json canvas_call(const Json& arguments) {
    return code("json", arguments.dump());
}

// The shown texts are numbered T01..T12; T9x texts must never appear.
Json shapes_conversation() {
    // The reference ties the exact text of the mark to its sources, so T10 exists only in the
    // metadata of m12 and can reach the output only when the mark in T09 is resolved.
    const Json references = {{"content_references",
                              {{{"matched_text", kCite},
                                {"type", "grouped_webpages"},
                                {"items", {{{"title", "T10 Source"}, {"url", "https://example.com/a"}}}}}}}};
    // One straight chain, because what is shown can depend on the message before it. T03 follows a
    // call to python and is shown, while T93 has the same shape but follows a call to web.run and
    // is not. The canvas calls show their name, content and replacement, yet the tool's reply T91
    // stays out. An unknown kind with a text (m11) is shown by that text. The two without one (m10
    // and m13) are only counted, and they stand apart so that the count has to span the
    // conversation.
    Json mapping = {
        {"root", {{"message", nullptr}, {"parent", nullptr}}},
        {"m1", testing::node("root", "user", {"T01 question"})},
        {"m2", shaped("m1", "assistant", code("python", "print('T02')"), {{"recipient", "python"}})},
        {"m3", shaped("m2", "tool", {{"content_type", "execution_output"}, {"text", "T03 output"}})},
        {"m4", testing::node("m3", "assistant", {"T04 the answer"})},
        {"m5", shaped("m4", "assistant",
                      canvas_call({{"name", "T05 Plan"}, {"type", "document"}, {"content", "T06 body"}}),
                      {{"recipient", "canmore.create_textdoc"}})},
        {"m6", testing::node("m5", "tool", {"T91 canvas tool reply"})},
        {"m7", shaped("m6", "assistant",
                      canvas_call({{"updates", {{{"pattern", ".*"}, {"replacement", "T07 rewritten"}}}}}),
                      {{"recipient", "canmore.update_textdoc"}})},
        {"m8", shaped("m7", "assistant", code("unknown", "search('T92')"), {{"recipient", "web.run"}})},
        {"m9", shaped("m8", "tool", {{"content_type", "execution_output"}, {"text", "T93 not after code"}})},
        {"m10", shaped("m9", "assistant", {{"content_type", "fancy_new_kind"}, {"blob", 1}})},
        {"m11", shaped("m10", "assistant", {{"content_type", "other_shape"}, {"text", "T08 other shape"}})},
        {"m12", testing::node("m11", "assistant", {"T09 cited " + kCite + " and gone" + kLostCite + "."},
                              {{"metadata", references}})},
        {"m13", shaped("m12", "assistant", {{"content_type", "fancy_new_kind"}})},
        {"m14", testing::node("m13", "user", {"T11 last"})},
    };
    return {
        {"title", "Shapes"}, {"conversation_id", "c-shapes"}, {"mapping", mapping}, {"current_node", "m14"}};
}

// How often each numbered text appears, in the order met.
std::vector<std::string> numbered(const std::string& text) {
    // Repeats are kept, so a text written twice makes the list longer and fails the comparison,
    // just as a missing or misplaced one does.
    static const Regex label("T[0-9]{2}");
    std::vector<std::string> out;
    for (const RegexMatch& m : label.find_all(text)) out.push_back(text.substr(m.begin, m.end - m.begin));
    return out;
}

// GoogleTest builds a new fixture object for each test, so the paths are never shared between
// tests. SetUp only names the ZIP and the output folder; each test writes its own export before
// reading it.
class ContentShapes : public ::testing::Test {
  protected:
    void SetUp() override {
        // The last argument replaces a TZ that is already set, and tzset makes the C library take
        // it up. The setting belongs to the whole process and is not put back afterwards.
        setenv("TZ", "UTC", 1);
        tzset();
        zip_ = tmp_.path() / "export.zip";
        out_ = tmp_.path() / "out";
    }
    testing::TempFolder tmp_;
    std::filesystem::path zip_, out_;
};

TEST_F(ContentShapes, EveryShownTextOnceAndInOrderInAllFourFiles) {
    testing::write_export(zip_, Json::array({shapes_conversation()}));
    std::vector<std::string> log_lines;
    ExportOptions options;
    options.log = Log::to_vector(log_lines);
    // No conversation is selected in the options, which works because the ZIP holds just one.
    export_conversation(zip_, out_, options);
    // T10 stands between T09 and T11 because the source's title replaces the mark inside the
    // sentence of T09. The T9x texts need no check of their own, since one of them in a file would
    // make the lists differ.
    const std::vector<std::string> expected = {"T01", "T02", "T03", "T04", "T05", "T06",
                                               "T07", "T08", "T09", "T10", "T11"};
    // The Markdown and the page are compared as raw bytes, so a label repeated in a link target or
    // an attribute would count too. The Word file and the PDF are packed formats and need their
    // text extracted first.
    const std::map<std::string, std::string> files = {
        {"Archive.md", slurp(out_ / "Archive.md")},
        {"Archive.html", slurp(out_ / "Archive.html")},
        {"Archive.docx", testing::docx_text(out_ / "Archive.docx")},
        {"Archive.pdf", testing::pdf_text(out_ / "Archive.pdf")},
    };
    for (const auto& [name, text] : files) {
        EXPECT_EQ(numbered(text), expected) << name << ":\n" << text;
        // These two bytes begin all three marks, so one search finds any opening, separating or
        // closing mark left behind.
        EXPECT_EQ(text.find("\xee\x88"), std::string::npos) << name;
        EXPECT_EQ(text.find("turn0search"), std::string::npos) << name;
    }
    // The whole log is compared, so the lost citation, the hidden tool messages and the
    // other_shape message must not add a warning of their own.
    EXPECT_EQ(log_lines,
              (std::vector<std::string>{
                  "[WARN] Shapes: 2 messages of an unknown kind (fancy_new_kind) were left out."}));
    // The source is a link in the Markdown, the page and the Word file, its address printed in the PDF.
    EXPECT_NE(files.at("Archive.md").find("[T10 Source](https://example.com/a)"), std::string::npos);
    // The code's output stands beneath the code, under the same heading.
    EXPECT_NE(files.at("Archive.md")
                  .find("```python\nprint('T02')\n```\n\n```\nT03 output\n```\n\n## 3. Assistant"),
              std::string::npos)
        << files.at("Archive.md");
    EXPECT_NE(files.at("Archive.html").find("<a href='https://example.com/a'>T10 Source</a>"),
              std::string::npos);
    // A Word file keeps a link's address in the relationships part, and the document refers to it
    // by id. Both halves are checked, since one without the other is no working link.
    const std::string rels = testing::zip_member(out_ / "Archive.docx", "word/_rels/document.xml.rels");
    EXPECT_NE(rels.find(R"(Target="https://example.com/a" TargetMode="External")"), std::string::npos)
        << rels;
    EXPECT_NE(testing::zip_member(out_ / "Archive.docx", "word/document.xml").find("<w:hyperlink r:id="),
              std::string::npos);
    EXPECT_NE(files.at("Archive.pdf").find("T10 Source (https://example.com/a)"), std::string::npos);
}

// Covers a mark that names two sources, one that carries its own text, one without a source, and
// the older bracketed form, all in a single string so that each replacement shifts the places of
// those after it.
TEST(Citations, EachMarkBecomesTheSourcesItNames) {
    const std::string grouped =
        "\xee\x88\x80"
        "cite\xee\x88\x82"
        "turn0search1\xee\x88\x82"
        "turn0news2\xee\x88\x81";
    // This mark has no reference in the metadata. The shown word, Praha, is the second entry of
    // the list inside the mark itself, and it gets no link.
    const std::string entity =
        "\xee\x88\x80"
        "entity\xee\x88\x82[\"city\",\"Praha\"]\xee\x88\x81";
    // An empty title falls back to the attribution, and the item with a script address is dropped
    // with its title. The reference that matches a single blank has no items, and the blanks of
    // the text must survive it. The old citation counts characters of the raw text, not bytes: 8
    // for "Grouped ", 30 for the grouped mark, 2, 25 for the entity, 2, 19 for the lost mark and 4
    // for "old " make 90, and the bracketed mark is 10 long.
    const Json metadata = {
        {"content_references",
         {{{"matched_text", grouped},
           {"items",
            {{{"title", "One"}, {"url", "https://a.example/1"}},
             {{"title", ""}, {"attribution", "b.example"}, {"url", "http://b.example/2"}},
             {{"title", "Hostile"}, {"url", "javascript:alert(1)"}}}}},
          {"matched_text", " "}}},
        {"citations", Json::array({{{"start_ix", 90},
                                    {"end_ix", 100},
                                    {"metadata", {{"title", "Old"}, {"url", "https://o.example"}}}}})}};
    const MessageText out = resolve_citations(
        "Grouped " + grouped + ", " + entity + ", " + kLostCite + "old 【1†source】 end", &metadata);
    EXPECT_EQ(out.text, "Grouped One, b.example, Praha, old Old end");
    // The ranges are places in the finished text with the end left out: "One" is 8 to 11, and the
    // two characters of ", " put "b.example" at 13 to 22. "Old" starts at 35, far from its
    // start_ix of 90, because the marks before it have shrunk or gone.
    EXPECT_EQ(out.links, (std::vector<TextLink>{{8, 11, "https://a.example/1"},
                                                {13, 22, "http://b.example/2"},
                                                {35, 38, "https://o.example"}}));
    EXPECT_EQ(resolve_citations("plain text", nullptr), MessageText("plain text"));
}

// A picture size far outside what any picture has is no size, never a conversion.
TEST_F(ContentShapes, OutOfRangePictureSizesAreAbsent) {
    Json parts = Json::array();
    // Json::parse keeps each value's own JSON type: a number too large for long long, a negative,
    // a fraction, a string, and one usable width. The quoted 100 shows that a string is not read
    // as a number.
    for (const char* width : {"1e54", "-5", "1.5", "\"100\"", "640"})
        parts.push_back({{"content_type", "image_asset_pointer"},
                         {"asset_pointer", "file-service://file-P"},
                         {"width", Json::parse(width)},
                         {"height", 480}});
    const Json conversation = {{"mapping", {{"q", testing::node("", "user", parts)}}}};
    testing::write_export(zip_, Json::array({conversation}), {{"file-P.png", testing::png_bytes(4, 3)}});
    const ExportZip zip(zip_);
    const ChatGPTConversation conv = parse_conversation(zip, zip.names(), out_, conversation, 0);
    // A bad width costs only the width, not the picture. All five parts point to the same file and
    // still give five images, so repeated parts within a message are not merged.
    ASSERT_EQ(conv.messages.at(0).images.size(), 5U);
    std::vector<std::optional<long long>> widths;
    for (const ChatGPTAsset& image : conv.messages[0].images) widths.push_back(image.width);
    EXPECT_EQ(widths, (std::vector<std::optional<long long>>{std::nullopt, std::nullopt, std::nullopt,
                                                             std::nullopt, 640}));
}

// A snapshot of every file under a folder: its path and its bytes.
std::map<std::string, std::string> snapshot(const std::filesystem::path& folder) {
    // Paths are relative and the map sorts them, so the order in which the file system lists
    // entries does not matter. Folders get an entry as well, so a new empty folder changes the
    // snapshot. File times are not part of it.
    std::map<std::string, std::string> out;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        out[std::filesystem::relative(entry.path(), folder).string()] =
            entry.is_regular_file() ? slurp(entry.path()) : "<folder>";
    return out;
}

TEST_F(ContentShapes, AFailedExportBeforeWritingLeavesTheEarlierFolderByteForByte) {
    testing::write_export(zip_, Json::array({shapes_conversation()}));
    export_conversation(zip_, out_);
    const auto before = snapshot(out_);
    // Makes sure the baseline is a finished export; two empty snapshots would be equal and prove
    // nothing.
    ASSERT_TRUE(before.contains("manifest.json"));
    const auto not_zip = tmp_.path() / "not.zip";
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the export opens it.
    std::ofstream(not_zip) << "plain text, not a ZIP";
    std::string truncated = slurp(zip_);
    // A ZIP keeps its directory at the end, so the first half begins like a real archive but has
    // lost the list of its members.
    truncated.resize(truncated.size() / 2);
    const auto cut = tmp_.path() / "cut.zip";
    std::ofstream(cut, std::ios::binary) << truncated;
    const auto no_file = tmp_.path() / "none.zip";
    testing::write_zip(no_file, {{"other.json", "[]"}});
    const auto bad_json = tmp_.path() / "bad.zip";
    testing::write_zip(bad_json, {{"conversations.json", "[{\"title\": "}});
    const auto out_of_range = tmp_.path() / "range.zip";
    testing::write_export(out_of_range, Json::array({shapes_conversation()}));
    // The folder is compared after every input, so the message names the one that changed it.
    // range.zip is left out because it is a good export and would succeed without an index.
    for (const auto& input : {not_zip, cut, no_file, bad_json}) {
        EXPECT_ANY_THROW(export_conversation(input, out_)) << input;
        EXPECT_EQ(snapshot(out_), before) << input;
    }
    ExportOptions seventh;
    // The ZIP holds one conversation, so only index 0 exists. This failure comes from the choice,
    // not from reading the file, hence the check for UserError.
    seventh.conversation_index = 7;
    EXPECT_THROW(export_conversation(out_of_range, out_, seventh), UserError);
    EXPECT_EQ(snapshot(out_), before);
}

// A picture cut off after its header is named as not inserted in Word as in the PDF,
// and an upload missing from the ZIP is named once, by its own name.
TEST_F(ContentShapes, ADamagedPictureAndAMissingUploadAreEachNamedOnce) {
    const std::string png = testing::png_bytes(300, 200);
    const Json parts = {
        "Look",
        {{"content_type", "image_asset_pointer"}, {"asset_pointer", "file-service://file-Cut"}},
        {{"content_type", "image_asset_pointer"}, {"asset_pointer", "file-service://file-Gone"}}};
    // The id equals the end of the second picture's asset_pointer, which links the missing picture
    // to the name photo.jpg. Without such an entry the placeholder could not show the name of the
    // upload.
    const Json attachments = {{"attachments", {{{"id", "file-Gone"}, {"name", "photo.jpg"}}}}};
    const Json conversation = {
        {"title", "Pictures"},
        {"mapping", {{"q", testing::node("", "user", parts, {{"metadata", attachments}})}}}};
    testing::write_export(zip_, Json::array({conversation}),
                          {{"file-Cut.png", png.substr(0, png.size() / 2)}});
    export_conversation(zip_, out_);
    const std::string docx = testing::docx_text(out_ / "Archive.docx");
    EXPECT_NE(docx.find("[Image could not be inserted: file-Cut.png]"), std::string::npos) << docx;
    EXPECT_NE(testing::pdf_text(out_ / "Archive.pdf").find("Image could not be inserted: file-Cut.png"),
              std::string::npos);
    const std::string md = slurp(out_ / "Archive.md");
    EXPECT_NE(md.find("[Image not included in export: photo.jpg]"), std::string::npos) << md;
    // The same upload is listed both as a picture part and as an attachment. It is reported as a
    // picture, so the attachment notice must not repeat it.
    EXPECT_EQ(md.find("Attachment not included"), std::string::npos) << md;
    EXPECT_EQ(md.find("file-Gone"), std::string::npos) << md;
}

// Raw HTML, script addresses and forged headings, each numbered H01..H12.
Json hostile_conversation() {
    // The forged heading has the form of the export's own message headings, while "1.
    // Installation" names no role and is an ordinary heading that must stay. The entity in H03
    // spells a letter of the scheme, so a plain search for the word would miss it. The last fence
    // is left open on purpose: unless it is closed, it swallows the heading and text of the next
    // message, H12.
    const std::string text =
        "H01 <script>alert(1)</script> and <img src=x onerror=alert(2)> then <svg onload=alert(3)>\n\n"
        "[H02 click](javascript:alert(4)) [H03 also](  JaVa&#83;cript:alert(5)) ![H04](data:text/html,x)\n\n"
        "## 3. User \xe2\x80\x94 2024-01-01 00:00:00\n\n"
        "H05 **bold** and `<b>code span</b>` stay\n\n"
        "```html {onclick=alert(6)}\n<div>H06 code block</div>\n```\n"
        "H07 text right after\n"
        "[H08 span]{onmouseover=alert(7)} and `x`{=html}\n\n"
        "[H09 ref]\n\n[H09 ref]: vbscript:msgbox(8)\n\n"
        "<!-- H10 comment --> <iframe src=javascript:alert(9)></iframe>\n\n"
        "## 1. Installation\n\n"
        "```\n<script>H11 unclosed fence</script>";
    Json mapping = {
        {"q", testing::node("", "user", {text})},
        {"a", testing::node("q", "assistant", {"H12 <a href=\"javascript:alert(10)\">x</a>"})},
    };
    return {
        {"title", "<script>alert('title')</script> Hostile"}, {"mapping", mapping}, {"current_node", "a"}};
}

std::string run_reader(const std::vector<std::string>& argv) {
    platform::ProcessOptions options;
    options.timeout = std::chrono::milliseconds(60000);
    const platform::ProcessResult result = platform::run_process(argv, options);
    // ASSERT macros need a function that returns void, so a failed reader is recorded here and its
    // output is still returned to the caller.
    EXPECT_EQ(result.exit_code, 0) << result.err;
    return result.out;
}

TEST_F(ContentShapes, NoMarkdownReaderFindsAnythingLiveInTheMarkdownFile) {
    testing::write_export(zip_, Json::array({hostile_conversation()}));
    ExportOptions options;
    options.create_docx = options.create_pdf = false;
    export_conversation(zip_, out_, options);
    const std::string md = (out_ / "Archive.md").string();
    // The readers differ in what they bring to life. With --unsafe, cmark passes raw HTML through
    // instead of dropping it, and Pandoc's own Markdown also understands attributes in braces such
    // as {=html}. Without highlighting, code comes out as plain escaped text that the searches
    // below can find in one piece.
    for (const auto& argv : std::vector<std::vector<std::string>>{
             {"cmark", "--unsafe", md},
             {"pandoc", "--no-highlight", "-f", "markdown", "-t", "html", md},
             {"pandoc", "--no-highlight", "-f", "commonmark", "-t", "html", md},
             {"pandoc", "--no-highlight", "-f", "gfm", "-t", "html", md}}) {
        const std::string html = run_reader(argv);
        static const Regex live(
            R"(<(script|img|svg|iframe)\b|<!--|<[a-z][^>]*\son[a-z]+\s*=|<[a-z][^>]*\b(href|src)\s*=\s*["']?\s*(javascript|vbscript|data):)",
            true);
        EXPECT_FALSE(live.search(html)) << argv[0] << " " << argv[3] << ":\n" << html;
        // The title, the two messages and the answer's own "1. Installation", nothing forged.
        static const Regex heading("<h[12][\\s>]");
        // The pattern accepts a blank or > after the digit, so it counts headings with an id
        // attribute as well as bare ones.
        EXPECT_EQ(heading.find_all(html).size(), 4U) << argv[0] << ":\n" << html;
        EXPECT_NE(html.find("<strong>bold</strong>"), std::string::npos) << argv[0];
        EXPECT_NE(html.find("&lt;b&gt;code span&lt;/b&gt;"), std::string::npos) << argv[0] << html;
        EXPECT_NE(html.find("&lt;div&gt;H06 code block&lt;/div&gt;"), std::string::npos) << argv[0] << html;
        // Making text harmless must not delete it, so every number has to survive. H06 is missing
        // from the list because the check for its code block already covers it.
        for (const char* number :
             {"H01", "H02", "H03", "H04", "H05", "H07", "H08", "H09", "H10", "H11", "H12"})
            EXPECT_NE(html.find(number), std::string::npos) << argv[0] << " lost " << number << "\n" << html;
    }
}

TEST(InertMarkdown, KeepsCodeExactlyAndEscapesOnlyForgedHeadings) {
    struct Case {
        std::string in, out;
    };
    // A fence next to text gains blank lines, a shorter fence inside a longer one does not close
    // it, and an open fence is closed with its own characters while its {=html} is dropped. A
    // heading is escaped only with one or two hashes and a whole role or "generated image" after
    // the number, so "Assistants" and "###" pass. An escaped backtick opens no code span, so the <
    // after it is escaped.
    const Case cases[] = {
        {"```py\n<b>x</b>\n```", "```py\n<b>x</b>\n```"},
        {"a `<b>` b", "a `<b>` b"},
        {"a\n```\nx\n```\nb", "a\n\n```\nx\n```\n\nb"},
        {"````\n```\n````", "````\n```\n````"},
        {"~~~ {=html}\n<x>", "~~~\n<x>\n~~~"},
        {"## 2. Assistant", "\\## 2. Assistant"},
        {"# 10. generated image \xe2\x80\x94 x", "\\# 10. generated image \xe2\x80\x94 x"},
        {"## 2. Assistants", "## 2. Assistants"},
        {"### 2. User", "### 2. User"},
        {"\\`<b>\\`", "\\`&lt;b>\\`"},
    };
    for (const Case& c : cases) EXPECT_EQ(inert_markdown(c.in), c.out) << c.in;
    // For names and titles nothing may act as Markdown, so brackets, dollar and ampersand are
    // escaped too, and the line break becomes a blank to keep the text on one line.
    EXPECT_EQ(markdown_plain("<a> [b]\n$1 & file-1.png"), "\\<a\\> \\[b\\] \\$1 \\& file-1.png");
}

}  // namespace
}  // namespace tkv::chatgpt
