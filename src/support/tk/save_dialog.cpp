#include "support/tk/save_dialog.hpp"

namespace tkv::tk {
namespace {

Obj file_types(const std::vector<FileType>& types) {
    std::vector<Obj> filters;
    for (const auto& [name, patterns] : types) {
        std::vector<Obj> globs;
        std::size_t start = 0;
        while (start <= patterns.size()) {
            const auto end = patterns.find(' ', start);
            const auto piece =
                patterns.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!piece.empty()) globs.push_back(string_obj(piece));
            if (end == std::string::npos) break;
            start = end + 1;
        }
        filters.push_back(list_obj({string_obj(name), list_obj(globs)}));
    }
    return list_obj(filters);
}

}  // namespace

std::string save_file_dialog(App& app, const SaveFileRequest& request, const Widget& parent) {
    Args args{"tk_getSaveFile", "-parent", parent.valid() ? parent.path() : std::string(".")};
    const auto option = [&](const char* name, const std::string& value) {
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
        args.emplace_back(file_types(request.types));
    }
    return app.call_text(args);
}

}  // namespace tkv::tk
