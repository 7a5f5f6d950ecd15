#pragma once
// The process's standard streams, for a program that runs without a console.
namespace tkv::platform {

/// Flushes stdout and stderr, then points standard input, output and error at
/// /dev/null, so that what is printed outside a run's log is discarded rather than
/// failing. Leaves the streams as they were when /dev/null cannot be opened.
void bind_standard_streams_to_null();

}  // namespace tkv::platform
