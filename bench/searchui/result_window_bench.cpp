// Time from ShowResultWindow to the result window shown and painted with its
// first rows, for a result table of 5999 hits (the most a search keeps).
// Runs under a display (xvfb-run); prints the best and the median of the runs.
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "../gui_guard.h"
#include "ports/dialogs.h"
#include "searchui/result_window.h"
#include "searchui/result_window_view.h"
#include "searchui/search_windows_wx.h"

namespace {

// Fills a search state with 5999 made-up hits, then has the hit navigator show and close the
// result window repeatedly. The clock covers showing, the row check, painting and the events that
// follow; closing comes after it has stopped. A missing view or wrong row count ends the runs with
// status 1, though figures from completed runs are still printed.
class NoDialogs : public tarvik::Dialogs {
  public:
    tarvik::Answer ShowMessage(const tarvik::Message&) override { return tarvik::Answer::Ok; }
};

constexpr size_t kRows = 5999;
constexpr int kRuns = 15;

}  // namespace

int main(int argc, char** argv) {
    bench::Toolkit toolkit(argc, argv);
    if (!toolkit.Started()) return 2;
    int status = 0;
    {
        bench::WindowSession session(argv[0]);
        wxFrame* frame = session.Frame();
        wxGUIEventLoop& loop = session.Loop();
        NoDialogs dialogs;
        tarvik::SearchState state;
        state.expandedQuery = "(L\xE4rm ODER Krach) UND Schutz";
        for (size_t i = 0; i < kRows; ++i) {
            // The literal is split after \xFC because a hex escape takes every hex digit that
            // follows, and "b" and "e" are such digits. The section number repeats after 97 rows,
            // so rows 0 and 97 both say "Abschnitt 0", while the last field runs from 1 to 5999.
            state.results.push_back({"Seite " + std::to_string(i) +
                                         " \xFC"
                                         "ber L\xE4rm",
                                     " Abschnitt " + std::to_string(i % 97),
                                     static_cast<int>(i + 1)});
        }
        tarvik::WxSearchWindows windows(dialogs, [frame]() -> wxWindow* { return frame; });
        tarvik::HitNavigator hits(state, dialogs, windows, {}, {});
        std::vector<double> ms;
        for (int run = 0; run < kRuns; ++run) {
            const auto start = std::chrono::steady_clock::now();
            hits.ShowResultWindow();
            tarvik::ResultWindowView* view = windows.ResultView();
            // The view is tested before its list is touched. The model must be a
            // wxDataViewVirtualListModel, since the cast does not check it.
            if (!view ||
                static_cast<wxDataViewVirtualListModel*>(view->HitList()->GetModel())->GetCount() !=
                    kRows) {
                std::fprintf(stderr, "result window bench: the window did not show %zu rows\n",
                             kRows);
                status = 1;
                break;
            }
            view->Update();  // painted, first rows asked for
            while (loop.Pending()) loop.Dispatch();
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
            // Closing, draining events and the idle pass, where wxWidgets deletes destroyed
            // top-level windows, leave the next run to start without leftover work.
            hits.CloseResultWindow();
            while (loop.Pending()) loop.Dispatch();
            wxTheApp->ProcessIdle();
        }
        if (!ms.empty()) {
            std::sort(ms.begin(), ms.end());
            std::printf(
                "result window of %zu rows shown: best %.1f ms, median %.1f ms (goal: under 50 "
                "ms)\n",
                kRows, ms.front(), ms[ms.size() / 2]);
        }
    }
    return status;
}
