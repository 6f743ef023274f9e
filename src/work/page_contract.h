// What the program and a work's pages expect of each other by name: the start
// pages and the frame "content", the page functions the program calls and
// the form whose inputs it saves and loads.
#pragma once

namespace tarvik {

inline constexpr const char* kFramesetPage = "daten/index_tvk.html";
inline constexpr const char* kSinglePage = "daten/index.htm";
inline constexpr const char* kContentFrame = "content";

// The page command n runs "javascript:menu_cmd(n)" in the content frame.
inline constexpr const char* kPageCommandFunction = "menu_cmd";
// With speichern_beim_beenden=1 a close first calls it, when the page has it.
inline constexpr const char* kSaveCheckFunction = "pruefen_ob_gespeichert";

// The form of the inputs a page saves and loads: its text element and the
// element with the file's name.
inline constexpr const char* kFormName = "frm2";
inline constexpr const char* kFormTextElement = "eingaben";
inline constexpr const char* kFileNameElement = "name1";

}  // namespace tarvik
