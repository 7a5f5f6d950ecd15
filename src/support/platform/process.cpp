#include "support/platform/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>
#include <thread>

#include "support/base/errors.hpp"
#include "support/platform/child_cancel.hpp"

extern char** environ;

namespace tkv::platform {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::vector<std::string> merged_environment(const std::map<std::string, std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        const std::string entry(*e);
        const auto eq = entry.find('=');
        if (eq != std::string::npos && extra.count(entry.substr(0, eq))) continue;
        env.push_back(entry);
    }
    for (const auto& [k, v] : extra) env.push_back(k + "=" + v);
    return env;
}

std::vector<char*> c_strings(std::vector<std::string>& items) {
    std::vector<char*> out;
    for (auto& s : items) out.push_back(s.data());
    out.push_back(nullptr);
    return out;
}

struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() {
        if (::pipe2(fd, O_CLOEXEC) != 0) throw EngineError("Could not create a pipe for a child process.");
    }
    ~Pipe() {
        for (int f : fd)
            if (f >= 0) ::close(f);
    }
    int take(int i) {
        const int f = fd[i];
        fd[i] = -1;
        return f;
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
};

// `name` itself when it holds a slash, else its place on PATH.
std::string resolved_program(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    auto found = find_program(name);
    if (!found) throw EngineError("The program " + name + " was not found on PATH.");
    return found->string();
}

// Starts the child in its own process group with the three descriptors given.
// The child's parent-death signal is SIGKILL, so it dies with us.
int spawn(const std::vector<std::string>& argv, const std::map<std::string, std::string>& extra_env,
          int in_fd, int out_fd, int err_fd, const std::optional<fs::path>& working_dir) {
    if (argv.empty()) throw EngineError("No program was given to run.");
    const std::string program = resolved_program(argv[0]);
    std::vector<std::string> args = argv;
    std::vector<std::string> env = merged_environment(extra_env);
    auto c_args = c_strings(args);
    auto c_env = c_strings(env);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid < 0) throw EngineError("Could not start " + program + " (" + std::strerror(errno) + ").");
    if (pid == 0) {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(127);
        ::dup2(in_fd, 0);
        ::dup2(out_fd, 1);
        if (err_fd >= 0) ::dup2(err_fd, 2);
        if (working_dir && ::chdir(working_dir->c_str()) != 0) ::_exit(127);
        ::signal(SIGPIPE, SIG_DFL);
        ::execve(program.c_str(), c_args.data(), c_env.data());
        ::_exit(127);
    }
    ::setpgid(pid, pid);
    return pid;
}

// One write(2) to a pipe whose reader may be gone: a child that exits without
// reading must fail this call, not kill the program with SIGPIPE. The signal is
// held back for this thread and a pending one dropped. errno is kept.
ssize_t write_without_sigpipe(int fd, const char* data, std::size_t size) {
    sigset_t block, old;
    sigemptyset(&block);
    sigaddset(&block, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &block, &old);
    const ssize_t w = ::write(fd, data, size);
    const int err = errno;
    if (w < 0 && err == EPIPE) {
        timespec zero{0, 0};
        sigtimedwait(&block, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = err;
    return w;
}

int wait_status(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One step of feeding a child's input: writes what the pipe takes now, and closes
// the pipe (in_fd = -1) once everything is written or the child stopped reading.
void feed_input(int& in_fd, const std::string& data, std::size_t& written) {
    const ssize_t w = write_without_sigpipe(in_fd, data.data() + written, data.size() - written);
    const int write_error = errno;
    if (w > 0) written += static_cast<std::size_t>(w);
    if (w < 0 && write_error != EAGAIN) written = data.size();
    if (written >= data.size()) {
        ::close(in_fd);
        in_fd = -1;
    }
}

// One read from a child's output into `target`; `open` turns false at its end.
void drain_output(int fd, std::string& target, bool& open) {
    char buffer[65536];
    const ssize_t r = ::read(fd, buffer, sizeof buffer);
    if (r > 0) {
        target.append(buffer, static_cast<std::size_t>(r));
    } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
        open = false;
    }
}

// Feeds options.stdin_data and collects both outputs until they end, the time
// limit passes (timed_out) or the thread's cancel event is set (cancelled).
void exchange_with_child(int& in_fd, int out_fd, int err_fd, const ProcessOptions& options,
                         const CancelEvent* cancel, ProcessResult& result) {
    const long long wait_slice = cancel ? kChildCancelCheck.count() : 1000;
    const auto deadline = Clock::now() + options.timeout;
    std::size_t written = 0;
    bool out_open = true, err_open = true;
    while (out_open || err_open) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            result.timed_out = true;
            return;
        }
        pollfd fds[3];
        nfds_t n = 0;
        if (out_open) fds[n++] = {out_fd, POLLIN, 0};
        if (err_open) fds[n++] = {err_fd, POLLIN, 0};
        if (in_fd >= 0) fds[n++] = {in_fd, POLLOUT, 0};
        const int ready = ::poll(fds, n, static_cast<int>(std::min<long long>(left, wait_slice)));
        if (ready < 0 && errno != EINTR) return;
        if (cancel && cancel->is_set()) {
            result.cancelled = true;
            return;
        }
        for (nfds_t i = 0; i < n; ++i) {
            if (!fds[i].revents) continue;
            if (fds[i].fd == in_fd)
                feed_input(in_fd, options.stdin_data, written);
            else if (fds[i].fd == out_fd)
                drain_output(out_fd, result.out, out_open);
            else
                drain_output(err_fd, result.err, err_open);
        }
    }
}

}  // namespace

