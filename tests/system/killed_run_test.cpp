// The program killed in the middle of a capture: nothing it started may stay
// behind, and a resume of the folder must give what an unbroken run gives. The
// longer version, with kills of the bridge and of Chromium at random moments and
// a full disk, is scripts/faults.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "capture/row_colours.hpp"
#include "support/base/files.hpp"
#include "support/base/json.hpp"
#include "support/fixtures/layout_pages.hpp"
#include "support/fixtures/loopback_server.hpp"
#include "support/fixtures/temp_folder.hpp"
#include "support/platform/process.hpp"

extern char** environ;

namespace tkv::testing {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kPassages = 120;  // 37 px each: about five screens

// Numbered passages whose left bar is coloured by number (row_colours.hpp).
std::string passages_page() {
    std::string html =
        "<!doctype html><html><head><meta charset=\"utf-8\"><title>Numbered passages</title><style>"
        "body{margin:0;font-family:sans-serif}p{margin:0;height:37px;line-height:37px;"
        "padding-left:12px;border-left:32px solid}</style></head><body><main>";
    for (int i = 1; i <= kPassages; ++i)
        html += "<p style=\"border-left-color:" + row_colour(i) + "\">Passage " + std::to_string(i) +
                " holds the words of passage number " + std::to_string(i) + ".</p>\n";
    return html + "</main></body></html>";
}

// Processes whose environment carries `marker`: the program's bridge and browser
// inherit it from the program.
std::vector<int> marked_processes(const std::string& marker) {
    std::vector<int> pids;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "environ", std::ios::binary);
        std::string variable;
        while (std::getline(in, variable, '\0'))
            if (variable == marker) {
                pids.push_back(std::stoi(name));
                break;
            }
    }
    return pids;
}

bool marked_processes_end_within(const std::string& marker, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!marked_processes(marker).empty()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

// Starts the driver on `request` with `marker` in its environment; output to `log`.
pid_t start_driver(const fs::path& request, const fs::path& log, const std::string& marker) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<std::string> env_text{marker};
    for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
    std::vector<char*> env;
    for (auto& v : env_text) env.push_back(v.data());
    env.push_back(nullptr);
    std::string program = TKV_BENCH_PROGRAM, command = "capture", request_text = request.string();
    char* argv[] = {program.data(), command.data(), request_text.data(), nullptr};
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, env.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// The screenshots the progress record of the one archive under `root` lists.
long long screens_recorded(const fs::path& root) {
    std::error_code ec;
    for (const auto& session : fs::directory_iterator(root, ec))
        for (const auto& file : fs::directory_iterator(session.path() / "_technical", ec)) {
            const std::string name = file.path().filename().string();
            if (name.size() < 22 || name.compare(name.size() - 22, 22, "_capture_progress.json") != 0)
                continue;
            try {
                return json_int(read_json_file(file.path()), "visual_page_count");
            } catch (const std::exception&) {
            }
        }
    return 0;
}

std::vector<int> passage_numbers(const std::string& text) {
    std::vector<int> numbers;
    for (std::size_t at = text.find("Passage "); at != std::string::npos;
         at = text.find("Passage ", at + 1)) {
        const std::size_t end = text.find(" holds", at);
        if (end == std::string::npos) break;
        numbers.push_back(std::stoi(text.substr(at + 8, end - at - 8)));
    }
    return numbers;
}

Json request_for(const std::string& url, const fs::path& work) {
    return Json{{"url", url},
                {"output_root", (work / "out").string()},
                {"profile_dir", (work / "profile").string()},
                {"output_mode", "advanced"},
                {"output_options",
                 {{"pdf", true}, {"docx", false}, {"html", false}, {"markdown", true}, {"ocr", false}}}};
}

// Starts a run of `url` in `work`, kills it once `screens` screens are recorded,
// checks that nothing it started stays behind, resumes the folder to its end and
// returns the archive folder.
fs::path kill_and_resume(const std::string& url, const fs::path& work, long long screens) {
    const std::string marker = "TKV_KILLED_RUN_TEST=" + work.string();
    write_file_atomic(work / "run.json", dump_json(request_for(url, work)));
    const pid_t run = start_driver(work / "run.json", work / "run.log", marker);
    EXPECT_GT(run, 0);
    if (run <= 0) return {};
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (screens_recorded(work / "out") < screens && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    EXPECT_GE(screens_recorded(work / "out"), screens) << read_file(work / "run.log");
    ::kill(run, SIGKILL);
    int status = 0;
    ::waitpid(run, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the run ended before the kill";
    EXPECT_TRUE(marked_processes_end_within(marker, 10s)) << "the bridge or Chromium outlived the program";

    const fs::path session = fs::directory_iterator(work / "out")->path();
    Json resume = request_for("", work);
    resume["resume_session_dir"] = session.string();
    write_file_atomic(work / "resume.json", dump_json(resume));
    platform::ProcessOptions options;
    options.timeout = 120s;
    options.extra_env = {{marker.substr(0, marker.find('=')), marker.substr(marker.find('=') + 1)}};
    const auto resumed =
        platform::run_process({TKV_BENCH_PROGRAM, "capture", (work / "resume.json").string()}, options);
    EXPECT_EQ(resumed.exit_code, 0) << resumed.err;
    EXPECT_TRUE(marked_processes_end_within(marker, 10s));
    return session;
}

TEST(KilledRun, LeavesNoProcessAndResumesToEveryRowAndPassage) {
    LoopbackServer server;
    server.page("/", passages_page());
    const TempFolder work("tkv-killed");
    const fs::path session = kill_and_resume(server.url("/"), work.path(), 2);
    ASSERT_FALSE(session.empty());
    std::vector<fs::path> shots;
    for (const auto& entry : fs::directory_iterator(session / "visual_pages")) shots.push_back(entry.path());
    EXPECT_EQ(missing_rows(rows_in_screenshots(shots), kPassages), std::vector<int>{});
    EXPECT_EQ(passage_numbers(read_file(session / "Archive.md")), one_to(kPassages));  // once each, in order
}

// 120 turns without ids in which every user turn says "Continue.", in rows of
// 99 px, so that the 1000 px screen steps by ten turns with its edges in padding.
TEST(KilledRun, AChatOfRepeatedShortTurnsResumesToEveryTurnOnceInOrder) {
    constexpr int kTurns = 120;
    LoopbackServer server;
    server.page("/", repeated_turns_page(kTurns, 99));
    const TempFolder work("tkv-killed-chat");
    const fs::path session = kill_and_resume(server.url("/"), work.path(), 5);
    ASSERT_FALSE(session.empty());
    std::vector<std::string> expected;
    for (int turn = 1; turn <= kTurns; ++turn) expected.push_back(repeated_turn_text(turn));
    std::vector<std::string> turns;
    const std::string md = read_file(session / "Archive.md");
    for (std::size_t at = 0; at < md.size();) {
        const auto user = md.find("Continue.", at);
        const auto answer = md.find("Answer ", at);
        if (user == std::string::npos && answer == std::string::npos) break;
        if (user < answer) {
            turns.emplace_back("Continue.");
            at = user + 1;
        } else {
            const auto end = md.find(" goes on.", answer);
            if (end == std::string::npos) break;
            turns.push_back(md.substr(answer, end + 9 - answer));
            at = answer + 1;
        }
    }
    EXPECT_EQ(turns, expected);
}

}  // namespace
}  // namespace tkv::testing
