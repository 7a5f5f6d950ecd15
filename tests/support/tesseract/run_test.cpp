/*
 * Exercises running Tesseract as a child program and turning its output into text, language lists
 * and word tables. Failures and stream handling are driven by small shell scripts written to a
 * temporary folder and passed as the command, which gives the tests control over bytes, exit codes
 * and delays. InstalledTesseract and the rendered-image test call the real program instead, so
 * they need it installed with its "eng" and "ces" data.
 */
#include "support/tesseract/run.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "support/base/text.hpp"
#include "support/fixtures/temp_folder.hpp"
#include "support/image/decode.hpp"
#include "support/image/magick.hpp"
#include "support/tesseract/word_table.hpp"

namespace tkv::tesseract {
namespace {

using tkv::testing::TempFolder;

// A stand-in program for the runner's own behaviour (streams, exit codes, time).
std::string script(const TempFolder& folder, const std::string& name, const std::string& body) {
    const auto path = folder.path() / name;
    // The stream is a temporary, so the file is written and closed when this statement ends. A
    // script still open for writing could not be executed.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    ::chmod(path.c_str(), 0755);
    return path.string();
}

// Only TesseractError is caught, so another exception type escapes and fails the test. A call that
// returns normally yields a marker that matches none of the expected messages.
std::string message_of(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const TesseractError& error) {
        return error.what();
    }
    return "(no TesseractError)";
}

TEST(RunTesseract, ReportsEachWayARunFails) {
    const TempFolder folder("tkv-tesseract-test");
    RunOptions options;
    options.command = (folder.path() / "absent").string();
    EXPECT_EQ(message_of([&] { run_tesseract({"--version"}, options); }),
              "Tesseract OCR was not found. Install Tesseract or set TESSERACT_CMD to its executable; the "
              "bundled TKV engine is also supported.");
    // A bare name has to be searched for, unlike the full path above, yet the advice must still
    // mention TESSERACT_CMD.
    options.command = "no-such-tesseract-program";
    EXPECT_NE(message_of([&] { run_tesseract({}, options); }).find("TESSERACT_CMD"), std::string::npos);

    // 5000 characters of error text: the message carries exactly the last 1800 of it once
    // trimmed, even where that cut begins with a blank.
    options.command =
        script(folder, "fails",
               "i=0; while [ $i -lt 500 ]; do printf ' abcdefgh%d' $((i % 10)) >&2; i=$((i+1)); done;"
               " echo '  ' >&2; exit 1");
    const std::string failed = message_of([&] { run_tesseract({}, options); });
    // rfind with position 0 can only match at the start, so this is a prefix check.
    ASSERT_EQ(failed.rfind("Tesseract could not process the image:\n", 0), 0u) << failed;
    const std::string tail = failed.substr(failed.find('\n') + 1);
    // Each printf writes 10 characters, so 1800 is exactly 180 pieces: the tail runs from piece
    // 320, which ends in 0, to piece 499, which ends in 9. The blanks and newline echoed last must
    // be trimmed before the cut, or they would take up part of the 1800.
    EXPECT_EQ(tail.size(), 1800u);
    EXPECT_EQ(tail.substr(0, 10), " abcdefgh0");
    EXPECT_EQ(tail.substr(tail.size() - 10), " abcdefgh9");
    // With no error text the heading and its newline remain, and exit code 3 fails just as 1 does.
    options.command = script(folder, "quiet", "exit 3");
    EXPECT_EQ(message_of([&] { run_tesseract({}, options); }), "Tesseract could not process the image:\n");

    options.command = script(folder, "slow", "sleep 30");
    options.timeout = std::chrono::milliseconds(400);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(message_of([&] { run_tesseract({}, options); }),
              "OCR timed out. Try a smaller image or region.");
    // The script sleeps for 30 seconds, so returning within 5 shows that the 400 ms limit ended
    // the wait, with slack for a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(RunTesseract, AProgramThatLeavesItsInputUnreadFailsOnlyItsRun) {
    // Tesseract stops before reading the image when it cannot load a language;
    // the closed pipe must not take our process down.
    const TempFolder folder("tkv-tesseract-test");
    RunOptions options;
    options.command = script(folder, "early", "echo 'Failed loading language' >&2; exit 1");
    // 8 MiB is far more than a pipe normally holds, so input is still waiting to be written when
    // the script exits.
    options.stdin_data.assign(8 << 20, 'x');
    EXPECT_EQ(message_of([&] {
                  run_tesseract({"stdin", "stdout"}, options);
              }),
              "Tesseract could not process the image:\nFailed loading language");
}

TEST(RunTesseract, PassesArgumentsAsTheyAreWithOneOcrThread) {
    const TempFolder folder("tkv-tesseract-test");
    RunOptions options;
    options.command =
        script(folder, "echoer",
               R"(printf '%s|' "$@"; printf 'threads=%s\r\n' "$OMP_THREAD_LIMIT"; printf 'bad\377\r')");
    const std::string out = run_tesseract({"-dash first", "two words", "$HOME"}, options);
    // The arguments arrive unsplit and unexpanded. Both "\r\n" and a lone "\r" become "\n", and
    // the byte 0377, which is not valid UTF-8, becomes the three bytes of U+FFFD.
    EXPECT_EQ(out, "-dash first|two words|$HOME|threads=1\nbad\xEF\xBF\xBD\n");
}

TEST(InstalledLanguages, KeepsLanguageNamesAndDropsTheHeaderAndOsd) {
    const TempFolder folder("tkv-tesseract-test");
    const std::string listing =
        script(folder, "lister",
               R"(printf 'List of available languages in "/x/" (3):\r\neng\r\nosd\r\nscript/Latin\r\n')");
    // The header line and "osd", which serves orientation and script detection and not reading
    // text, are dropped. The "\r" endings must go too, or the names would not compare equal.
    EXPECT_EQ(installed_languages(listing), (std::vector<std::string>{"eng", "script/Latin"}));
    const std::string only_osd = script(folder, "osd", "printf 'List of available languages (1):\\nosd\\n'");
    // Once "osd" is dropped nothing is left, which is an error and not an empty list.
    EXPECT_EQ(message_of([&] { installed_languages(only_osd); }),
              "No OCR text languages were found. Install at least the English language data for Tesseract.");
}

TEST(InstalledTesseract, ReportsItsVersionAndTheLanguagesWeShipWith) {
    const std::string version = tesseract_version("tesseract");
    EXPECT_FALSE(version.empty());
    // The program prints its own name before the number, so a leading digit shows that the name
    // was cut off. The cast is needed because isdigit is undefined for negative char values.
    EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(version.front()))) << version;
    const auto languages = installed_languages("tesseract");
    EXPECT_NE(std::find(languages.begin(), languages.end(), "eng"), languages.end());
    EXPECT_NE(std::find(languages.begin(), languages.end(), "ces"), languages.end());
}

