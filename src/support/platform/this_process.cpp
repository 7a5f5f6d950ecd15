#include "support/platform/this_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace tkv::platform {
namespace {

// A signal handler may only set a flag; the event loop acts on it.
std::atomic<bool> g_stop_requested{false};

void on_stop_signal(int) {
    g_stop_requested = true;
}

}  // namespace

std::filesystem::path executable_path() {
    std::error_code ec;
    auto path = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) return {};
    return path;
}

long long process_id() {
    return static_cast<long long>(::getpid());
}

std::string host_name() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0) return {};
    return host;
}

std::string environment_value(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

void bind_standard_streams_to_null() {
    std::fflush(stdout);
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null < 0) return;
    ::dup2(null, STDIN_FILENO);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    if (null > STDERR_FILENO) ::close(null);
}

void catch_stop_signals() {
    for (const int stop : {SIGTERM, SIGHUP}) ::signal(stop, on_stop_signal);
}

bool stop_requested() {
    return g_stop_requested;
}

void end_process_now(int status) {
    std::_Exit(status);
}

}  // namespace tkv::platform
