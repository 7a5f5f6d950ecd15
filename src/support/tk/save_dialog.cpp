/*
 * Builds a tk_getSaveFile command from separate arguments, so a title or path with spaces or
 * brackets stays one value.
 */
#include "support/tk/save_dialog.hpp"

namespace tkv::tk {

std::string save_file_dialog(App& app, const SaveFileRequest& request, const Widget& parent) {
    Args args{"tk_getSaveFile", "-parent", dialog_parent_path(parent)};
    const auto option = [&](const char* name, const std::string& value) {
        // Name and value are left out together, which keeps the options in pairs and lets Tk use
        // its default.
        if (value.empty()) return;
        args.emplace_back(name);
        args.emplace_back(value);
    };
    option("-title", request.title);
    option("-defaultextension", request.default_extension);
    option("-initialfile", request.initial_file);
    option("-initialdir", request.initial_dir);
    if (!request.types.empty()) {
        args.emplace_back("-filetypes");
        args.emplace_back(file_types_option(request.types));
    }
    return app.call_text(args);
}

}  // namespace tkv::tk
