#pragma once
// The kinds of failure that callers treat differently: the three that a window
// shows (each carries one complete English sentence it may show unchanged) and
// outside data nested too deeply.
#include <stdexcept>
#include <string>

namespace tkv {

/// Input that the user can correct (a bad field, a missing file they chose).
class UserError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// An engine or outside program misbehaved (browser, OCR, a library).
class EngineError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Reading or writing a file failed; the message names the file.
class FileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Writing a file failed: a full disk, no permission, an I/O error. Unlike a source
/// that cannot be read, never a reason to go on with less: the run stops and can be
/// resumed once the cause is mended.
class WriteError : public FileError {
  public:
    using FileError::FileError;
};

/// Outside data nested deeper than we are willing to follow.
class DepthError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace tkv
