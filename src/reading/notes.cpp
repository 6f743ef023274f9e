/*
 * Turns notes into single INI lines and back, and carries changes to the file through a queue.
 * SetNote and Merge put changes into pending_ and call Store, which reads the section again inside
 * UpdateProfile, replays the queue on what it finds and writes the result. Only after a successful
 * write does notes_ take that result and the queue empty, so lookups show what was last loaded or
 * stored.
 */
#include "reading/notes.h"

#include <algorithm>

#include "platform/diagnostics.h"
#include "platform/profile.h"

namespace tarvik {
namespace {

constexpr char kFieldSeparator = '|';
constexpr const char* kHexDigits = "0123456789ABCDEF";

// Printable ASCII passes; other bytes, the backslash, the quote and the separator become \xHH, so
// byte 0xE4 is written as \xE4 and '|' as \x7C. The unsigned cast keeps c >> 4 within 0 to 15
// where char is signed.
void AppendEscaped(std::string& out, std::string_view field) {
    for (char ch : field) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F && ch != '\\' && ch != kFieldSeparator && ch != '"') {
            out += ch;
            continue;
        }
        out += "\\x";
        out += kHexDigits[c >> 4];
        out += kHexDigits[c & 15];
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Gives nothing for a broken escape instead of guessing. With "\x41" the backslash is at 0 and the
// last digit at 3; i += 3 and the loop's own step pass all four characters.
std::optional<std::string> Unescaped(std::string_view field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        if (i + 3 >= field.size() || field[i + 1] != 'x') return std::nullopt;
        const int high = HexValue(field[i + 2]), low = HexValue(field[i + 3]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 3;
    }
    return out;
}

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The keys play no part: a later line for the same page replaces the earlier one, even when the
// list is full. Lines skipped here also vanish from the file at the next Store, as WriteNotes
// rebuilds the section from this list.
std::vector<Note> StoredNotes(const Profile& profile) {
    std::vector<Note> notes;
    for (const auto& [key, value] : profile.Section(kNoteSection)) {
        auto note = DecodeNote(value);
        if (!note || note->file.empty() || note->text.empty()) continue;
        auto same = std::find_if(notes.begin(), notes.end(),
                                 [&](const Note& n) { return n.file == note->file; });
        if (same != notes.end())
            *same = std::move(*note);  // the last one counts
        else if (notes.size() < kNotesMax)
            notes.push_back(std::move(*note));
    }
    std::sort(notes.begin(), notes.end(),
              [](const Note& a, const Note& b) { return a.file < b.file; });
    return notes;
}

// Keys are numbered anew from 0, so the old section has to go first: after shrinking from three
// notes to two, key "2" would otherwise remain and be read again.
void WriteNotes(ProfileEditor& file, const std::vector<Note>& notes) {
    file.DeleteSection(kNoteSection);
    for (size_t i = 0; i < notes.size(); ++i)
        file.Set(kNoteSection, std::to_string(i), EncodeNote(notes[i]));
}

// What a merged note becomes; nothing when it stays as it is.
std::optional<std::string> Combined(const std::string& have, const std::string& added) {
    // An empty addition yields nothing, so a merge cannot remove a note. The test is for a
    // substring: "page" added to "see page 4" changes nothing.
    if (added.empty() || have.find(added) != std::string::npos) return std::nullopt;
    if (have.empty()) return added;
    // Joining can pass the limit again: 3000 and 2000 bytes with the blank line make 5002, cut to
    // at most 4000.
    return CleanNoteText(have + "\n\n" + added);
}

}  // namespace

// Only the length of the root counts; its characters are not compared. With length 5, "root/a.htm"
// gives "a.htm". A URL no longer than the root gives an empty path, which NoteOf and SetNote
// refuse.
std::string PagePathOf(std::string_view url, size_t rootLength) {
    return url.size() > rootLength ? std::string(url.substr(rootLength)) : std::string();
}

std::string CleanNoteText(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Before a line feed the carriage return is dropped, a lone one becomes a line feed:
        // "a\r\nb\rc" ends as "a\nb\nc".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        out += text[i] == '\r' ? '\n' : text[i];
    }
    const size_t first = out.find_first_not_of(" \t\n");
    // Text of blanks alone becomes empty, which SetNote passes on as a removal.
    if (first == std::string::npos) return {};
    out.erase(0, first);
    out.erase(out.find_last_not_of(" \t\n") + 1);
    if (out.size() > kNoteTextMax) {
        // out[end] is the first byte cut off. If a two-byte character fills bytes 3999 and 4000,
        // end steps back to 3999 and the whole character goes.
        size_t end = kNoteTextMax;
        while (end > 0 && IsContinuationByte(out[end])) --end;
        out.resize(end);
    }
    return out;
}

