#pragma once
// The live-page form of Archived_Content.html made inert by construction: the
// browser's serialisation of the rewritten page is read by our own parser, passed
// through the inert pass and written again in the inert form, with the content
// policy as the first element of the head.
#include <string>
#include <string_view>

#include "support/html/inert.hpp"

namespace tkv::offline {

struct LiveCopyInput {
    /// The outer HTML of the page's rewritten document element, as the browser wrote it.
    std::string_view document_html;
    /// The archive math style sheet, appended to a head the page had.
    std::string_view math_css;
    /// Which object and embed addresses are stored pictures.
    html::InertRules rules;
};

/// The whole document text: "<!doctype html>", a line break and the html element,
/// whose head begins with the policy, the UTF-8 charset and the generator (the last
/// only when the page had a head). Nodes that stood before the head follow them.
/// Content that is not an html element is placed in the body of a new one.
/// Throws DepthError when the page is nested deeper than 4096 elements.
std::string inert_live_copy(const LiveCopyInput& input);

}  // namespace tkv::offline
