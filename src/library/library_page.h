// The library as the program shows it when started without a work: each work
// with its title and whether it is open, opening one (to the front when it
// is open already), adding a work after a quick check, removing one (its
// files stay), and opening a hit of the search across the works.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "library/library_file.h"
#include "library/open_works.h"
#include "ports/dialogs.h"

namespace tarvik {

inline constexpr const char* kLibraryCaption = "Bibliothek";
inline constexpr const char* kAddWorkText = "Werk hinzuf\xFCgen\x85";
inline constexpr const char* kSearchAllWorksText = "In allen Werken suchen";

struct LibraryRow {
    LibraryWork work;
    bool open = false;
};

class LibraryPage {
  public:
    struct Context {
        std::string libraryPath;
        Environment env;
        // Starts an instance of the program with these arguments.
        std::function<bool(const std::vector<std::string>& args)> startInstance;
    };
    LibraryPage(Dialogs& dialogs, Context context);

    // Reads the library file and which works are open; true when the rows changed.
    bool Reload();
    const std::vector<LibraryRow>& Rows() const { return rows_; }
    const Library& Stored() const { return library_; }

    // Brings the work's window to the front, or opens the work (at a hit, when given).
    void Open(size_t row, const WorkRequest& request = {});
    // Asks first; only the library's line goes.
    void Remove(size_t row);
    // The folder picked (a program folder, or the folder above one): checked
    // quickly, then joined. False, with the reason shown, when it holds no work.
    bool Add(const std::string& folder);

    // The row of a program folder, or nothing.
    std::optional<size_t> RowOf(const std::string& programDir) const;

  private:
    Dialogs& dialogs_;
    Context context_;
    Library library_;
    std::vector<LibraryRow> rows_;
};

// "Titel (Ausgabe)" with " \x96 ge\xF6ffnet" for an open work, Windows-1252.
std::string LibraryRowText(const LibraryRow& row);

}  // namespace tarvik
