// The page's context menu: which of the reader's items it shows for what lies
// under the pointer, with their German texts, and what each one runs.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tarvik {

enum class ContextAction {
    Separator,
    Back,
    Forward,
    Reload,
    OpenPageInNewWindow,
    OpenLink,
    OpenLinkInNewWindow,
    CopyLinkAddress,
    Cut,
    Copy,
    Paste,
    SearchInWork,
    AddBookmark,
    Print,
};

struct ContextMenuItem {
    ContextAction action = ContextAction::Separator;
    std::string label;  // Windows-1252
    bool operator==(const ContextMenuItem&) const = default;
};

// What lies under the pointer, and where the view's history can go.
struct ContextFacts {
    bool onLink = false;
    bool hasSelection = false;
    bool editable = false;  // a text field of a form
    bool canGoBack = false;
    bool canGoForward = false;
    bool inFrame = false;     // the page under the pointer is a frame's own page
    std::string selection{};  // the selected text, Windows-1252, when there is one
};

std::vector<ContextMenuItem> PageContextMenu(const ContextFacts& facts);

// The command of the program an item runs; nothing for the items the
// browser carries out itself and for the search in the work.
std::optional<int> ContextActionCommand(ContextAction action);

// The query the selection is searched as: blanks and line breaks in runs
// become one blank, none at either end, cut as a preset search text is.
std::string SelectionQuery(const std::string& selection);

// The item that searches the selection, named by its words as browsers do:
// „words“ im Werk suchen, with a long selection cut after 30 characters and
// "…" (an empty selection: „…“).
std::string SearchSelectionLabel(const std::string& selection);

}  // namespace tarvik
