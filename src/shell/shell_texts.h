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
inline constexpr const char* kAboutVersionText = "tarvik, Version " TARVIK_VERSION_SHORT;

}  // namespace tarvik
