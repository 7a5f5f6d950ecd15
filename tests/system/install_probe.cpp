// A stand-in for an installed program: placed in <prefix>/bin, it finds the browser's
// helpers as the window does, opens a session on the profile named by its argument
// and prints what it used and the title of a page it loaded.
#include <chrono>
#include <exception>
#include <iostream>

#include "support/browser/browser_programs.hpp"
#include "support/browser/browser_session.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: tkv_install_probe PROFILE_FOLDER\n";
        return 2;
    }
    try {
        std::cout << "bridge: " << tkv::browser::find_bridge_script().string() << "\n";
        std::cout << "node: " << tkv::browser::find_node({}).string() << "\n";
        tkv::browser::LaunchOptions options;
        options.profile_dir = argv[1];
        tkv::browser::BrowserSession session(options);
        const auto page = session.new_page();
        page.navigate("data:text/html,<title>installed</title>", std::chrono::milliseconds(30000));
        std::cout << "title: " << page.evaluate("() => document.title").get<std::string>() << "\n";
        return 0;
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
}
