// Style text of the offline copy that would read a file outside the archive.
#include "offline/css_file_loads.hpp"

#include <gtest/gtest.h>

namespace tkv::offline {
namespace {

// Each address is judged from the folder its style text lies in, and a failure prints both. The
// spellings matter as much as the paths: a browser ignores the case of a scheme, trims blanks
// around an address, and takes %2e as a dot and a backslash as a slash.
TEST(CssFileLoads, AddressesOutsideTheArchiveAreFoundAsABrowserReadsThem) {
    struct Case {
        const char* address;
        // Relative to the archive's root, with "" for the root itself. From
        // assets/local_source/page_files, three folders deep, four steps up end above the root,
        // while one step up from its css folder stays inside.
        const char* folder;
        // True for web addresses too, not only for files. A data address, a bare fragment and an
        // empty address name no other file, so they are false.
        bool outside;
    };
    for (const Case c : {
             Case{"file:///home/user/secret.png", "", true},
             Case{"FiLe:/etc/passwd", "", true},
             Case{" \tfile:///x.png ", "", true},
             Case{"/etc/x.png", "", true},
             Case{"//host/share/x.png", "", true},
             Case{"../outside/x.png", "", true},
             Case{"%2e%2e/x.png", "", true},
             Case{"..\\x.png", "", true},
             Case{"assets/images/../../../x.png", "", true},
             Case{"assets/images/a.png", "", false},
             Case{"img/../assets/a.png", "", false},
             Case{"../img/bg.png", "assets/local_source/page_files/css", false},
             Case{"../../../../x.png", "assets/local_source/page_files", true},
             Case{"https://example.com/x.png", "", true},
             Case{"HTTP://example.com/x.png", "", true},
             Case{"blob:https://example.com/1", "", true},
             Case{"data:image/png;base64,AAAA", "", false},
             Case{"#gradient", "", false},
             Case{"", "", false},
         })
        EXPECT_EQ(loads_outside_archive(c.address, c.folder), c.outside) << c.address << " in " << c.folder;
}

// The comparison is exact, so leftover separators and blanks count.
TEST(CssFileLoads, OnlyThePiecesThatReadOutsideTheArchiveAreLeftOut) {
    struct Case {
        const char* css;
        // A declaration is dropped whole, even if just one of its addresses is outside, but the
        // semicolon after it stays: hence "red;;" in the first case and a lone ";" after an
        // @import.
        const char* kept;
    };
    // In the case with \29, the escape stands for a closing bracket inside the address,
    // a)/../../x.png: one folder down, two up, so outside. Ending the address at that bracket
    // would miss the climb.
    for (const Case c : {
             Case{"color: red; background: url(file:///x.png); margin: 0", "color: red;; margin: 0"},
             Case{"background-image:url('../secret.png')", ""},
             Case{"background: url(assets/images/a.png) no-repeat",
                  "background: url(assets/images/a.png) no-repeat"},
             // Escapes and comments are read as the browser reads them.
             Case{"a{background:u\\72l(\\66 ile:///x.png)}b{color:red}", "a{}b{color:red}"},
             Case{"a{background:url(\"fi\\le:///x\")}", "a{}"},
             // An escaped bracket or quote is part of the address, as the browser reads it.
             Case{"a{background:url(a\\)/../../x.png)}", "a{}"},
             Case{"a{background:url('a\\'/../../x.png')}", "a{}"},
             Case{"a{background:url(a\\29/../../x.png)}", "a{}"},
             Case{"@import \"file:///x.css\";p{color:red}", ";p{color:red}"},
             Case{"@import url(/etc/x.css) screen;", ";"},
             // What was not stored keeps no live address either.
             Case{"h1{color:red;background:url(https://cdn.test/bg.png)}", "h1{color:red;}"},
             Case{"@import \"//cdn.test/x.css\";", ";"},
             Case{"p{background-image:image-set(\"a.png\" 1x, \"/x.png\" 2x)}", "p{}"},
             Case{"@font-face{font-family:F;src:local(\"F\"),url(file:///f.woff)}",
                  "@font-face{font-family:F;}"},
             // Text that loads nothing stays, whatever it says.
             Case{"p::before{content:\"/\"} a[href^='file:']{color:red}",
                  "p::before{content:\"/\"} a[href^='file:']{color:red}"},
         })
        EXPECT_EQ(without_outside_loads(c.css, ""), c.kept) << c.css;
}

}  // namespace
}  // namespace tkv::offline
