#pragma once
// Child processes: an argument vector and a time limit, never a shell; and whether
// another process runs.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tkv::platform {

struct ProcessOptions {
    std::chrono::milliseconds timeout{60000};      // killed (whole group) when exceeded
    std::map<std::string, std::string> extra_env;  // added to (or replacing in) the inherited environment
    std::optional<std::filesystem::path> working_dir;
    std::string stdin_data;  // written to the child's standard input, then closed
};

struct ProcessResult {
    int exit_code = -1;  // -1 when killed by a signal or not started
    bool timed_out = false;
    bool cancelled = false;  // killed because the thread's ChildCancelScope event was set
    std::string out, err;
};

/// Runs argv[0] (looked up on PATH when it has no slash) with the arguments as
/// given: a path that begins with "-" is still an argument. Throws EngineError
/// when the program cannot be started.
ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options = {});

/// How a program started by start_detached ended.
struct ProgramEnd {
    int exit_code = -1;  // -1 when a signal ended it
    int signal = 0;      // the signal, when one ended it
};
/// Told how a detached program ended, on a thread of its own (not the caller's).
using ProgramEnded = std::function<void(const ProgramEnd& end)>;

/// Starts a program that lives on without us, as a desktop application must: in a
/// session of its own (outside our process group, so nothing we kill reaches it),
/// without a parent-death signal, its standard streams on the null device. It is
/// started through a short-lived middle process, so it is never our child and
/// never left a zombie, and the call does not wait for it. Throws EngineError when
/// the program is not found or cannot be executed. When `on_end` is given, a
/// watcher in the program's session (not our child either, and holding nothing of
/// ours) waits for the program and hands its end back; `on_end` then runs on a
/// thread of its own, once, if the watcher could report at all.
void start_detached(const std::vector<std::string>& argv, ProgramEnded on_end = {});

/// The full path of a program on PATH, or nullopt. A name with a slash is that
/// path, when it is an executable file.
std::optional<std::filesystem::path> find_program(const std::string& name);

/// True while a process numbered `pid` runs on this machine, whoever owns it.
bool process_exists(long long pid);
/// The program that the process numbered `pid` runs; empty when the system does not
/// say (another user's process, or one that has ended).
std::filesystem::path process_program(long long pid);

/// A long-lived child with pipes to its standard input and output. Its standard
/// error goes to ours. The child gets SIGKILL when this object is destroyed or
/// when our process dies, so it never outlives the program.
class ChildProcess {
  public:
    ChildProcess(const std::vector<std::string>& argv,
                 const std::map<std::string, std::string>& extra_env = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    /// Writes all bytes to the child's input; false when the pipe is closed.
    bool write(const std::string& data);
    /// Reads one line (without "\n") within `timeout`; nullopt on end of output.
    /// Throws EngineError on time-out.
    std::optional<std::string> read_line(std::chrono::milliseconds timeout);
    /// Closes the input pipe (a well-behaved child then exits).
    void close_input();
    /// True while the child has not exited.
    bool running();
    /// Kills the child's process group and reaps it.
    void kill();
    int pid() const { return pid_; }

  private:
    int pid_ = -1;
    int in_fd_ = -1;
    int out_fd_ = -1;
    std::string buffer_;
    bool eof_ = false;
};

}  // namespace tkv::platform
