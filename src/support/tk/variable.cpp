/*
 * Reads and writes global Tcl variables as Tcl values, with typed access on top. Every constructor
 * of a typed variable sets an initial value, so the variable exists before a widget is bound to
 * it. Widgets and scripts can later store other text there, so the typed getters convert at each
 * read: BoolVar falls back to false, while IntVar throws.
 */
#include "support/tk/variable.hpp"

#include <tcl.h>

#include <cmath>

namespace tkv::tk {

Variable::Variable(App& app, std::string_view stem) : app_(&app), name_(app.unique_name(stem)) {}

Obj Variable::value() const {
    return Obj(Tcl_GetVar2Ex(app_->interp(), name_.c_str(), nullptr, TCL_GLOBAL_ONLY));
}

void Variable::set_value(const Obj& value) const {
    if (!Tcl_SetVar2Ex(app_->interp(), name_.c_str(), nullptr, value.get(),
                       TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG)) {
        // The text belongs to the interpreter, so it is copied before the reset clears it.
        const std::string message = Tcl_GetStringResult(app_->interp());
        Tcl_ResetResult(app_->interp());
        throw TclError(message);
    }
}

std::string Variable::text() const {
    return value().text();
}
void Variable::set_text(std::string_view value) const {
    set_value(string_obj(value));
}

StringVar::StringVar(App& app, std::string_view initial) : Variable(app, "::tkv_str") {
    set(initial);
}

BoolVar::BoolVar(App& app, bool initial) : Variable(app, "::tkv_bool") {
    set(initial);
}

bool BoolVar::get() const {
    const Obj v = value();
    int result = 0;
    if (!v || Tcl_GetBooleanFromObj(nullptr, v.get(), &result) != TCL_OK) return false;
    return result != 0;
}

void BoolVar::set(bool value) const {
    set_value(bool_obj(value));
}

IntVar::IntVar(App& app, long long initial) : Variable(app, "::tkv_int") {
    set(initial);
}

long long IntVar::get() const {
    const Obj v = value();
    if (!v) throw TclError("can't read \"" + name_ + "\": no such variable");
    Tcl_WideInt wide = 0;
    if (Tcl_GetWideIntFromObj(nullptr, v.get(), &wide) == TCL_OK) return static_cast<long long>(wide);
    double number = 0;
    // Accepts decimal text: "2.7" gives 2 and "-2.7" gives -2. The bound lies just under 2^63,
    // because casting a larger double to long long is undefined.
    if (Tcl_GetDoubleFromObj(app_->interp(), v.get(), &number) == TCL_OK && std::isfinite(number) &&
        std::fabs(number) < 9.2e18)
        return static_cast<long long>(number);
    std::string message = Tcl_GetStringResult(app_->interp());
    Tcl_ResetResult(app_->interp());
    // Text such as "1e300" converts to a double without a Tcl error, so the message has to be made
    // here.
    if (message.empty()) message = "expected integer but got \"" + v.text() + "\"";
    throw TclError(message);
}

void IntVar::set(long long value) const {
    set_value(int_obj(value));
}

}  // namespace tkv::tk
