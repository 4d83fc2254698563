// The demo site's files, and its server program run as a real process on loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <regex>
#include <set>
#include <string>

#include "apps/demo-site/demo_site.h"
#include "apps/demo-site/site_port.h"
#include "apps/demo-site/site_server.h"
#include "tests/support/loopback_listener.h"

using apps::DemoFileC;
using apps::ListenOnSitePort;
using apps::MakeDemoSite;
using apps::SiteServerC;

// The test process's environment, passed unchanged to the spawned site program.
extern char** environ;

namespace {

// Reads four bytes as a little-endian unsigned value; bytes 36 28 00 00 give 0x2836 = 10294. The
// top byte is widened to uint32_t before the 24-bit shift so that a byte of 0x80 or more does not
// overflow int. The caller keeps at + 3 within the string.
uint32_t ReadLe(const std::string& bytes, size_t at) {
    return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
           static_cast<uint8_t>(bytes[at + 2]) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24;
}

TEST(DemoSiteTest, EveryLinkOfEveryPageIsInTheSiteAndThePicturesPassTheDefaultLimits) {
    const std::map<std::string, DemoFileC> site = MakeDemoSite();
    // Group 1 is the quoted value of an href or src attribute; targets are compared to site paths
    // verbatim, so every link must be written as an exact site path.
    const std::regex link("(?:href|src)=\"([^\"]*)\"");
    std::set<std::string> linked;
    size_t pages = 0;
    for (const auto& [path, file] : site) {
        if (file.contentType != "text/html") {
            continue;
        }
        ++pages;
        for (std::sregex_iterator it(file.body.begin(), file.body.end(), link), end; it != end;
             ++it) {
            const std::string target = (*it)[1];
            EXPECT_EQ(site.count(target), 1u) << path << " links to " << target;
            linked.insert(target);
        }
    }
    // Each link target must be a key of the site, and every linked path is collected for the
    // picture checks below.
    EXPECT_EQ(pages, 5u);  // the index under two names and three albums
    std::set<std::string> bodies;
    size_t pictures = 0;
    for (const auto& [path, file] : site) {
        if (file.contentType != "image/bmp") {
            continue;
        }
        ++pictures;
        SCOPED_TRACE(path);
        EXPECT_EQ(linked.count(path), 1u);
        // 54 bytes is the BMP file header (14) plus the info header (40), enough for the reads at
        // offsets 2, 18 and 22.
        ASSERT_GE(file.body.size(), 54u);
        EXPECT_EQ(file.body.substr(0, 2), "BM");
        // The size field at offset 2 must equal the body's length; offsets 18 and 22 hold width
        // and height.
        EXPECT_EQ(ReadLe(file.body, 2), file.body.size());
        // At least 150 x 300 pixels and 10 KB, as a download's default limits ask.
        EXPECT_GE(ReadLe(file.body, 18), 150u);
        EXPECT_GE(ReadLe(file.body, 22), 300u);
        EXPECT_GE(file.body.size(), 10u * 1024);
        // insert reports false for a body already seen, so two paths serving identical bytes fail
        // here.
        EXPECT_TRUE(bodies.insert(file.body).second) << "the same picture twice";
    }
    EXPECT_EQ(pictures, 12u);
}

// A loopback socket listening on a free port, for as long as it lives.
class PortHolderC {
public:
    // fd_ holds the listening descriptor and port_ the port it got; a negative fd_ means there is
    // nothing to close.
    PortHolderC() { fd_ = test_support::ListenOnLoopback(1, &port_); }
    ~PortHolderC() { Release(); }
    // Safe to call twice: fd_ is reset to -1, so the destructor does nothing after an explicit
    // Release.
    void Release() {
        if (fd_ >= 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    uint16_t GetPort() const { return port_; }

private:
    uint16_t port_ = 0;
    int fd_ = -1;
};

// The first half holds the preferred port so ListenOnSitePort must pick another and explain why;
// the second half frees it and expects it taken with no notice.
TEST(DemoSiteTest, TheSiteTakesThePortItPrefersWhenFreeAndSaysWhyWhenItTakesAnother) {
    PortHolderC taken;
    ASSERT_NE(taken.GetPort(), 0);
    const std::string preferred = std::to_string(taken.GetPort());
    SiteServerC second(MakeDemoSite());
    std::string notice;
    std::string error;
    ASSERT_TRUE(ListenOnSitePort(&second, taken.GetPort(), &notice, &error)) << error;
    EXPECT_NE(second.GetPort(), taken.GetPort());
    EXPECT_NE(second.GetPort(), 0);
    // Which port, why, and what follows for a download of the site there.
    const std::string port = std::to_string(second.GetPort());
    // rfind at 0 makes this a prefix check on the notice.
    EXPECT_EQ(notice.rfind("port " + preferred + " is taken (cannot listen: ", 0), 0u) << notice;
    EXPECT_NE(notice.find("served on port " + port + "."), std::string::npos) << notice;
    EXPECT_NE(notice.find("an earlier run stored from port " + preferred +
                          " and stores them again under new names"),
              std::string::npos)
        << notice;

    const uint16_t freed = taken.GetPort();
    // Released before the second server is made, so the freed port is open to it.
    taken.Release();
    SiteServerC first(MakeDemoSite());
    ASSERT_TRUE(ListenOnSitePort(&first, freed, &notice, &error)) << error;
    EXPECT_EQ(first.GetPort(), freed);
    // notice still held the first call's text, so this expects ListenOnSitePort to overwrite it
    // and leave it empty.
    EXPECT_EQ(notice, "");
}

// The program on a free port (never the site's own, which a run of the product may hold), its
// address read from its first line.
class DemoSiteProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // Writable arrays because argv needs char*, not string literals.
        char program[] = FM_DEMO_SITE;
        char port[] = "--port";
        // Port 0 asks the program for any free port, which it then reports on its first line.
        char any[] = "0";
        char* argv[] = {program, port, any, nullptr};
        ASSERT_EQ(posix_spawn(&pid_, FM_DEMO_SITE, &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The parent drops its write end; otherwise a child that exits without a newline would
        // leave read blocked forever.
        close(out[1]);
        std::string line;
        char c;
        // Read one byte at a time so reading stops exactly at the first newline.
        while (read(out[0], &c, 1) == 1 && c != '\n') {
            line.push_back(c);
        }
        close(out[0]);
        const std::regex address("http://127\\.0\\.0\\.1:([0-9]+)/");
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, address)) << line;
        // The line must be the whole address; its captured digits become the port that Connect
        // uses.
        port_ = static_cast<uint16_t>(std::stoi(match[1]));
    }