std::optional<fs::path> find_program(const std::string& name) {
    if (name.empty()) return std::nullopt;
    if (name.find('/') != std::string::npos) {
        if (::access(name.c_str(), X_OK) == 0 && !fs::is_directory(name)) return fs::path(name);
        return std::nullopt;
    }
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const auto end = dirs.find(':', start);
        const std::string dir =
            dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty()) {
            const fs::path candidate = fs::path(dir) / name;
            if (::access(candidate.c_str(), X_OK) == 0 && !fs::is_directory(candidate)) return candidate;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return std::nullopt;
}

bool process_exists(long long pid) {
    if (pid <= 0 || pid > std::numeric_limits<pid_t>::max()) return false;
    // Another user's process exists too, though we may not signal it.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

fs::path process_program(long long pid) {
    std::error_code ec;
    fs::path program = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    return ec ? fs::path() : program;
}

ProcessResult run_process(const std::vector<std::string>& argv, const ProcessOptions& options) {
    const CancelEvent* cancel = child_cancel_event();
    if (cancel && cancel->is_set()) throw EngineError("The operation was cancelled.");
    Pipe in, out, err;
    const int pid = spawn(argv, options.extra_env, in.fd[0], out.fd[1], err.fd[1], options.working_dir);
    ::close(in.take(0));
    ::close(out.take(1));
    ::close(err.take(1));
    int in_fd = in.take(1);
    const int out_fd = out.take(0);
    const int err_fd = err.take(0);
    ::fcntl(in_fd, F_SETFL, O_NONBLOCK);
    if (options.stdin_data.empty()) {
        ::close(in_fd);
        in_fd = -1;
    }
    ProcessResult result;
    exchange_with_child(in_fd, out_fd, err_fd, options, cancel, result);
    if (in_fd >= 0) ::close(in_fd);
    ::close(out_fd);
    ::close(err_fd);
    if (result.timed_out || result.cancelled) ::kill(-pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!result.timed_out && !result.cancelled) result.exit_code = wait_status(status);
    return result;
}

namespace {

// The started program's side of start_detached, between fork and exec: only
// async-signal-safe calls. Our descriptors stay ours (an inherited X connection
// would keep our windows alive after we exit); `report` carries errno back when
// exec fails and closes unread when it succeeds.
[[noreturn]] void exec_detached(const std::string& program, char* const* args, char* const* env, int report) {
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    const int null = ::open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; ++fd) ::dup2(null, fd);
    constexpr int kReportFd = 3;
    if (report != kReportFd) ::dup2(report, kReportFd);
    ::fcntl(kReportFd, F_SETFD, FD_CLOEXEC);
    if (::close_range(kReportFd + 1, ~0U, 0) != 0)
        for (int fd = kReportFd + 1; fd < 4096; ++fd) ::close(fd);
    ::execve(program.c_str(), args, env);
    const int error = errno;
    [[maybe_unused]] const auto written = ::write(kReportFd, &error, sizeof error);
    ::_exit(127);
}

// The watcher's side of start_detached, in the middle process's session: it keeps
// only `ended` of our descriptors (the report pipe's end goes, so the starter's read
// of it ends as soon as the program runs), waits for the program and writes how it
// ended. Only async-signal-safe calls.
[[noreturn]] void watch_detached(pid_t started, int report, int ended) {
    ::close(report);
    for (int fd = 0; fd < ended; ++fd) ::close(fd);
    if (::close_range(static_cast<unsigned>(ended) + 1, ~0U, 0) != 0)
        for (int fd = ended + 1; fd < 4096; ++fd) ::close(fd);
    int status = 0;
    while (::waitpid(started, &status, 0) < 0 && errno == EINTR) {
    }
    ProgramEnd end;
    if (WIFEXITED(status)) end.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    [[maybe_unused]] const auto written = ::write(ended, &end, sizeof end);
    ::_exit(0);
}

// Reads the watcher's record on a thread of its own: the program may run for as
// long as the user keeps it open, and nobody waits for that.
void hand_back_end(int ended, ProgramEnded on_end) {
    std::thread([ended, on_end = std::move(on_end)] {
        ProgramEnd end;
        ssize_t got = 0;
        while ((got = ::read(ended, &end, sizeof end)) < 0 && errno == EINTR) {
        }
        ::close(ended);
        if (got != static_cast<ssize_t>(sizeof end)) return;
        try {
            on_end(end);
        } catch (...) {
            // The receiver's failure has nowhere to go from this thread.
        }
    }).detach();
}

}  // namespace

