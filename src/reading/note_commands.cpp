#include "reading/note_commands.h"

#include "platform/atomic_files.h"
#include "platform/line_reader.h"
#include "platform/text.h"
#include "reading/transfer.h"

namespace tarvik {
namespace {

constexpr const char* kTransferFilter =
    "Lesezeichen und Notizen (*.txt)|*.txt|Alle Dateien (*.*)|*";
constexpr const char* kTransferName = "tarvik-Lesezeichen.txt";

std::string NoteCount(size_t n) {
    return std::to_string(n) + (n == 1 ? " Notiz" : " Notizen");
}

}  // namespace

std::string NoteCommands::PageOf(const std::string& url) const {
    const std::string root = context_.contentRoot ? context_.contentRoot() : std::string();
    if (root.empty() || url.compare(0, root.size(), root) != 0) return {};
    return PagePathOf(url, root.size());
}

std::optional<NoteCommands::Page> NoteCommands::NotePage() const {
    const HistoryEntry& newest = history_.CurrentVisit();
    std::string file = PageOf(newest.url);
    if (file.empty()) return std::nullopt;
    return Page{std::move(file), newest.title};
}

std::string NoteCommands::StatusText() const {
    const auto page = NotePage();
    const Note* note = page ? notes_.NoteOf(page->file) : nullptr;
    if (!note) return {};
    return "Notiz: " + note->text.substr(0, note->text.find('\n'));
}

void NoteCommands::OpenPage(const std::string& file) {
    std::string location = (context_.contentRoot ? context_.contentRoot() : std::string()) + file;
    if (context_.navigate) context_.navigate(VisitLocation(location));
}

void NoteCommands::Export() {
    FileDialogRequest request{"Lesezeichen und Notizen exportieren", context_.documentsFolder,
                              kTransferName, kTransferFilter, ".txt"};
    const auto path = dialogs_.SaveFile(request);
    if (!path) return;
    const std::string bytes = WriteTransferFile({bookmarks_.Records(), notes_.All()});
    const Status written = WriteFileAtomically(SystemTextOf(*path), bytes);
    if (!written.Ok()) {
        ShowError(dialogs_, "Die Datei " + *path + " konnte nicht geschrieben werden.");
        return;
    }
    dialogs_.ShowMessage(
        {std::to_string(bookmarks_.Records().size()) + " Lesezeichen und " +
             NoteCount(notes_.All().size()) + " wurden gespeichert in " + *path + ".",
         "Lesezeichen und Notizen", Buttons::Ok, Icon::Information, Owner::Active});
}

void NoteCommands::Import() {
    FileDialogRequest request{"Lesezeichen und Notizen importieren", context_.documentsFolder, "",
                              kTransferFilter, ".txt"};
    const auto path = dialogs_.OpenFile(request);
    if (!path) return;
    const auto file = ByteFile::Open(SystemTextOf(*path));
    if (!file) {
        ShowError(dialogs_, "Die Datei " + *path + " konnte nicht gelesen werden.");
        return;
    }
    const TransferReading reading = ReadTransferFile(file->Bytes());
    if (!reading.content) {
        ShowError(dialogs_, *path + ": " + reading.error);
        return;
    }
    size_t full = 0;
    const size_t bookmarks = bookmarks_.ImportBookmarks(reading.content->bookmarks, &full);
    bool stored = true;
    const size_t notes = notes_.Merge(reading.content->notes, &stored);
    std::string text = std::to_string(bookmarks) + " Lesezeichen und " + NoteCount(notes) +
                       " wurden \xFC"
                       "bernommen; was schon da war, blieb, wie es war.";
    if (full)
        text += " " + std::to_string(full) +
                " Lesezeichen hatten keinen Platz mehr (h\xF6"
                "chstens 20).";
    if (!stored) text += " Die Notizen konnten nicht gespeichert werden.";
    dialogs_.ShowMessage(
        {text, "Lesezeichen und Notizen", Buttons::Ok, Icon::Information, Owner::Active});
}

}  // namespace tarvik
