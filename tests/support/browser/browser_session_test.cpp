// The bridge and the browser it holds: calls, limits, interrupts, and that nothing
// outlives its owner.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include "support/fixtures/processes.hpp"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/base/errors.hpp"
#include "support/base/files.hpp"
#include "support/base/hash.hpp"
#include "support/browser/bridge_connection.hpp"
#include "support/browser/browser_programs.hpp"
#include "support/browser/browser_session.hpp"
#include "support/browser/download.hpp"
#include "support/fixtures/loopback_server.hpp"
#include "support/fixtures/temp_folder.hpp"
#include "support/image/decode.hpp"
#include "support/image/encode.hpp"

namespace tkv::browser {
namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

LaunchOptions on(const fs::path& profile) {
    LaunchOptions options;
    options.profile_dir = profile;
    return options;
}

// Processes whose command line names `needle` (our browsers carry their profile path).
int processes_mentioning(const std::string& needle) {
    return static_cast<int>(testing::processes_mentioning(needle).size());
}

// Renderer processes of the browser on `profile` (their title names the profile).
std::vector<int> renderers_of(const std::string& profile) {
    std::vector<int> pids;
    for (const auto& process : testing::running_processes()) {
        const std::string& cmdline = process.command_line;
        if (cmdline.find("--type=renderer") != std::string::npos &&
            cmdline.find("--top-chrome-webui") == std::string::npos &&
            cmdline.find("--user-data-dir=" + profile) != std::string::npos)
            pids.push_back(process.pid);
    }
    return pids;
}

bool wait_until_gone(const std::string& needle, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (processes_mentioning(needle) == 0) return true;
        std::this_thread::sleep_for(50ms);
    }
    return processes_mentioning(needle) == 0;
}

TEST(BrowserSession, EvaluatesScriptsAndReportsFailuresByKind) {
    testing::LoopbackServer server;
    server.page("/", "<!doctype html><title>Probe</title><p>Hello</p>");
    const testing::TempFolder profile("tkv-browser");
    BrowserSession session(on(profile.path() / "p"));
    Page page = session.last_page();
    const Navigation nav = page.navigate(server.url("/"), 20s);
    EXPECT_EQ(nav.status, 200);
    EXPECT_EQ(page.info().title, "Probe");

    EXPECT_EQ(page.evaluate("(a) => ({sum: a.x + a.y, text: document.querySelector('p').textContent})",
                            Json{{"x", 2}, {"y", 3}}),
              (Json{{"sum", 5}, {"text", "Hello"}}));
    EXPECT_EQ(page.evaluate("async (n) => { await new Promise(r => setTimeout(r, 20)); return n * 2; }", 21),
              42);
    EXPECT_TRUE(page.evaluate("() => undefined").is_null());
    EXPECT_THROW(page.evaluate("() => { throw new Error('boom'); }"), EngineError);
    EXPECT_THROW(page.evaluate("() => new Promise(() => {})", Json(), 300ms), BrowserTimeout);
    // The session is still usable after both failures.
    EXPECT_EQ(page.evaluate("() => 1"), 1);

    const fs::path shot = profile.path() / "shot.png";
    page.screenshot({shot, ImageType::png, 88, Clip{0, 0, 200, 100}});
    EXPECT_GT(fs::file_size(shot), 100U);
    EXPECT_EQ(fs::status(profile.path() / "p").permissions() & fs::perms::all, fs::perms::owner_all);
}

