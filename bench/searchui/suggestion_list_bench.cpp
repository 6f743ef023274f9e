// From the last change of the search dialog's field (what a key press does)
// to the suggestion list filled and painted, in the dialog of the program on
// the scale corpus (CORPUS/programm with its indexes, CORPUS/daten). The
// dialog refreshes on the second tick of its timer after the change, so the
// pause is part of it; the goal is that pause plus one frame. Also printed:
// from that tick to the list painted. Runs under a display (xvfb-run).
#include <unistd.h>
#include <wx/app.h>
#include <wx/dataview.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../gui_guard.h"
#include "platform/cp1252.h"
#include "ports/dialogs.h"
#include "search/suggestions.h"
#include "searchui/search_dialog.h"
#include "searchui/search_dialog_view.h"
#include "searchui/search_ui.h"
#include "searchui/search_windows_wx.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 7;
constexpr double kFrameMs = 16;
constexpr int kFieldId = 140, kListId = 141;
// The prefixes of the suggestion benchmark of the index.
const char* const kPrefixes[] = {"Ar", "Sch", "ge", "L\xE4", "st", "Zw"};

// Any message box is a failure of the benchmark, shown as such.
class FailingDialogs : public tarvik::Dialogs {
  public:
    tarvik::Answer ShowMessage(const tarvik::Message& m) override {
        std::fprintf(stderr, "suggestion list bench: FAILED, message %s: %s\n",
                     tarvik::Cp1252ToUtf8(m.caption).c_str(), tarvik::Cp1252ToUtf8(m.text).c_str());
        std::_Exit(1);
    }
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Ms(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CORPUS\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path program = fs::absolute(fs::path(argv[1]) / "programm");
    if (!fs::exists(program / "index/words.idx") || chdir(program.c_str()) != 0) {
        std::fprintf(stderr, "%s: no index in %s\n", argv[0], program.c_str());
        return 1;
    }
    int noArgs = 1;
    char* programOnly[] = {argv[0], nullptr};
    bench::Toolkit toolkit(noArgs, programOnly);
    if (!toolkit.Started()) return 2;
    int status = 0;
    {
        bench::WindowSession session(argv[0]);
        wxFrame* frame = session.Frame();
        wxGUIEventLoop& loop = session.Loop();
        FailingDialogs dialogs;
        tarvik::WxSearchWindows windows(dialogs, [frame]() -> wxWindow* { return frame; });
        tarvik::SearchUi ui(
            dialogs, windows, windows,
            {(program / "tarvik.ini").string(), (program / "user.ini").string(), ""},
            [](const std::string&) {}, [] { return std::string(); });
        tarvik::SearchDialog logic(ui);
        // The dialog as the program runs it, shown without its own modal loop.
        auto* dialog = new tarvik::SearchDialogWx(frame, tarvik::SearchDialogTemplate(), logic);
        logic.Initialize(*dialog);
        dialog->Show();
        auto* field = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(kFieldId));
        auto* list = dynamic_cast<wxDataViewListCtrl*>(dialog->FindWindow(kListId));
        Clock::time_point lastTick;
        dialog->Bind(wxEVT_TIMER, [&lastTick](wxTimerEvent& e) {
            lastTick = Clock::now();
            e.Skip();  // on to the dialog's own handler
        });
        std::vector<std::vector<double>> keyMs(std::size(kPrefixes)), tickMs(std::size(kPrefixes));
        for (int round = 0; round < kRounds && status == 0 && field && list; ++round) {
            for (size_t p = 0; p < std::size(kPrefixes) && status == 0; ++p) {
                const std::string prefix = kPrefixes[p];
                const auto expected = tarvik::RefreshSuggestions(dialogs, prefix, "", "");
                if (!expected || expected->empty()) {
                    status = 1;
                    break;
                }
                const wxString first = wxString::FromUTF8(tarvik::Cp1252ToUtf8(
                    expected->front().substr(0, expected->front().find('\t'))));
                const auto t0 = Clock::now();
                field->SetValue(wxString::FromUTF8(tarvik::Cp1252ToUtf8(prefix)));
                while (list->GetItemCount() == 0 || list->GetTextValue(0, 0) != first) {
                    if (Ms(t0, Clock::now()) > 10000) {
                        std::fprintf(stderr, "%s: FAILED, no list for \"%s\" within 10 s\n",
                                     argv[0], tarvik::Cp1252ToUtf8(prefix).c_str());
                        status = 1;
                        break;
                    }
                    loop.DispatchTimeout(1);
                }
                list->Update();  // painted
                dialog->Update();
                const auto shown = Clock::now();
                keyMs[p].push_back(Ms(t0, shown));
                tickMs[p].push_back(Ms(lastTick, shown));
            }
        }
        if (status == 0) {
            size_t worst = 0;
            for (size_t p = 0; p < std::size(kPrefixes); ++p) {
                std::printf(
                    "suggestion list %-4s last change to list painted: median %.1f ms; "
                    "refreshing tick to list painted: median %.1f ms\n",
                    tarvik::Cp1252ToUtf8(kPrefixes[p]).c_str(), Median(keyMs[p]),
                    Median(tickMs[p]));
                if (Median(keyMs[p]) > Median(keyMs[worst])) worst = p;
            }
            const double pause = 2.0 * tarvik::kRefreshTimerMs;
            std::printf(
                "suggestion list, worst prefix \"%s\": %.1f ms from the last change "
                "(goal <= %.0f: the timer's pause of at most %.0f ms plus %.0f); %.1f ms "
                "from its tick (goal <= %.0f)\n",
                tarvik::Cp1252ToUtf8(kPrefixes[worst]).c_str(), Median(keyMs[worst]),
                pause + kFrameMs, pause, kFrameMs, Median(tickMs[worst]), kFrameMs);
        }
        dialog->Destroy();
    }
    return status;
}
