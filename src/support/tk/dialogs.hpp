#pragma once
// Tk's standard modal boxes and file choosers, behind one interface so that a
// window's logic can be driven in tests by a scripted stand-in.
#include <string>
#include <utility>
#include <vector>

#include "support/tk/obj.hpp"
#include "support/tk/widget.hpp"

namespace tkv::tk {

enum class BoxKind { info, warning, error, question };

/// A file-type filter: the name shown and its patterns ("*.html *.htm").
using FileType = std::pair<std::string, std::string>;

/// Tk's -filetypes value: each filter's name with its patterns split at spaces.
/// X11's choosers match case-sensitively, so each lower-case pattern is followed
/// by its upper-case form ("*.png" by "*.PNG"), as cameras and other systems name
/// files; the pattern as written stays first, so the chooser still takes its
/// extension as the default one.
Obj file_types_option(const std::vector<FileType>& types);

/// `text` with each word longer than `width` characters that holds a slash broken
/// into lines after slashes, each as long as fits: the box breaks a word too long
/// for a line anywhere, which cut a path in the middle of a name. A part between
/// two slashes that is itself too long stays whole.
std::string break_long_paths(const std::string& text, std::size_t width);

/// The Tk path a box or chooser is shown over: `parent`'s, or the root's when it is invalid.
std::string dialog_parent_path(const Widget& parent);

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    /// Shows a modal box over `parent` (the root when invalid) and returns when it
    /// closes: true for OK or Yes, false for No or a closed question.
    virtual bool message(BoxKind kind, const std::string& title, const std::string& text,
                         const Widget& parent) = 0;
    /// The chosen file, or "" when cancelled.
    virtual std::string open_file(const std::string& title, const std::vector<FileType>& types,
                                  const Widget& parent) = 0;
    /// The chosen folder, or "" when cancelled.
    virtual std::string choose_folder(const std::string& title, const Widget& parent) = 0;
};

/// The real boxes: tk_messageBox, tk_getOpenFile, tk_chooseDirectory.
class TkDialogs final : public Dialogs {
  public:
    explicit TkDialogs(App& app) : app_(app) {}
    bool message(BoxKind kind, const std::string& title, const std::string& text,
                 const Widget& parent) override;
    std::string open_file(const std::string& title, const std::vector<FileType>& types,
                          const Widget& parent) override;
    std::string choose_folder(const std::string& title, const Widget& parent) override;

  private:
    App& app_;
};

}  // namespace tkv::tk