TEST(WordTable, ParsesTsvColumnsAndPadsShortRows) {
    // The second row has two of three cells and gets an empty "text"; the blank line after it
    // makes no row.
    const WordTable table = parse_word_table("level\tconf\ttext\r\n5\t96.5\tHello\n5\t-1\n\n");
    ASSERT_EQ(table.rows(), 2u);
    EXPECT_EQ(table.names, (std::vector<std::string>{"level", "conf", "text"}));
    EXPECT_EQ(*table.column("text"), (std::vector<std::string>{"Hello", ""}));
    // An unknown column gives a null pointer, so test the result before dereferencing it when the
    // header is not known.
    EXPECT_EQ(table.column("left"), nullptr);
    EXPECT_EQ(parse_word_table("").rows(), 0u);
}

TEST(WordTable, ReadsTheWordsOfARenderedImageThroughTesseract) {
    const TempFolder folder("tkv-tesseract-test");
    tkv::testing::render_text(folder.path() / "hello.png", "Hello brave world", 32);
    const image::Image image = image::open_image(folder.path() / "hello.png");
    const WordTable table = read_word_table(image, "eng", "--oem 3 --psm 6 -c preserve_interword_spaces=1");
    const auto* words = table.column("text");
    ASSERT_NE(words, nullptr);
    std::string joined;
    // Tesseract's table also has rows for the page, block, paragraph and line, which carry no
    // word. Skipping empty text leaves the three words, each followed by a blank.
    for (const auto& w : *words)
        if (!w.empty()) joined += w + " ";
    EXPECT_EQ(joined, "Hello brave world ");
    ASSERT_NE(table.column("left"), nullptr);
    ASSERT_NE(table.column("conf"), nullptr);
    EXPECT_THROW(read_word_table(image, "xyz", "--psm 6"), TesseractError);  // no such language data
}

}  // namespace
}  // namespace tkv::tesseract
