// The program's entry: everything happens in the window front end.
#include "ui/gui_main.hpp"

int main() {
    return tkv::ui::main();
}
