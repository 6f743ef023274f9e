// Texts the shell shows (Windows-1252) and its command numbers.
#pragma once

#include "tarvik_version.h"

namespace tarvik {

inline constexpr const char* kAppTitle = "tarvik";
inline constexpr const char* kIdleStatusText = "Bereit";
// Shown when the browser cannot be made ready; the program ends after it.
inline constexpr const char* kBrowserInitFailedText =
    "OLE-Initialisierungsfehler. Stellen Sie sicher, dass die OLE-Bibliotheken in der richtigen "
    "Version vorliegen.";

inline constexpr int kAboutCommand = 57664;
inline constexpr const char* kAboutCaption =
    "Info \xFC"
    "ber tarvik";
inline constexpr const char* kAboutVersionText = "tarvik, Version " TARVIK_VERSION_SHORT;
inline constexpr const char* kOkLabel = "OK";

// The about box's template in dialog units: size, icon, text, button.
inline constexpr int kAboutWidth = 170, kAboutHeight = 62;
inline constexpr int kAboutIconX = 14, kAboutIconY = 14;
inline constexpr int kAboutTextX = 42, kAboutTextY = 14, kAboutTextWidth = 114,
                     kAboutTextHeight = 8;
inline constexpr int kAboutButtonX = 113, kAboutButtonY = 41, kAboutButtonWidth = 50,
                     kAboutButtonHeight = 14;

}  // namespace tarvik
