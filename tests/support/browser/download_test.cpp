// Downloads with the profile's cookies: the size bound holds while the body arrives,
// and a redirect never leads to a local file.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "support/base/errors.hpp"
#include "support/browser/browser_session.hpp"
#include "support/fixtures/loopback_server.hpp"
#include "support/fixtures/temp_folder.hpp"

namespace tkv::browser {
namespace {

using namespace std::chrono_literals;

// Answers one connection with headers and no length, then body bytes until the
// reader goes away; counts what it wrote.
class EndlessServer {
  public:
    EndlessServer() {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listen_, 4) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            throw std::runtime_error("no socket for the endless server");
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~EndlessServer() {
        stop_ = true;
        thread_.join();
        ::close(listen_);
    }
    EndlessServer(const EndlessServer&) = delete;
    EndlessServer& operator=(const EndlessServer&) = delete;

    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/endless"; }
    long long written() const { return written_; }

  private:
    void serve() {
        pollfd ready{listen_, POLLIN, 0};
        while (!stop_ && ::poll(&ready, 1, 100) <= 0) {
        }
        if (stop_) return;
        const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
        char request[4096];
        (void)::read(fd, request, sizeof request);
        const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nConnection: close\r\n\r\n";
        (void)::send(fd, head.data(), head.size(), MSG_NOSIGNAL);
        const std::string chunk(64 * 1024, 'x');
        while (!stop_) {
            const ssize_t sent = ::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
            if (sent <= 0) break;
            written_ += sent;
        }
        ::close(fd);
    }

    int listen_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<long long> written_{0};
    std::thread thread_;
};

TEST(Download, AnEndlessAnswerStopsAtTheBound) {
    const testing::TempFolder profile("tkv-download");
    LaunchOptions options;
    options.profile_dir = profile.path() / "p";
    BrowserSession session(options);
    EndlessServer endless;
    constexpr std::size_t kBound = 1 << 20;
    const Download answer = session.download(endless.url(), 60s, kBound);
    EXPECT_TRUE(answer.too_large);
    EXPECT_TRUE(answer.body.empty());
    // The transfer was cut: what the server got out is the bound and what the sockets buffer.
    EXPECT_LT(endless.written(), 64LL << 20);

    // A redirect to a local file is not followed, and nothing of the file comes back.
    testing::LoopbackServer server;
    server.route("/jump", [](const testing::HttpRequest&) {
        testing::HttpResponse r;
        r.status = 302;
        r.headers.emplace_back("Location", "file:///etc/passwd");
        return r;
    });
    EXPECT_THROW(session.download(server.url("/jump"), 10s, kBound), EngineError);
}

}  // namespace
}  // namespace tkv::browser
