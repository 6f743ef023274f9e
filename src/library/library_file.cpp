/*
 * Keeps the list of works in a tab-separated text file. ParseLibrary and LibraryBytes translate
 * between text and Library; lines that cannot be read are carried along, so that rewriting does
 * not lose them. UpdateLibrary does reading, changing and writing inside one UpdateSharedFile
 * call, and adding and removing works go through it. StartLibrary creates the file only where
 * there is none. Works are recognised by their program folder, compared as text, so folders must
 * be in the form NormalProgramDir gives.
 */
#include "library/library_file.h"

#include <cerrno>

#include "platform/line_reader.h"
#include "platform/shared_file.h"
#include "search/index_format.h"
#include "work/work_identity.h"

namespace tarvik {
namespace {

constexpr size_t kFields = 5;

// Empty fields are kept, so positions stay fixed: "a\t\tb" gives three fields, a line without a
// tab one. The views point into the line and must not outlive its bytes.
std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t from = 0;
    for (;;) {
        const size_t tab = line.find('\t', from);
        fields.push_back(line.substr(from, tab == std::string_view::npos ? tab : tab - from));
        if (tab == std::string_view::npos) return fields;
        from = tab + 1;
    }
}

// A field never holds the separators of the format.
std::string Field(std::string_view text) {
    std::string field(text);
    for (char& c : field)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return field;
}

std::optional<int> VersionOf(std::string_view line) {
    const std::string_view name = kLibraryFormatName;
    // The name must be followed by a space and at least one more character; the length is tested
    // before that position is read.
    if (line.substr(0, name.size()) != name || line.size() < name.size() + 2 ||
        line[name.size()] != ' ')
        return std::nullopt;
    int version = 0;
    for (const char c : line.substr(name.size() + 1)) {
        // The limit is tested before each multiplication: 100000 may still grow to 1000009, and
        // the next digit is refused, so the int cannot overflow.
        if (c < '0' || c > '9' || version > 100000) return std::nullopt;
        version = version * 10 + (c - '0');
    }
    return version;
}

}  // namespace

// Only the argument is normalised here, the stored folders are not. The pointer is valid until the
// list of works changes.
const LibraryWork* Library::Find(const std::string& programDir) const {
    const std::string normal = NormalProgramDir(programDir);
    for (const LibraryWork& work : works)
        if (work.programDir == normal) return &work;
    return nullptr;
}

std::string LibraryFilePath(const Environment& env) {
    const std::string folder = UserDataFolder(env);
    // Without a user data folder there is no path; callers get an empty text instead of one
    // starting at the root.
    if (folder.empty()) return {};
    return folder + "/Velmora/" + kLibraryFileName;
}

Library ParseLibrary(std::string_view bytes) {
    Library library;
    bool versionSeen = false;
    size_t lineNumber = 0;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        // The last line may lack its newline; pos then passes the end and the loop stops.
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        pos = end + 1;
        // Counted before blank lines and comments are skipped, so that the problems name the line
        // as an editor shows it.
        ++lineNumber;
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        if (!versionSeen) {
            // Only the first line with content can give the version. If it does not, the problem
            // is noted and the same line is still tried as a work.
            versionSeen = true;
            if (const auto version = VersionOf(line)) {
                library.version = *version;
                continue;
            }
            library.problems.push_back("Zeile " + std::to_string(lineNumber) + ": keine Angabe \"" +
                                       kLibraryFormatName + " VERSION\"");
        }
        const std::vector<std::string_view> fields = SplitTabs(line);
        // The number of fields is tested first because the tests after it read fields 0 and 1.
        const bool readable = fields.size() >= kFields && IsValidWorkId(fields[0]) &&
                              !fields[1].empty() && fields[1].front() == '/';
        // The current version demands exactly five fields. In a file of another version further
        // fields are tolerated and ignored.
        if (!readable || (library.version == kLibraryVersion && fields.size() != kFields)) {
            library.unread.emplace_back(line);
            library.problems.push_back("Zeile " + std::to_string(lineNumber) +
                                       ": kein Werk in der Form KENNUNG, ORDNER, TITEL, "
                                       "SPRACHE, AUSGABE (durch Tabulatoren getrennt)");
            continue;
        }
        LibraryWork work{Field(fields[0]), NormalProgramDir(Field(fields[1])), Field(fields[2]),
                         Field(fields[3]), Field(fields[4])};
        if (library.Find(work.programDir) != nullptr) continue;  // the first line counts
        library.works.push_back(std::move(work));
    }
    return library;
}

