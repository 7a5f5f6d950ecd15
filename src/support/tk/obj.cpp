/*
 * Holds Tcl values in reference-counted handles and converts text between standard UTF-8 and Tcl's
 * internal form. The two differ for some characters, so text goes through Tcl's encoding functions
 * in both directions, with a shortcut for plain ASCII. The builders wrap new Tcl values, and
 * list_items takes a list apart into handles of its own.
 */
#include "support/tk/obj.hpp"

#include <tcl.h>

#include <algorithm>
#include <climits>

#include "support/base/text.hpp"

namespace tkv::tk {
namespace {

bool plain_ascii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        // NUL is excluded although it is ASCII, because Tcl stores it internally as two bytes and
        // it therefore needs the conversion.
        return u != 0 && u < 0x80;
    });
}

// Tcl_GetEncoding is a hash lookup; the handle is released after each use so
// no encoding outlives the library's own finalisation.
class Utf8Encoding {
  public:
    Utf8Encoding() : encoding_(Tcl_GetEncoding(nullptr, "utf-8")) {}
    ~Utf8Encoding() {
        if (encoding_) Tcl_FreeEncoding(encoding_);
    }
    Utf8Encoding(const Utf8Encoding&) = delete;
    Utf8Encoding& operator=(const Utf8Encoding&) = delete;
    Tcl_Encoding get() const { return encoding_; }

  private:
    Tcl_Encoding encoding_;
};

int tcl_length(std::size_t size) {
    // Tcl's functions here take an int length, so a larger size must be refused before the cast
    // would change it.
    if (size > static_cast<std::size_t>(INT_MAX))
        throw TclError("The text is too long for the window toolkit.");
    return static_cast<int>(size);
}

}  // namespace

Obj::Obj(Tcl_Obj* obj) : obj_(obj) {
    // Tcl hands out new values with a count of zero, so this makes the handle their first owner;
    // for a value already in use it adds one more reference.
    if (obj_) Tcl_IncrRefCount(obj_);
}
Obj::Obj(const Obj& other) : obj_(other.obj_) {
    if (obj_) Tcl_IncrRefCount(obj_);
}
Obj::Obj(Obj&& other) noexcept : obj_(other.obj_) {
    other.obj_ = nullptr;
}
Obj& Obj::operator=(Obj other) noexcept {
    // The parameter is already a copy or a moved value, so swapping covers both assignments and
    // self-assignment; the old value is released when the parameter dies.
    std::swap(obj_, other.obj_);
    return *this;
}
Obj::~Obj() {
    if (obj_) Tcl_DecrRefCount(obj_);
}
std::string Obj::text() const {
    return to_utf8(obj_);
}

Obj string_obj(std::string_view utf8) {
    if (plain_ascii(utf8)) return Obj(Tcl_NewStringObj(utf8.data(), tcl_length(utf8.size())));
    const std::string clean = text::sanitize_utf8(utf8);
    Utf8Encoding encoding;
    Tcl_DString ds;
    Tcl_ExternalToUtfDString(encoding.get(), clean.data(), tcl_length(clean.size()), &ds);
    Obj result(Tcl_NewStringObj(Tcl_DStringValue(&ds), Tcl_DStringLength(&ds)));
    // The new value has its own copy of the bytes, so the buffer can be released here.
    Tcl_DStringFree(&ds);
    return result;
}

Obj int_obj(long long value) {
    return Obj(Tcl_NewWideIntObj(static_cast<Tcl_WideInt>(value)));
}
Obj double_obj(double value) {
    return Obj(Tcl_NewDoubleObj(value));
}
Obj bool_obj(bool value) {
    return Obj(Tcl_NewBooleanObj(value ? 1 : 0));
}

Obj list_obj(const std::vector<Obj>& items) {
    Obj list(Tcl_NewListObj(0, nullptr));
    // The list takes its own reference to each element. Appending requires an unshared list, which
    // holds here because this handle is the only owner.
    for (const auto& item : items) Tcl_ListObjAppendElement(nullptr, list.get(), item.get());
    return list;
}

std::string to_utf8(Tcl_Obj* obj) {
    if (!obj) return {};
    int length = 0;
    const char* bytes = Tcl_GetStringFromObj(obj, &length);
    const std::string_view view(bytes, static_cast<std::size_t>(length));
    if (plain_ascii(view)) return std::string(view);
    Utf8Encoding encoding;
    Tcl_DString ds;
    Tcl_UtfToExternalDString(encoding.get(), bytes, length, &ds);
    std::string result(Tcl_DStringValue(&ds), static_cast<std::size_t>(Tcl_DStringLength(&ds)));
    Tcl_DStringFree(&ds);
    return result;
}

std::vector<Obj> list_items(const Obj& list) {
    int count = 0;
    Tcl_Obj** items = nullptr;
    if (!list) return {};
    if (Tcl_ListObjGetElements(nullptr, list.get(), &count, &items) != TCL_OK)
        throw TclError("The value is not a Tcl list.");
    std::vector<Obj> result;
    result.reserve(static_cast<std::size_t>(count));
    // The array belongs to the list, but each handle takes its own reference, so the items stay
    // valid after the list is gone.
    for (int i = 0; i < count; ++i) result.emplace_back(items[i]);
    return result;
}

}  // namespace tkv::tk
