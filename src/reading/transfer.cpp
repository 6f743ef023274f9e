/*
 * Writes bookmarks and notes as tab-separated UTF-8 lines and reads them back. AppendField and
 * FieldText are each other's inverse; because tabs and line ends inside a field are escaped, the
 * reader can first split into lines, then into fields, and unescape last. Page paths and titles
 * are converted between Windows-1252 and UTF-8 at this border, while note texts are UTF-8 on both
 * sides.
 */
#include "reading/transfer.h"

#include "platform/cp1252.h"

namespace tarvik {
namespace {

// Puts the tab before the field, so a record is its letter followed by any number of calls: 'L'
// with "a" and "b" gives "L\ta\tb".
void AppendField(std::string& out, std::string_view utf8) {
    out += '\t';
    for (char c : utf8) {
        switch (c) {
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += c;
        }
    }
}

// An unknown escape yields the character after the backslash, which also covers the doubled
// backslash. A lone backslash at the end is kept.
std::string FieldText(std::string_view field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\' || i + 1 == field.size()) {
            out += field[i];
            continue;
        }
        const char next = field[++i];
        out += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return out;
}

// Returns at least one field, empty for an empty line, so f[0] can be read without a check. The
// views point into the line.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

// The file's lines without their ends ("\n" or "\r\n"); no last empty one.
std::vector<std::string_view> Lines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        const size_t end = bytes.find('\n');
        std::string_view line = bytes.substr(0, end);
        // A carriage return within a field is written as an escape, so one found here belongs to
        // the line end.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace

std::string WriteTransferFile(const TransferContent& content) {
    std::string out = std::string(kTransferMagic) + " " + std::to_string(kTransferVersion) + "\n";
    for (const BookmarkRecord& b : content.bookmarks) {
        out += 'L';
        AppendField(out, Cp1252ToUtf8(b.file));
        AppendField(out, Cp1252ToUtf8(b.title));
        out += '\n';
    }
    for (const Note& n : content.notes) {
        out += 'N';
        AppendField(out, Cp1252ToUtf8(n.file));
        AppendField(out, Cp1252ToUtf8(n.title));
        AppendField(out, n.text);
        out += '\n';
    }
    return out;
}

// Content is set only when the whole file has been read; on an error it stays empty and the
// message is set. Single records that are unusable are skipped without an error.
TransferReading ReadTransferFile(std::string_view bytes) {
    constexpr const char* kNotOurs =
        "Die Datei enth\xE4lt keine Lesezeichen und Notizen von tarvik.";
    TransferReading reading;
    if (!IsValidUtf8(bytes)) {
        reading.error = kNotOurs;
        return reading;
    }
    TransferContent content;
    bool first = true;
    for (const std::string_view text : Lines(bytes)) {
        if (first) {
            first = false;
            const std::string_view magic = kTransferMagic;
            // The name must be followed by a space, so a longer word that merely begins with it is
            // refused.
            if (text.substr(0, magic.size()) != magic || text.size() <= magic.size() ||
                text[magic.size()] != ' ') {
                reading.error = kNotOurs;
                return reading;
            }
            const std::string_view version = text.substr(magic.size() + 1);
            // Compared as text: "1" is accepted, "01" or "1 " is not.
            if (version != std::to_string(kTransferVersion)) {
                reading.error = "Die Datei hat eine neuere Fassung (" +
                                Utf8ToCp1252(version.substr(0, 20)) +
                                ") als dieses Programm; bitte installieren Sie eine neuere "
                                "Version von tarvik.";
                return reading;
            }
            continue;
        }
        const std::vector<std::string_view> f = Fields(text);
        // Further fields are ignored, fewer make the line skipped.
        if (f[0] == "L" && f.size() >= 3) {
            BookmarkRecord record;
            // Cut after the conversion, where one byte is one character, so no character is split.
            record.file = Utf8ToCp1252(FieldText(f[1])).substr(0, kBookmarkFileMax);
            record.title = Utf8ToCp1252(FieldText(f[2])).substr(0, kBookmarkTitleMax);
            if (!record.file.empty()) content.bookmarks.push_back(std::move(record));
        } else if (f[0] == "N" && f.size() >= 4) {
            Note note{Utf8ToCp1252(FieldText(f[1])),
                      Utf8ToCp1252(FieldText(f[2])).substr(0, kNoteTitleMax),
                      CleanNoteText(FieldText(f[3]))};
            if (!note.file.empty() && !note.text.empty()) content.notes.push_back(std::move(note));
        }
    }
    // Still true only when there was no line at all, that is, for empty input.
    if (first) {
        reading.error = kNotOurs;
        return reading;
    }
    reading.content = std::move(content);
    return reading;
}

}  // namespace tarvik
