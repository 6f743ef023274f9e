// The shipped nginx site in front of two replicas on loopback: nginx serves
// the pages itself, passes and caches the search, and when one replica is
// killed under load no request fails once nginx has noticed.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "fakes/temp_dir.h"
#include "server_process.h"

namespace tarvik::testing {
namespace {

// Starts two replicas and an nginx with the shipped site, whose ports and folders are first
// rewritten for the test, then checks pages, cache and failover through nginx's port alone.
// Replace adapts the site text, Read also supplies nginx's error log for a failure message, and
// HeaderOf picks the cache state out of a reply. The order counts: the cache check needs a search
// not asked before, and the kill comes last because only one replica is left after it.
std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Changes the first occurrence only. A text that is no longer in the site file fails here under
// its own name. The function is void, with the text passed by reference, because ASSERT_NE can
// only return from a void function.
void Replace(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// Looks the name up with exact case and gives an empty string when it is missing. The line break
// before and the colon and space after add 4 to the name: for X-Cache the value starts 11 behind
// the match. For the last header the second find gives npos, and substr then stops at the end of
// the head.
std::string HeaderOf(const Reply& r, const std::string& name) {
    const size_t at = r.head.find("\r\n" + name + ": ");
    if (at == std::string::npos) return {};
    const size_t from = at + 4 + name.size();
    return r.head.substr(from, r.head.find("\r\n", from) - from);
}

TEST(NginxInFront, ServesPagesCachesSearchesAndSurvivesAReplicaKilled) {
    if (!std::filesystem::exists(TARVIK_NGINX)) GTEST_SKIP() << "nginx is not installed";
    TempDir dir;
    const std::string program = TARVIK_DEMO_PROGRAM;
    Server one{TARVIK_SERVE_EXE, {program}, {"--quiet"}};
    Server two{TARVIK_SERVE_EXE, {program}, {"--quiet"}};
    ASSERT_GT(one.Port(), 0);
    ASSERT_GT(two.Port(), 0);

    // The shipped site with this test's ports and folders.
    std::string site = Read(TARVIK_NGINX_SITE);
    const int port = FreePort();
    Replace(site, "127.0.0.1:8081", "127.0.0.1:" + std::to_string(one.Port()));
    Replace(site, "127.0.0.1:8082", "127.0.0.1:" + std::to_string(two.Port()));
    Replace(site, "listen 80;", "listen 127.0.0.1:" + std::to_string(port) + ";");
    Replace(site, "/var/cache/nginx/tarvik", dir.Path() + "cache");
    Replace(site, "root /usr/share/tarvik/demo;",
            "root " + std::filesystem::path(program).parent_path().string() + ";");
    dir.Write("site.conf", site);
    const std::string p = dir.Path();
    // With the daemon and the master process off, nginx stays the one process that Child started,
    // so signals reach it directly. The temporary paths move into the test's folder because the
    // built-in ones may not be writable for an ordinary user.
    dir.Write("nginx.conf", "daemon off;\nmaster_process off;\npid " + p +
                                "nginx.pid;\nerror_log " + p +
                                "error.log warn;\nevents { worker_connections 1024; }\nhttp {\n"
                                "include /etc/nginx/mime.types;\naccess_log off;\n"
                                "client_body_temp_path " +
                                p + "body;\nproxy_temp_path " + p +
                                "proxy;\n"
                                "fastcgi_temp_path " +
                                p + "fcgi;\nuwsgi_temp_path " + p +
                                "uwsgi;\n"
                                "scgi_temp_path " +
                                p + "scgi;\ninclude " + p + "site.conf;\n}\n");
    Child nginx({TARVIK_NGINX, "-e", p + "error.log", "-p", p, "-c", p + "nginx.conf"});
    Reply ready;
    // A 200 for /api/info takes both nginx and a replica behind it, so one wait covers the whole
    // chain.
    for (int k = 0; k < 100 && ready.status != 200; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ready = Get(port, "/api/info", 1000);
    }
    ASSERT_EQ(ready.status, 200) << Read(p + "error.log");

    // nginx's own pages, with the page script; the search through a replica, then from the cache.
    const Reply page = Get(port, "/daten/kapitel1/praevention.htm");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("/_tarvik/seite.js"), std::string::npos);
    EXPECT_EQ(Get(port, "/_tarvik/seite.js").status, 200);
    EXPECT_EQ(Get(port, "/suche").status, 200);
    // Get sends the dots as they stand; any 4xx will do as the refusal.
    EXPECT_EQ(Get(port, "/daten/../programm/tarvik.ini").status / 100, 4);
    EXPECT_EQ(HeaderOf(Get(port, "/api/search?q=Maschinen"), "X-Cache"), "MISS");
    EXPECT_EQ(HeaderOf(Get(port, "/api/search?q=Maschinen"), "X-Cache"), "HIT");

    // Load from eight clients, each request a search of its own; one replica killed.
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::mutex lock;
    std::vector<std::pair<std::chrono::steady_clock::time_point, int>> failures;
    std::vector<std::thread> clients;
    for (int c = 0; c < 8; ++c) {
        clients.emplace_back([&, c] {
            // The client and request numbers, as in client=3-17, make each address new, so the
            // cache cannot hide the dead replica. The bound on n ends the loop even if stop were
            // never set.
            for (int n = 0; !stop && n < 20000; ++n) {
                const Reply r = Get(port,
                                    "/api/search?q=L%C3%A4rm&count=5&client=" + std::to_string(c) +
                                        "-" + std::to_string(n),
                                    3000);
                ++sent;
                // No answer at all has status 0 and counts as a failure as well.
                if (r.status != 200) {
                    std::lock_guard<std::mutex> held(lock);
                    failures.emplace_back(std::chrono::steady_clock::now(), r.status);
                }
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const int beforeKill = sent;
    one.Process().Kill(SIGKILL);
    const auto killed = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    stop = true;
    // After the joins the failures can be read without the lock. There is no ASSERT while the
    // clients run, since returning with an unjoined std::thread ends the program.
    for (auto& t : clients) t.join();
    // Enough requests on both sides of the kill; with too few, finding no late failure would prove
    // nothing.
    EXPECT_GT(beforeKill, 50);
    EXPECT_GT(sent - beforeKill, 50);
    int late = 0;
    for (const auto& [when, status] : failures) {
        // nginx notices at the first refused connection to the killed replica.
        if (when - killed > std::chrono::milliseconds(100)) ++late;
    }
    EXPECT_EQ(late, 0) << failures.size() << " failed of " << sent;
    std::printf("%zu of %d requests failed, none later than 100 ms after the kill\n",
                failures.size(), sent.load());
    // This word was not searched before, so the answer has to come from the replica that is left.
    EXPECT_EQ(Get(port, "/api/search?q=Gefahrstoffe").status, 200);
    nginx.Kill(SIGTERM);
    EXPECT_TRUE(nginx.Wait(5000).has_value());
}

}  // namespace
}  // namespace tarvik::testing
