#pragma once
// This process as the system sees it: where its program lives, its number, its
// environment and standard streams, the signals that ask it to stop, its end.
#include <filesystem>
#include <string>

namespace tkv::platform {

/// The absolute path of this process's executable, symbolic links resolved.
/// Empty when the system does not say (no /proc); never throws.
std::filesystem::path executable_path();

/// This process's number, unique among the processes running now.
long long process_id();

/// The name of the machine this process runs on; empty when the system does not say.
std::string host_name();

/// The value of the environment variable `name`; empty when it is unset.
std::string environment_value(const char* name);

/// Flushes stdout and stderr, then points standard input, output and error at
/// /dev/null, so that what is printed outside a run's log is discarded rather than
/// failing. Leaves the streams as they were when /dev/null cannot be opened.
void bind_standard_streams_to_null();

/// From now on SIGTERM and SIGHUP no longer end the process: each only marks that a
/// stop was asked for, which stop_requested() then reports (to be polled, since a
/// signal handler may do nothing else).
void catch_stop_signals();
/// True once a stop signal arrived after catch_stop_signals().
bool stop_requested();

/// Ends the process at once with `status`: no destructor, no exit handler, no
/// flush of C++ streams. Children that die with us (ChildProcess, run_process) go too.
[[noreturn]] void end_process_now(int status);

}  // namespace tkv::platform
