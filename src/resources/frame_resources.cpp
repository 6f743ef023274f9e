/*
 * Keeps the frame's fixed tables: toolbar order, button pictures, key chords and command texts,
 * tied together by the command number alone. The toolbar order, the accelerators and the texts are
 * function-local statics, built at the first call and handed out from then on. Lookups answer an
 * unknown command or chord with nullopt. A new toolbar command needs its number in ToolbarButtons,
 * ToolbarIconOf and CommandStrings alike, as nothing here checks them against each other.
 */
#include "resources/frame_resources.h"

#include <map>

namespace tarvik {

const std::vector<int>& ToolbarButtons() {
    static const std::vector<int> buttons = {180, kToolbarSeparator, 181,   kToolbarSeparator, 188,
                                             187, kToolbarSeparator, 10100, kToolbarSeparator, 240};
    return buttons;
}

namespace {

// Joins by literal concatenation at compile time, so body must itself be a string literal; single
// quotes inside the SVG spare escaping.
#define TVK_ICON(body)                                                                         \
    "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24'>" body \
    "</svg>"

// Dark grey on a light bar, in the theme's manner.
constexpr const char* kHomeSvg =
    TVK_ICON("<path fill='#2e3436' d='M12 3 1.5 12.5H5V21h5.5v-6h3v6H19v-8.5h3.5z'/>");
constexpr const char* kBackSvg =
    TVK_ICON("<path fill='#2e3436' d='M10.5 4 2.5 12l8 8v-5H21V9H10.5z'/>");
constexpr const char* kPreviousPageSvg =
    TVK_ICON("<path fill='#2e3436' d='M4 5h3v14H4zM20 5 8.5 12 20 19z'/>");
constexpr const char* kNextPageSvg =
    TVK_ICON("<path fill='#2e3436' d='M17 5h3v14h-3zM4 5l11.5 7L4 19z'/>");
constexpr const char* kFindSvg = TVK_ICON(
    "<circle cx='10' cy='10' r='6' fill='none' stroke='#2e3436' stroke-width='2.5'/>"
    "<path d='m14.5 14.5 6 6' stroke='#2e3436' stroke-width='3' stroke-linecap='round'/>");
constexpr const char* kPrintSvg = TVK_ICON(
    "<path fill='#2e3436' fill-rule='evenodd' "
    "d='M6 2h12v6H6zM2 9h20v9h-4v4H6v-4H2zm6 5v6h8v-6z'/>");

#undef TVK_ICON

}  // namespace

std::optional<ToolbarIcon> ToolbarIconOf(int command) {
    // Back is the browsers' back; the page steps are the previous and next
    // item of a sequence, not arrows up and down.
    switch (command) {
        case 180:
            return ToolbarIcon{"go-home", kHomeSvg};
        case 181:
            return ToolbarIcon{"go-previous", kBackSvg};
        case 188:
            return ToolbarIcon{"media-skip-backward", kPreviousPageSvg};
        case 187:
            return ToolbarIcon{"media-skip-forward", kNextPageSvg};
        case 10100:
            return ToolbarIcon{"edit-find", kFindSvg};
        case 240:
            return ToolbarIcon{"document-print", kPrintSvg};
        default:
            return std::nullopt;
    }
}

// The flags after the key are ctrl, shift, alt in that order: {kVkDelete, false, true} is
// Shift+Delete. Several chords may share a command, as Ctrl+C and Ctrl+Insert do with 57634.
const std::vector<Accelerator>& Accelerators() {
    static const std::vector<Accelerator> table = {
        {{kVkF1}, 10001},
        {{kVkF3, true}, 32771},
        {{kVkF5}, 411},
        {{'C', true}, 57634},
        {{kVkInsert, true}, 57634},
        {{kVkDelete, false, true}, 57635},
        {{'X', true}, 57635},
        {{'V', true}, 57637},
        {{kVkInsert, false, true}, 57637},
        {{kVkBack, false, false, true}, 57643},
        {{'Z', true}, 57643},
        {{'P', true}, 57607},
    };
    return table;
}

// Compares the key and all three modifiers, so Ctrl+Shift+C finds nothing although Ctrl+C does; a
// letter must come as its capital.
std::optional<int> AcceleratorCommand(const KeyChord& chord) {
    for (const Accelerator& a : Accelerators())
        if (a.chord == chord) return a.command;
    return std::nullopt;
}

// Literals are split after a hex escape when the next letter is itself a hex digit: unsplit,
// "\xFCck" would take the c into the escape.
std::optional<CommandTexts> CommandStrings(int command) {
    // Each string holds the prompt, a line break and the tooltip; here both halves are equal.
    static const std::map<int, std::string> table = {
        {180, "Startseite"},
        {181,
         "Zur\xFC"
         "ck"},
        {187, "Vorw\xE4rts bl\xE4ttern"},
        {188,
         "R\xFC"
         "ckw\xE4rts bl\xE4ttern"},
        {240, "Drucken"},
        {10100, "Suchen"},
        {10101, "Suchergebnis"},
        {10102,
         "N\xE4"
         "chste Fundstelle (F9)"},
        {10103, "Vorherige Fundstelle (F8)"},
    };
    auto it = table.find(command);
    if (it == table.end()) return std::nullopt;
    return CommandTexts{it->second, it->second};
}

}  // namespace tarvik
