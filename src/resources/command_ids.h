// The command ids of the program's menus, toolbar and accelerators, and the
// page commands handed to the pages.
#pragma once

namespace tarvik {

// Command ids of the program.
namespace cmd {
inline constexpr int kAddBookmark = 103, kBookmarkDialog = 104, kHistoryDialog = 107;
inline constexpr int kNewSearch = 137, kHome = 180, kBack = 181, kSearchResult = 184,
                     kNextHit = 185, kPreviousHit = 186, kNextPage = 187, kPreviousPage = 188;
inline constexpr int kTextSizeFirst = 230, kTextSizeLast = 234;
inline constexpr int kPageSetup = 238, kCopy = 239, kPrintWithBackground = 240, kPaste = 241;
inline constexpr int kZoomFirst = 250, kZoomLast = 257;
inline constexpr int kTextSizeMedium = 232, kZoomHundred = 252;
inline constexpr int kPrintPreview = 410, kReload = 411;
// "In allen Werken suchen…", only while the library holds more than one work.
inline constexpr int kSearchAllWorks = 430;
inline constexpr int kBookmarkFirst = 1500, kBookmarkLast = 1599;
inline constexpr int kPageCommandFirst = 10000, kPageCommandLast = 10100;
inline constexpr int kOpen = 32771;
inline constexpr int kFileNew = 57600, kFileOpen = 57601, kFileSave = 57603, kFileSaveAs = 57604,
                     kFilePageSetup = 57606, kFilePrint = 57607, kMruFirst = 57616,
                     kMruLast = 57631;
inline constexpr int kEditCopy = 57634, kEditCut = 57635, kEditPaste = 57637, kEditUndo = 57643;
inline constexpr int kAbout = 57664, kExit = 57665;
inline constexpr int kToggleToolbar = 59392, kToggleStatusBar = 59393;
}  // namespace cmd

// Page commands handed to the pages.
namespace page_cmd {
inline constexpr int kHome = 999, kSearch = 10100, kSearchResult = 10101, kNextHit = 10102,
                     kPreviousHit = 10103, kNextPage = 10200, kPreviousPage = 10201;
}  // namespace page_cmd

// Commands of the reader's keys and the page's context menu.
namespace reader_cmd {
inline constexpr int kFind = 420, kFindNext = 421, kFindPrevious = 422, kForward = 423,
                     kReload = 424, kZoomIn = 425, kZoomOut = 426, kZoomReset = 427;
// The notes of a page and the transfer file, for the menu file to offer.
inline constexpr int kNote = 450, kNotesDialog = 451, kExportReadingAids = 452,
                     kImportReadingAids = 453;
// "Seite als PDF speichern...", "Kapitel als PDF speichern...".
inline constexpr int kSavePagePdf = 454, kSaveChapterPdf = 455;
// Light, dark or the desktop's colours for the pages.
inline constexpr int kColorsLight = 460, kColorsDark = 461, kColorsSystem = 462;
}  // namespace reader_cmd

}  // namespace tarvik
