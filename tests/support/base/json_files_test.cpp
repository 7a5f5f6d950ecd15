/*
 * Checks the JSON, file and URL helpers by what they return, what they throw and what they leave
 * on disk. The file tests each work in a TempFolder of their own, call a helper and then read back
 * content, names or mode bits, so a failed write is judged by what remains as well as by its
 * error. Some steps change the state of the whole process or a folder (mode bits, umask, a file
 * size limit), and that state is put back before the steps that rely on it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <limits>

#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/json.hpp"
#include "support/base/url.hpp"
#include "support/fixtures/file_size_limit.hpp"
#include "support/fixtures/temp_folder.hpp"

namespace tkv {
namespace {
namespace fs = std::filesystem;

using testing::TempFolder;

TEST(Json, KeepsOrderAndNonAsciiAndRepairsLoneSurrogates) {
    const Json value = parse_json(R"({"z": 1, "a": "\ud83d\ude00 \ud800 x", "č": [true, null, 0.5]})");
    // Members keep their input order; a container sorted by key would put "a" first.
    EXPECT_EQ(value.begin().key(), "z");
    EXPECT_EQ(value["a"], "😀 \uFFFD x");
    EXPECT_EQ(dump_json(value),
              "{\n  \"z\": 1,\n  \"a\": \"😀 \uFFFD x\",\n  \"č\": [\n    true,\n    null,\n    0.5\n  ]\n}");
}

TEST(Json, RefusesMalformedAndTooDeepData) {
    EXPECT_THROW(parse_json("{\"a\": "), std::invalid_argument);
    // The brackets balance, so depth alone is the reason to refuse. The limit must be an ordinary
    // error, since unbounded recursion would exhaust the stack.
    EXPECT_THROW(parse_json(std::string(100000, '[') + std::string(100000, ']')), std::invalid_argument);
    EXPECT_NO_THROW(parse_json(std::string(100, '[') + std::string(100, ']')));
}

TEST(Json, TypedLookupsFallBackOnWrongTypes) {
    const Json value = parse_json(R"({"n": "5", "b": 1, "s": "x", "i": 3})");
    // The string "5" is not converted to a number, so the fallback 9 comes back; likewise 1 does
    // not count as true below.
    EXPECT_EQ(json_int(value, "n", 9), 9);
    EXPECT_EQ(json_bool(value, "b", false), false);
    EXPECT_EQ(json_string(value, "s"), "x");
    EXPECT_EQ(json_int(value, "i"), 3);
}

TEST(Json, WholeNumberLookupsTruncateAndSaturateOutsideTheRange) {
    const Json value = parse_json(
        R"({"f": -2.9, "big": 1e300, "small": -1e300, "u": 18446744073709551615, "edge": 9223372036854775807})");
    // Truncation goes toward zero: -2.9 gives -2, where rounding down would give -3.
    EXPECT_EQ(json_int(value, "f"), -2);
    // Converting a double outside the range of long long is undefined behaviour in C++, so the
    // value has to be clamped before any cast.
    EXPECT_EQ(json_int(value, "big"), std::numeric_limits<long long>::max());
    EXPECT_EQ(json_int(value, "small"), std::numeric_limits<long long>::min());
    // This is 2^64 - 1, which parses as unsigned; a plain cast to long long would turn it into -1.
    EXPECT_EQ(json_int(value, "u"), std::numeric_limits<long long>::max());
    EXPECT_EQ(json_int(value, "edge"), std::numeric_limits<long long>::max());
}

TEST(Files, AtomicWriteReplacesWholeOrLeavesTheOldFile) {
    const TempFolder dir;
    const fs::path file = dir.path() / "sub" / "record.json";
    // The folder "sub" does not exist yet, so the write has to create the parent folder too.
    write_json_file(file, Json{{"v", 1}});
    EXPECT_EQ(read_json_file(file)["v"], 1);
    write_file_atomic(file, "second");
    EXPECT_EQ(read_file(file), "second");
    // A folder that cannot be written keeps the old content and says which file failed.
    if (::geteuid() != 0) {
        ::chmod((dir.path() / "sub").c_str(), 0500);
        // Mode 0500 allows reading and entering the folder but no new entries. A failed EXPECT
        // carries on, so the chmod that restores the write bit still runs.
        EXPECT_THROW(write_file_atomic(file, "third"), FileError);
        ::chmod((dir.path() / "sub").c_str(), 0700);
        EXPECT_EQ(read_file(file), "second");
    }
    // A target that is a folder cannot be replaced; nothing is left behind.
    fs::create_directories(dir.path() / "taken" / "inner");
    EXPECT_THROW(write_file_atomic(dir.path() / "taken", "x"), FileError);
    // The two entries are "sub" and "taken"; a temporary file left beside the target would make
    // three.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
    EXPECT_THROW(read_json_file(dir.path() / "missing.json"), FileError);
}

// A disk that fills part-way through a write: the file is refused whole, the old
// one stays, and no temporary file is left; a smaller write still goes through.
TEST(Files, AtomicWriteOnAFullDiskFailsWholeAndLeavesNoLitter) {
    const TempFolder dir;
    const fs::path file = dir.path() / "Archive.docx";
    write_file_atomic(file, "old");
    const std::string big(200000, 'x');
    const fs::path source = dir.path() / "source.bin";
    const fs::path copy = dir.path() / "copy.png";
    // Written before the limit applies, because the source itself is larger than the 100000 bytes
    // allowed below.
    write_file_atomic(source, big);
    write_file_atomic(copy, "old");
    {
        // The limit lasts for this block only; the 200000-byte copy after it must succeed.
        testing::FileSizeLimit limit;
        limit.apply(100000);
        EXPECT_THROW(write_file_atomic(file, big), WriteError);
        EXPECT_THROW(copy_file_atomic(source, copy), WriteError);
        // The first 60000 bytes fit, the next 60000 would reach 120000 and pass the limit. The
        // writer is then destroyed unfinished, and neither its target nor a temporary file may
        // remain.
        AtomicFileWriter writer(dir.path() / "streamed.pdf");
        writer.write(std::string(60000, 'a'));
        EXPECT_THROW(writer.write(std::string(60000, 'b')), WriteError);
        write_file_atomic(dir.path() / "small.json", "{}");
    }
    EXPECT_EQ(read_file(file), "old");
    EXPECT_EQ(read_file(copy), "old");
    EXPECT_FALSE(fs::exists(dir.path() / "streamed.pdf"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename());
    // Directory iteration has no defined order. It does report dot files, so the exact list also
    // catches hidden temporaries.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Archive.docx", "copy.png", "small.json", "source.bin"}));
    // With room, the copy is whole; a source that is not there is named.
    copy_file_atomic(source, copy);
    EXPECT_EQ(read_file(copy), big);
    EXPECT_THROW(copy_file_atomic(dir.path() / "missing.png", copy), FileError);
    // The missing source must be noticed before the existing target is touched.
    EXPECT_EQ(read_file(copy), big);
}

// Only the temporary names of our own writes go; a resume must not touch anything else.
TEST(Files, StaleTemporaryFilesOfOurNamingAreRemoved) {
    const TempFolder dir;
    struct Case {
        const char* name;
        bool ours;
    };
    // A name counts as ours when it is a dot, a file name, a dot, digits only and ".tmp".
    // ".Archive.docx.12a.tmp" fails on its letter, and ".123.tmp" has no file name before the
    // number.
    const Case cases[] = {
        {".Archive.docx.123456789.tmp", true},
        {".x_capture_progress.json.7.tmp", true},
        {"Archive.docx.123.tmp", false},
        {".Archive.docx.tmp", false},
        {".Archive.docx.12a.tmp", false},
        {".notes.tmp", false},
        {"page_0001.png", false},
        {".123.tmp", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_atomic_temporary_name(c.name), c.ours) << c.name;
        dir.file(c.name, "x");
    }
    // The name fits the pattern, but this is a folder: it must stay and not be counted, so the
    // result is 2 and not 3.
    fs::create_directories(dir.path() / ".folder.1.tmp");
    EXPECT_EQ(remove_stale_temporary_files(dir.path()), 2u);
    for (const Case& c : cases) EXPECT_EQ(fs::exists(dir.path() / c.name), !c.ours) << c.name;
    EXPECT_TRUE(fs::exists(dir.path() / ".folder.1.tmp"));
    EXPECT_EQ(remove_stale_temporary_files(dir.path() / "missing"), 0u);
}

TEST(Files, AnAtomicWriteGivesTheModeOfAnyNewFileOfTheUser) {
    const TempFolder dir;
    // The expected modes are 0644, 0664 and 0600. A temporary file created privately as 0600 would
    // keep that mode through the rename unless the write adjusts it.
    for (const mode_t mask : {mode_t{022}, mode_t{002}, mode_t{077}}) {
        // The umask belongs to the whole process, so it is put back right after the write, before
        // an assertion can leave the test.
        const mode_t before = ::umask(mask);
        const fs::path file = dir.path() / ("mask" + std::to_string(mask) + ".docx");
        write_file_atomic(file, "document");
        ::umask(before);
        struct stat info {};
        ASSERT_EQ(::stat(file.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << mask;
    }
}

TEST(Files, FreshFoldersAreNeverSharedAndTheLastNameIsTheLimit) {
    const TempFolder dir;
    const auto path_of = [&](int n) { return dir.path() / "out" / ("run_" + std::to_string(n)); };
    // Each call returns the number of the folder it created, passing over those that exist; the
    // fourth call finds 1 to 3 taken and must throw, not reuse run_3.
    EXPECT_EQ(create_fresh_folder(dir.path() / "out", path_of, 3), 1);
    EXPECT_EQ(create_fresh_folder(dir.path() / "out", path_of, 3), 2);
    EXPECT_EQ(create_fresh_folder(dir.path() / "out", path_of, 3), 3);
    EXPECT_THROW(create_fresh_folder(dir.path() / "out", path_of, 3), FileError);
    EXPECT_TRUE(fs::is_directory(path_of(3)));
    EXPECT_FALSE(fs::exists(path_of(4)));
}

TEST(Files, ContainmentComparesResolvedComponents) {
    const TempFolder dir;
    fs::create_directories(dir.path() / "archive" / "visual_pages");
    fs::create_directories(dir.path() / "archive2");
    fs::create_symlink(dir.path() / "archive2", dir.path() / "archive" / "escape");
    const fs::path root = dir.path() / "archive";
    // The page file was never created: containment also has to work for a path about to be
    // written.
    EXPECT_TRUE(is_within(root, root / "visual_pages" / "page_0001.png"));
    EXPECT_FALSE(is_within(root, dir.path() / "archive2" / "x"));  // a string prefix, not a child
    EXPECT_FALSE(is_within(root, root / ".." / "archive2"));
    EXPECT_FALSE(is_within(root, root / "escape" / "x"));  // a link that leads out
    EXPECT_TRUE(is_within(root, root / "-dash"));
    // A missing file has size 0 here; it is not an error.
    EXPECT_EQ(file_size_bytes(root / "nothing"), 0u);
}

TEST(Urls, ResolveAndFileUris) {
    // Resolving drops "b.html", then ".." drops "a", which leaves /c/d.png; the host is
    // lower-cased and the query kept.
    EXPECT_EQ(url::resolve("https://Example.com/a/b.html", "../c/d.png?x=1"),
              "https://example.com/c/d.png?x=1");
    EXPECT_EQ(url::resolve("https://example.com/a/", "//cdn.example.org/x.css"),
              "https://cdn.example.org/x.css");
    EXPECT_EQ(url::host_of("HTTP://WWW.Example.COM:8080/path"), "www.example.com");
    EXPECT_EQ(url::scheme_of("JavaScript:alert(1)"), "javascript");
    // A colon after a slash belongs to the path and does not end a scheme.
    EXPECT_EQ(url::scheme_of("relative/path:x"), "");
    EXPECT_EQ(url::file_uri("/tmp/a b/č.html"), "file:///tmp/a%20b/%C4%8D.html");
    EXPECT_EQ(url::file_path("file:///tmp/a%20b/%C4%8D.html"), fs::path("/tmp/a b/č.html"));
    // A file URI that names another host gives no local path.
    EXPECT_FALSE(url::file_path("file://otherhost/etc/passwd"));
    // "%25" decodes to a percent sign, while the malformed "%zz" stays as written.
    EXPECT_EQ(url::percent_decode("100%25 %zz"), "100% %zz");
}

}  // namespace
}  // namespace tkv
