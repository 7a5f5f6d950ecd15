#pragma once
// Dialogs for whole runs started from the window: every message box is noted and
// answered yes, a file choice gives `next_path` and a folder choice gives nothing.
#include <string>
#include <vector>

#include "support/tk/dialogs.hpp"

namespace tkv::testing {

class AnsweringDialogs : public tk::Dialogs {
  public:
    bool message(tk::BoxKind, const std::string& title, const std::string& text, const tk::Widget&) override {
        titles.push_back(title);
        texts.push_back(text);
        return true;
    }
    std::string open_file(const std::string&, const std::vector<tk::FileType>&, const tk::Widget&) override {
        return next_path;
    }
    std::string choose_folder(const std::string&, const tk::Widget&) override { return ""; }

    std::vector<std::string> titles, texts;  // of each message box, in order
    std::string next_path;                   // empty: the file choice is cancelled
};

}  // namespace tkv::testing
