/*
 * Builds a menu tree from the text of a menu file, finds the path of that file and tells which
 * command ids have a handler. The parser sorts each line by its first word and keeps the open
 * popups on a stack of levels; a "}" moves the finished popup into the level above. Lines of other
 * kinds are passed over, and malformed input leads to notes or left-out entries, not to a failure.
 * Ids are taken over unchecked, as HasCommandHandler is a separate question for the caller.
 */
#include "work/menu_file.h"

#include <array>
#include <cstdlib>

#include "platform/ascii.h"
#include "platform/cp1252.h"
#include "platform/line_reader.h"
#include "platform/text.h"
#include "resources/command_ids.h"

namespace tarvik {
namespace {

// The piece up to its first CR or LF, each backslash-t pair turned into a
// tab. A zero byte ends the text too, as it ends a line read into a C string.
std::string CleanLine(std::string_view piece) {
    std::string line;
    for (size_t i = 0; i < piece.size(); ++i) {
        char c = piece[i];
        if (c == '\r' || c == '\n' || c == '\0') break;
        // Only this pair is replaced; a backslash before another character, or at the end of the
        // piece, stays in the text.
        if (c == '\\' && i + 1 < piece.size() && piece[i + 1] == 't') {
            line += '\t';
            ++i;
        } else {
            line += c;
        }
    }
    return line;
}

// atoi: leading blanks, an optional sign, the digits that follow.
int ParseId(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Capped at every digit so that value cannot overflow however many follow: "99999999999"
        // gives 2147483647. Text without digits gives 0.
        if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
    }
    return static_cast<int>(negative ? -value : value);
}

// Splits at the last comma, so the text may contain commas itself. In "MENUITEM Suchen,120" the
// comma is at 15, the text is the 6 characters from 9 on, and the id is 120. Without a comma the
// whole rest is the text and the id is 0.
MenuEntry ItemOf(const std::string& line) {
    constexpr size_t kTextStart = 9;  // the character after "MENUITEM" is skipped
    size_t comma = line.rfind(',');
    if (comma == std::string::npos) {
        return MenuEntry::Item(line.size() > kTextStart ? line.substr(kTextStart) : "", 0);
    }
    std::string text = comma > kTextStart ? line.substr(kTextStart, comma - kTextStart) : "";
    return MenuEntry::Item(std::move(text), ParseId(std::string_view(line).substr(comma + 1)));
}

}  // namespace

MenuDefinition ParseMenuDefinition(std::string_view bytes, std::vector<MenuLineNote>* notes) {
    const std::string text = DecodeTextFile(bytes).text;
    // From here on bytes views the decoded text, which must therefore live as long as the reader.
    bytes = text;
    struct Level {
        std::string caption;
        std::vector<MenuEntry> entries;
    };
    // Slot 0 collects the top entries and slot n those of the n-th open popup, hence one more slot
    // than the greatest depth.
    std::array<Level, kMenuMaxDepth + 1> levels;
    size_t level = 0;
    size_t skipped = 0;  // open popups below the deepest level, left out
    LineReader reader(bytes);
    std::string_view piece;
    size_t lineNumber = 1;
    bool continued = false;  // the piece is the rest of a line that was split
    auto note = [&](MenuLineNote::What what, int id, const std::string& text) {
        if (notes) notes->push_back({what, lineNumber, id, text});
    };
    // The step also runs after a continue, and it counts only real line ends. The pieces of a
    // split line thus share one number, yet each is parsed as a line of its own.
    for (LineStop stop; reader.Read(piece, kMenuLinePiece, &stop);
         lineNumber += stop == LineStop::Newline ? 1 : 0) {
        if (continued) note(MenuLineNote::What::LineSplit, 0, std::string(piece));
        continued = stop == LineStop::Limit;
        const std::string line = CleanLine(piece);
        if (StartsWithIgnoringAsciiCase(line, "POPUP")) {
            if (skipped > 0 || level == kMenuMaxDepth) {
                if (skipped == 0) note(MenuLineNote::What::PopupTooDeep, 0, line);
                // Counts every popup opened while skipping, so that each "}" is paired with its
                // own popup. Otherwise the end of a left-out popup would close the one around it.
                // Only the outermost is noted.
                ++skipped;
                continue;
            }
            constexpr size_t kCaptionStart = 6;  // the character after "POPUP" is skipped
            std::string caption = line.size() > kCaptionStart ? line.substr(kCaptionStart) : "";
            if (caption.size() > kMenuCaptionMax) {
                // Noted before the cut, so the note holds the full caption.
                note(MenuLineNote::What::CaptionCut, 0, caption);
                caption.resize(kMenuCaptionMax);
            }
            note(MenuLineNote::What::PopupOpened, 0, caption);
            ++level;
            // Replaces the whole slot, since an earlier popup of the same depth has used it.
            levels[level] = Level{std::move(caption), {}};
        } else if (StartsWithIgnoringAsciiCase(line, "}")) {
            if (skipped > 0) {
                --skipped;
            } else if (level > 0) {
                // Noted first, because the next line moves the caption away. A "}" with no popup
                // open is ignored.
                note(MenuLineNote::What::PopupClosed, 0, levels[level].caption);
                Level done = std::move(levels[level]);
                --level;
                levels[level].entries.push_back(
                    MenuEntry::Popup(std::move(done.caption), std::move(done.entries)));
            }
        } else if (skipped > 0) {
            continue;
        } else if (StartsWithIgnoringAsciiCase(line, "MENUITEM SEPARATOR")) {
            // Must be tested before the plain "MENUITEM", which matches this line too.
            levels[level].entries.push_back(MenuEntry::Separator());
        } else if (StartsWithIgnoringAsciiCase(line, "MENUITEM")) {
            levels[level].entries.push_back(ItemOf(line));
            note(MenuLineNote::What::Item, levels[level].entries.back().id,
                 levels[level].entries.back().text);
        }
    }
    MenuDefinition definition;
    definition.barIsTop = level == 0;
    // A popup still open at the end never reaches its parent. For a file with one unclosed popup
    // of two items, level is 1, bar holds those two items and top does not contain the popup.
    if (level != 0) definition.bar = levels[level].entries;
    definition.top = std::move(levels[0].entries);
    // Copies from definition.top, as the entries of level 0 have just been moved there.
    if (level == 0) definition.bar = definition.top;
    return definition;
}

