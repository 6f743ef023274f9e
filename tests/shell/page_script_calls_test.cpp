// The page scripts run in node against small stand-ins of the browser's
// windows, frames and forms; skipped where node is not installed.
#include "shell/page_script_calls.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/script_text.h"
#include "shell/page_bridge.h"

namespace tarvik {
namespace {

// The static result means node is looked for once per test process, however many tests ask. A
// shell that cannot find node returns a status other than 0.
bool HaveNode() {
    static const bool have = std::system("node --version >/dev/null 2>&1") == 0;
    return have;
}

// Runs a node program; its standard output.
std::string RunNode(const std::string& program) {
    // The process id in the name keeps test programs running side by side from overwriting each
    // other's script. Calls within one process share the name, so they must not overlap.
    const auto file = std::filesystem::temp_directory_path() /
                      ("tarvik-script-test-" + std::to_string(::getpid()) + ".js");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before node opens it. A named stream could leave part of the script unwritten.
    std::ofstream(file) << program;
    std::string output;
    // Error output is joined to the normal output, so a script that throws shows up in the failed
    // comparison. If the pipe cannot be opened, the result is an empty string.
    if (FILE* pipe = popen(("node " + file.string() + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        // Closing waits for node to end, so the script is removed after its last use.
        pclose(pipe);
    }
    std::filesystem::remove(file);
    return output;
}

// A top window with frames "menu" and "content", the latter with a frame
// "inner"; a form in the first frame's document.
constexpr const char* kWindows = R"JS(
function frame(name, children, selection) {
  var w = {name: name, frames: children, location: {protocol: 'tarvik:', host: 'werk', href: ''},
           getSelection: function () { return selection || ''; },
           eval: function (code) { return 'ran ' + code + ' in ' + name; },
           setTimeout: function (f) { f(); }, Function: Function};
  return w;
}
function element(tag, type, name, value) {
  return {tagName: tag, value: value,
          getAttribute: function (a) { return a === 'type' ? type : a === 'name' ? name : null; }};
}
var inner = frame('inner', [], 'chosen');
var content = frame('content', [inner]);
var menu = frame('menu', []);
var top = frame('', [menu, content]);
var window = top;
var form = {id: '', elements: [element('INPUT', 'text', 'name1', 'Müller'),
                               element('INPUT', 'hidden', 'h', 'x'),
                               element('TEXTAREA', null, 't', 'a\nb'),
                               element('INPUT', 'RADIO', 'r', 'on'),
                               element('SELECT', null, 's', '1')],
            getAttribute: function () { return 'frm2'; }};
menu.document = {forms: [form]};
)JS";

// Prints one line for each evaluated script: 1 followed by the value as JSON when it ran, or a
// bare 0 when it threw. Undefined has no JSON form and arrives as null.
std::string Show(const std::string& script) {
    return "console.log(" + EvaluationScript(script) + ");\n";
}

TEST(BrowserScripts, FramesAreFoundByNameAndPathAndRunWhatTheyAreGiven) {
    if (!HaveNode()) GTEST_SKIP() << "node is not installed";
    // Characters that break a script when they are pasted in unescaped: both kinds of quotes, a
    // backslash, a closing script tag and U+2028, which older JavaScript takes for a line end
    // inside a string.
    const std::string quoted = "say \"\\'</script>\xE2\x80\xA8";
    // Path {1, 0} goes to the top's second frame, content, and then to its first, inner; {1, 5}
    // leads nowhere and gives 0. An unknown name is a plain false when navigating but a failure
    // when running code. Running as the page gives true and not the 1 that the code returns. The
    // selection is found two levels down, since inner is the one frame that has any.
    const std::string out = RunNode(
        std::string(kWindows) + Show(NavigateFrameExpression("inner", "file:///w/a.htm")) +
        "console.log(inner.location.href);\n" +
        Show(NavigateFrameExpression("missing", "file:///w/b.htm")) +
        Show(RunInFrameExpression("content", quoted)) + Show(RunInFrameExpression("nix", "1")) +
        Show(RunAsPageExpression("menu", "return 1;")) + Show(RunAtPathExpression({1, 0}, "x")) +
        Show(RunAtPathExpression({1, 5}, "x")) + Show(FrameByNameExpression("") + " === window") +
        Show(SelectedTextExpression()) + Show("undefined") + Show("(function () { throw 1; })()"));
    EXPECT_EQ(out,
              "1true\nfile:///w/a.htm\n1false\n"
              "1\"ran say \\\"\\\\'</script>\xE2\x80\xA8 in content\"\n0\n1true\n"
              "1\"ran x in inner\"\n0\n1true\n1\"chosen\"\n1null\n0\n");
}

TEST(BrowserScripts, TheMenuCmdProbeNamesOnlyAPageWithoutTheFunction) {
    if (!HaveNode()) GTEST_SKIP() << "node is not installed";
    // The probe gives the page's address when the frame is there and lacks menu_cmd. A missing
    // frame and a page that has the function both give null, so null alone does not say which it
    // was.
    const std::string out =
        RunNode(std::string(kWindows) + "content.location.href = 'file:///w/k.htm';\n" +
                Show(MenuCmdProbe("content")) + Show(MenuCmdProbe("missing")) +
                "content.menu_cmd = function () {};\n" + Show(MenuCmdProbe("content")));
    EXPECT_EQ(out, "1\"file:///w/k.htm\"\n1null\n1null\n");
}

TEST(BrowserScripts, FormElementsAreReadByKindAndOnlyHiddenOnesSet) {
    if (!HaveNode()) GTEST_SKIP() << "node is not installed";
    // The 4 is a limit: the form has five elements and the SELECT at the end is left out. The form
    // has an empty id and is found by its name. Setting element 1, the hidden one, works; element
    // 0 is a text field, so the answer is false and its value stays Müller.
    const std::string out = RunNode(
        std::string(kWindows) + Show(FormElementsExpression(DocumentRef::FirstFrame, "frm2", 4)) +
        Show(FormElementsExpression(DocumentRef::FirstFrame, "other", 4)) +
        Show(SetHiddenValueExpression(DocumentRef::FirstFrame, "frm2", 1, "neu\"")) +
        Show(SetHiddenValueExpression(DocumentRef::FirstFrame, "frm2", 0, "neu")) +
        "console.log(form.elements[1].value, form.elements[0].value);\n");
    EXPECT_EQ(out,
              "1[{\"kind\":\"text\",\"name\":\"name1\",\"value\":\"Müller\"},"
              "{\"kind\":\"hidden\",\"name\":\"h\",\"value\":\"x\"},"
              "{\"kind\":\"textarea\",\"name\":\"t\",\"value\":\"a\\nb\"},"
              "{\"kind\":\"option\",\"name\":\"r\",\"value\":\"on\"}]\n"
              "1null\n1true\n1false\nneu\" Müller\n");
}

// A frame's window, document and message handlers as the bridge sees them.
constexpr const char* kBridgeWindow = R"JS(
var listeners = {};
var root = {attributes: {},
            setAttribute: function (k, v) { this.attributes[k] = v; },
            getAttribute: function (k) { return k in this.attributes ? this.attributes[k] : null; },
            removeAttribute: function (k) { delete this.attributes[k]; },
            dispatchEvent: function (e) { (listeners[e.type] || []).forEach(function (l) { l({target: root}); }); }};
var document = {documentElement: root,
                addEventListener: function (type, l) { (listeners[type] = listeners[type] || []).push(l); }};
var location = {href: 'tarvik://werk/w/daten/kap1.htm', protocol: 'tarvik:', host: 'werk'};
var navigator = {userActivation: {isActive: false}};
var window = {name: 'content', frames: [], addEventListener: function () {},
              location: location, webkit: {messageHandlers: {}}};
['tarvikWatch', 'tarvikPage'].forEach(function (h) {
  window.webkit.messageHandlers[h] = {postMessage: function (m) {
    var o = JSON.parse(m); console.log(h, o.kind, o.url || o.name || '', o.frame, o.top, JSON.stringify(o.path), o.work);
  }};
});
)JS";

// The bridge as a frame gets it: it reports the document to its own handler
// and wraps the page functions it is given.
TEST(BrowserScripts, TheBridgeScriptsReportToTheirHandlerAndWrapThePageFunctions) {
    if (!HaveNode()) GTEST_SKIP() << "node is not installed";
    // A window that is its own parent and top is the outermost one, hence the empty path and the
    // true for top in the expected lines.
    const std::string setup = std::string(kBridgeWindow) + R"JS(
window.parent = window.top = window;
window.beenden_xx_2 = function () { console.log('original ran'); };
)JS";
    const std::string out =
        RunNode(setup + PageBridgeWatchScript() + PageBridgePageScript() +
                "listeners.DOMContentLoaded.forEach(function (l) { l(); });\n"
                "window.beenden_xx_2();\nwindow.beenden_xx_2.tarvikOriginal();\n"
                "console.log(window.open('kap2.htm'));\n");
    EXPECT_EQ(out,
              "tarvikWatch start tarvik://werk/w/daten/kap1.htm content true [] true\n"
              "tarvikWatch call beenden_xx_2 content true [] true\n"
              "original ran\n"
              "tarvikWatch open tarvik://werk/w/daten/kap2.htm content true [] true\n"
              "null\n");
}

// Only a document of the work's origin with every one above it of that origin
// counts as the work's; a document above that the browser does not let it
// look into is of another origin.
TEST(BrowserScripts, TheBridgeTellsWhetherTheDocumentAndAllAboveItAreOfTheWork) {
    if (!HaveNode()) GTEST_SKIP() << "node is not installed";
    // An about:blank document has no place of its own and takes its standing from the parent:
    // inside the work's frameset it counts, alone at the top it does not. The host is compared
    // whole, so werkstatt is not werk.
    struct Case {
        const char* self;
        const char* parent;  // null: the top document; "throw": of another origin
        bool work;
    } cases[] = {
        {"tarvik://werk/w/daten/kap1.htm", nullptr, true},
        {"tarvik://werk/w/daten/kap1.htm", "tarvik://werk/w/daten/index_tvk.html", true},
        {"about:blank", "tarvik://werk/w/daten/index_tvk.html", true},
        {"about:blank", nullptr, false},
        {"tarvik://werk/w/daten/kap1.htm", "throw", false},
        {"tarvik://werk/w/daten/kap1.htm", "file:///tmp/fremd.htm", false},
        {"tarvik://werkstatt/w/daten/kap1.htm", nullptr, false},
        {"file:///w/daten/kap1.htm", nullptr, false},
    };
    for (const Case& c : cases) {
        auto place = [](const char* url) {
            const std::string u = url;
            const std::string protocol = u.substr(0, u.find(':') + 1);
            const size_t host = u.find("//");
            const std::string h = host == std::string::npos
                                      ? ""
                                      : u.substr(host + 2, u.find('/', host + 2) - host - 2);
            return "{href: '" + u + "', protocol: '" + protocol + "', host: '" + h + "'}";
        };
        // The global and the window's property are separate variables in node, so both must be
        // changed to agree.
        std::string setup = std::string(kBridgeWindow) + "location = " + place(c.self) +
                            "; window.location = location;\n";
        // A parent that is its own parent ends the climb at the top. The throwing getter acts like
        // a browser that refuses to show the location of a document of another origin.
        if (!c.parent)
            setup += "window.parent = window.top = window;\n";
        else if (std::string(c.parent) == "throw")
            setup +=
                "var p = {}; Object.defineProperty(p, 'location', {get: function () { "
                "throw new Error('SecurityError'); }}); p.parent = p; window.parent = p;\n";
        else
            setup += "var p = {location: " + place(c.parent) +
                     "}; p.parent = p; p.frames = [window]; window.parent = p;\n";
        const std::string out = RunNode(setup + PageBridgeWatchScript());
        // The start report is the first line printed and ends with the work flag, so the end of
        // that line is all that matters here.
        const std::string start = out.substr(0, out.find('\n'));
        const std::string flag = c.work ? " true" : " false";
        // The length is tested before the subtraction: for an empty or very short line the
        // unsigned result would wrap around and substr would throw instead of letting the test
        // fail with its message.
        EXPECT_TRUE(start.rfind("tarvikWatch start ", 0) == 0 && start.size() > flag.size() &&
                    start.substr(start.size() - flag.size()) == flag)
            << c.self << " in " << (c.parent ? c.parent : "(top)") << ": " << out;
    }
}

}  // namespace
}  // namespace tarvik
