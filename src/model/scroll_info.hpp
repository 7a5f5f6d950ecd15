#pragma once
// The scroll state that the scroll-info page script reports for the chosen
// scroll container. JSON keeps the script's camelCase keys.
#include <string>

#include "support/base/json.hpp"

namespace tkv {

/// One reading of the scroll container. Pixel values are whole CSS pixels
/// (the script rounds them); positions are logical: 0 at the top of the content,
/// also in a column-reverse container.
struct ScrollInfo {
    long long scrollTop = 0;          // logical position, 0 to maxScrollTop
    long long physicalScrollTop = 0;  // the element's own scrollTop (negative in column-reverse)
    long long scrollHeight = 0;       // for the document: the largest of body, root and element
    long long clientHeight = 0;       // for the document: the window's inner height
    long long maxScrollTop = 0;       // scrollHeight - clientHeight, at least 0
    bool isReversed = false;          // the container scrolls from the bottom (column-reverse)
    std::string flexDirection = {};   // computed flex-direction of the container, "" when none
    bool isTimeline = false;          // the container is a marked conversation timeline
    long long bodyTextLength = 0;     // code points of the body's visible text
    long long imageCount = 0;         // img elements of the document
    long long loadedImageCount = 0;   // images complete with a natural width above 0
    std::string url = {};
    std::string title = {};

    bool operator==(const ScrollInfo&) const = default;
};

/// The record with the keys above, in that order.
Json to_json(const ScrollInfo& info);
/// Reads a script result or stored record leniently: a missing or mistyped key
/// keeps its default; numbers are rounded to whole pixels. A non-object gives defaults.
ScrollInfo scroll_info_from_json(const Json& value);

}  // namespace tkv
