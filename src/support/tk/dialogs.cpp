#include "support/tk/dialogs.hpp"

#include "support/base/text.hpp"

namespace tkv::tk {
namespace {

// Characters of the message box's body font that fit on one line of the width
// the box is given below (a wide character counts as one: a guess, not a measure).
constexpr std::size_t kMessageLineChars = 64;

// A word of `text` broken after slashes into lines of at most `width` characters.
std::string broken_word(const std::string& word, std::size_t width) {
    std::vector<std::string> parts;  // each ends in "/" but the last
    for (std::size_t start = 0; start < word.size();) {
        const auto slash = word.find('/', start);
        const auto end = slash == std::string::npos ? word.size() : slash + 1;
        parts.push_back(word.substr(start, end - start));
        start = end;
    }
    std::string out, line;
    for (const auto& part : parts) {
        if (!line.empty() && text::length(line) + text::length(part) > width) {
            out += line + "\n";
            line.clear();
        }
        line += part;
    }
    return out + line;
}

// `pattern` with its ASCII letters in upper case ("*.png" gives "*.PNG"). A
// pattern with brackets or escapes of its own is left as written.
std::string upper_case(const std::string& pattern) {
    if (pattern.find_first_of("[]\\") != std::string::npos) return pattern;
    std::string out = pattern;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace

std::string break_long_paths(const std::string& text, std::size_t width) {
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = text.find_first_of(" \n", start);
        const std::string word =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        out += text::length(word) > width && word.find('/') != std::string::npos ? broken_word(word, width)
                                                                                 : word;
        if (end == std::string::npos) break;
        out += text[end];
        start = end + 1;
    }
    return out;
}

Obj file_types_option(const std::vector<FileType>& types) {
    std::vector<Obj> filters;
    for (const auto& [name, patterns] : types) {
        std::vector<Obj> globs;
        for (std::size_t start = 0; start < patterns.size();) {
            const auto end = patterns.find(' ', start);
            const auto piece =
                patterns.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!piece.empty()) {
                globs.push_back(string_obj(piece));
                if (const std::string upper = upper_case(piece); upper != piece)
                    globs.push_back(string_obj(upper));
            }
            if (end == std::string::npos) break;
            start = end + 1;
        }
        filters.push_back(list_obj({string_obj(name), list_obj(globs)}));
    }
    return list_obj(filters);
}

std::string dialog_parent_path(const Widget& parent) {
    return parent.valid() ? parent.path() : std::string(".");
}

bool TkDialogs::message(BoxKind kind, const std::string& title, const std::string& text,
                        const Widget& parent) {
    const char* icon = kind == BoxKind::info      ? "info"
                       : kind == BoxKind::warning ? "warning"
                       : kind == BoxKind::error   ? "error"
                                                  : "question";
    const char* type = kind == BoxKind::question ? "yesno" : "ok";
    // The box's own width (3 inches) broke ordinary paths; this one still fits small screens.
    app_.call({"option", "add", "*Dialog.msg.wrapLength", "5i", "userDefault"});
    const std::string answer =
        app_.call_text({"tk_messageBox", "-parent", dialog_parent_path(parent), "-icon", icon, "-type", type,
                        "-title", title, "-message", break_long_paths(text, kMessageLineChars)});
    return answer == "ok" || answer == "yes";
}

std::string TkDialogs::open_file(const std::string& title, const std::vector<FileType>& types,
                                 const Widget& parent) {
    return app_.call_text({"tk_getOpenFile", "-parent", dialog_parent_path(parent), "-title", title,
                           "-filetypes", file_types_option(types)});
}

std::string TkDialogs::choose_folder(const std::string& title, const Widget& parent) {
    return app_.call_text({"tk_chooseDirectory", "-parent", dialog_parent_path(parent), "-title", title});
}

}  // namespace tkv::tk