std::string EncodeNote(const Note& note) {
    std::string line;
    AppendEscaped(line, note.file);
    line += kFieldSeparator;
    AppendEscaped(line, note.title);
    line += kFieldSeparator;
    AppendEscaped(line, note.text);
    // The file's reader drops blanks at either end of a value.
    if (!line.empty() && line.back() == ' ') line.replace(line.size() - 1, 1, "\\x20");
    // Spaces inside the line stay as they are. The two separators are always present, so first and
    // last character are never the same one.
    if (!line.empty() && line.front() == ' ') line.replace(0, 1, "\\x20");
    return line;
}

std::optional<Note> DecodeNote(std::string_view line) {
    // A plain search is enough because EncodeNote escapes separators within fields.
    const size_t first = line.find(kFieldSeparator);
    if (first == std::string_view::npos) return std::nullopt;
    const size_t second = line.find(kFieldSeparator, first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    auto file = Unescaped(line.substr(0, first));
    auto title = Unescaped(line.substr(first + 1, second - first - 1));
    auto text = Unescaped(line.substr(second + 1));
    if (!file || !title || !text) return std::nullopt;
    // The limits are applied again, since the line may not have come from EncodeNote.
    return Note{std::move(*file), title->substr(0, kNoteTitleMax), CleanNoteText(*text)};
}

// Drops queued changes that were not yet written.
void Notes::Load() {
    notes_ = StoredNotes(Profile::Load(path_));
    pending_.clear();
}

// The pointer leads into notes_ and is valid only until the next Load or successful Store. Changes
// still pending are not seen.
const Note* Notes::NoteOf(const std::string& file) const {
    if (file.empty()) return nullptr;
    auto it =
        std::find_if(notes_.begin(), notes_.end(), [&](const Note& n) { return n.file == file; });
    return it == notes_.end() ? nullptr : &*it;
}

bool Notes::SetNote(const std::string& file, const std::string& title, const std::string& text) {
    if (file.empty()) return false;
    pending_.push_back({{file, title.substr(0, kNoteTitleMax), CleanNoteText(text)}, false});
    return Store();
}

size_t Notes::Merge(const std::vector<Note>& notes, bool* stored) {
    size_t changed = 0;
    for (const Note& note : notes) {
        if (note.file.empty()) continue;
        const std::string text = CleanNoteText(note.text);
        const Note* have = NoteOf(note.file);
        // This check against notes_ only decides whether to queue and count. Store combines again
        // with the file's text, so the added text is queued alone, not the combined one.
        if (!Combined(have ? have->text : std::string(), text)) continue;
        pending_.push_back({{note.file, note.title.substr(0, kNoteTitleMax), text}, true});
        ++changed;
    }
    // Changes left from earlier failures are written along; with an empty queue the file is not
    // touched.
    const bool ok = pending_.empty() || Store();
    if (stored) *stored = ok;
    return changed;
}

bool Notes::Store() {
    std::vector<Note> merged;
    const bool ok =
        UpdateProfile(path_, [&](ProfileEditor& file) {
            merged = StoredNotes(file.Stored());
            for (const Change& change : pending_) {
                // Searched anew for each change, because adding or erasing invalidates iterators,
                // and a later change may concern a page an earlier one added.
                auto at = std::find_if(merged.begin(), merged.end(),
                                       [&](const Note& n) { return n.file == change.note.file; });
                std::optional<std::string> text = change.note.text;
                if (change.merge)
                    text =
                        Combined(at == merged.end() ? std::string() : at->text, change.note.text);
                if (!text) continue;
                if (text->empty()) {
                    if (at != merged.end()) merged.erase(at);
                } else if (at != merged.end()) {
                    at->text = *text;
                    // An empty title keeps the one already stored.
                    if (!change.note.title.empty()) at->title = change.note.title;
                } else if (merged.size() < kNotesMax) {
                    merged.push_back({change.note.file, change.note.title, *text});
                }
            }
            std::sort(merged.begin(), merged.end(),
                      [](const Note& a, const Note& b) { return a.file < b.file; });
            WriteNotes(file, merged);
        }).Ok();
    if (!ok) {
        ReportDiagnosticUtf8(path_ + ": die Notizen konnten nicht gespeichert werden");
        return false;
    }
    // Reached only after a successful write; on failure both lists stay as they were, so the queue
    // can be replayed.
    pending_.clear();
    notes_ = std::move(merged);
    return true;
}

}  // namespace tarvik
