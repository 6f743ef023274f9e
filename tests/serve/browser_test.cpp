// The search page in a real browser: Debian's headless chromium, driven
// through chromedriver's WebDriver HTTP API (JSON over loopback: no client
// library needed beyond the test's own socket exchange), 360 pixels wide,
// by the keyboard: type, see suggestions, search, the first hit opens with
// its words highlighted, the next hit with F9 and with the button.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "fakes/temp_dir.h"
#include "server_process.h"

namespace tarvik::testing {
namespace {

using nlohmann::json;

// Drives headless Chromium through chromedriver as a person at the keyboard would and checks what
// the search page then shows. Each WebDriver step is one HTTP request made by Exchange, and the
// value member of the JSON reply comes back to the test. Start must succeed first, because the
// session id it stores is part of the later paths. Changes that may lag are polled with WaitFor;
// Script reads the page once. The steps build on each other: the hit opened by one is where the
// next key press starts. The decoder here turns the final screenshot into bytes.
std::string Base64Decode(const std::string& text) {
    std::string out;
    unsigned bits = 0;
    int count = 0;
    for (char c : text) {
        const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const char* at = std::strchr(alphabet, c);
        // strchr also finds the terminating zero of the alphabet, at index 64, so a zero byte is
        // ruled out by name. Padding and line breaks are not in the alphabet and are skipped here
        // too.
        if (c == '\0' || at == nullptr) continue;
        bits = (bits << 6) | static_cast<unsigned>(at - alphabet);
        count += 6;
        // Six bits come in per letter and a byte goes out once eight are there. For "TWFu", T (19)
        // and W (22) make 1238 with count 12; 1238 >> 4 is 77, 'M', and four bits wait for the
        // next letter. The mask drops the older bits above the byte.
        if (count >= 8) {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    return out;
}

class WebDriver {
  public:
    explicit WebDriver(int port) : port_(port) {}
    // Gives null when there is no answer or no JSON: parse is told not to throw, and its discarded
    // value is no object. An error reported by chromedriver also arrives as value, an object with
    // error and message, so callers must look at the shape of what they get.
    json Call(const std::string& method, const std::string& path, const json& body = nullptr) {
        const std::string text = body.is_null() ? "" : body.dump();
        std::string request =
            method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
        if (method == "POST") {
            request +=
                "Content-Type: application/json\r\nContent-Length: " + std::to_string(text.size()) +
                "\r\n";
        }
        const Reply r = Exchange(port_, request + "\r\n" + text, 30000);
        const json answer = json::parse(r.body, nullptr, false);
        return answer.is_object() && answer.contains("value") ? answer["value"] : json();
    }
    // The default body is {} because WebDriver wants a JSON object in a POST even for a command
    // without parameters.
    json Session(const std::string& path, const json& body = json::object()) {
        return Call("POST", "/session/" + session_ + path, body);
    }
    bool Start(const std::string& profile) {
        json args = {"--headless",
                     "--disable-gpu",
                     "--no-first-run",
                     "--disable-background-networking",
                     "--disable-component-update",
                     "--disable-sync",
                     "--window-size=360,800",
                     "--user-data-dir=" + profile};
        // Chromium refuses to run as root while its sandbox is on.
        if (::geteuid() == 0) args.push_back("--no-sandbox");
        const json caps = {
            {"capabilities",
             {{"alwaysMatch",
               {{"browserName", "chrome"},
                {"goog:chromeOptions", {{"binary", "/usr/bin/chromium"}, {"args", args}}}}}}}};
        const json v = Call("POST", "/session", caps);
        // A refused session is answered with an object too, so only sessionId tells success.
        // Without it session_ stays empty and the destructor sends nothing.
        if (!v.is_object() || !v.contains("sessionId")) return false;
        session_ = v["sessionId"];
        // A phone's viewport: a window is never narrower than 500 pixels.
        Session("/goog/cdp/execute",
                {{"cmd", "Emulation.setDeviceMetricsOverride"},
                 {"params",
                  {{"width", 360}, {"height", 740}, {"deviceScaleFactor", 1}, {"mobile", true}}}});
        return true;
    }
    // Closes the browser through chromedriver, which must still be running: the test declares web
    // after driver, so web is destroyed first.
    ~WebDriver() {
        if (!session_.empty()) Call("DELETE", "/session/" + session_);
    }
    json Script(const std::string& script, const json& args = json::array()) {
        return Session("/execute/sync", {{"script", script}, {"args", args}});
    }
    // Waits until the script returns something true; its last value.
    json WaitFor(const std::string& script, int timeoutMs = 10000) {
        json v;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < until) {
            v = Script(script);
            // What JavaScript takes for false keeps the loop going, so a script can end in "d &&
            // d.title" while the document is not there yet. A count is returned as soon as it is
            // not 0, which means that lists checked by their length have to be filled in one go.
            if (!v.is_null() && v != false && v != "" && v != 0) return v;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return v;
    }
    json Element(const std::string& css) {
        return Session("/element", {{"using", "css selector"}, {"value", css}});
    }
    // The lookup answers with an object of one member; taking its first value gives the element's
    // id without spelling out the standard's long member name. Nothing waits here, so the element
    // must already exist.
    void Type(const std::string& css, const std::string& keys) {
        const json e = Element(css);
        Session("/element/" + e.begin().value().get<std::string>() + "/value", {{"text", keys}});
    }
    // Presses a key for whatever has the focus, while Type names its element. The extra braces
    // matter: nlohmann makes an object of a list whose items are all pairs starting with a string,
    // and an array of other lists; both "actions" must be arrays.
    void Key(const std::string& key) {
        Session(
            "/actions",
            {{"actions",
              {{{"type", "key"},
                {"id", "tasten"},
                {"actions",
                 {{{"type", "keyDown"}, {"value", key}}, {{"type", "keyUp"}, {"value", key}}}}}}}});
    }

    const std::string& Id() const { return session_; }

  private:
    int port_;
    std::string session_;
};

// WebDriver writes keys that have no character as code points of Unicode's private use area, here
// in UTF-8: U+E039 becomes EE 80 B9.
const std::string kF9 = "\xEE\x80\xB9";     // U+E039
const std::string kEnter = "\xEE\x80\x87";  // U+E007
const std::string kDown = "\xEE\x80\x95";   // U+E015

TEST(SearchPageInChromium, TypeSuggestSearchOpenHighlightAndStep) {
    if (!std::filesystem::exists("/usr/bin/chromedriver") ||
        !std::filesystem::exists("/usr/bin/chromium")) {
        GTEST_SKIP() << "chromium and chromium-driver are not installed";
    }
    TempDir dir;
    Server server{TARVIK_SERVE_EXE, {TARVIK_DEMO_PROGRAM}, {"--quiet"}};
    ASSERT_GT(server.Port(), 0);
    const int driverPort = FreePort();
    Child driver({"/usr/bin/chromedriver", "--port=" + std::to_string(driverPort)},
                 dir.Path() + "chromedriver.log");
    WebDriver web(driverPort);
    // Until chromedriver listens, the refused connection gives status 0 and leads to another try.
    // If it never answers, Start fails below.
    for (int k = 0; k < 100 && Get(driverPort, "/status", 500).status != 200; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(web.Start(dir.Path() + "profil"));
    const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());
    web.Session("/url", {{"url", base + "/suche"}});
    ASSERT_EQ(web.WaitFor("return document.querySelectorAll('#bereich option').length"), 6);
    // The field has the focus and a name; typing shows suggestions with their counts.
    EXPECT_EQ(web.Script("return document.activeElement.id"), "feld");
    EXPECT_EQ(web.Script("return document.querySelector('label[for=feld]').textContent"),
              "Suchbegriff");
    web.Type("#feld", "L\xC3\xA4r");
    EXPECT_EQ(
        web.WaitFor("var l = document.querySelector('#vorschlaege li[data-wort=\"L\\u00e4rm\"]');"
                    "return l && !document.getElementById('vorschlaege').hidden && l.textContent"),
        "L\xC3\xA4rm"
        "13");
    EXPECT_EQ(web.Script("return document.getElementById('feld').getAttribute('aria-expanded')"),
              "true");
    // Arrow down to "Lärm", Enter takes it, Enter again searches.
    const int position = web.Script(
        "return Array.prototype.map.call(document.querySelectorAll('#vorschlaege li'),"
        "function (l) { return l.dataset.wort; }).indexOf('L\\u00e4rm')");
    // indexOf gives -1 for a missing word; the loop would then press nothing and Enter would go
    // out with no line chosen.
    ASSERT_GE(position, 0);
    for (int k = 0; k <= position; ++k) web.Type("#feld", kDown);
    web.Type("#feld", kEnter);
    EXPECT_EQ(web.Script("return document.getElementById('feld').value"), "L\xC3\xA4rm");
    web.Type("#feld", kEnter);
    EXPECT_EQ(web.WaitFor("return document.querySelectorAll('#treffer tbody tr').length"), 14);
    EXPECT_EQ(web.Script("return document.getElementById('meldung').textContent"),
              "Suchergebnis (14 Fundstellen)");
    // The first hit is open with its words highlighted by the page.
    EXPECT_EQ(
        web.WaitFor("var d = document.getElementById('seite').contentDocument;"
                    "var m = d && d.querySelector('mark.tvk-treffer'); return m && m.textContent"),
        "L\xC3\xA4rm");
    EXPECT_NE(web.Script("return document.getElementById('seite').src")
                  .get<std::string>()
                  .find("#hl_L%C3%A4rm"),
              std::string::npos);
    // F9 steps to the next hit in rank order, the button too; the row is marked.
    web.Key(kF9);
    // The text is returned only once it starts with the new number, so the wait cannot end on the
    // line of the hit before.
    EXPECT_EQ(web.WaitFor("var t = document.getElementById('position').textContent;"
                          "return t.indexOf('Fundstelle 2 von 14') === 0 && t"),
              "Fundstelle 2 von 14: Messung von L\xC3\xA4rm und Vibration");
    // The path is asked for along with the marks, since the page shown before has marks of its
    // own.
    EXPECT_EQ(web.WaitFor("var d = document.getElementById('seite').contentDocument;"
                          "return d && d.location.pathname === '/daten/kapitel2/messung.htm' &&"
                          " d.querySelectorAll('mark.tvk-treffer').length > 0"),
              true);
    web.Script("document.getElementById('naechste').focus()");
    web.Type("#naechste", kEnter);
    EXPECT_EQ(
        web.WaitFor(
            "return document.querySelector('tr[aria-current=true] td:last-child').textContent"),
        "3");
    // Sorting by "Text" keeps stepping in rank order.
    web.Script("document.querySelector('th button[data-spalte=\"0\"]').click()");
    EXPECT_EQ(web.Script("return document.querySelector('th').getAttribute('aria-sort')"),
              "ascending");
    // The step goes from 3 to 4 although the table is now sorted by another column.
    web.Key(kF9);
    EXPECT_TRUE(
        web.WaitFor("return document.getElementById('position').textContent.indexOf('Fundstelle 4 "
                    "von 14') === 0"));
    // A page command that needs the desktop says so instead of doing nothing.
    web.Script("document.getElementById('seite').contentWindow.location.hash = '_save_var'");
    EXPECT_EQ(web.WaitFor("var d = document.getElementById('seite').contentDocument;"
                          "var n = d && d.getElementById('tvk-notiz'); return n && n.textContent"),
              "Diese Funktion gibt es nur im Programm auf dem Desktop.");
    // Nothing is wider than the phone's 360 pixels.
    EXPECT_EQ(web.Script("return window.innerWidth"), 360);
    // The script after << runs only when the check fails; it lists the elements whose right edge
    // lies beyond the window.
    EXPECT_LE(web.Script("return document.documentElement.scrollWidth").get<int>(), 360)
        << web.Script(
               "return window.innerWidth + ' ' + Array.prototype.filter.call("
               "document.querySelectorAll('body *'), function (e) {"
               " return e.getBoundingClientRect().right > window.innerWidth; }).map(function (e) {"
               " return e.tagName + '#' + e.id + ' ' + "
               "Math.round(e.getBoundingClientRect().right); }).join(', ')");

    // What a person sees, kept beside the test for a look.
    const json png = web.Call("GET", "/session/" + web.Id() + "/screenshot");
    // A failed screenshot would come back as an error object, not as base64 text.
    ASSERT_TRUE(png.is_string());
    std::ofstream(TARVIK_SCREENSHOT, std::ios::binary) << Base64Decode(png.get<std::string>());
}

}  // namespace
}  // namespace tarvik::testing
