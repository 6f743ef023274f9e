// Where a work keeps what the reader needs, relative to its program folder
// (the pages in the folder "daten" beside it).
#pragma once

namespace tarvik {

inline constexpr const char* kProgramIniName = "tarvik.ini";
inline constexpr const char* kOptionsSection = "Optionen";
// Start pages, relative to the content root (the folder above the program folder).
inline constexpr const char* kFramesetPage = "daten/index_tvk.html";
inline constexpr const char* kSinglePage = "daten/index.htm";

// The section of tarvik.ini in which a work names itself for a library.
inline constexpr const char* kWorkSection = "Werk";
inline constexpr const char* kWorkIdKey = "Kennung";
inline constexpr const char* kWorkTitleKey = "Titel";
inline constexpr const char* kWorkLanguageKey = "Sprache";
inline constexpr const char* kWorkEditionKey = "Ausgabe";

}  // namespace tarvik
