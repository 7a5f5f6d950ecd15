#pragma once
// Tk's file-save chooser, with the options a window sets on it.
#include <string>
#include <vector>

#include "support/tk/dialogs.hpp"

namespace tkv::tk {

/// What the save chooser shows. Empty texts leave Tk's own default.
struct SaveFileRequest {
    std::string title;
    std::string default_extension;  // ".docx", added when the typed name has none
    std::string initial_file;       // the proposed file name
    std::string initial_dir;        // the folder it starts in
    std::vector<FileType> types;
};

/// Shows tk_getSaveFile over `parent` (the root when invalid) and returns the
/// chosen path, or "" when cancelled. Replacing an existing file is confirmed by
/// the chooser itself.
std::string save_file_dialog(App& app, const SaveFileRequest& request, const Widget& parent);

}  // namespace tkv::tk
