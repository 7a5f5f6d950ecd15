#pragma once
// Tk variables that widgets are bound to (-textvariable, -variable). Each is a
// global Tcl variable with a unique name; values cross as Tcl_Obj, never as script.
#include <string>
#include <string_view>

#include "support/tk/app.hpp"

namespace tkv::tk {

class Variable {
  public:
    /// The variable's Tcl name, for a widget's -variable or -textvariable option.
    const std::string& name() const { return name_; }
    /// The value as text, "" when unset.
    std::string text() const;
    void set_text(std::string_view value) const;

  protected:
    Variable(App& app, std::string_view stem);
    Obj value() const;
    void set_value(const Obj& value) const;
    App* app_;
    std::string name_;
};

class StringVar : public Variable {
  public:
    explicit StringVar(App& app, std::string_view initial = "");
    std::string get() const { return text(); }
    void set(std::string_view value) const { set_text(value); }
};

class BoolVar : public Variable {
  public:
    BoolVar(App& app, bool initial);
    /// Tcl's truth of the value; text that is no boolean reads as false.
    bool get() const;
    void set(bool value) const;
};

class IntVar : public Variable {
  public:
    IntVar(App& app, long long initial);
    /// The value as a whole number (a decimal value is cut toward zero). Throws
    /// TclError with Tcl's message when the text (a spinbox's typing) is no number.
    long long get() const;
    void set(long long value) const;
};

}  // namespace tkv::tk