    void TearDown() override {
        // A test that stops the child itself sets pid_ to -1, so an already reaped process is not
        // signalled here.
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // EXPECT rather than ASSERT, so the descriptor is returned even when connect fails and the
    // test carries on.
    int Connect() const {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port_);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        return fd;
    }

    // One response from what `data` holds and what arrives: its head and, unless it answers
    // a HEAD request, a body of the length the head gives; what follows stays in `data`.
    static bool ReadResponse(int fd, std::string* data, bool withBody, std::string* head,
                             std::string* body) {
        // Pipelined responses may arrive together, so bytes beyond one response stay in *data for
        // the next call. From "...Content-Length: 3\r\n\r\nabcHTTP/1.1...", head ends after
        // "3\r\n", body is "abc" and the rest is kept.
        char buffer[65536];
        const auto more = [&] {
            const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
            if (got > 0) {
                data->append(buffer, static_cast<size_t>(got));
            }
            return got > 0;
        };
        size_t end;
        // A peer that closes before the blank line ends the head makes this return false.
        while ((end = data->find("\r\n\r\n")) == std::string::npos) {
            if (!more()) {
                return false;
            }
        }
        *head = data->substr(0, end + 2);
        data->erase(0, end + 4);
        const size_t at = head->find("Content-Length: ");
        // Responses without Content-Length are treated as failures, since the body length would be
        // unknown.
        if (at == std::string::npos) {
            return false;
        }
        // 16 is the length of "Content-Length: "; stoul stops at the "\r" after the digits. A HEAD
        // answer takes no body whatever the length says.
        const size_t length = withBody ? std::stoul(head->substr(at + 16)) : 0;
        // Returns false if the connection closes before the full body has arrived.
        while (data->size() < length) {
            if (!more()) {
                return false;
            }
        }
        *body = data->substr(0, length);
        data->erase(0, length);
        return true;
    }

    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

TEST_F(DemoSiteProcessTest, ServesTheSiteOnOneKeptAliveConnectionAndEndsWhenStopped) {
    const std::map<std::string, DemoFileC> site = MakeDemoSite();
    const int fd = Connect();
    const std::string requests =
        "GET / HTTP/1.1\r\nHost: x\r\n\r\n"
        "GET /pictures/leaves-2.bmp HTTP/1.1\r\nHost: x\r\n\r\n"
        "HEAD /stones.htm HTTP/1.1\r\nHost: x\r\n\r\n"
        "GET /missing.htm HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    // All four requests go out in one send, so the server must answer pipelined requests in order
    // on one kept-alive connection.
    ASSERT_EQ(send(fd, requests.data(), requests.size(), 0), static_cast<ssize_t>(requests.size()));
    std::string data;
    std::string head;
    std::string body;
    ASSERT_TRUE(ReadResponse(fd, &data, true, &head, &body));
    EXPECT_EQ(head.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << head;
    EXPECT_NE(head.find("Content-Type: text/html\r\n"), std::string::npos);
    EXPECT_EQ(body, site.at("/").body);
    ASSERT_TRUE(ReadResponse(fd, &data, true, &head, &body));
    EXPECT_NE(head.find("Content-Type: image/bmp\r\n"), std::string::npos);
    EXPECT_EQ(body, site.at("/pictures/leaves-2.bmp").body);
    // A HEAD answer tells the length and sends no body.
    ASSERT_TRUE(ReadResponse(fd, &data, false, &head, &body));
    EXPECT_NE(head.find("Content-Length: " + std::to_string(site.at("/stones.htm").body.size())),
              std::string::npos)
        << head;
    ASSERT_TRUE(ReadResponse(fd, &data, true, &head, &body));
    EXPECT_EQ(head.rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u) << head;
    EXPECT_NE(head.find("Connection: close\r\n"), std::string::npos) << head;
    // The server closes the connection it was asked to close.
    char c;
    // recv returning 0 is the orderly close after the 404 answer asked for with Connection: close.
    EXPECT_EQ(recv(fd, &c, 1, 0), 0);
    close(fd);

    ASSERT_EQ(kill(pid_, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid_, &status, 0), pid_);
    // Cleared after the wait so TearDown does not kill a reaped pid.
    pid_ = -1;
    ASSERT_TRUE(WIFEXITED(status));
    // A zero exit after SIGTERM shows the program ends on that signal by exiting normally rather
    // than being killed by it.
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
