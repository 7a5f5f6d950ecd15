// Writes the parts of a document into one ZIP package with libzip.
#include <zip.h>

#include <memory>
#include <set>
#include <sstream>

#include "support/base/errors.hpp"
#include "support/docx/document_state.hpp"
#include "support/docx/xml_order.hpp"

namespace tkv::docx {

namespace {

// Raw output adds no indentation or line breaks that could end up as text in the document. The
// declaration is left out because callers prepend xml_declaration(), which also sets standalone.
std::string serialise(const pugi::xml_document& xml) {
    std::ostringstream out;
    xml.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.str();
}

std::string xml_declaration() {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
}

std::string relationships_xml(const std::vector<Relationship>& relationships) {
    pugi::xml_document xml;
    pugi::xml_node root = xml.append_child("Relationships");
    detail::set_attr(root, "xmlns", "http://schemas.openxmlformats.org/package/2006/relationships");
    for (const auto& rel : relationships) {
        pugi::xml_node node = root.append_child("Relationship");
        detail::set_attr(node, "Id", rel.id);
        detail::set_attr(node, "Type", rel.type);
        detail::set_attr(node, "Target", rel.target);
        // Without TargetMode a reader takes the target for a part inside the package, so outside
        // addresses need it.
        if (rel.external) detail::set_attr(node, "TargetMode", "External");
    }
    return xml_declaration() + serialise(xml);
}

// The name word/document.xml gives word/_rels/document.xml.rels. A name without a slash gets its
// _rels folder at the package root.
std::string rels_name(const std::string& part_name) {
    const auto slash = part_name.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : part_name.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? part_name : part_name.substr(slash + 1);
    return folder + "_rels/" + file + ".rels";
}

std::string core_xml(const CoreProperties& core) {
    pugi::xml_document xml;
    pugi::xml_node root = xml.append_child("cp:coreProperties");
    detail::set_attr(root, "xmlns:cp",
                     "http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
    detail::set_attr(root, "xmlns:dc", "http://purl.org/dc/elements/1.1/");
    detail::set_attr(root, "xmlns:dcterms", "http://purl.org/dc/terms/");
    detail::set_attr(root, "xmlns:dcmitype", "http://purl.org/dc/dcmitype/");
    detail::set_attr(root, "xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance");
    auto text = [&](const char* name, const std::string& value) {
        // Empty properties are left out entirely, not written as empty elements.
        if (!value.empty()) root.append_child(name).text().set(value.c_str());
    };
    text("dc:title", core.title);
    text("dc:subject", core.subject);
    text("dc:creator", core.creator);
    text("cp:keywords", core.keywords);
    text("dc:description", core.description);
    text("cp:lastModifiedBy", core.last_modified_by);
    // A revision of 0 or below is written as 1.
    text("cp:revision", std::to_string(core.revision < 1 ? 1 : core.revision));
    text("cp:category", core.category);
    for (const auto& [name, value] :
         {std::pair{"dcterms:created", core.created}, {"dcterms:modified", core.modified}}) {
        if (value.empty()) continue;
        pugi::xml_node node = root.append_child(name);
        // The core properties schema requires this type on both dates.
        detail::set_attr(node, "xsi:type", "dcterms:W3CDTF");
        node.text().set(value.c_str());
    }
    detail::make_tree_xml_safe(root);
    return xml_declaration() + serialise(xml);
}

// A part gets its content type either from its extension or from an override with its full name.
// Stories and media must therefore be complete before this runs.
std::string content_types_xml(const DocumentState& state) {
    pugi::xml_document xml;
    pugi::xml_node root = xml.append_child("Types");
    detail::set_attr(root, "xmlns", "http://schemas.openxmlformats.org/package/2006/content-types");
    auto add_default = [&](std::string_view extension, std::string_view type) {
        pugi::xml_node node = root.append_child("Default");
        detail::set_attr(node, "Extension", extension);
        detail::set_attr(node, "ContentType", type);
    };
    add_default("rels", "application/vnd.openxmlformats-package.relationships+xml");
    add_default("xml", "application/xml");
    std::set<std::string> extensions;
    for (PictureFormat format : {PictureFormat::png, PictureFormat::jpeg, PictureFormat::gif,
                                 PictureFormat::bmp, PictureFormat::tiff}) {
        for (const auto& media : state.media) {
            const std::string ext(picture_extension(format));
            // Media names end in what picture_extension returned, so the same function finds them
            // here. The set lets one Default through per extension: two png files and a jpeg give
            // two entries.
            if (media.name.ends_with("." + ext) && extensions.insert(ext).second)
                add_default(ext, picture_content_type(format));
        }
    }
    auto add_override = [&](const std::string& part, std::string_view type) {
        pugi::xml_node node = root.append_child("Override");
        // Part names start with a slash at the package root, while the ZIP entry names have none.
        detail::set_attr(node, "PartName", "/" + part);
        detail::set_attr(node, "ContentType", type);
    };
    for (const XmlPart* part : {&state.document, &state.styles, &state.numbering, &state.settings})
        add_override(part->name, part->content_type);
    for (const auto& story : state.stories) add_override(story->name, story->content_type);
    add_override("docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml");
    return xml_declaration() + serialise(xml);
}

// Owns a libzip archive that writes into memory.
class ZipWriter {
  public:
    ZipWriter() {
        zip_error_init(&error_);
        source_ = zip_source_buffer_create(nullptr, 0, 0, &error_);
        if (!source_) fail();
        // The archive takes over one reference to the source and drops it on closing. This extra
        // reference keeps the buffer alive so that finish() can read the result afterwards.
        zip_source_keep(source_);
        archive_ = zip_open_from_source(source_, ZIP_TRUNCATE, &error_);
        if (!archive_) fail();
    }
    ~ZipWriter() {
        // The archive is still set when finish() was not reached or zip_close failed, and is then
        // dropped unwritten. This body runs before contents_ is destroyed, so the archive does not
        // outlive its data.
        if (archive_) zip_discard(archive_);
        if (source_) zip_source_free(source_);
        zip_error_fini(&error_);
    }
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void add(const std::string& name, std::string content, bool compress = true) {
        // libzip does not copy the data and reads it only in zip_close, so the string must live
        // until then. Holding it by pointer keeps its address fixed when the vector grows, which
        // matters for short texts stored inside the string object itself.
        contents_.push_back(std::make_unique<std::string>(std::move(content)));
        const std::string& data = *contents_.back();
        zip_source_t* source = zip_source_buffer(archive_, data.data(), data.size(), 0);
        if (!source) fail();
        const zip_int64_t index =
            zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // A successful zip_file_add takes ownership of the source; after a failure it is still
            // ours to free.
            zip_source_free(source);
            fail();
        }
        zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index),
                                 compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, compress ? 6 : 0);
    }

