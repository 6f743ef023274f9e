/*
 * Builds the menu for what lies under the pointer, from the most specific group of items to the
 * general ones, and maps a chosen item to a program command. The search item's label is made from
 * the text SelectionQuery gives, so it shows the words in the form they are searched in.
 */
#include "shell/page_context_menu.h"

#include "shell/reader_keys.h"
#include "shell/view_commands.h"
#include "work/hash_commands.h"

namespace tarvik {

std::vector<ContextMenuItem> PageContextMenu(const ContextFacts& facts) {
    using A = ContextAction;
    std::vector<ContextMenuItem> items;
    auto add = [&items](A action, const char* label) { items.push_back({action, label}); };
    auto separate = [&items] {
        // A separator goes in only behind a real item, so none leads the menu and no two meet; the
        // items added last without a condition keep one from ending it.
        if (!items.empty() && items.back().action != A::Separator) items.push_back({});
    };
    if (facts.onLink) {
        // The literal is split because a hex escape takes in every hex digit behind it, and the
        // letters ff are hex digits.
        add(A::OpenLink,
            "Link \xF6"
            "ffnen");
        add(A::OpenLinkInNewWindow,
            "Link in neuem Fenster \xF6"
            "ffnen");
        add(A::CopyLinkAddress, "Link-Adresse kopieren");
        separate();
    }
    // A field with a selection takes this branch alone, so Copy appears once.
    if (facts.editable) {
        add(A::Cut, "Ausschneiden");
        add(A::Copy, "Kopieren");
        add(A::Paste, "Einf\xFCgen");
        separate();
    } else if (facts.hasSelection) {
        add(A::Copy, "Kopieren");
        separate();
    }
    if (facts.hasSelection) {
        items.push_back({A::SearchInWork, SearchSelectionLabel(facts.selection)});
        separate();
    }
    if (!facts.onLink && !facts.hasSelection && !facts.editable) {
        if (facts.canGoBack)
            add(A::Back,
                "Zur\xFC"
                "ck");
        if (facts.canGoForward) add(A::Forward, "Vorw\xE4rts");
        add(A::Reload, "Neu laden");
        if (facts.inFrame)
            add(A::OpenPageInNewWindow,
                "Seite in neuem Fenster \xF6"
                "ffnen");
        separate();
    }
    add(A::AddBookmark, "Lesezeichen hinzuf\xFCgen");
    add(A::Print, "Drucken\x85");
    return items;
}

std::optional<int> ContextActionCommand(ContextAction action) {
    switch (action) {
        case ContextAction::Back:
            return cmd::kBack;
        case ContextAction::Forward:
            return reader_cmd::kForward;
        case ContextAction::Reload:
            return reader_cmd::kReload;
        case ContextAction::AddBookmark:
            return cmd::kAddBookmark;
        case ContextAction::Print:
            return cmd::kPrintWithBackground;
        default:
            return std::nullopt;
    }
}

std::string SelectionQuery(const std::string& selection) {
    std::string query;
    bool blank = false;
    for (char c : selection) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\xA0') {
            // The blank is only remembered here and written before the next other character, so a
            // run shrinks to one and leading blanks vanish: "  a \n b" becomes "a b".
            blank = !query.empty();
            continue;
        }
        if (blank) query += ' ';
        blank = false;
        query += c;
    }
    return query.substr(0, kPresetSearchTextMax);
}

std::string SearchSelectionLabel(const std::string& selection) {
    constexpr size_t kShownMax = 30;
    std::string words = SelectionQuery(selection);
    if (words.size() > kShownMax) {
        // In Windows-1252 one byte is one character, so the cut splits none.
        words.resize(kShownMax);
        while (!words.empty() && words.back() == ' ') words.pop_back();
        words += '\x85';
    }
    if (words.empty()) words.assign(1, '\x85');
    std::string label = "\x84";
    label += words;
    label += "\x93 im Werk suchen";
    return label;
}

}  // namespace tarvik