void start_detached(const std::vector<std::string>& argv, ProgramEnded on_end) {
    if (argv.empty()) throw EngineError("No program was given to run.");
    const std::string program = resolved_program(argv[0]);
    std::vector<std::string> args = argv;
    std::vector<std::string> env = merged_environment({});
    auto c_args = c_strings(args);
    auto c_env = c_strings(env);
    Pipe report;
    std::optional<Pipe> ended;
    if (on_end) ended.emplace();
    const int ended_fd = ended ? ended->fd[1] : -1;
    const pid_t middle = ::fork();
    if (middle < 0) throw EngineError("Could not start " + program + " (" + std::strerror(errno) + ").");
    if (middle == 0) {
        // The middle process leads a new session and leaves at once, so the program
        // (and its watcher) are adopted by the system and belong to no process group
        // of ours.
        ::setsid();
        const pid_t watcher = ended_fd >= 0 ? ::fork() : 0;
        if (watcher == 0) {
            const pid_t started = ::fork();
            if (started == 0) exec_detached(program, c_args.data(), c_env.data(), report.fd[1]);
            if (started < 0) {
                const int error = errno;
                [[maybe_unused]] const auto written = ::write(report.fd[1], &error, sizeof error);
                ::_exit(0);
            }
            if (ended_fd >= 0) watch_detached(started, report.fd[1], ended_fd);
        }
        ::_exit(0);
    }
    ::close(report.take(1));
    if (ended) ::close(ended->take(1));
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got = 0;
    while ((got = ::read(report.fd[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    if (got == static_cast<ssize_t>(sizeof error))
        throw EngineError("Could not start " + program + " (" + std::strerror(error) + ").");
    if (ended) hand_back_end(ended->take(0), std::move(on_end));
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv,
                           const std::map<std::string, std::string>& extra_env) {
    Pipe in, out;
    pid_ = spawn(argv, extra_env, in.fd[0], out.fd[1], -1, std::nullopt);
    in_fd_ = in.take(1);
    out_fd_ = out.take(0);
}

ChildProcess::~ChildProcess() {
    kill();
}

bool ChildProcess::write(const std::string& data) {
    if (in_fd_ < 0) return false;
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t w = write_without_sigpipe(in_fd_, data.data() + done, data.size() - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(w);
    }
    return true;
}

std::optional<std::string> ChildProcess::read_line(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    while (true) {
        const auto nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            std::string line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            return line;
        }
        if (eof_ || out_fd_ < 0) return std::nullopt;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) throw EngineError("A helper program did not answer in time.");
        pollfd fd{out_fd_, POLLIN, 0};
        const int ready = ::poll(&fd, 1, static_cast<int>(std::min<long long>(left, 1000)));
        if (ready <= 0) continue;
        char chunk[65536];
        const ssize_t n = ::read(out_fd_, chunk, sizeof chunk);
        if (n > 0) {
            buffer_.append(chunk, static_cast<std::size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            eof_ = true;
        }
    }
}

void ChildProcess::close_input() {
    if (in_fd_ >= 0) ::close(in_fd_);
    in_fd_ = -1;
}

bool ChildProcess::running() {
    if (pid_ <= 0) return false;
    int status = 0;
    const pid_t r = ::waitpid(pid_, &status, WNOHANG);
    if (r == pid_) {
        pid_ = -1;
        return false;
    }
    return true;
}

void ChildProcess::kill() {
    close_input();
    if (pid_ > 0) {
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        pid_ = -1;
    }
    if (out_fd_ >= 0) ::close(out_fd_);
    out_fd_ = -1;
}

}  // namespace tkv::platform
