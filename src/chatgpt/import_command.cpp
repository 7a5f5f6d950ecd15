/*
 * Runs the command-line import and turns its outcome into an exit code. parse makes a map keyed by
 * full option names, using resolve and the option table; run then does one of three jobs: write
 * the index, export the whole set, or export one conversation. Results go to out, warnings and
 * errors to err. The code is 0 for success or help, 1 when the import or a part of it fails, and 2
 * for wrong usage.
 */
#include "chatgpt/import_command.hpp"

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>

#include "chatgpt/batch_export.hpp"
#include "chatgpt/conversation_export.hpp"
#include "support/base/files.hpp"
#include "support/base/numbers.hpp"
#include "support/base/text.hpp"

namespace tkv::chatgpt {
namespace {

constexpr const char* kProgram = "kestrune-chatgpt-import";

// Warnings go where errors go, so the listing on standard output stays clean.
Log stream_log(std::ostream& err) {
    // The log keeps a reference to err, so the stream must outlive it.
    return Log([&err](std::string_view line) { err << line << "\n"; });
}
constexpr const char* kDescription = "Import an official ChatGPT export ZIP into TKV customer archive files.";

struct OptionSpec {
    const char* name;
    bool takes_value;
    const char* metavar;
    const char* help;
};

// Built once and kept, so the references and pointers that resolve takes from it stay valid. Its
// order is the order of the help text.
const std::vector<OptionSpec>& option_specs() {
    static const std::vector<OptionSpec> specs = {
        {"--zip", true, "ZIP", "Path to the official ChatGPT export ZIP."},
        {"--out", true, "OUT", "Output folder."},
        {"--list", false, "", "Only create/list the conversation index."},
        {"--conversation", true, "CONVERSATION", "0-based conversation index to export."},
        {"--conversation-id", true, "CONVERSATION_ID", "Conversation ID to export."},
        {"--title-contains", true, "TITLE_CONTAINS",
         "Export the single conversation whose title contains this text."},
        {"--all", false, "", "Export all conversations into separate folders."},
        {"--include-hidden", false, "",
         "Include hidden/system/tool/reasoning messages. Not recommended for customer archives."},
        {"--no-html", false, "", "Do not create Archive.html for a single conversation export."},
        {"--no-markdown", false, "", "Do not create Archive.md for a single conversation export."},
        {"--no-docx", false, "", "Do not create Archive.docx for a single conversation export."},
        {"--no-pdf", false, "", "Do not create Archive.pdf for a single conversation export."},
    };
    return specs;
}

// Written out by hand: a new entry in option_specs appears in the option list by itself but must
// be added here too.
std::string usage_line() {
    return std::string("usage: ") + kProgram +
           " [-h] --zip ZIP [--out OUT] [--list] [--conversation CONVERSATION] [--conversation-id "
           "CONVERSATION_ID]"
           " [--title-contains TITLE_CONTAINS] [--all] [--include-hidden] [--no-html] [--no-markdown] "
           "[--no-docx]"
           " [--no-pdf]";
}

std::string help_text() {
    std::string out = usage_line() + "\n\n" + kDescription +
                      "\n\noptions:\n  -h, --help            show this help message and exit\n";
    for (const OptionSpec& spec : option_specs()) {
        std::string head = std::string("  ") + spec.name;
        if (spec.takes_value) head += std::string(" ") + spec.metavar;
        // Help texts line up after 24 characters. "  --zip ZIP" has 11 and gets 13 spaces; "
        // --conversation CONVERSATION" has 29, so its help moves to the next line.
        if (head.size() < 22)
            head += std::string(24 - head.size(), ' ');
        else
            head += "\n" + std::string(24, ' ');
        out += head + spec.help + "\n";
    }
    return out;
}

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// Thrown to leave parse at once, so help is shown even when --zip is missing or a later argument
// is wrong.
struct HelpRequested {};

using Parsed = std::map<std::string, std::string>;

// Accepts a full name or an unambiguous prefix: "--no-h" gives --no-html, while "--conv" fails
// because it fits both --conversation and --conversation-id.
const OptionSpec& resolve(const std::string& given) {
    // Exact names go first, or "--conversation" would be ambiguous with --conversation-id.
    for (const OptionSpec& spec : option_specs())
        if (given == spec.name) return spec;
    std::vector<const OptionSpec*> matches;
    // The size test keeps a bare "--", as left from "--=x", from matching every option.
    for (const OptionSpec& spec : option_specs())
        if (given.size() > 2 && std::string(spec.name).rfind(given, 0) == 0) matches.push_back(&spec);
    if (matches.size() == 1) return *matches.front();
    if (matches.empty()) throw UsageError("unrecognized arguments: " + given);
    std::vector<std::string> names;
    for (const OptionSpec* spec : matches) names.emplace_back(spec->name);
    throw UsageError("ambiguous option: " + given + " could match " + text::join(names, ", "));
}

Parsed parse(const std::vector<std::string>& args) {
    Parsed parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Prefixes from "--h" on count too; the option table has no entry for help, so resolve
        // would reject them.
        const bool help_prefix = arg.size() >= 3 && std::string("--help").rfind(arg, 0) == 0;
        if (arg == "-h" || help_prefix) throw HelpRequested{};
        if (arg.rfind("--", 0) != 0 || arg == "--") throw UsageError("unrecognized arguments: " + arg);
        const std::size_t eq = arg.find('=');
        const std::string name = eq == std::string::npos ? arg : arg.substr(0, eq);
        const OptionSpec& spec = resolve(name);
        if (!spec.takes_value) {
            if (eq != std::string::npos)
                throw UsageError(std::string("argument ") + spec.name + ": ignored explicit argument '" +
                                 arg.substr(eq + 1) + "'");
            // Only the presence of the key matters for a flag; run does not read the "1".
            parsed[spec.name] = "1";
            continue;
        }
        std::string value;
        if (eq != std::string::npos) {
            value = arg.substr(eq + 1);
        } else {
            // A token with a leading dash is a value only if it reads as a number, such as -1, so
            // a forgotten value does not swallow the next option. Other such values need the form
            // --title-contains=-x.
            const bool next_is_value =
                i + 1 < args.size() && (args[i + 1].empty() || args[i + 1][0] != '-' ||
                                        numbers::parse_double(args[i + 1]).has_value());
            if (!next_is_value)
                throw UsageError(std::string("argument ") + spec.name + ": expected one argument");
            value = args[++i];
        }
        // Checked here so that a bad number is a usage error with code 2, before work on the ZIP
        // starts.
        if (std::string(spec.name) == "--conversation" && !numbers::parse_int(value))
            throw UsageError("argument --conversation: invalid int value: '" + value + "'");
        // Stored under the full name, so run also finds an abbreviated option; a repeated option
        // keeps its last value.
        parsed[spec.name] = value;
    }
    if (parsed.count("--zip") == 0) throw UsageError("the following arguments are required: --zip");
    return parsed;
}

// The folder as the platform writes paths: normal form, no trailing separator.
std::string shown_path(const std::filesystem::path& path) {
    // "out/sub/../" ends up as "out"; a lone "/" is kept.
    std::string s = path_to_utf8(path.lexically_normal());
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

// One sentence for the error line: no line breaks, ending with a full stop.
std::string one_sentence(std::string message) {
    for (char& c : message)
        if (c == '\n' || c == '\r') c = ' ';
    // Trimmed after the replacement, so a trailing line break does not hide the final mark:
    // "Stopped." plus a line break gets no second full stop.
    message = text::trim(message);
    if (message.empty()) return "The import failed.";
    const char last = message.back();
    if (last != '.' && last != '!' && last != '?') message += '.';
    return message;
}

// --list wins over --all, and --all over the options that pick one conversation; options the
// chosen job does not use are ignored without a message.
int run(const Parsed& parsed, std::ostream& out, std::ostream& err) {
    const std::filesystem::path zip = path_from_utf8(parsed.at("--zip"));
    std::filesystem::path output =
        path_from_utf8(parsed.count("--out") != 0 ? parsed.at("--out") : "ChatGPT_ZIP_Archive_Output");
    // "--out=" names no folder: the current one, as an empty path means nothing to the file system.
    if (output.empty()) output = ".";
    const auto has = [&](const char* name) { return parsed.count(name) != 0; };
    if (has("--list")) {
        const std::vector<ConversationListRow> rows = write_index(zip, output);
        out << "Created index for " << rows.size() << " conversations:\n";
        for (const ConversationListRow& row : rows) {
            char head[48];
            // Pads to at least three digits: 7 prints as #007 and 1234 as #1234. The buffer has
            // room even for a 20-digit index.
            std::snprintf(head, sizeof head, "#%03zu | ", row.index);
            char count[32];
            std::snprintf(count, sizeof count, "%4zu", row.message_count_visible);
            out << head << row.update_time_text << " | " << count << " visible | " << row.title << "\n";
        }
        return 0;
    }
    if (has("--all")) {
        const std::vector<ExportAllEntry> entries =
            export_all_conversations(zip, output, has("--include-hidden"), stream_log(err));
        // An entry with an error text is a failed conversation; the pointers refer into entries,
        // which stays unchanged while they are used.
        std::vector<const ExportAllEntry*> failed;
        for (const ExportAllEntry& entry : entries)
            if (!entry.error.empty()) failed.push_back(&entry);
        out << "Exported " << entries.size() - failed.size() << " conversations to: " << shown_path(output)
            << "\n";
        if (failed.empty()) return 0;
        // Flushed so that the summary comes before the error lines when both streams share a
        // terminal.
        out.flush();
        for (const ExportAllEntry* entry : failed) {
            char number[32];
            std::snprintf(number, sizeof number, "#%03zu", entry->index);
            err << "Conversation " << number << " (" << entry->title
                << ") could not be exported: " << one_sentence(entry->error) << "\n";
        }
        err << failed.size() << " of " << entries.size()
            << " conversations could not be exported; the others and the index files were written.\n";
        // Partial success still returns 1, so a calling script notices it.
        return 1;
    }
    ExportOptions options;
    // parse has already confirmed that this text is an integer.
    if (has("--conversation")) options.conversation_index = numbers::parse_int(parsed.at("--conversation"));
    if (has("--conversation-id")) options.conversation_id = parsed.at("--conversation-id");
    if (has("--title-contains")) options.title_contains = parsed.at("--title-contains");
    options.include_hidden = has("--include-hidden");
    options.create_html = !has("--no-html");
    options.create_markdown = !has("--no-markdown");
    options.create_docx = !has("--no-docx");
    options.create_pdf = !has("--no-pdf");
    options.log = stream_log(err);
    const ChatGPTConversation conv = export_conversation(zip, output, options);
    out << "Exported conversation: " << conv.title << "\n";
    out << "Messages: " << conv.messages.size() << "\n";
    out << "Output: " << shown_path(output) << "\n";
    return 0;
}

}  // namespace

int run_import_command(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Parsed parsed;
    try {
        parsed = parse(args);
    } catch (const HelpRequested&) {
        out << help_text();
        return 0;
    } catch (const UsageError& e) {
        err << usage_line() << "\n" << kProgram << ": error: " << e.what() << "\n";
        return 2;
    }
    // Kept apart from the parsing above: an exception from here on is a failed import, reported as
    // one sentence without the usage line.
    try {
        return run(parsed, out, err);
    } catch (const std::exception& e) {
        out.flush();
        err << one_sentence(e.what()) << "\n";
        return 1;
    }
}

}  // namespace tkv::chatgpt
