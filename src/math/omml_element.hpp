#pragma once
// A small element tree of Office Math (and the few WordprocessingML elements a
// run needs), as the MathML conversion builds it before it goes into a document.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tkv::math {

/// One element. Names are qualified with the prefixes m (Office Math), w
/// (WordprocessingML) and xml; the document that takes the element binds them.
struct OmmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;  // in the order set
    std::string text;                                             // only m:t holds text
    std::vector<OmmlElement> children;
};

/// The element as XML text without namespace declarations. Characters that XML
/// forbids are dropped from text and attribute values.
std::string to_xml(const OmmlElement& element);
std::string to_xml(const std::vector<OmmlElement>& elements);

}  // namespace tkv::math