    std::string finish() {
        // The compressing and writing happen in zip_close, which frees the archive on success. The
        // pointer is then cleared so that the destructor does not discard it again. A writer can
        // be finished only once.
        if (zip_close(archive_) != 0) fail();
        archive_ = nullptr;
        std::string out;
        if (zip_source_open(source_) != 0) fail();
        zip_source_seek(source_, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(source_);
        zip_source_seek(source_, 0, SEEK_SET);
        // A failed tell gives -1, and the clamp keeps the cast from asking for a huge string.
        out.resize(static_cast<std::size_t>(size < 0 ? 0 : size));
        const zip_int64_t read = zip_source_read(source_, out.data(), out.size());
        zip_source_close(source_);
        if (read != size) throw EngineError("The Word package could not be assembled.");
        return out;
    }

  private:
    [[noreturn]] void fail() {
        // Until the archive is open, the message comes from error_, which the constructor's calls
        // fill.
        const char* message = archive_ ? zip_strerror(archive_) : zip_error_strerror(&error_);
        throw EngineError("The Word package could not be assembled (" + std::string(message) + ").");
    }
    zip_error_t error_{};
    zip_source_t* source_ = nullptr;
    zip_t* archive_ = nullptr;
    std::vector<std::unique_ptr<std::string>> contents_;
};

}  // namespace

// finish() must come first, since it still changes the trees serialised below. The core properties
// are written as they stand: the modified time is not refreshed here.
std::string DocumentState::package() {
    finish();
    ZipWriter zip;
    zip.add("[Content_Types].xml", content_types_xml(*this));
    std::vector<Relationship> package_rels = {
        {"rId1", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument",
         "word/document.xml"},
        {"rId2", "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
         "docProps/core.xml"}};
    zip.add("_rels/.rels", relationships_xml(package_rels));
    for (XmlPart* part : {&document, &styles, &numbering, &settings}) {
        zip.add(part->name, xml_declaration() + serialise(part->xml));
        if (!part->relationships.empty())
            zip.add(rels_name(part->name), relationships_xml(part->relationships));
    }
    for (auto& story : stories) {
        zip.add(story->name, xml_declaration() + serialise(story->xml));
        if (!story->relationships.empty())
            zip.add(rels_name(story->name), relationships_xml(story->relationships));
    }
    // Pictures are stored without deflating; formats such as PNG and JPEG are already compressed.
    for (const auto& file : media) zip.add("word/" + file.name, file.bytes, false);
    zip.add("docProps/core.xml", core_xml(core));
    return zip.finish();
}

}  // namespace tkv::docx
