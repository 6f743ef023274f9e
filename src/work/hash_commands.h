// The pages call services of the program by navigating to a URL that carries
// a marker ("#_suchen", "#_set_zoom_3" …). This unit holds the table of those
// markers, in the order they are tested, and decides for one navigation which
// command it is and with what argument. Running the services is up to the
// navigation events.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tarvik {

// Who made a navigation: what decides whether it may call the services.
enum class NavigationOrigin {
    Browser,       // a navigation of the view or of a frame, as the browser reports it
    PageLink,      // a "javascript:" link clicked in a page (reported by the page bridge)
    PageFunction,  // a call of a wrapped page function, reported as its "javascript:" URL
    Program,       // a "javascript:" navigation the program makes itself
    OutsideWork,   // a navigation of the browser to a local file URL, outside the work's origin
};

enum class HashCommand {
    None,                 // not a command: the navigation goes ahead
    OpenWithShell,        // .mpg/.mp4/.pdf: the desktop's default program
    SetZoom,              // page zoom commands 250 to 257
    LoadFormInputs,       // "#_load_var"
    SaveFormInputs,       // "#_save_var"
    StartLindora,         // "#_lindora_exe"
    StartZeptik,          // "#_zeptik_exe"
    OpenSearchDialog,     // "#_suchen"
    StartSearchWithText,  // "#_sucherg_" + percent-encoded query text
    ShowResultWindow,     // "#_sucherg"
    PreviousHit,          // "#_suchvor"
    NextHit,              // "#_suchweiter"
    ConfirmClose,         // "#_beenden1"
    AskSaveBeforeClose,   // "javascript:beenden_xx_2()"
    PickImage,            // "#_browse_img"
};

enum class HashMatch {
    MediaSuffix,  // longer than the suffix, last four characters without case
    Contains,     // case-sensitive, anywhere in the URL
};

struct HashCommandEntry {
    HashMatch match;
    std::string_view marker;  // for MediaSuffix: unused (the suffixes are kMediaSuffixes)
    HashCommand command;
};

// The tests in the order they are made; the first that matches decides.
inline constexpr std::array<HashCommandEntry, 14> kHashCommandTable = {{
    {HashMatch::MediaSuffix, "", HashCommand::OpenWithShell},
    {HashMatch::Contains, "#_set_zoom_", HashCommand::SetZoom},
    {HashMatch::Contains, "#_load_var", HashCommand::LoadFormInputs},
    {HashMatch::Contains, "#_save_var", HashCommand::SaveFormInputs},
    {HashMatch::Contains, "#_lindora_exe", HashCommand::StartLindora},
    {HashMatch::Contains, "#_zeptik_exe", HashCommand::StartZeptik},
    {HashMatch::Contains, "#_suchen", HashCommand::OpenSearchDialog},
    {HashMatch::Contains, "#_sucherg_", HashCommand::StartSearchWithText},
    {HashMatch::Contains, "#_sucherg", HashCommand::ShowResultWindow},
    {HashMatch::Contains, "#_suchvor", HashCommand::PreviousHit},
    {HashMatch::Contains, "#_suchweiter", HashCommand::NextHit},
    {HashMatch::Contains, "#_beenden1", HashCommand::ConfirmClose},
    {HashMatch::Contains, "javascript:beenden_xx_2()", HashCommand::AskSaveBeforeClose},
    {HashMatch::Contains, "#_browse_img", HashCommand::PickImage},
}};

inline constexpr std::array<std::string_view, 3> kMediaSuffixes = {".mpg", ".mp4", ".pdf"};

// The page zoom commands: "#_set_zoom_0" to "#_set_zoom_7" select 250 to 257
// (50 … 400 percent); any other character, or none, gives 100 percent.
inline constexpr int kFirstZoomCommand = 250;
inline constexpr int kDefaultZoomCommand = 252;

// Room of the preset search text before it is decoded.
inline constexpr size_t kPresetSearchTextMax = 127;

struct HashDecision {
    HashCommand command = HashCommand::None;
    // Cancels the navigation. For AskSaveBeforeClose the answer decides; the
    // navigation is held until it is given.
    bool cancel = false;
    // SetZoom: the character after the marker ('\0' at the end of the URL)
    // and the page command it selects.
    char zoomCharacter = '\0';
    int zoomCommand = 0;
    // StartSearchWithText: the decoded query text, Windows-1252.
    std::string searchText;
    // AskSaveBeforeClose: the URL also holds "#_browse_img", which runs when
    // the answer lets the navigation go ahead.
    bool thenPickImage = false;
    // OpenWithShell: the URL to open.
    std::string url;
};

// A local file of the work: a file URL whose decoded path lies under
// contentRoot and does not climb out of it again.
bool IsFileOfWork(std::string_view url, std::string_view contentRoot);

// Whether a navigation may call the program's services at all: file URLs of
// the work (under contentRoot) that the browser showed under the work's
// origin, and "javascript:" navigations the page bridge reported or the
// program made. Anything else is left to the browser.
bool IsTrustedForHashCommands(std::string_view url, NavigationOrigin origin,
                              std::string_view contentRoot);

// A local file that is no page of the work: it may script the work's frames
// (local pages reach each other), so while it is shown no page is trusted.
bool IsForeignDocument(std::string_view url, std::string_view contentRoot);

// Whether a media URL may be opened with the desktop's default program: file
// URLs of the work and http/https URLs.
bool MayOpenWithShell(std::string_view url, std::string_view contentRoot);

// The command of a navigation, from the first entry of the table that matches.
HashDecision DecideHashCommand(std::string_view url, NavigationOrigin origin,
                               std::string_view contentRoot);

// The query text after "#_sucherg_": at most 127 characters, "%XX" decoded
// (a non-hex digit counts 0; a "%" without two characters after it stays),
// ended by a decoded zero byte; valid UTF-8 with non-ASCII characters becomes
// Windows-1252.
std::string DecodePresetSearchText(std::string_view text);

}  // namespace tarvik