// Equal libraries give equal bytes, which UpdateLibrary uses to see whether anything changed.
// Unread lines move behind the works.
std::string LibraryBytes(const Library& library) {
    std::string bytes =
        "# Die Werke dieser Bibliothek, eines je Zeile: Kennung, Programmordner, Titel,\n"
        "# Sprache, Ausgabe, durch Tabulatoren getrennt. Geschrieben von tarvik.\n";
    bytes += std::string(kLibraryFormatName) + " " + std::to_string(library.version) + "\n";
    for (const LibraryWork& work : library.works) {
        bytes += Field(work.id) + "\t" + Field(work.programDir) + "\t" + Field(work.title) + "\t" +
                 Field(work.language) + "\t" + Field(work.edition) + "\n";
    }
    for (const std::string& line : library.unread) bytes += line + "\n";
    return bytes;
}

Library ReadLibrary(const std::string& path, Status* failure) {
    Status read;
    const std::optional<ByteFile> file = ByteFile::Open(path, &read);
    if (!file) {
        // A file that does not exist is simply an empty library. Other errors are reported, also
        // with an empty library; on success failure is not touched, so the caller must set it
        // beforehand.
        if (failure != nullptr && read.error != ENOENT) *failure = read;
        return {};
    }
    return ParseLibrary(file->Bytes());
}

Status UpdateLibrary(const std::string& path, const std::function<void(Library&)>& change) {
    CreateFolderTree(FolderOf(path));
    return UpdateSharedFile(path, [&](std::optional<std::string_view> stored, Status& refused) {
        Library library = stored ? ParseLibrary(*stored) : Library{};
        // Rewriting would drop the fields this version ignores, so a later version's file is
        // refused before the change runs.
        if (library.version > kLibraryVersion) {
            refused = Status::Failure("change", "", EROFS,
                                      "written by a later version of tarvik, left as it is");
            return std::optional<std::string>();
        }
        // Compared with the parsed state written anew, not with the stored bytes: a file that
        // differs only in its comments is not rewritten.
        const std::string before = LibraryBytes(library);
        change(library);
        std::string after = LibraryBytes(library);
        // A missing file is written even if the change did nothing.
        if (stored && after == before) return std::optional<std::string>();
        return std::optional<std::string>(std::move(after));
    });
}

// A work already listed is replaced where it stands, so the order of the library stays. The folder
// is compared as given and must already be normalised.
Status AddWorkToLibrary(const std::string& path, const LibraryWork& work) {
    return UpdateLibrary(path, [&](Library& library) {
        for (LibraryWork& kept : library.works) {
            if (kept.programDir == work.programDir) {
                kept = work;
                return;
            }
        }
        library.works.push_back(work);
    });
}

Status RemoveWorkFromLibrary(const std::string& path, const std::string& programDir) {
    const std::string normal = NormalProgramDir(programDir);
    return UpdateLibrary(path, [&](Library& library) {
        std::erase_if(library.works,
                      [&](const LibraryWork& work) { return work.programDir == normal; });
    });
}

// Returns the first obstacle as a German sentence, or an empty text if the folder will do.
std::string CheckWorkFolder(const std::string& programDir) {
    if (!IsDirectory(programDir)) return "Der Ordner " + programDir + " ist nicht lesbar.";
    if (!HasStartPage(programDir))
        return "Der Ordner " + programDir +
               " ist nicht der Programmordner eines Werks: die Startseite " +
               StartPageOf(programDir) + " im Ordner darüber fehlt.";
    // What a search cannot do without (the suggestions' word list may be missing).
    for (const char* file : {kDocumentIdx, kDocumentDat, kPhon0Idx, kPhon0Dat}) {
        if (!FileExists(programDir + file))
            return "Das Werk in " + programDir + " hat keinen vollständigen Suchindex: die Datei " +
                   file + " fehlt.";
    }
    return {};
}

Status StartLibrary(const std::string& path, const std::vector<std::string>& programDirs) {
    CreateFolderTree(FolderOf(path));
    return UpdateSharedFile(path, [&](std::optional<std::string_view> stored, Status&) {
        // Any existing file, even an empty one, is left alone, so works that were removed do not
        // come back.
        if (stored) return std::optional<std::string>();
        Library library;
        for (const std::string& dir : programDirs)
            if (CheckWorkFolder(NormalProgramDir(dir)).empty())
                library.works.push_back(LibraryWorkOf(dir));
        // Written even without a single work; later calls then find the file and do nothing.
        return std::optional<std::string>(LibraryBytes(library));
    });
}

LibraryWork LibraryWorkOf(const std::string& programDir) {
    const std::string normal = NormalProgramDir(programDir);
    const WorkIdentity identity = ReadWorkIdentity(normal);
    // The values are assigned by position, in the same order as in ParseLibrary.
    return {identity.id, normal, identity.title, identity.language, identity.edition};
}

}  // namespace tarvik
