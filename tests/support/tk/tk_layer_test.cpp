// The Tk layer on a real interpreter and display (run under xvfb-run).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "support/tk/app.hpp"
#include "support/tk/dialogs.hpp"
#include "support/tk/fonts.hpp"
#include "support/tk/variable.hpp"
#include "support/tk/widget.hpp"

namespace tkv::tk {
namespace {

// Text that would run commands, substitute variables or break quoting if it
// were ever read as script, plus characters beyond the BMP.
const std::vector<std::string> kAwkwardTexts = {
    "[exec rm -rf /tmp/x]", "$env(HOME) ${x}",   "{unbalanced",
    "back\\slash \\n",      "\"quoted\" ; next", "emoji 😀 and 👩‍💻 done",
    "Plán cesty · ž",       "tab\there",         "two\nlines"};

TEST(TkLayer, MessageTextBreaksLongPathsOnlyAfterSlashes) {
    // The limit of 20 applies to each word, not to the whole text: the first case has 26
    // characters but its path only 17, so it stays. "/home/user/archives/" is exactly 20 and still
    // fits on one line. Length counts characters, not bytes or UTF-16 units: the last path up to
    // its final slash is 18 characters but 33 bytes, and a byte count would break it earlier.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Saved to /short/path.docx.", "Saved to /short/path.docx."},
        {"Could not open:\n/home/user/archives/2026/Archive.docx",
         "Could not open:\n/home/user/archives/\n2026/Archive.docx"},
        // A name longer than a line stays whole; so does a long word without a slash.
        {"/a/averyveryverylongfilename.txt", "/a/\naveryveryverylongfilename.txt"},
        {"unbrokenwordthatislongerthanaline", "unbrokenwordthatislongerthanaline"},
        {"Plán/Čeština/😀😀😀😀/soubor.txt x", "Plán/Čeština/😀😀😀😀/\nsoubor.txt x"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(break_long_paths(in, 20), out) << in;
}

TEST(TkLayer, AwkwardTextPassesThroughVariablesEntriesAndText) {
    // Locals are destroyed in reverse order, so the interpreter declared first outlives the
    // variable made from it.
    App app;
    StringVar var(app);
    const Widget entry = make_widget(app, "ttk::entry", root_widget(app), {"-textvariable", var.name()});
    const Widget text = make_widget(app, "text", root_widget(app));
    entry.pack({});
    text.pack({});
    app.update();
    for (const auto& value : kAwkwardTexts) {
        var.set(value);
        EXPECT_EQ(var.get(), value);
        EXPECT_EQ(entry.call_text({"get"}), value);
        text.call({"delete", "1.0", "end"});
        text.call({"insert", "end", value});
        app.update();
        // A Tk text widget keeps a newline of its own at the end; "end-1c" leaves it out, or every
        // comparison would see one extra "\n".
        EXPECT_EQ(text.call_text({"get", "1.0", "end-1c"}), value);
    }
    // Typed into the entry (not set through the variable) it reads back the same.
    entry.call({"delete", 0, "end"});
    // Goes the other way round: the widget is edited and the linked variable must follow. The
    // entry was emptied first because it still held the loop's last value.
    entry.call({"insert", 0, kAwkwardTexts[5]});
    EXPECT_EQ(var.get(), kAwkwardTexts[5]);
}

TEST(TkLayer, CommandsReceiveArgumentsVerbatimAndErrorsAreCaught) {
    App app;
    std::vector<std::string> seen, errors;
    app.set_error_handler([&](std::string_view message) { errors.emplace_back(message); });
    const std::string name = app.make_command([&](const CommandArgs& args) {
        // Recorded before the throw, so "boom" overwrites `seen`; that is why the arguments are
        // compared before the failing call.
        seen = args;
        if (args.size() == 1 && args[0] == "boom") throw std::runtime_error("callback failed");
    });
    app.call({name, "[danger]", "😀"});
    EXPECT_EQ(seen, (std::vector<std::string>{"[danger]", "😀"}));
    // An exception from a callback ends at the error handler and the call returns normally. An
    // unknown command is an error of the call itself and does throw.
    EXPECT_NO_THROW(app.call({name, "boom"}));
    EXPECT_EQ(errors, std::vector<std::string>{"callback failed"});
    EXPECT_THROW(app.call({"no_such_command_here"}), TclError);
}

TEST(TkLayer, PostedWorkRunsOnTheTkThreadInOrderAndIsDroppedAfterTheEnd) {
    // Declared outside the block so that it outlives the App and can be tried once more after the
    // end.
    Poster poster;
    {
        App app;
        poster = app.poster();
        std::vector<int> order;
        const auto tk_thread = std::this_thread::get_id();
        // Atomic because, if the work did run on the wrong thread, that thread would be the one
        // writing it.
        std::atomic<bool> wrong_thread = false;
        std::thread worker([&] {
            for (int i = 0; i < 200; ++i)
                poster.post([&, i] {
                    if (std::this_thread::get_id() != tk_thread) wrong_thread = true;
                    order.push_back(i);
                });
        });
        // All 200 items are queued before the update that runs them. They hold references to
        // locals of this block, so they must also run before it ends.
        worker.join();
        app.update();
        ASSERT_EQ(order.size(), 200u);
        for (int i = 0; i < 200; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
        EXPECT_FALSE(wrong_thread);
    }
    // False tells the caller that the work was not accepted and will not run.
    EXPECT_FALSE(poster.post([] {}));
}

TEST(TkLayer, AfterRunsOnceAndSurvivesAThrowingCallback) {
    App app;
    int runs = 0;
    std::vector<std::string> errors;
    app.set_error_handler([&](std::string_view message) { errors.emplace_back(message); });
    app.after(std::chrono::milliseconds(0), [&] { ++runs; });
    app.after(std::chrono::milliseconds(0), [] { throw std::runtime_error("late failure"); });
    app.update();
    // A second pass would fire a repeating timer again, so one run and one error after both show
    // that each callback ran just once.
    app.update();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(errors, std::vector<std::string>{"late failure"});
}

TEST(TkLayer, IntVarRejectsTextLikeTk) {
    App app;
    IntVar var(app, 5);
    EXPECT_EQ(var.get(), 5);
    // Reading cuts the fraction off; rounding would give 13.
    var.set_text("12.7");
    EXPECT_EQ(var.get(), 12);
    var.set_text("abc");
    // Text that is no number can be stored, and the failure appears only when it is read.
    EXPECT_THROW(var.get(), TclError);
    BoolVar flag(app, true);
    EXPECT_TRUE(flag.get());
    flag.set(false);
    EXPECT_FALSE(flag.get());
}

TEST(TkLayer, GridRemoveKeepsTheCellForRestore) {
    App app;
    const Widget frame = make_widget(app, "ttk::frame", root_widget(app));
    frame.pack({});
    const Widget label = make_widget(app, "ttk::label", frame, {"-text", "x"});
    label.grid({"-row", 3, "-column", 2, "-padx", 7});
    // Unlike "grid forget", "grid remove" makes Tk remember the cell options, which lets
    // grid_restore work without being given them again.
    label.grid_remove();
    EXPECT_FALSE(label.is_gridded());
    label.grid_restore();
    EXPECT_TRUE(label.is_gridded());
    // Row 3, column 2 and padding 7 all differ from Tk's defaults, so gridding the label afresh
    // without options would be noticed.
    const auto info = app.call_text({"grid", "info", label.path()});
    EXPECT_NE(info.find("-row 3"), std::string::npos) << info;
    EXPECT_NE(info.find("-column 2"), std::string::npos) << info;
    EXPECT_NE(info.find("-padx 7"), std::string::npos) << info;
}

TEST(TkLayer, MissingFontsGetInstalledSubstitutes) {
    App app;
    // The expected families assume that the DejaVu fonts are installed and the requested Segoe and
    // Cascadia ones are not.
    EXPECT_EQ(choose_font(app, "Segoe UI").family, "DejaVu Sans");
    const auto semibold = choose_font(app, "Segoe UI Semibold");
    EXPECT_EQ(semibold.family, "DejaVu Sans");
    // The substitute family has no semibold in its name, so the weight survives only through this
    // flag.
    EXPECT_TRUE(semibold.bold);
    EXPECT_EQ(choose_font(app, "Cascadia Mono").family, "DejaVu Sans Mono");
    EXPECT_EQ(choose_font(app, "DejaVu Serif").family, "DejaVu Serif");
    const std::string name = named_font(app, "TkvTestFont", "Cascadia Mono", 9);
    // "font actual" reports the family Tk really uses, not the one asked for.
    EXPECT_EQ(app.call_text({"font", "actual", name, "-family"}), "DejaVu Sans Mono");
}

TEST(TkLayer, EmojiDrawsWithoutEndingTheProgram) {
    // Characters beyond the BMP are surrogate pairs inside Tk; drawing them must not fail.
    App app;
    const Widget text = make_widget(app, "text", root_widget(app), {"-font", "TkFixedFont"});
    const Widget label = make_widget(app, "ttk::label", root_widget(app), {"-text", "😀 🎉 ✅"});
    text.pack({});
    label.pack({});
    text.call({"insert", "end", "Log 😀 line 🎉"});
    // Tk postpones drawing until it is idle, so without an update the emoji would be stored but
    // never drawn.
    app.update();
    app.call({"update"});
    EXPECT_EQ(text.call_text({"get", "1.0", "end-1c"}), "Log 😀 line 🎉");
}

}  // namespace
}  // namespace tkv::tk

namespace tkv::tk {
namespace {

TEST(TkLayer, RedrawingDoesNotRunPostedWork) {
    App app;
    int runs = 0;
    app.poster().post([&] { ++runs; });
    // Handles only idle work such as redrawing, so code that refreshes the window midway is not
    // interrupted by posted work. The item stays queued until the full update below.
    app.update_idletasks();
    EXPECT_EQ(runs, 0);
    app.update();
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace tkv::tk
