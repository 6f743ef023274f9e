// How a work names itself for a library (section [Werk] of its tarvik.ini,
// else what its files show).
#pragma once

#include <string>
#include <string_view>

namespace tarvik {

// The section of tarvik.ini in which a work names itself for a library.
inline constexpr const char* kWorkSection = "Werk";
inline constexpr const char* kWorkIdKey = "Kennung";
inline constexpr const char* kWorkTitleKey = "Titel";
inline constexpr const char* kWorkLanguageKey = "Sprache";
inline constexpr const char* kWorkEditionKey = "Ausgabe";

inline constexpr size_t kMaxWorkIdLength = 64;
inline constexpr size_t kMaxWorkTextLength = 200;
inline constexpr const char* kDefaultWorkLanguage = "de";

// Texts in UTF-8.
struct WorkIdentity {
    std::string id;
    std::string title;
    std::string language;
    std::string edition;
    bool idNamed = false;  // the work names its id itself
};

// A program folder as a library keeps it: absolute, without "." and "..",
// ending in "/"; empty for an empty path.
std::string NormalProgramDir(const std::string& path);

// Small letters a-z, digits, ".", "-" and "_", 1 to 64 of them.
bool IsValidWorkId(std::string_view id);

// "Kennung", "Titel", "Sprache", "Ausgabe" of [Werk]; a missing or invalid id
// is made from the name of the folder above the program folder, a missing
// title is the start page's <title> (else that folder's name), the language
// is "de" unless named.
WorkIdentity ReadWorkIdentity(const std::string& programDir);

// The start page the "frames" setting chooses, relative to the content root.
std::string StartPageOf(const std::string& programDir);
// Whether the folder above holds that start page.
bool HasStartPage(const std::string& programDir);

}  // namespace tarvik
