// The stages of the work check, each in a file of its own, and what they
// share: the work's files as read once, and the helpers of the report's words.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "findings.h"
#include "html_scan.h"
#include "index_check.h"
#include "page_files.h"
#include "platform/profile.h"
#include "work_check.h"

namespace tarvik::check {
namespace fs = std::filesystem;

constexpr std::string_view kDaten = "daten";

// A name in the report's quotes.
std::string Quote(std::string_view utf8);
std::string Utf8Of(std::string_view cp1252);
bool IsHtml(std::string_view name);
std::string Folder(std::string_view path);
std::string BaseName(std::string_view path);

// The files of the work below daten, as the reader meets them.
struct Work {
    std::string programDir;   // with "/"
    std::string programName;  // its folder's name, for naming its files
    std::string root;         // the content root, with "/"
    std::string datenDir;
    std::unordered_set<std::string> entries;              // "daten/…" of files and folders
    std::unordered_map<std::string, std::string> folded;  // FoldName(entry) → the entry
    std::vector<std::string> htmlPages;                   // "daten/…", sorted
    std::vector<std::string> pageOrderLists;              // every file named ord.js in any case
    // Local scripts that define the functions the program calls.
    std::unordered_set<std::string> menuScripts, closeScripts;
    std::unordered_set<std::string> startPages;
    Profile ini;
    int framesMode = 1;
    bool askBeforeClose = false;

    std::string ProgramFile(std::string_view name) const {
        return programName + "/" + std::string(name);
    }
};

// work_tree.cpp: reads the files of daten once: names for the links,
// scripts for the page contract.
bool WalkWork(Work& work, std::string& failure);

// page_check.cpp: each page's links and contract, then the start page and the
// fragments across pages.
// A fragment to look up once every page's anchors are known.
struct FragmentUse {
    std::string page;  // where it is written
    size_t line;
    std::string target;  // the page it points into
    std::string fragment;
};

struct PageResult {
    Findings findings;
    std::vector<std::string> anchors;
    std::vector<FragmentUse> fragments;
    std::vector<FrameTag> frames;
    bool frameset = false;
    bool read = false;
};
PageResult CheckPage(const Work& work, const std::string& page,
                     const std::unordered_set<std::string>& indexed);
void CheckStart(const Work& work, const std::vector<PageResult>& results, Findings& out);
void CheckFragments(const Work& work, const std::vector<PageResult>& results, bool anchors,
                    Findings& out);

// settings_check.cpp: the settings file, the menu file, the page orders and
// the encodings of the lists.
void CheckSettings(const Work& work, const std::vector<std::string>& pathLines, Findings& out);
void CheckMenuFile(const Work& work, Findings& out);
// settings_check.cpp: a key that is none of the known ones, with the one it probably means.
void AddUnknownKey(const std::string& file, const Profile::KeyLine& key,
                   const std::vector<std::string_view>& known, Findings& out);
// library_check.cpp: the section [Werk]; with a library file, the ids its
// works share with this one or with each other. False (and failure) when the
// library cannot be read.
void CheckWorkSection(const Work& work, Findings& out);
bool CheckLibraryIds(const Work& work, const std::string& libraryPath, Findings& out,
                     std::string& failure);
void CheckPageOrder(const Work& work, Findings& out);
void CheckListEncodings(const Work& work, Findings& out);

// index_compare.cpp: the index, whole and as fresh as the pages.
void CheckIndex(const Work& work, const index::IndexCheck& check,
                const std::vector<index::PageFile>& pages, Findings& out);
// Why the index builder cannot store a page's path, in the report's words.
std::string UnstorableReason(const std::string& why);
void CheckRebuild(const Work& work, const CheckOptions& options, Findings& out);

}  // namespace tarvik::check
