#pragma once
// Tcl values held by reference count, and the one conversion between our UTF-8
// and Tcl's internal form. Tcl stores a character beyond the Basic Multilingual
// Plane as a surrogate pair, so text always crosses through Tcl's utf-8 encoding.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct Tcl_Obj;

namespace tkv::tk {

/// A failed Tcl or Tk command; the message is the interpreter's result text.
class TclError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Owns one reference to a Tcl_Obj (or none). Copies share the value.
class Obj {
  public:
    Obj() = default;
    /// Takes a new reference to `obj` (which may have a zero count).
    explicit Obj(Tcl_Obj* obj);
    Obj(const Obj& other);
    Obj(Obj&& other) noexcept;
    Obj& operator=(Obj other) noexcept;
    ~Obj();

    Tcl_Obj* get() const { return obj_; }
    explicit operator bool() const { return obj_ != nullptr; }
    /// The value as standard UTF-8 (emoji as four-byte sequences).
    std::string text() const;

  private:
    Tcl_Obj* obj_ = nullptr;
};

/// A Tcl string from UTF-8; invalid bytes become U+FFFD.
Obj string_obj(std::string_view utf8);
Obj int_obj(long long value);
Obj double_obj(double value);
Obj bool_obj(bool value);
/// A Tcl list of the given values.
Obj list_obj(const std::vector<Obj>& items);

/// Standard UTF-8 of a Tcl value; empty for a null pointer.
std::string to_utf8(Tcl_Obj* obj);
/// The elements of a Tcl list value. Throws TclError when it is no list.
std::vector<Obj> list_items(const Obj& list);

/// One argument of a command: text, a number or a ready value. Building a
/// command from Args never parses data as script.
class Arg {
  public:
    Arg(const char* text) : obj_(string_obj(text)) {}
    Arg(std::string_view text) : obj_(string_obj(text)) {}
    Arg(const std::string& text) : obj_(string_obj(text)) {}
    Arg(int value) : obj_(int_obj(value)) {}
    Arg(long value) : obj_(int_obj(value)) {}
    Arg(long long value) : obj_(int_obj(value)) {}
    Arg(double value) : obj_(double_obj(value)) {}
    Arg(Obj obj) : obj_(std::move(obj)) {}
    const Obj& obj() const { return obj_; }

  private:
    Obj obj_;
};

using Args = std::vector<Arg>;

}  // namespace tkv::tk
