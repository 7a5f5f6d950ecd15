#pragma once
// Markdown that stays what it says when a viewer renders it: a message's own
// formatting (emphasis, lists, headings, code, links) is kept, but nothing in it
// can run, load or pose as one of the file's own message headings.
#include <string>
#include <string_view>

namespace tkv::chatgpt {

/// A message's Markdown for the Markdown file. Outside code: raw HTML is written as
/// text, javascript:, vbscript: and data: link targets are neutralised, "{" (which
/// opens attributes and raw blocks in some readers) is escaped, and a line that reads
/// as a message heading of the file gets a backslash. Code spans and fenced blocks
/// are kept exactly; a fence's info string keeps only its language, each fence stands
/// apart from the text by blank lines and a fence left open is closed.
std::string inert_markdown(std::string_view markdown);

/// The language word that begins `info` (a fence's info string, blanks before it
/// skipped): letters, digits and "+#._-" up to the first other character.
std::string language_word(std::string_view info);

/// Plain text (a title, a file name, a role) that reads as itself: each character
/// that opens markup, a link, code, math or attributes backslash-escaped, line breaks
/// made blanks.
std::string markdown_plain(std::string_view text);

/// True when `line` reads as a message heading of the Markdown file: "#" or "##", a
/// number, ". " and a role label such as User or Assistant, optionally a time.
bool reads_as_message_heading(std::string_view line);

}  // namespace tkv::chatgpt
