// The real tarvik-serve on loopback: every query of the query table answers
// the hits, messages and code tarvik-search prints; odd and hostile clients
// get 4xx and leave the server answering others; a signal ends it cleanly.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "server_process.h"

namespace tarvik::testing {
namespace {

// Runs the real server as a child process and compares what it answers over HTTP with what
// tarvik-search prints for the same work, then tries malformed requests, page headers, many slow
// clients, signals and wrong arguments. QueryTable supplies the queries, SearchTool gets the
// expected text, and the test writes the JSON answer in the tool's line format so that the two can
// be compared as strings. Tests built on the fixture each get a server of their own; the others
// start the process with the arguments they need.
const std::string kServe = TARVIK_SERVE_EXE;
const std::string kSearch = TARVIK_SEARCH_EXE;
const std::string kProgram = TARVIK_DEMO_PROGRAM;

struct Query {
    bool whole;
    // No value leaves the area out of the request and of the tool's arguments alike; 0 is a
    // position of its own and is sent.
    std::optional<int> area;
    std::string text;
};

// Each line holds whole-words flag, area and text, parted by tabs: "1", "2", "Lärm" gives whole
// true, area 2 and the text; "-" means no area. Only the first two tabs part the line, so the text
// may hold more. A missing file gives an empty table, which the size check in the test catches.
std::vector<Query> QueryTable() {
    std::ifstream in(TARVIK_QUERY_TABLE);
    std::vector<Query> table;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t a = line.find('\t');
        const size_t b = line.find('\t', a + 1);
        Query q{line.substr(0, a) == "1", std::nullopt, line.substr(b + 1)};
        const std::string area = line.substr(a + 1, b - a - 1);
        if (area != "-") q.area = std::stoi(area);
        table.push_back(q);
    }
    return table;
}

// The area filter of a position, as the work's tarvik.ini has it (UTF-8).
std::string AreaFilter(int position) {
    if (position == 0) return "";
    std::ifstream in(kProgram + "/tarvik.ini");
    std::string line;
    // The equals sign belongs to the key, so that position 1 does not match the line of verz10.
    const std::string key = "verz" + std::to_string(position) + "=";
    while (std::getline(in, line)) {
        // getline leaves the carriage return of a Windows line end, which would otherwise become
        // part of the filter.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind(key, 0) == 0) return line.substr(key.size());
    }
    return "";
}

// tarvik-search's output for one query, run alone.
std::string SearchTool(const Query& q) {
    std::vector<std::string> args = {kSearch, "--program-dir", kProgram};
    if (q.whole) args.push_back("--whole-words");
    if (q.area) {
        // The tool takes the filter text where the server takes the position, so the number is
        // looked up in the work's own settings.
        args.push_back("--area");
        args.push_back(AreaFilter(*q.area));
    }
    // Ends the options, so that a query starting with a hyphen is still taken as text.
    args.push_back("--");
    args.push_back(q.text);
    Child tool(args);
    std::string out, line;
    while (auto l = tool.ReadLine()) out += *l + "\n";
    // Waiting comes after the reading: a tool with more output than the pipe holds would otherwise
    // block and never exit.
    tool.Wait();
    return out;
}

std::string Encode(const std::string& text) {
    std::string out;
    // Works on bytes, not characters: "ä" in UTF-8 becomes %C3%A4 and a space %20. The unsigned
    // type keeps bytes above 127 from being negative, which isalnum does not allow and which would
    // print as more than two digits.
    for (unsigned char c : text) {
        char hex[4];
        std::snprintf(hex, sizeof hex, "%%%02X", c);
        out += std::isalnum(c) ? std::string(1, static_cast<char>(c)) : std::string(hex);
    }
    return out;
}

// A body that is no JSON gives a discarded value and throws nothing here.
nlohmann::json Json(const Reply& r) {
    return nlohmann::json::parse(r.body, nullptr, false);
}

class ServerTest : public ::testing::Test {
  protected:
    // gtest builds the fixture anew for each test, so a server burdened by one test is not the one
    // the next test asks.
    Server server{kServe, {kProgram}, {"--quiet"}};
};

TEST_F(ServerTest, EveryQueryOfTheTableAnswersAsTarvikSearch) {
    ASSERT_GT(server.Port(), 0);
    const std::vector<Query> table = QueryTable();
    ASSERT_GT(table.size(), 40u);
    for (const Query& q : table) {
        std::string target = "/api/search?q=" + Encode(q.text) + (q.whole ? "&ganz=1" : "");
        if (q.area) target += "&bereich=" + std::to_string(*q.area);
        // Asks for more hits than a query is expected to have, so that one reply holds the full
        // list.
        const Reply whole = Get(server.Port(), target + "&count=1000");
        ASSERT_EQ(whole.status, 200) << target;
        const nlohmann::json j = Json(whole);
        // The answer written as tarvik-search writes its lines.
        std::string lines = "? " + q.text + "\n";
        // The lines must come in the tool's order, because the whole text is compared: query,
        // messages, hits, code with count, corrections.
        for (const auto& m : j["messages"]) lines += "! " + m.get<std::string>() + "\n";
        for (const auto& h : j["hits"]) {
            lines += std::to_string(h["rank"].get<int>()) + "\t" +
                     std::to_string(h["document"].get<int>()) + "\t" +
                     h["title"].get<std::string>() + "\t" + h["section"].get<std::string>() + "\n";
        }
        lines += "= " + std::to_string(j["code"].get<int>()) + " " +
                 std::to_string(j["count"].get<size_t>()) + "\n";
        for (const auto& c : j["corrections"]) lines += "~ " + c.get<std::string>() + "\n";
        EXPECT_EQ(lines, SearchTool(q)) << target;

        // Pages of 7 put together are the whole list.
        nlohmann::json paged = nlohmann::json::array();
        // For 15 hits the starts are 0, 7 and 14, the last page holding one. Without hits the loop
        // does not run, and paged, created as an array and not as null, still equals the empty
        // list.
        for (size_t start = 0; start < j["count"].get<size_t>(); start += 7) {
            const Reply page =
                Get(server.Port(), target + "&start=" + std::to_string(start) + "&count=7");
            const nlohmann::json part = Json(page);
            for (const auto& h : part["hits"]) paged.push_back(h);
        }
        EXPECT_EQ(paged, j["hits"]) << target;
    }
}

TEST_F(ServerTest, SuggestionsAreThoseOfTarvikSearch) {
    // Prefixes with umlauts, with a leading space, empty and without a match; lines and order must
    // both agree with the tool.
    for (const std::string prefix : {"Lä", "sch", "", " x", "zzzz", "Ü"}) {
        Child tool({kSearch, "--program-dir", kProgram, "--suggest", prefix});
        std::vector<std::string> expected;
        while (auto l = tool.ReadLine()) expected.push_back(*l);
        const Reply r = Get(server.Port(), "/api/suggest?prefix=" + Encode(prefix));
        ASSERT_EQ(r.status, 200);
        EXPECT_EQ(Json(r)["lines"].get<std::vector<std::string>>(), expected) << prefix;
    }
}

TEST_F(ServerTest, OddRequestsGetAClearRefusalAndTheServerGoesOn) {
    const std::string huge(1 << 20, 'a');
    struct Case {
        std::string bytes;
        int low, high;  // the statuses expected; low 0: any answer below high, or none
    } cases[] = {
        {"GET /api/search?q=" + huge + " HTTP/1.1\r\nHost: x\r\n\r\n", 400, 499},
        {"GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(200000, 'b') + "\r\n\r\n", 400, 499},
        {"GET /daten/../../../../etc/passwd HTTP/1.1\r\nHost: x\r\n\r\n", 400, 404},
        {"GET /daten/%2e%2e/programm/tarvik.ini HTTP/1.1\r\nHost: x\r\n\r\n", 400, 404},
        {"GET /daten/..%5c..%5cprogramm%5ctarvik.ini HTTP/1.1\r\nHost: x\r\n\r\n", 400, 404},
        {"GET /daten/index.htm%00.png HTTP/1.1\r\nHost: x\r\n\r\n", 400, 404},
        {"GET /daten/%c0%ae%c0%ae/programm/tarvik.ini HTTP/1.1\r\nHost: x\r\n\r\n", 400, 404},
        {"GET http://x/daten/../programm/tarvik.ini HTTP/1.1\r\nHost: x\r\n\r\n", 400, 404},
        {"POST /api/search HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhallo", 405, 405},
        {"BREW /daten/index.htm HTTP/1.1\r\nHost: x\r\n\r\n", 400, 405},
        {"GET / HTTP/1.1\r\nHost: x\r\nKein Doppelpunkt\r\n\r\n", 400, 400},
        {"GET / HTTP/1.1\r\n\r\n", 400, 400},  // HTTP/1.1 without Host
        {"GET /\r\n\r\n", 0, 499},
        {"GET / HTTP/7.3\r\nHost: x\r\n\r\n", 400, 505},
        {"\r\n\r\n\r\n", 0, 499},
        {std::string("GET /\0x HTTP/1.1\r\nHost: x\r\n\r\n", 27), 0, 499},
        {"GET /api/search?q=L%C3%A4rm&start=99999999999 HTTP/1.1\r\nHost: x\r\n\r\n", 400, 400},
        {"GET /api/search?q=%G1 HTTP/1.1\r\nHost: x\r\n\r\n", 400, 400},
        {std::string(70000, 'G'), 0, 499},
    };
    for (const Case& c : cases) {
        // The short limit counts for requests the server may go on waiting to complete; Exchange
        // then returns status 0, which the cases with low 0 accept.
        const Reply r = Exchange(server.Port(), c.bytes, 1500);
        const std::string shown = c.bytes.substr(0, 60);
        if (c.low == 0) {
            // No answer, or one that is no failure of the server.
            EXPECT_LE(r.status, c.high) << shown << r.head;
        } else {
            EXPECT_GE(r.status, c.low) << shown << "\n" << r.head;
            EXPECT_LE(r.status, c.high) << shown << "\n" << r.head;
        }
        // Whatever the status, the body must not carry text of the files the paths reach for: a
        // section head of the settings, or the root entry of /etc/passwd.
        EXPECT_EQ(r.body.find("[Suchbereiche]"), std::string::npos) << shown;
        EXPECT_EQ(r.body.find("root:"), std::string::npos) << shown;
    }
    EXPECT_EQ(Get(server.Port(), "/api/search?q=L%C3%A4rm").status, 200);
}

TEST_F(ServerTest, PagesAreCompressedWhenTakenAndRevalidated) {
    const std::string page = "/daten/kapitel1/praevention.htm";
    auto ask = [&](const std::string& method, const std::string& extra) {
        // The extra headers go in as they are, so each must bring its own line end. Connection:
        // close matters for HEAD: its reply may state a length without a body, and Exchange then
        // ends only when the server closes.
        return Exchange(server.Port(), method + " " + page + " HTTP/1.1\r\nHost: x\r\n" + extra +
                                           "Connection: close\r\n\r\n");
    };
    const Reply plain = ask("GET", "");
    ASSERT_EQ(plain.status, 200);
    // The line end straight after text/html means that no charset parameter may follow the type.
    EXPECT_NE(plain.head.find("Content-Type: text/html\r\n"), std::string::npos) << plain.head;
    EXPECT_EQ(plain.head.find("Content-Encoding"), std::string::npos);
    EXPECT_NE(plain.body.find("</html>"), std::string::npos);
    const Reply zipped = ask("GET", "Accept-Encoding: br, gzip;q=0.8\r\n");
    EXPECT_NE(zipped.head.find("Content-Encoding: gzip"), std::string::npos) << zipped.head;
    EXPECT_NE(zipped.head.find("Vary: Accept-Encoding"), std::string::npos);
    // The two bytes that open every gzip stream.
    EXPECT_EQ(zipped.body.substr(0, 2), "\x1f\x8b");
    EXPECT_LT(zipped.body.size(), plain.body.size());
    // A quality of 0 means that the client refuses this encoding.
    EXPECT_EQ(ask("GET", "Accept-Encoding: gzip;q=0\r\n").head.find("Content-Encoding"),
              std::string::npos);
    const Reply head = ask("HEAD", "");
    EXPECT_EQ(head.status, 200);
    EXPECT_TRUE(head.body.empty());
    const size_t at = plain.head.find("ETag: ");
    ASSERT_NE(at, std::string::npos);
    // The 6 skips "ETag: ", so the tag is sent back exactly as received, with its quotes.
    const std::string tag = plain.head.substr(at + 6, plain.head.find("\r\n", at) - at - 6);
    EXPECT_EQ(ask("GET", "If-None-Match: " + tag + "\r\n").status, 304);
}

TEST_F(ServerTest, SlowClientsDoNotKeepOthersWaiting) {  // 10,000 where the system allows
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    // Raises the limit of the test process alone; the fixture's server is already running with the
    // limit it inherited.
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
    // Keeps 200 descriptors for everything else: a limit of 4096 gives 3896 clients, and one of
    // 200 or less gives none.
    const size_t count = std::min<size_t>(10000, files.rlim_cur > 200 ? files.rlim_cur - 200 : 0);
    std::vector<int> slow;
    for (size_t k = 0; k < count; ++k) {
        const int fd = Connect(server.Port());
        if (fd < 0) break;
        ::send(fd, "GET /daten/index.htm HTTP/1.1\r\nHost: x\r\nX-Langsam: ", 52, MSG_NOSIGNAL);
        slow.push_back(fd);
    }
    EXPECT_GE(slow.size(), count * 9 / 10);
    const auto before = std::chrono::steady_clock::now();
    // The slow clients have not finished their headers and stay connected, so this search has to
    // be answered beside them.
    EXPECT_EQ(Get(server.Port(), "/api/search?q=Maschinen", 3000).status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
    for (int fd : slow) ::close(fd);
}

TEST(ServerProcess, SeveralWorksEachUnderItsPathAndASignalEndsIt) {
    Server server{kServe, {kProgram, kProgram}, {"--quiet"}};
    const Reply list = Get(server.Port(), "/");
    EXPECT_EQ(list.status, 200);
    EXPECT_NE(list.body.find("href=\"/demo-work/\""), std::string::npos) << list.body;
    EXPECT_NE(list.body.find("href=\"/demo-work-2/\""), std::string::npos) << list.body;
    // Each named by the title the work gives itself.
    EXPECT_NE(list.body.find("Arbeitsschutz kompakt</a>"), std::string::npos) << list.body;
    const Reply hits = Get(server.Port(), "/demo-work-2/api/search?q=Maschinen");
    EXPECT_NE(hits.body.find("\"url\":\"/demo-work-2/daten/"), std::string::npos);
    EXPECT_EQ(Get(server.Port(), "/demo-work-2/daten/index.htm").status, 200);
    EXPECT_EQ(Get(server.Port(), "/demo-work-3/daten/index.htm").status, 404);
    server.Process().Kill(SIGTERM);
    // Wait gives the negative signal number for a process that a signal killed, -15 for SIGTERM,
    // so 0 shows that the server handled the signal and exited by itself. Server's constructor has
    // waited for a line of output, so the signal comes after that.
    EXPECT_EQ(server.Process().Wait(), 0);

    Server again{kServe, {kProgram}, {"--quiet"}};
    again.Process().Kill(SIGINT);
    EXPECT_EQ(again.Process().Wait(), 0);
}

TEST(ServerProcess, UsageErrorsAndTheAccessLog) {
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{kServe},
                                               {kServe, "--listen", "irgendwo", kProgram},
                                               {kServe, "--threads", "0", kProgram},
                                               {kServe, "--bogus", kProgram}}) {
        // A plain Child, since these calls should end at once and print no address for Server to
        // read. Wrong usage exits with 2, a work that is not there with 1.
        Child c(args);
        EXPECT_EQ(c.Wait(), 2) << args.back();
    }
    Child missing({kServe, "/nicht/da"});
    EXPECT_EQ(missing.Wait(), 1);

    const std::string log = ::testing::TempDir() + "serve-access.log";
    // Child appends to its error file, so lines of an earlier run could satisfy the checks below.
    std::remove(log.c_str());
    {
        Server server{kServe, {kProgram}, {}, log};
        Get(server.Port(), "/daten/index.htm");
        Get(server.Port(), "/api/search?q=%0Aerfunden");
        server.Process().Kill(SIGTERM);
        // The log is read only after the server has ended, when nothing more can be written to it.
        server.Process().Wait();
    }
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("127.0.0.1 \"GET /daten/index.htm\" 200 "), std::string::npos)
        << text.str();
    // One line per request: a line break in the target cannot forge another.
    EXPECT_NE(text.str().find("\"GET /api/search?q=%0Aerfunden\" 200"), std::string::npos)
        << text.str();
}

}  // namespace
}  // namespace tarvik::testing