// A long script is kept compiled in the document between calls: each call still
// runs it afresh with its own argument, and a new document (another address, the
// same one loaded again) gets the script again instead of a failure.
TEST(BrowserSession, ALongScriptCalledAgainRunsAfreshInEachDocument) {
    testing::LoopbackServer server;
    server.page("/a", "<!doctype html><title>A</title><p>first</p>");
    server.page("/b", "<!doctype html><title>B</title><p>second</p>");
    const testing::TempFolder profile("tkv-browser");
    BrowserSession session(on(profile.path() / "p"));
    Page page = session.last_page();
    const std::string padding(40000, 'x');
    const std::string script =
        "(a) => { /* " + padding +
        " */ let calls = 0; calls += 1; window.__seen = (window.__seen || 0) + 1;"
        " if (a.fail) throw new Error('asked to fail');"
        " return a.quiet ? undefined : {title: document.title, calls, seen: window.__seen, n: a.n}; }";
    const auto call = [&](Json arg) { return page.evaluate(script, arg); };

    page.navigate(server.url("/a"), 20s);
    EXPECT_EQ(call({{"n", 1}}), (Json{{"title", "A"}, {"calls", 1}, {"seen", 1}, {"n", 1}}));
    EXPECT_EQ(call({{"n", 2}}), (Json{{"title", "A"}, {"calls", 1}, {"seen", 2}, {"n", 2}}));
    EXPECT_TRUE(call({{"quiet", true}}).is_null());
    EXPECT_THROW(call({{"fail", true}}), EngineError);
    page.navigate(server.url("/b"), 20s);
    EXPECT_EQ(call({{"n", 3}}), (Json{{"title", "B"}, {"calls", 1}, {"seen", 1}, {"n", 3}}));
    page.navigate(server.url("/b"), 20s);  // the same address loaded again
    EXPECT_EQ(call({{"n", 4}}), (Json{{"title", "B"}, {"calls", 1}, {"seen", 1}, {"n", 4}}));
}

TEST(BrowserSession, DownloadsCarryTheProfileCookiesAndBoundTheirSize) {
    testing::LoopbackServer server;
    std::string seen_cookie;
    server.route("/login", [](const testing::HttpRequest&) {
        testing::HttpResponse r;
        r.body = "<p>signed in</p>";
        r.headers.emplace_back("Set-Cookie", "token=abc; Path=/");
        return r;
    });
    server.route("/asset", [&](const testing::HttpRequest& request) {
        seen_cookie = request.cookie("token");
        testing::HttpResponse r;
        r.content_type = "image/png";
        r.body = std::string(5000, 'x');
        return r;
    });
    const testing::TempFolder profile("tkv-browser");
    BrowserSession session(on(profile.path() / "p"));
    // A page of the site sets the cookie, as a login would.
    session.last_page().navigate(server.url("/login"), 10s);
    const Download whole = session.download(server.url("/asset"), 10s, 1 << 20);
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.content_type, "image/png");
    EXPECT_EQ(whole.body.size(), 5000U);
    EXPECT_EQ(seen_cookie, "abc");
    const Download capped = session.download(server.url("/asset"), 10s, 100);
    EXPECT_TRUE(capped.too_large);
    EXPECT_TRUE(capped.body.empty());
}

// Six downloads three at a time: the server holds each answer until three requests
// are in flight (or, as a fallback, a while), so it sees exactly three side by side
// when they run so and one when they do not. Each keeps its own bounds.
TEST(BrowserSession, DownloadsRunSideBySideEachWithItsOwnBounds) {
    testing::LoopbackServer server;
    std::mutex mutex;
    std::condition_variable changed;
    int in_flight = 0;
    int most = 0;
    const auto held_until_three = [&](std::string body) {
        return [&, body](const testing::HttpRequest&) {
            std::unique_lock lock(mutex);
            most = std::max(most, ++in_flight);
            changed.notify_all();
            changed.wait_for(lock, 3s, [&] { return in_flight >= 3; });
            --in_flight;
            testing::HttpResponse r;
            r.content_type = "image/png";
            r.body = std::move(body);
            return r;
        };
    };
    std::vector<std::string> urls;
    for (int i = 1; i <= 4; ++i) {
        server.route("/a" + std::to_string(i), held_until_three("asset " + std::to_string(i)));
        urls.push_back(server.url("/a" + std::to_string(i)));
    }
    server.route("/big", held_until_three(std::string(5000, 'x')));
    urls.push_back(server.url("/big"));
    server.route("/never", [](const testing::HttpRequest&) {
        testing::HttpResponse r;
        r.delay = 20s;
        return r;
    });
    urls.push_back(server.url("/never"));
    const testing::TempFolder profile("tkv-browser");
    BrowserSession session(on(profile.path() / "p"));
    const std::vector<DownloadOutcome> got = session.last_page().download_all(urls, 5s, 1000, 3, 1 << 20);

    EXPECT_EQ(most, 3);
    ASSERT_EQ(got.size(), 6U);
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(got[i].answer) << got[i].error;
        EXPECT_EQ(got[i].answer->body, "asset " + std::to_string(i + 1));
        EXPECT_EQ(got[i].answer->content_type, "image/png");
    }
    ASSERT_TRUE(got[4].answer) << got[4].error;
    EXPECT_TRUE(got[4].answer->too_large);
    EXPECT_FALSE(got[5].answer);
    EXPECT_NE(got[5].error.find("time limit"), std::string::npos) << got[5].error;
    // The connection serves the next call as before.
    EXPECT_EQ(session.download(urls[0], 10s, 1000).body, "asset 1");
}

