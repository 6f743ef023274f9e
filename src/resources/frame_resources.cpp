/*
 * Holds the frame's toolbar order, key table and command texts as constants that are built on
 * first use. Command numbers tie them together: each toolbar button except the separators has an
 * entry in the string table, while the accelerators' commands have none there. Lookups that find
 * nothing return an empty optional.
 */
#include "resources/frame_resources.h"

#include <map>

namespace tarvik {

const std::vector<int>& ToolbarButtons() {
    static const std::vector<int> buttons = {180, kToolbarSeparator, 181,   kToolbarSeparator, 188,
                                             187, kToolbarSeparator, 10100, kToolbarSeparator, 240};
    return buttons;
}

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

// The first match wins, and equality takes in all three modifiers: Ctrl+C gives 57634,
// Ctrl+Shift+C gives nothing.
std::optional<int> AcceleratorCommand(const KeyChord& chord) {
    for (const Accelerator& a : Accelerators())
        if (a.chord == chord) return a.command;
    return std::nullopt;
}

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
    // A number without texts, such as the separator's 0, ends in nullopt and adds nothing to the
    // table.
    auto it = table.find(command);
    if (it == table.end()) return std::nullopt;
    return CommandTexts{it->second, it->second};
}

}  // namespace tarvik
