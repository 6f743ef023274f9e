// From the search action to the first hit's page reported loaded, against
// loading that same page with NavigateContent alone, in the running program on
// a corpus (CORPUS/programm with its indexes, CORPUS/daten). Runs under a
// display (xvfb-run); prints the medians and their ratio, and when the same
// action had its result window shown.
#include <stdlib.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/evtloop.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../gui_guard.h"
#include "searchui/search_action.h"
#include "shell/wx/app_view.h"

namespace {

using Clock = std::chrono::steady_clock;
// A page load here takes 15 or 60 ms by chance: enough pairs that their median holds still.
constexpr int kRuns = 41;

void Pump() {
    if (auto* loop = wxEventLoopBase::GetActive()) {
        loop->DispatchTimeout(1);
        loop->ProcessIdle();
    }
    wxTheApp->ProcessPendingEvents();
}

bool WaitFor(const std::function<bool()>& done) {
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (!done()) {
        if (Clock::now() > end) return false;
        Pump();
    }
    return true;
}

// The word of the word index found in the most documents.
std::string CommonWord(const std::string& wordsDat) {
    std::ifstream in(wordsDat, std::ios::binary);
    std::string line, best;
    long bestCount = -1;
    while (std::getline(in, line)) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos || eq < 4) continue;
        const long count = std::strtol(line.c_str() + eq + 1, nullptr, 10);
        if (count > bestCount) {
            bestCount = count;
            best = line.substr(0, eq);
        }
    }
    return best;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path corpus = fs::absolute(argv[1]);
    if (!fs::exists(corpus / "programm/index/dateien.idx")) {
        std::fprintf(stderr, "%s: no index in %s/programm\n", argv[0], corpus.c_str());
        return 1;
    }
    // A work around the corpus: its indexes and pages, shown without frames,
    // and a start page of its own (the corpus has none).
    char pattern[] = "/tmp/tarvik-hit-bench-XXXXXX";
    const fs::path work = ::mkdtemp(pattern);
    fs::create_directories(work / "programm");
    fs::create_directories(work / "daten");
    fs::create_directory_symlink(corpus / "programm/index", work / "programm/index");
    for (const auto& e : fs::directory_iterator(corpus / "daten"))
        fs::create_symlink(e.path(), work / "daten" / e.path().filename());
    if (!fs::exists(work / "daten/index.htm"))
        std::ofstream(work / "daten/index.htm")
            << "<!DOCTYPE html><html><head><title>Start</title></head><body><h1>Start</h1>"
               "</body></html>\n";
    std::ofstream(work / "programm/tarvik.ini") << "[Optionen]\r\nframes=0\r\n";
    const std::string query = CommonWord((corpus / "daten/index/words.dat").string());

    tarvik::ProgramOptions options;
    options.executablePath = (work / "programm/tarvik").string();
    const std::string config = (work / "config").string();
    options.env = [config](const std::string& name) -> std::optional<std::string> {
        if (name == "XDG_CONFIG_HOME") return config;
        return std::nullopt;
    };
    auto* app = new tarvik::CtarvikApp(options);
    wxApp::SetInstance(app);
    int noArgs = 1;
    char* programOnly[] = {argv[0], nullptr};
    if (!wxEntryStart(noArgs, programOnly)) return 2;
    bench::FailAfter(std::chrono::seconds(300), argv[0]);
    int status = 0;
    {
        bench::FailOnModal noBoxes(argv[0]);
        wxGUIEventLoop loop;
        wxEventLoopActivator active(&loop);
        if (!app->InitInstance()) return 2;
        std::vector<std::string> loads;
        app->Events().AddLoadObserver(
            [&loads](const tarvik::DocumentLoad& l) { loads.push_back(l.url); });
        auto loadAndWait = [&](const std::function<void()> start) {
            const size_t before = loads.size();
            start();
            return WaitFor([&] { return loads.size() > before; });
        };
        // Another page of the work between the runs, so that every run loads a document.
        std::string other;
        for (const auto& e : fs::recursive_directory_iterator(
                 work / "daten/", fs::directory_options::follow_directory_symlink)) {
            if (e.path().extension() == ".htm") {
                other = e.path().string();
                break;
            }
        }
        tarvik::ContentNavigation& content = app->View()->Content();
        tarvik::SearchUi& search = *app->Search();
        std::vector<double> searchMs, navigateMs, actionMs, windowMs, ratios;
        std::string hitUrl;
        auto ms = [](Clock::time_point since) {
            return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
        };
        // One search action from another page: true when its first hit loaded.
        auto searchSide = [&] {
            if (!loadAndWait([&] { content.NavigateContent(other); })) return false;
            const size_t before = loads.size();
            const auto t0 = Clock::now();
            tarvik::SearchActionInput input;
            input.fieldText = query;
            tarvik::SearchActionHooks hooks;
            hooks.closeResultWindow = [&] { search.Hits().CloseResultWindow(); };
            hooks.showSearchResults = [&] { search.Hits().ShowSearchResults(); };
            const bool found =
                tarvik::RunSearchAction(input, search.Engine(), search.DialogsPort(), hooks)
                    .outcome == tarvik::SearchOutcome::Found;
            actionMs.push_back(ms(t0));
            if (!found || !WaitFor([&] {
                    return loads.size() > before && loads.back().find("#hl_") != std::string::npos;
                }))
                return false;
            searchMs.push_back(ms(t0));
            hitUrl = loads.back();
            // The same action shows the result window; it is up before the other side runs.
            if (!WaitFor([&] { return app->SearchWindows()->ResultView() != nullptr; }))
                return false;
            windowMs.push_back(ms(t0));
            return true;
        };
        auto navigateSide = [&] {
            if (!loadAndWait([&] { content.NavigateContent(other); })) return false;
            const auto t1 = Clock::now();
            if (!loadAndWait([&] { content.NavigateContent(hitUrl); })) return false;
            navigateMs.push_back(ms(t1));
            return true;
        };
        // A first search finds the hit's page and warms both sides; then the
        // sides take turns going first, and each run gives one paired ratio.
        if (!searchSide() || !navigateSide()) status = 1;
        searchMs.clear(), navigateMs.clear(), actionMs.clear(), windowMs.clear();
        for (int run = 0; run < kRuns && status == 0; ++run) {
            const bool ok =
                run % 2 ? navigateSide() && searchSide() : searchSide() && navigateSide();
            if (!ok)
                status = 1;
            else
                ratios.push_back(searchMs.back() / navigateMs.back());
        }
        if (status == 0) {
            std::printf(
                "search action to first hit loaded (\"%s\", %zu hits): median %.1f ms "
                "(the action itself %.1f ms); NavigateContent of that page: median %.1f ms; "
                "ratio %.2f, median of %d paired runs (goal: at most 1.1); result window shown "
                "after %.1f ms\n",
                query.c_str(), search.State().results.size(), Median(searchMs), Median(actionMs),
                Median(navigateMs), Median(ratios), kRuns, Median(windowMs));
        } else {
            std::fprintf(stderr, "%s: FAILED, a search or a page load did not finish\n", argv[0]);
        }
        if (auto* frame = app->MainWindow()) frame->Destroy();
        for (int i = 0; i < 50; ++i) Pump();
    }
    wxEntryCleanup();
    fs::remove_all(work);
    return status;
}
