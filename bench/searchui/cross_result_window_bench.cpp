// Time from the search across five works (each a copy of the scale corpus,
// made by tarvik-bench-library) to its result window shown and painted with
// its first rows: 5 x 5999 rows with the column "Werk". Runs under a display
// (xvfb-run); prints the best and the median of the runs beside the goal.
// Usage: tarvik-bench-cross-result-window LIBRARY_DIR
#include <wx/app.h>
#include <wx/dataview.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "../gui_guard.h"
#include "library/library_wx.h"
#include "platform/line_reader.h"
#include "search/index_format.h"

namespace {

// Picks frequent words from the first work's word index and searches all five works until one word
// yields exactly 29995 rows. With that one result set it then repeats a cycle of closing the
// window, draining events and timing the next showing. A wrong row count or a missing list sets
// the exit status to 1, and timings are printed only if at least one run completed.
class NoDialogs : public tarvik::Dialogs {
  public:
    tarvik::Answer ShowMessage(const tarvik::Message&) override { return tarvik::Answer::Ok; }
};

constexpr int kWorks = 5;
constexpr int kRuns = 15;

// Words of at least 6000 documents, most frequent first: a search for one of
// them keeps 5999 hits.
std::vector<std::string> FrequentWords(const std::string& programDir) {
    // The count comes first in the pair so that sorting orders by frequency; the reverse iterators
    // make it descending, with equal counts in descending word order.
    std::vector<std::pair<int, std::string>> counted;
    const auto file = tarvik::ByteFile::Open(programDir + tarvik::kWordsDat);
    if (!file) return {};
    tarvik::LineReader reader(file->Bytes());
    std::string_view line;
    while (reader.Read(line, tarvik::kWordLineRead)) {
        const size_t eq = line.find('=');
        // Entries with fewer than four bytes before the equals sign are skipped: "der=9000" has it
        // at 3 and is dropped, "Haus=6200" has it at 4 and is kept.
        if (eq == std::string_view::npos || eq < 4) continue;
        // atoi needs a terminated string, which a string_view does not promise, hence the copy.
        // Text without a leading number gives 0 and fails the threshold.
        const int n = std::atoi(std::string(line.substr(eq + 1)).c_str());
        if (n >= 6000) counted.emplace_back(n, std::string(line.substr(0, eq)));
    }
    std::sort(counted.rbegin(), counted.rend());
    std::vector<std::string> words;
    for (size_t k = 0; k < counted.size() && k < 10; ++k) words.push_back(counted[k].second);
    return words;
}

// Looks at direct children only and returns the first list control, or null, which the caller
// reports as a failed run.
wxDataViewCtrl* ListOf(wxWindow* window) {
    for (wxWindow* child : window->GetChildren())
        if (auto* list = dynamic_cast<wxDataViewCtrl*>(child)) return list;
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarvik-bench-cross-result-window LIBRARY_DIR\n");
        return 2;
    }
    std::vector<tarvik::LibraryWork> works;
    for (int k = 1; k <= kWorks; ++k) {
        const std::string dir = std::string(argv[1]) + "/werk" + std::to_string(k) + "/programm";
        works.push_back(tarvik::LibraryWorkOf(dir));
    }
    const std::vector<std::string> words = FrequentWords(works.front().programDir);
    if (words.empty()) {
        std::fprintf(stderr,
                     "cross result window bench: no works in %s (run tarvik-bench-library first)\n",
                     argv[1]);
        return 1;
    }
    // The toolkit gets a count of 1, so it does not see LIBRARY_DIR as an argument of its own.
    int wxArgc = 1;
    bench::Toolkit toolkit(wxArgc, argv);
    if (!toolkit.Started()) return 2;
    int status = 0;
    {
        bench::WindowSession session(argv[0]);
        wxFrame* frame = session.Frame();
        wxGUIEventLoop& loop = session.Loop();
        NoDialogs dialogs;
        tarvik::CrossSearchWindows windows(dialogs, [frame]() -> wxWindow* { return frame; }, {});
        std::string word;
        size_t rows = 0;
        // Stops at the first word giving 5 x 5999 = 29995 rows; a null result counts as 0 and
        // moves on to the next word.
        for (size_t k = 0; k < words.size() && rows != kWorks * 5999u; ++k) {
            word = words[k];
            windows.Search(works, word, 2);
            rows = windows.Results() ? windows.Results()->RowCount() : 0;
        }
        std::vector<double> ms;
        for (int run = 0; run < kRuns && rows == kWorks * 5999u; ++run) {
            windows.CloseResults();
            while (loop.Pending()) loop.Dispatch();
            // wxWidgets deletes destroyed top-level windows in idle time, so this pass keeps that
            // work out of the timed stretch.
            wxTheApp->ProcessIdle();
            const auto start = std::chrono::steady_clock::now();
            windows.ShowResults(word);
            wxWindow* view = windows.ResultView();
            wxDataViewCtrl* list = view ? ListOf(view) : nullptr;
            if (!list ||
                static_cast<wxDataViewVirtualListModel*>(list->GetModel())->GetCount() != rows) {
                std::fprintf(stderr,
                             "cross result window bench: the window did not show %zu rows\n", rows);
                status = 1;
                break;
            }
            view->Update();  // painted, first rows asked for
            while (loop.Pending()) loop.Dispatch();
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
        // On a mismatch the timing loop never ran, so only this message appears and no figures
        // follow.
        if (rows != kWorks * 5999u) {
            std::fprintf(stderr,
                         "cross result window bench: the search kept %zu hits, not %d x 5999\n",
                         rows, kWorks);
            status = 1;
        }
        if (!ms.empty()) {
            std::sort(ms.begin(), ms.end());
            std::printf(
                "result window across %d works, %zu rows shown: best %.1f ms, median %.1f ms "
                "(goal: under 100 ms)\n",
                kWorks, rows, ms.front(), ms[ms.size() / 2]);
        }
        windows.CloseResults();
    }
    return status;
}
