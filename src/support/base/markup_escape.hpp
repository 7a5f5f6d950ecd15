#pragma once
// Escaping text for HTML and XML markup: the one place that decides which
// characters become entities, for element text and for attribute values.
#include <string>
#include <string_view>

namespace tkv::text {

/// Which quote characters an escape writes as entities.
enum class EscapedQuotes {
    none,         // element text: both quotes stay as they are
    double_only,  // a double-quoted attribute, as browsers and XML writers do it
    both,         // text that may land in either kind of attribute
};

/// Appends `text` to `out` with &, < and > as &amp; &lt; &gt;, the quotes that `quotes`
/// names as &quot; and &#x27;, and, when `nbsp_entity`, U+00A0 as &nbsp;. Other bytes are copied.
void append_escaped(std::string& out, std::string_view text, EscapedQuotes quotes, bool nbsp_entity = false);

}  // namespace tkv::text
