/*
 * Parses a JSON array of conversations as a series of parser events and passes each finished
 * element to a visitor before the next one is built. The text and ZIP entry points both end in the
 * std::istream overload, which sends the bytes through SurrogateRepair to the parser, whose events
 * drive ConversationBuilder. The builder holds only the current element and a stack of its open
 * containers. Problems in the file end the parse by exception, so the visitor may already have
 * received earlier elements by then.
 */
#include "chatgpt/conversation_stream.hpp"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "chatgpt/export_zip.hpp"
#include "support/base/errors.hpp"

namespace tkv::chatgpt {
namespace {

// Objects with more keys than this get a hash index while they are built, so that
// a conversation's mapping of thousands of nodes is not built in quadratic time.
constexpr std::size_t kIndexedObjectKeys = 16;

struct Frame {
    Json* container = nullptr;
    // Null until the object has more than kIndexedObjectKeys keys; then it maps each key to its
    // position in the object.
    std::unique_ptr<std::unordered_map<std::string, std::size_t>> keys;
};

// "line L, column C" of the parser's message; the byte position when it gives none.
std::string error_place(std::string_view message, std::size_t byte) {
    const std::size_t at = message.find("line ");
    const std::size_t end = at == std::string_view::npos ? at : message.find(':', at);
    if (at == std::string_view::npos || end == std::string_view::npos) return "byte " + std::to_string(byte);
    return std::string(message.substr(at, end - at));
}

// Builds each element of the top-level array as a DOM of its own and hands it on.
class ConversationBuilder {
  public:
    explicit ConversationBuilder(const ConversationVisitor& visit) : visit_(visit) {}

    bool null() { return value(Json(nullptr)); }
    bool boolean(bool v) { return value(Json(v)); }
    bool number_integer(Json::number_integer_t v) { return value(Json(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return value(Json(v)); }
    bool number_float(Json::number_float_t v, const std::string&) { return value(Json(v)); }
    bool string(std::string& v) { return value(Json(std::move(v))); }
    // JSON text has no binary values, but the parser's event interface requires this handler.
    bool binary(Json::binary_t&) { return value(Json(nullptr)); }

    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(std::string& k) {
        // Only a top-level object delivers a key at depth 1, and no frame exists there, so this
        // must come before stack_.back().
        if (depth_ == 1)
            throw UserError(
                "The conversation file holds an object where a list of conversations was expected.");
        Frame& frame = stack_.back();
        // The cast reaches the vector beneath the ordered object, because the object's own
        // insertion would search for the key once more.
        auto& entries = static_cast<Json::object_t::Container&>(frame.container->get_ref<Json::object_t&>());
        // A repeated key keeps its first place and takes the last value, as JSON readers usually do.
        std::size_t found = entries.size();
        if (frame.keys) {
            auto it = frame.keys->find(k);
            if (it != frame.keys->end()) found = it->second;
        } else {
            for (std::size_t i = 0; i < entries.size(); ++i)
                if (entries[i].first == k) {
                    found = i;
                    break;
                }
        }
        if (found < entries.size()) {
            pending_ = &entries[found].second;
            *pending_ = nullptr;
            return true;
        }
        auto& storage = entries;
        storage.emplace_back(k, nullptr);
        if (frame.keys) {
            frame.keys->emplace(std::move(k), storage.size() - 1);
        } else if (storage.size() > kIndexedObjectKeys) {
            // The 17th distinct key builds the index over the whole object; the 18th is the first
            // to be looked up by hash.
            frame.keys = std::make_unique<std::unordered_map<std::string, std::size_t>>();
            for (std::size_t i = 0; i < storage.size(); ++i) frame.keys->emplace(storage[i].first, i);
        }
        pending_ = &storage.back().second;
        return true;
    }

    // Throws instead of returning false, which is why for_each_conversation can ignore the result
    // of sax_parse.
    bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception& e) {
        throw UserError("The conversation file is not valid JSON (" + error_place(e.what(), byte) + ").");
    }

    void finish() const {
        if (!top_seen_) throw UserError("The conversation file is empty.");
    }

  private:
    // depth_ counts the open containers; the top level is depth 1.
    bool open(Json container) {
        // Checked before counting: with 512 containers open, the top-level one included, the next
        // is refused.
        if (static_cast<int>(depth_) >= kMaxConversationDepth)
            throw UserError("The conversation file is nested too deeply to be read.");
        ++depth_;
        // The top-level container gets no Json and no frame, so stack_ holds depth_ - 1 frames.
        if (depth_ == 1) {
            top_seen_ = true;
            top_is_object_ = container.is_object();
            return true;
        }
        if (depth_ == 2) {
            element_ = std::move(container);
            stack_.push_back(Frame{&element_, nullptr});
            return true;
        }
        Json* slot = place(std::move(container));
        stack_.push_back(Frame{slot, nullptr});
        return true;
    }

    bool close() {
        --depth_;
        if (depth_ == 0) return true;
        stack_.pop_back();
        if (depth_ == 1) emit();
        return true;
    }

    bool value(Json v) {
        if (depth_ == 0) throw UserError("The conversation file does not hold a list of conversations.");
        if (depth_ == 1) {
            element_ = std::move(v);
            emit();
            return true;
        }
        place(std::move(v));
        return true;
    }

    // Puts v into the innermost open container and returns its address there. The address stays
    // valid while a child container is open, since the parent gains no entries until the child
    // closes.
    Json* place(Json v) {
        Json* parent = stack_.back().container;
        if (parent->is_array()) {
            parent->get_ref<Json::array_t&>().push_back(std::move(v));
            return &parent->get_ref<Json::array_t&>().back();
        }
        *pending_ = std::move(v);
        return pending_;
    }

    void emit() {
        if (top_is_object_)
            throw UserError(
                "The conversation file holds an object where a list of conversations was expected.");
        // The reference is good only during the call: element_ is reset right after, which
        // releases the conversation before the next is read.
        visit_(count_++, element_);
        element_ = nullptr;
    }

    const ConversationVisitor& visit_;
    std::vector<Frame> stack_;
    Json element_;
    // Slot of the last key read; the value that follows fills it.
    Json* pending_ = nullptr;
    std::size_t depth_ = 0;
    std::size_t count_ = 0;
    bool top_seen_ = false;
    bool top_is_object_ = false;
};

// Hands the parser the conversation text with every lone surrogate escape
// ("\ud800" without its pair) rewritten to "\ufffd": such a text is still JSON by
// its grammar, and one damaged character must not make a whole export unreadable.
class SurrogateRepair : public std::streambuf {
  public:
    explicit SurrogateRepair(std::streambuf& source) : source_(source) {}