// Gives nothing only when the file cannot be opened; an empty file still gives a definition, with
// no entries. The notes of the parser are not collected here.
std::optional<MenuDefinition> LoadMenuDefinition(const std::string& path) {
    auto file = ByteFile::Open(path);
    if (!file) return std::nullopt;
    return ParseMenuDefinition(file->Bytes());
}

// The setting is Windows-1252 and may use backslashes: "menu\haupt.txt" in "/opt/app/" gives
// "/opt/app/menu/haupt.txt". No separator is inserted, so programFolder has to end with one. A
// leading slash or backslash makes the path absolute, and the program folder is then left out.
std::string MenuFilePath(const std::string& programFolder, std::string_view menuSetting) {
    std::string name = Cp1252ToUtf8(menuSetting);
    for (char& c : name)
        if (c == '\\') c = '/';
    return !name.empty() && name.front() == '/' ? name : programFolder + name;
}

// Goes by position, not by caption: the fourth top entry must be a popup, and separators and plain
// items count as positions too.
bool HasBookmarkPopup(const std::vector<MenuEntry>& menu) {
    return menu.size() > 3 && menu[3].kind == MenuEntry::Kind::Popup;
}

namespace {
bool InRange(int id, int first, int last) {
    return id >= first && id <= last;
}
}  // namespace

// Answers from a fixed list, so a command that gains a handler must be entered here as well.
// Single ids are case labels and have to differ from each other, or the switch does not compile.
bool HasCommandHandler(int id) {
    switch (id) {
        case cmd::kNextPage:
        case cmd::kPreviousPage:
        case cmd::kHome:
        case cmd::kBack:
        case cmd::kNewSearch:
        case cmd::kSearchResult:
        case cmd::kNextHit:
        case cmd::kPreviousHit:
        case cmd::kPageSetup:
        case cmd::kCopy:
        case cmd::kPaste:
        case cmd::kPrintWithBackground:
        case cmd::kPrintPreview:
        case cmd::kOpen:
        case cmd::kAddBookmark:
        case cmd::kBookmarkDialog:
        case cmd::kHistoryDialog:
        case cmd::kAbout:
        case cmd::kFilePrint:
        case cmd::kEditCopy:
        case cmd::kEditCut:
        case cmd::kEditPaste:
        case cmd::kExit:
        case cmd::kToggleToolbar:
        case cmd::kToggleStatusBar:
        case cmd::kFileSave:
        case cmd::kFileSaveAs:
        case reader_cmd::kNote:
        case reader_cmd::kNotesDialog:
        case reader_cmd::kExportReadingAids:
        case reader_cmd::kImportReadingAids:
        case reader_cmd::kSavePagePdf:
        case reader_cmd::kSaveChapterPdf:
        case reader_cmd::kColorsLight:
        case reader_cmd::kColorsDark:
        case reader_cmd::kColorsSystem:
        case reader_cmd::kForward:
        case reader_cmd::kReload:
        case reader_cmd::kZoomIn:
        case reader_cmd::kZoomOut:
        case reader_cmd::kZoomReset:
        case reader_cmd::kFind:
        case reader_cmd::kFindNext:
        case reader_cmd::kFindPrevious:
            return true;
        default:
            break;
    }
    // These commands come in runs of consecutive ids, with both ends included.
    return InRange(id, cmd::kPageCommandFirst, cmd::kPageCommandLast) ||
           InRange(id, cmd::kTextSizeFirst, cmd::kTextSizeLast) ||
           InRange(id, cmd::kZoomFirst, cmd::kZoomLast) ||
           InRange(id, cmd::kBookmarkFirst, cmd::kBookmarkLast);
}

}  // namespace tarvik
