#pragma once
// A stand-in for the window's dialogs in tests: it records every message box and
// file request and answers from queues, so a test scripts a user's choices.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "support/tk/dialogs.hpp"
#include "support/tk/save_dialog.hpp"

namespace tkv::testing {

/// One message box as the window showed it.
struct Shown {
    tk::BoxKind kind;
    std::string title, text;
};

/// Answers questions from `answers` (Yes when empty), file choosers from
/// `open_paths` and folder choosers from `folder_paths` (empty, that is cancelled,
/// when empty). `on_box`, when set, runs as each box is shown.
class ScriptedDialogs : public tk::Dialogs {
  public:
    bool message(tk::BoxKind kind, const std::string& title, const std::string& text,
                 const tk::Widget&) override {
        boxes.push_back({kind, title, text});
        if (on_box) on_box();
        if (answers.empty()) return true;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::string open_file(const std::string&, const std::vector<tk::FileType>& types,
                          const tk::Widget&) override {
        open_types = types;
        return next(open_paths);
    }
    std::string choose_folder(const std::string&, const tk::Widget&) override { return next(folder_paths); }
    static std::string next(std::deque<std::string>& queue) {
        if (queue.empty()) return "";
        std::string path = queue.front();
        queue.pop_front();
        return path;
    }
    std::vector<Shown> boxes;
    std::deque<bool> answers;
    std::deque<std::string> open_paths, folder_paths, save_paths;
    std::vector<tk::FileType> open_types;
    std::vector<tk::SaveFileRequest> save_requests;
    std::function<void()> on_box;
};

}  // namespace tkv::testing