  protected:
    // Refills the buffer once the parser has drained it. Characters gathered before the end of the
    // text are still delivered; end of file is reported by a later call that gathers none.
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        out_.clear();
        while (out_.size() < kChunk && step()) {
        }
        if (out_.empty()) return traits_type::eof();
        setg(out_.data(), out_.data(), out_.data() + out_.size());
        return traits_type::to_int_type(*gptr());
    }

  private:
    // A threshold, not a limit: one step can add 12 characters, a full surrogate pair, so out_ may
    // grow slightly past it.
    static constexpr std::size_t kChunk = 1 << 16;

    int next() {
        if (!ahead_.empty()) {
            const char c = ahead_.front();
            ahead_.erase(0, 1);
            // Without the cast, a UTF-8 byte of 0x80 or more could turn negative and look like the
            // end of the text.
            return static_cast<unsigned char>(c);
        }
        const int_type c = source_.sbumpc();
        return traits_type::eq_int_type(c, traits_type::eof()) ? -1 : static_cast<int>(c);
    }

    // Reads up to `count` characters; fewer at the end of the text.
    std::string take(std::size_t count) {
        std::string got;
        for (std::size_t i = 0; i < count; ++i) {
            const int c = next();
            if (c < 0) break;
            got.push_back(static_cast<char>(c));
        }
        return got;
    }

    // Gives -1 unless there are exactly four hex digits; "00e9" gives 14 * 16 + 9 = 233.
    static int hex_value(const std::string& four) {
        if (four.size() != 4) return -1;
        int value = 0;
        for (char c : four) {
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0) return -1;
            value = value * 16 + digit;
        }
        return value;
    }

    // Moves one character (or one escape) to the output; false at the end of the text.
    bool step() {
        const int c = next();
        if (c < 0) return false;
        out_.push_back(static_cast<char>(c));
        if (!in_string_) {
            in_string_ = c == '"';
            return true;
        }
        if (c == '"') {
            in_string_ = false;
            return true;
        }
        if (c != '\\') return true;
        // The character after a backslash is consumed with it, so an escaped quote does not end
        // the string, and the second of two backslashes does not start an escape.
        const int d = next();
        if (d < 0) return false;
        out_.push_back(static_cast<char>(d));
        if (d != 'u') return true;
        const std::string four = take(4);
        const int unit = hex_value(four);
        // A malformed escape has unit -1 and also passes here unchanged, leaving the parser to
        // reject it.
        if (unit < 0xD800 || unit > 0xDFFF) {
            out_ += four;
            return true;
        }
        if (unit <= 0xDBFF) {
            const std::string pair = take(6);
            const int low =
                pair.size() == 6 && pair[0] == '\\' && pair[1] == 'u' ? hex_value(pair.substr(2)) : -1;
            if (low >= 0xDC00 && low <= 0xDFFF) {
                out_ += four + pair;
                return true;
            }
            ahead_ = pair + ahead_;
        }
        out_ += "fffd";
        return true;
    }

    std::streambuf& source_;
    std::string out_;
    std::string ahead_;
    bool in_string_ = false;
};

// A read-only stream buffer over text that is already in memory.
class ViewBuffer : public std::streambuf {
  public:
    // setg wants char*, but the text is only read. The buffer holds no copy, so the text must
    // outlive it.
    explicit ViewBuffer(std::string_view text) {
        char* begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }
};

}  // namespace

void for_each_conversation(std::string_view text, const ConversationVisitor& visit) {
    ViewBuffer view(text);
    std::istream in(&view);
    for_each_conversation(in, visit);
}

void for_each_conversation(std::istream& in, const ConversationVisitor& visit) {
    ConversationBuilder builder(visit);
    SurrogateRepair repaired(*in.rdbuf());
    std::istream filtered(&repaired);
    Json::sax_parse(filtered, &builder);
    builder.finish();
}

void for_each_conversation_in_zip(const std::filesystem::path& zip_path, const ConversationVisitor& visit) {
    // Declared before the stream, so the archive is destroyed after it.
    const ExportZip archive(zip_path);
    if (!archive.has(kConversationsMember)) throw FileError(kNoConversationsMessage);
    const std::unique_ptr<std::istream> in = archive.open_stream(kConversationsMember);
    for_each_conversation(*in, visit);
}

}  // namespace tkv::chatgpt
