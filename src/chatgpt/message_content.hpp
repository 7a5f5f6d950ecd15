#pragma once
// The texts of the content shapes that carry no parts: code sent to the analysis
// tool or to a canvas, and the output of code that was run. Each becomes Markdown,
// code as a fenced block, so that every writer shows it as it shows code in an answer.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/base/json.hpp"

namespace tkv::chatgpt {

/// A fenced code block that holds `code` exactly: its fence is longer than any run
/// of backticks in the code; its language is the word that begins `language`.
std::string fenced_code(std::string_view code, std::string_view language = {});

/// Reads code and canvas messages, remembering the kind of the conversation's last
/// canvas document for the updates that follow it. One reader per conversation.
class CodeContentReader {
  public:
    /// The texts of a `code` content: a canvas document (its name, then its text as
    /// Markdown or as fenced code) when `recipient` is a canvas call, else the code fenced
    /// in its language. A canvas call that cannot be read is shown as the call's text.
    std::vector<std::string> code(const Json& content, std::string_view recipient);

  private:
    std::string canvas_kind_ = "document";
};

/// The text of an `execution_output` content as a fenced block; nothing when it is blank.
std::vector<std::string> execution_output(const Json& content);

/// True when `recipient` is the analysis tool or one of the canvas calls: code sent
/// there is shown in the conversation, code sent to any other tool is not.
bool shows_code_for(std::string_view recipient);

/// True when `recipient` is one of the canvas calls.
bool is_canvas_call(std::string_view recipient);

}  // namespace tkv::chatgpt
