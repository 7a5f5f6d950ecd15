// The progress record written in the background: a reader finds only whole
// versions that were given, the newest once flushed, and a write that failed is
// not passed over in silence.
#include "capture/record_writer.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/fixtures/temp_folder.hpp"

namespace tkv::testing {
namespace {
namespace fs = std::filesystem;

std::string version(int n) {
    // Long enough that a torn write would show as a text that was never given.
    return "{\"version\": " + std::to_string(n) + ", \"pad\": \"" + std::string(20000, 'x') + "\"}";
}

TEST(RecordWriter, ReadersSeeOnlyWholeVersionsAndTheNewestOnceFlushed) {
    const TempFolder tmp;
    const fs::path path = tmp.path() / "record.json";
    std::set<std::string> given;
    {
        capture::RecordWriter writer(path);
        for (int n = 1; n <= 200; ++n) {
            given.insert(version(n));
            writer.write(version(n));
            if (fs::exists(path)) {
                EXPECT_TRUE(given.count(read_file(path))) << "after version " << n;
            }
        }
        writer.flush();
        EXPECT_EQ(read_file(path), version(200));
        // What is still waiting when the writer goes is written, not dropped.
        writer.write(version(201));
    }
    EXPECT_EQ(read_file(path), version(201));
    for (const auto& entry : fs::directory_iterator(tmp.path()))
        EXPECT_EQ(entry.path().filename(), "record.json") << "a temporary file was left";
}

TEST(RecordWriter, AFailedWriteIsThrownAtTheNextCallAndTheWriterGoesOn) {
    const TempFolder tmp;
    const fs::path folder = tmp.path() / "technical";
    const fs::path path = folder / "record.json";
    capture::RecordWriter writer(path);
    writer.write(version(1));
    writer.flush();
    // The folder turns into a file: the next version cannot be written.
    fs::remove_all(folder);
    write_file_atomic(folder, "not a folder");
    writer.write(version(2));
    EXPECT_THROW(writer.flush(), FileError);
    EXPECT_NO_THROW(writer.flush());  // told once
    fs::remove(folder);
    writer.write(version(3));
    writer.flush();
    EXPECT_EQ(read_file(path), version(3));
}

// The end of a run writes the whole record itself: a version lost before is no reason to stop it.
TEST(RecordWriter, SettlingForgetsAFailureThatTheCallerWritesOver) {
    const TempFolder tmp;
    const fs::path path = tmp.path() / "record.json";
    capture::RecordWriter writer(path);
    fs::create_directories(path / "in the way");
    writer.write(version(1));
    EXPECT_NO_THROW(writer.settle());
    EXPECT_NO_THROW(writer.flush());
    fs::remove_all(path);
    writer.write(version(2));
    writer.flush();
    EXPECT_EQ(read_file(path), version(2));
}

}  // namespace
}  // namespace tkv::testing