// What a tab already received answers a download without a second request; what it
// did not receive whole (an error page) or never asked for is fetched.
TEST(BrowserSession, DownloadsAnswerFromWhatTheTabReceived) {
    testing::LoopbackServer server;
    std::string pixel;  // a 1x1 PNG: a picture that does not decode may be fetched again
    base64_decode(
        "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==",
        pixel);
    server.page("/pic.png", pixel, "image/png");
    server.route("/missing.png", [](const testing::HttpRequest&) {
        testing::HttpResponse r;
        r.status = 404;
        r.content_type = "image/png";
        r.body = "no";
        return r;
    });
    server.page("/other.png", "other bytes", "image/png");
    server.page("/", "<!doctype html><img src=\"/pic.png\"><img src=\"/missing.png\">");
    const testing::TempFolder profile("tkv-browser");
    BrowserSession session(on(profile.path() / "p"));
    Page page = session.last_page();
    page.navigate(server.url("/"), 20s);
    page.evaluate("() => Promise.all([...document.images].map((i) => i.decode().catch(() => 0)))");
    ASSERT_EQ(server.hits("/pic.png"), 1);

    const std::vector<DownloadOutcome> got =
        page.download_all({server.url("/pic.png"), server.url("/pic.png#frag"), server.url("/missing.png"),
                           server.url("/other.png")},
                          10s, 1 << 20, 4, 1 << 20);
    ASSERT_EQ(got.size(), 4U);
    for (const auto& outcome : got) ASSERT_TRUE(outcome.answer) << outcome.error;
    EXPECT_EQ(got[0].answer->body, pixel);
    EXPECT_EQ(got[0].answer->content_type, "image/png");
    EXPECT_EQ(got[1].answer->body, got[0].answer->body);
    EXPECT_EQ(server.hits("/pic.png"), 1);
    EXPECT_EQ(got[2].answer->status, 404);
    EXPECT_EQ(server.hits("/missing.png"), 2);
    EXPECT_EQ(got[3].answer->body, "other bytes");
    EXPECT_EQ(server.hits("/other.png"), 1);
    // Once the bytes answered reach the budget, the rest are not asked for.
    EXPECT_EQ(
        page.download_all({server.url("/other.png"), server.url("/missing.png")}, 10s, 1 << 20, 1, 1).size(),
        1U);
    EXPECT_EQ(server.hits("/missing.png"), 2);
}

// A screenshot is taken the short way unless a text caret could show; both ways give
// the same bytes of the same part of the page, and neither shows the caret.
TEST(BrowserSession, ScreenshotsAreTheSamePixelsWithOrWithoutAFocusedField) {
    testing::LoopbackServer server;
    std::string rows;
    for (int i = 1; i <= 60; ++i)
        rows += "<p style=\"margin:0;height:40px;background:hsl(" + std::to_string(i * 23 % 360) +
                ",60%,70%)\">Row " + std::to_string(i) + "</p>";
    server.page("/", "<!doctype html><body style=\"margin:0\">" + rows +
                         "<textarea id=t style=\"outline:none\">text</textarea>" + rows + "</body>");
    const testing::TempFolder profile("tkv-browser");
    BrowserSession session(on(profile.path() / "p"));
    Page page = session.last_page();
    page.navigate(server.url("/"), 20s);
    page.evaluate("() => window.scrollTo(0, 2300)");  // the field at 100 px from the top
    const auto shoot = [&](const std::string& name, std::optional<Clip> clip) {
        const fs::path path = profile.path() / name;
        ScreenshotOptions options;
        options.path = path;
        options.clip = clip;
        page.screenshot(options);
        return image::open_image(path);
    };
    for (const std::optional<Clip>& clip :
         {std::optional<Clip>(), std::optional<Clip>(Clip{10, 20.5, 300, 200})}) {
        page.evaluate("() => document.activeElement && document.activeElement.blur()");
        const image::Image short_way = shoot("short.png", clip);
        page.evaluate("() => { const t = document.getElementById('t'); t.focus({preventScroll: true}); }");
        ASSERT_EQ(page.evaluate("() => document.activeElement.id"), "t");
        const image::Image playwright_way = shoot("long.png", clip);
        EXPECT_GT(short_way.width(), 100);
        EXPECT_EQ(short_way.width(), playwright_way.width());
        EXPECT_EQ(short_way.height(), playwright_way.height());
        EXPECT_TRUE(short_way.pixels() == playwright_way.pixels()) << (clip ? "clip" : "viewport");
    }
}

