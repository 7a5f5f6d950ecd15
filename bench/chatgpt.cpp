// `tkv_bench chatgpt ...`: synthetic ChatGPT export ZIPs and the importer's two
// heavy paths, for scripts/bench.
//   chatgpt make ZIP JSON CONVERSATIONS MESSAGES TEXT_CHARS  writes an export ZIP and, beside
//       it, the same conversations.json as a plain file (the baseline for parse-json)
//   chatgpt list ZIP OUT   the conversation index (what --list does)
//   chatgpt all ZIP OUT    every conversation exported (what --all does)
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench_commands.hpp"
#include "chatgpt/batch_export.hpp"
#include "support/base/files.hpp"
#include "support/base/json.hpp"
#include "support/base/numbers.hpp"

namespace tkv::bench {
namespace {

// Text that looks like chat prose: words of several lengths, some non-ASCII.
std::string prose(std::size_t chars, unsigned seed) {
    // The word count is repeated as the modulus 14 below, so a word added or removed here needs
    // the same change there.
    static const char* words[] = {"archive", "the",       "conversation", "příliš",   "answer",
                                  "of",      "code",      "日本語",       "question", "a",
                                  "export",  "žluťoučký", "model",        "and"};
    std::string out;
    // Size is counted in bytes, so the non-ASCII words use up the target faster than their letters
    // suggest. It is checked only between words: a target of 1 with seed 0 yields the 8 bytes of
    // "archive ", and a target of 0 yields an empty text.
    while (out.size() < chars) {
        // Unsigned overflow wraps by definition, so a seed gives the same text on every run. The
        // shifts below drop the lowest bits, which repeat with short periods in such a generator.
        seed = seed * 1103515245u + 12345u;
        out += words[(seed >> 16) % 14];
        out += (seed >> 8) % 11 == 0 ? "\n\n" : " ";
    }
    return out;
}

// Builds one straight chain of messages below an empty root. The order is carried by the parent
// links alone, since the children arrays stay empty, and everything derives from the two indexes,
// so equal arguments give equal conversations.
Json conversation(std::size_t index, std::size_t messages, std::size_t chars) {
    Json mapping = Json::object();
    mapping["root"] = {
        {"id", "root"}, {"message", nullptr}, {"parent", nullptr}, {"children", Json::array()}};
    std::string parent = "root";
    const double start = 1.6e9 + static_cast<double>(index) * 3600;
    for (std::size_t m = 0; m < messages; ++m) {
        const std::string id = "node-" + std::to_string(index) + "-" + std::to_string(m);
        const bool user = m % 2 == 0;
        Json message = {
            {"id", id},
            {"author",
             {{"role", user ? "user" : "assistant"}, {"name", nullptr}, {"metadata", Json::object()}}},
            {"create_time", start + static_cast<double>(m) * 7.25},
            {"content",
             {{"content_type", m % 9 == 5 ? "thoughts" : "text"},
              {"parts", Json::array({prose(chars, static_cast<unsigned>(index * 977 + m))})}}},
            {"status", "finished_successfully"},
            {"metadata", {{"model_slug", "bench"}, {"request_id", id}}}};
        mapping[id] = {{"id", id}, {"message", message}, {"parent", parent}, {"children", Json::array()}};
        // The next message hangs below this one; after the loop the variable names the last
        // message, or "root" when there were none, and becomes current_node.
        parent = id;
    }
    return {{"title", "Benchmark conversation " + std::to_string(index)},
            {"create_time", start},
            {"update_time", start + 3000},
            {"mapping", mapping},
            {"current_node", parent},
            {"conversation_id", "bench-" + std::to_string(index)}};
}

int make(const std::vector<std::string>& args) {
    if (args.size() != 5) return 2;
    const auto count = numbers::parse_int(args[2]);
    const auto messages = numbers::parse_int(args[3]);
    const auto chars = numbers::parse_int(args[4]);
    // Zero is accepted: a count of 0 writes an empty JSON array.
    if (!count || !messages || !chars) return 2;
    std::string text = "[";
    for (long long i = 0; i < *count; ++i) {
        if (i > 0) text += ", ";
        text += conversation(static_cast<std::size_t>(i), static_cast<std::size_t>(*messages),
                             static_cast<std::size_t>(*chars))
                    .dump();
    }
    text += "]";
    // The plain file must come before the archive, because libzip takes the entry's data from it
    // by name.
    write_file_atomic(args[1], text);
    int error = 0;
    zip_t* archive = zip_open(args[0].c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr) return 1;
    // Start 0 and length -1 select the whole file. libzip reads it only in zip_close, so it has to
    // stay in place until then.
    zip_source_t* source = zip_source_file(archive, args[1].c_str(), 0, -1);
    zip_file_add(archive, "conversations.json", source, ZIP_FL_ENC_UTF_8);
    if (zip_close(archive) != 0) return 1;
    std::printf("%zu bytes of conversations\n", text.size());
    return 0;
}

// Exit codes are 2 for wrong usage, 1 for a failure and 0 for success. A wrong argument count for
// list or all matches no branch and reaches the final 2, while make checks its own.
int run(const std::vector<std::string>& args) {
    if (args.empty()) return 2;
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    try {
        if (args[0] == "make") return make(rest);
        if (args[0] == "list" && rest.size() == 2) {
            std::printf("%zu conversations\n", chatgpt::write_index(rest[0], rest[1]).size());
            return 0;
        }
        if (args[0] == "all" && rest.size() == 2) {
            std::printf("%zu conversations\n", chatgpt::export_all_conversations(rest[0], rest[1]).size());
            return 0;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 2;
}

}  // namespace

Command chatgpt_bench_command() {
    return {"chatgpt", "make ZIP JSON CONVERSATIONS MESSAGES TEXT_CHARS | list ZIP OUT | all ZIP OUT", run};
}

}  // namespace tkv::bench
