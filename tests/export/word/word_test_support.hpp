#pragma once
// Shared pieces of the Word export tests: a real equation writer and a readable
// summary of a document body.
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "export/word/render_context.hpp"
#include "math/word_math.hpp"
#include "support/docx/docx_testing.hpp"

namespace tkv::word::testing {

/// The mathematics layer's equation writer, logging into `lines`.
inline WordMath real_math(std::vector<std::string>& lines) {
    WordMath math;
    const Log log = Log::to_vector(lines);
    math.append_equation = [log](docx::Paragraph& paragraph, html::Node node) {
        math::append_word_math(paragraph, node, log);
    };
    return math;
}

inline std::string paragraph_text(pugi::xml_node p) {
    std::string out;
    for (pugi::xml_node run : p.children("w:r"))
        for (pugi::xml_node item : run.children()) {
            const std::string_view name = item.name();
            if (name == "w:t") out += item.text().get();
            if (name == "w:br") out += "\n";
            if (name == "w:tab") out += "\t";
            if (name == "w:drawing") out += "[picture]";
        }
    if (p.find_node([](pugi::xml_node n) { return std::string_view(n.name()) == "m:oMathPara"; }))
        out += "[display math]";
    else if (p.find_node([](pugi::xml_node n) { return std::string_view(n.name()) == "m:oMath"; }))
        out += "[math]";
    return out;
}

/// One line per body element: "Style:text" for a paragraph ("Normal" when unstyled),
/// "TABLE:" and the cells row by row for a table ("|" between cells, "/" between rows;
/// a spanned cell shows "(N)", a cell continuing a row span "^").
inline std::vector<std::string> describe_body(const std::string& document_xml) {
    pugi::xml_document doc;
    doc.load_string(document_xml.c_str());
    std::vector<std::string> lines;
    for (pugi::xml_node node : doc.child("w:document").child("w:body").children()) {
        const std::string_view name = node.name();
        if (name == "w:p") {
            const char* style = node.child("w:pPr").child("w:pStyle").attribute("w:val").as_string("Normal");
            lines.push_back(std::string(style) + ":" + paragraph_text(node));
        } else if (name == "w:tbl") {
            std::string line = "TABLE:";
            bool first_row = true;
            for (pugi::xml_node row : node.children("w:tr")) {
                if (!first_row) line += "/";
                first_row = false;
                bool first_cell = true;
                for (pugi::xml_node cell : row.children("w:tc")) {
                    if (!first_cell) line += "|";
                    first_cell = false;
                    pugi::xml_node props = cell.child("w:tcPr");
                    pugi::xml_node merge = props.child("w:vMerge");
                    if (merge && std::string_view(merge.attribute("w:val").as_string()) != "restart") {
                        line += "^";
                        continue;
                    }
                    std::string texts;
                    for (pugi::xml_node p : cell.children("w:p")) {
                        if (!texts.empty()) texts += "+";
                        texts += paragraph_text(p);
                    }
                    line += texts;
                    if (props.child("w:gridSpan"))
                        line += "(" + std::string(props.child("w:gridSpan").attribute("w:val").value()) + ")";
                }
            }
            lines.push_back(line);
        }
    }
    return lines;
}

}  // namespace tkv::word::testing
