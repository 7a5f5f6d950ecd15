/*
 * Turns what the page or earlier captures hold into inventory and block records. The two
 * collectors evaluate a script and convert its JSON, turning a wrong result type into a warning
 * and an exception into an error record. The builder works from stored rich content instead,
 * skipping unusable entries and filling the counts as it goes.
 */
#include "content/content_collect.hpp"

#include <exception>

#include "content/block_text.hpp"
#include "content/content_scripts.hpp"
#include "support/base/text.hpp"
#include "support/html/document.hpp"

namespace tkv::content {

namespace {
// Measured as text::length counts; the three dots of a cut preview come on top.
constexpr std::size_t kPreviewLength = 500;

// Names keep the order in which they first appear: user, assistant, user gives user 2, then
// assistant 1.
void count(NamedCounts& counts, const std::string& name) {
    for (auto& [known, number] : counts) {
        if (known == name) {
            ++number;
            return;
        }
    }
    counts.emplace_back(name, 1);
}

// A missing or null field gives an empty string. A string is returned without JSON quotes, any
// other value as its JSON text, so the number 7 becomes "7".
std::string field_text(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) return {};
    if (found->is_string()) return found->get<std::string>();
    return found->dump();
}
}  // namespace

ContentInventory collect_content_inventory(const browser::Page& page) {
    try {
        const auto result = page.evaluate(content_inventory_js());
        if (!result.is_object()) {
            ContentInventory warning;
            warning.status = CollectionStatus::Warning;
            warning.reason = "inventory_result_not_dict";
            return warning;
        }
        auto inventory = content_inventory_from_json(result);
        // Set after the conversion, so a status or reason sent by the page cannot replace them.
        inventory.status = CollectionStatus::Ok;
        inventory.reason.clear();
        return inventory;
    } catch (const std::exception& error) {
        ContentInventory failed;
        failed.status = CollectionStatus::Error;
        failed.reason = error.what();
        return failed;
    }
}

ContentBlocksRecord collect_content_blocks(const browser::Page& page) {
    try {
        const auto result = page.evaluate(content_blocks_js());
        if (!result.is_object()) {
            ContentBlocksRecord warning;
            warning.status = CollectionStatus::Warning;
            warning.reason = "content_blocks_result_not_dict";
            return warning;
        }
        // Unlike the inventory, the record keeps the status that the conversion gives it.
        return content_blocks_record_from_json(result);
    } catch (const std::exception& error) {
        ContentBlocksRecord failed;
        failed.status = CollectionStatus::Error;
        failed.reason = error.what();
        return failed;
    }
}

namespace {
// The block's text with its formulas marked, when its HTML reads as its stored
// text; else nothing (a text taken from the page's own rendering, for example).
std::string formula_text_of(const Json& rich, const std::string& content) {
    const std::string html = field_text(rich, "html");
    // Blocks without a formula marker leave here, which spares them the HTML parse.
    if (html.find("data-tkv-math") == std::string::npos) return {};
    const html::Document tree = html::Document::parse(html);
    std::string marked = block_text_with_formulas(tree.root());
    std::string plain = marked;
    for (std::string_view mark : {kInlineFormulaOpen, kDisplayFormulaOpen, kFormulaClose})
        plain = text::replace_all(plain, mark, "");
    // The caller passes `content` already trimmed, so both sides are compared without outer white
    // space; the marks were removed only for this comparison.
    return text::trim(plain) == content ? text::trim(marked) : std::string();
}
}  // namespace

ContentBlocksRecord build_content_blocks_from_rich_content(const RichContent& rich_content,
                                                           const std::string& title, const std::string& url) {
    ContentBlocksRecord record;
    record.title = title;
    record.url = url;
    const auto blocks =
        rich_content.value.is_object() ? rich_content.value.find("blocks") : Json::const_iterator();
    // The object test comes first again because `blocks` is a default iterator for any other value
    // and must not be compared with end().
    if (rich_content.value.is_object() && blocks != rich_content.value.end() && blocks->is_array()) {
        for (const auto& rich : *blocks) {
            if (!rich.is_object()) continue;
            const auto content = text::trim(field_text(rich, "text_fallback"));
            if (content.empty()) continue;
            ContentBlock block;
            // The default stands in for a missing key only; a null value gives an empty type.
            block.block_type = rich.contains("block_type") ? field_text(rich, "block_type") : "chat_message";
            const auto role = text::trim(field_text(rich, "role"));
            // A blank role stays unset, and such a block is left out of by_role below.
            if (!role.empty()) block.role = role;
            block.selector = "[data-message-author-role]";
            block.text_length = static_cast<long long>(text::length(content));
            // A text of 500 is kept whole; one of 501 becomes its first 500 and the dots.
            block.text_preview = text::length(content) > kPreviewLength
                                     ? text::take(content, kPreviewLength) + "..."
                                     : content;
            block.full_text = content;
            block.formula_text = formula_text_of(rich, content);
            block.turn_index = RichBlock{rich}.turn_index();
            if (const auto id = rich.find("message_id"); id != rich.end() && !id->is_null())
                block.message_id = field_text(rich, "message_id");
            // Counted from the blocks kept so far, starting at 1: if the second of three entries
            // is blank, the third gets index 2.
            block.index = static_cast<long long>(record.blocks.size()) + 1;
            if (block.role) count(record.by_role, *block.role);
            count(record.by_type, block.block_type);
            // Moved only after the counts have read the block's role and type.
            record.blocks.push_back(std::move(block));
        }
    }
    record.block_count = static_cast<long long>(record.blocks.size());
    return record;
}

}  // namespace tkv::content
