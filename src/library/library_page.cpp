/*
 * Keeps the rows of the library page in step with the library file and carries out what the person
 * does with a row. Reload reads the file, asks for each work whether an instance has it open, and
 * replaces rows_. Open, Remove and RowOf work on those rows, so they find nothing until Reload has
 * run. Remove and Add change the file first and then call Reload themselves. Texts from the
 * library are UTF-8 and are converted to Windows-1252 for the dialogs.
 */
#include "library/library_page.h"

#include "platform/cp1252.h"
#include "platform/diagnostics.h"
#include "platform/paths.h"
#include "work/work_identity.h"

namespace tarvik {

LibraryPage::LibraryPage(Dialogs& dialogs, Context context)
    : dialogs_(dialogs), context_(std::move(context)) {}

bool LibraryPage::Reload() {
    Status failure;
    library_ = ReadLibrary(context_.libraryPath, &failure);
    if (!failure.Ok()) ReportDiagnosticUtf8(failure.Message());
    std::vector<LibraryRow> rows;
    for (const LibraryWork& work : library_.works)
        rows.push_back({work, OpenInstanceOf(context_.env, work.programDir).has_value()});
    // The sizes are compared first because std::equal with three iterators would read past the end
    // of a shorter rows_.
    const bool changed =
        rows.size() != rows_.size() || !std::equal(rows.begin(), rows.end(), rows_.begin(),
                                                   [](const LibraryRow& a, const LibraryRow& b) {
                                                       return a.work == b.work && a.open == b.open;
                                                   });
    rows_ = std::move(rows);
    return changed;
}

// Only the argument is normalised; the folder in a row is compared as stored.
std::optional<size_t> LibraryPage::RowOf(const std::string& programDir) const {
    const std::string normal = NormalProgramDir(programDir);
    for (size_t k = 0; k < rows_.size(); ++k)
        if (rows_[k].work.programDir == normal) return k;
    return std::nullopt;
}

void LibraryPage::Open(size_t row, const WorkRequest& request) {
    if (row >= rows_.size()) return;
    const LibraryWork& work = rows_[row].work;
    // A running instance is asked first; the folder check and the start follow only when none took
    // the request.
    if (SendWorkRequest(context_.env, work.programDir, request)) return;
    if (const std::string problem = CheckWorkFolder(work.programDir); !problem.empty()) {
        dialogs_.ShowMessage(
            {Utf8ToCp1252(problem), "Hinweis", Buttons::Ok, Icon::Warning, Owner::Active});
        return;
    }
    std::vector<std::string> args = {"--program-dir", work.programDir};
    if (request.document > 0) {
        args.push_back("--open-hit");
        args.push_back(WorkRequestArgument(request));
    }
    // The literal is split after \xF6 because a hex escape takes in every hex digit that follows,
    // here the two f.
    if (!context_.startInstance || !context_.startInstance(args))
        ShowError(dialogs_,
                  "Das Werk konnte nicht ge\xF6"
                  "ffnet werden.");
}

void LibraryPage::Remove(size_t row) {
    if (row >= rows_.size()) return;
    // A copy, so that a Reload while the question is open cannot change which work is removed.
    const LibraryWork work = rows_[row].work;
    const std::string question = "\x84" + Utf8ToCp1252(work.title) +
                                 "\x93 aus der Bibliothek entfernen?\n\nDie Dateien des Werks "
                                 "bleiben erhalten; es l\xE4sst sich jederzeit wieder "
                                 "hinzuf\xFCgen.";
    if (dialogs_.ShowMessage(
            {question, "Hinweis", Buttons::YesNo, Icon::Question, Owner::Active}) != Answer::Yes)
        return;
    const Status removed = RemoveWorkFromLibrary(context_.libraryPath, work.programDir);
    if (!removed.Ok()) {
        ReportDiagnosticUtf8(removed.Message());
        ShowError(dialogs_, "Die Bibliothek konnte nicht ge\xE4ndert werden.");
    }
    Reload();
}

bool LibraryPage::Add(const std::string& folder) {
    // When a picked /werke/a/ fails the check, /werke/a/programm/ is tried; if that fails too,
    // programDir stays as picked and the message gives the reason for that folder.
    std::string programDir = NormalProgramDir(folder);
    // The folder above a program folder names the work as well.
    if (!CheckWorkFolder(programDir).empty() && CheckWorkFolder(programDir + "programm/").empty())
        programDir += "programm/";
    if (const std::string problem = CheckWorkFolder(programDir); !problem.empty()) {
        dialogs_.ShowMessage({Utf8ToCp1252(problem) + "\n\nW\xE4hlen Sie den Programmordner "
                                                      "eines Werks (den Ordner mit "
                                                      "tarvik.ini und dem Ordner index).",
                              "Hinweis", Buttons::Ok, Icon::Warning, Owner::Active});
        return false;
    }
    const Status added = AddWorkToLibrary(context_.libraryPath, LibraryWorkOf(programDir));
    if (!added.Ok()) {
        ReportDiagnosticUtf8(added.Message());
        ShowError(dialogs_, "Die Bibliothek konnte nicht ge\xE4ndert werden.");
        return false;
    }
    Reload();
    return true;
}

// Title "Alpha" with edition "2" gives "Alpha (2)"; an empty edition adds no brackets.
std::string LibraryRowText(const LibraryRow& row) {
    std::string text = Utf8ToCp1252(row.work.title);
    if (!row.work.edition.empty()) text += " (" + Utf8ToCp1252(row.work.edition) + ")";
    if (row.open)
        text +=
            " \x96 ge\xF6"
            "ffnet";
    return text;
}

}  // namespace tarvik