// A tab of a browser of its own, opened on `body` served on loopback.
struct ServedPage {
    explicit ServedPage(const std::string& body) {
        server.page("/", body);
        page.navigate(server.url("/"), 20s);
    }
    testing::LoopbackServer server;
    const testing::TempFolder profile{"tkv-browser"};
    BrowserSession session{on(profile.path() / "p")};
    Page page = session.last_page();
};

TEST(BrowserSession, AScriptRunsBesideAScreenshotAndEachHalfFailsOnItsOwn) {
    ServedPage served("<!doctype html><body style=\"margin:0;background:#c33\"><p>Shown</p></body>");
    const Page& page = served.page;
    const testing::TempFolder& profile = served.profile;
    ScreenshotOptions shot;
    shot.path = profile.path() / "beside.png";
    shot.clip = Clip{0, 0, 200, 100};
    const ShotBeside both = page.screenshot_beside(shot, "(n) => document.body.innerText + n", 7, 10s);
    EXPECT_FALSE(both.shot_error);
    EXPECT_FALSE(both.script_error);
    EXPECT_EQ(both.result, "Shown7");
    EXPECT_EQ(image::open_image(shot.path).width(), 200);

    // A script that throws leaves the screenshot written; a screenshot that cannot be
    // written leaves the script's value.
    shot.path = profile.path() / "second.png";
    const ShotBeside failed_script =
        page.screenshot_beside(shot, "() => { throw new Error('no'); }", Json(), 10s);
    EXPECT_FALSE(failed_script.shot_error);
    EXPECT_TRUE(failed_script.script_error);
    EXPECT_EQ(image::open_image(shot.path).height(), 100);
    fs::create_directories(profile.path() / "taken");
    shot.path = profile.path() / "taken";  // a folder: no file can be written there
    const ShotBeside failed_shot = page.screenshot_beside(shot, "() => 3", Json(), 10s);
    EXPECT_TRUE(failed_shot.shot_error);
    EXPECT_FALSE(failed_shot.script_error);
    EXPECT_EQ(failed_shot.result, 3);
}

// The start of a capture waits for a quiet network while it watches the page draw.
TEST(BrowserSession, AWaitSentAheadKeepsItsAnswerWhileOtherCallsAreMade) {
    ServedPage served("<!doctype html><body><p>Text</p></body>");
    const Page& page = served.page;
    const Page::PendingWait quiet = page.start_wait_for_load_state(LoadState::networkidle, 10s);
    // Its answer arrives while these are waited for, one alone and two side by side.
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(page.evaluate("(n) => n * 2", n), 2 * n);
        std::this_thread::sleep_for(200ms);
    }
    ScreenshotOptions shot;
    shot.path = served.profile.path() / "meanwhile.png";
    const ShotBeside both = page.screenshot_beside(shot, "() => 'beside'", Json(), 10s);
    EXPECT_EQ(both.result, "beside");
    EXPECT_TRUE(page.finish_wait(quiet));
    EXPECT_EQ(page.evaluate("() => 'next'"), "next");
}

TEST(BrowserSession, PicturesDoNotCountAsRequestsThatBringContent) {
    testing::LoopbackServer server;
    server.page("/", "<!doctype html><body><p>Text</p></body>");
    server.page("/data", "{}");
    server.page("/picture.png", image::encode_png(image::Image(4, 4, image::Bands::rgb, 200)), "image/png");
    const testing::TempFolder profile("tkv-browser");
    BrowserSession session(on(profile.path() / "p"));
    Page page = session.last_page();
    page.navigate(server.url("/"), 20s);
    std::this_thread::sleep_for(300ms);
    page.evaluate(
        "() => new Promise((done) => { const i = new Image(); i.onload = i.onerror = done; "
        "i.src = '/picture.png'; })");
    const NetworkActivity after_picture = page.network_activity();
    EXPECT_EQ(after_picture.inflight, 0);
    // The picture's end counts for the network, not for content: the document is older.
    EXPECT_GE(after_picture.data_idle_ms, after_picture.idle_ms + 250);
    page.evaluate("() => fetch('/data').then((r) => r.text())");
    const NetworkActivity after_data = page.network_activity();
    EXPECT_EQ(after_data.data_idle_ms, after_data.idle_ms);
}

TEST(BrowserSession, InterruptAbandonsAWaitingCallAtOnce) {
    const testing::TempFolder profile("tkv-browser");
    BrowserSession session(on(profile.path() / "p"));
    Page page = session.last_page();
    const auto started = std::chrono::steady_clock::now();
    session.set_interrupt([&] {
        if (std::chrono::steady_clock::now() - started > 200ms) throw std::runtime_error("interrupted");
    });
    EXPECT_THROW(page.evaluate("() => new Promise(r => setTimeout(r, 5000))", Json(), 10s),
                 std::runtime_error);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 400ms);
    session.set_interrupt(nullptr);
    // The late answer of the abandoned call is dropped, not taken for the next one.
    EXPECT_EQ(page.evaluate("() => 'next'"), "next");
}

TEST(BrowserSession, ClosedBrowserFailsCallsAndFreesTheProfile) {
    const testing::TempFolder profile("tkv-browser");
    const fs::path dir = profile.path() / "p";
    {
        BrowserSession session(on(dir));
        Page page = session.last_page();
        EXPECT_TRUE(profile_in_use(dir));
        session.close();
        EXPECT_FALSE(session.alive());
        EXPECT_THROW(page.evaluate("() => 1"), BrowserClosed);
    }
    EXPECT_TRUE(wait_until_gone(dir.string(), 5s));
    BrowserSession again(on(dir));  // the profile opens again at once
    EXPECT_TRUE(again.alive());
}

TEST(BrowserSession, CrashedTabFailsItsCallsAsClosed) {
    const testing::TempFolder profile("tkv-browser");
    const fs::path dir = profile.path() / "p";
    BrowserSession session(on(dir));
    Page page = session.last_page();
    EXPECT_EQ(page.evaluate("() => 1"), 1);
    // Killing the tab's renderer is what a crash of the page looks like.
    for (int pid : renderers_of(dir.string())) ::kill(pid, SIGKILL);
    EXPECT_THROW(page.evaluate("() => 1", Json(), 10s), BrowserClosed);
}

TEST(ProfileLock, OnlyALiveBrowserOnThisHostHoldsTheProfile) {
    const testing::TempFolder profile("tkv-browser");
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    const pid_t dead = [] {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }();
    struct Case {
        std::string target;
        bool held;
    };
    // This test program is alive but no browser: its number was reused.
    for (const Case& c : {Case{std::string(host) + "-" + std::to_string(dead), false},
                          Case{std::string(host) + "-" + std::to_string(::getpid()), false},
                          Case{"another-host.example-1", true}}) {
        const fs::path lock = profile.path() / "SingletonLock";
        fs::remove(lock);
        fs::create_symlink(c.target, lock);
        EXPECT_EQ(profile_in_use(profile.path()), c.held) << c.target;
    }
}

TEST(BrowserSession, KilledOwnerTakesNodeAndChromiumWithIt) {
    const testing::TempFolder profile("tkv-browser");
    const fs::path dir = profile.path() / "p";
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            BrowserSession session(on(dir));
            session.last_page().evaluate("() => 1");
            [[maybe_unused]] auto n = ::write(ready[1], "r", 1);
            ::pause();
        } catch (...) {
        }
        ::_exit(1);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EXPECT_GT(processes_mentioning(dir.string()), 0);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    EXPECT_TRUE(wait_until_gone(dir.string(), 5s));
    BrowserSession again(on(dir));
    EXPECT_TRUE(again.alive());
    ::close(ready[0]);
    ::close(ready[1]);
}

}  // namespace
}  // namespace tkv::browser
