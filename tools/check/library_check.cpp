// How the work names itself for a library ([Werk] of tarvik.ini), and with
// --library: ids that two works of the library share.
#include <algorithm>
#include <map>

#include "library/library_file.h"
#include "platform/cp1252.h"
#include "platform/paths.h"
#include "work/settings.h"
#include "work/work_identity.h"
#include "work_parts.h"

namespace tarvik::check {

// Goes through the keys of tarvik.ini and looks only at the work's own section. Section and key
// names match regardless of case, and each key yields at most one finding: either it is unknown,
// or it is the id and its value is not valid.
void CheckWorkSection(const Work& work, Findings& out) {
    const std::string iniFile = work.ProgramFile(kProgramIniName);
    static const std::vector<std::string_view> kKeys = {kWorkIdKey, kWorkTitleKey, kWorkLanguageKey,
                                                        kWorkEditionKey};
    for (const Profile::KeyLine& k : work.ini.Keys()) {
        if (!EqualNoCase(k.section, kWorkSection)) continue;
        const bool known = std::any_of(kKeys.begin(), kKeys.end(),
                                       [&](std::string_view n) { return EqualNoCase(n, k.key); });
        if (!known) {
            // The list of known keys goes along with the unknown one. The value's validity is
            // checked in UTF-8, hence the conversion from Windows-1252.
            AddUnknownKey(iniFile, k, kKeys, out);
        } else if (EqualNoCase(k.key, kWorkIdKey) && !IsValidWorkId(Cp1252ToUtf8(k.value))) {
            out.Add(Group::Settings, Severity::Warning, iniFile, k.line,
                    std::string(kWorkIdKey) + "=" + Utf8Of(k.value) +
                        ": erwartet werden 1 bis 64 kleine Buchstaben a-z, Ziffern, \".\", "
                        "\"-\" und \"_\"; die Bibliothek nimmt stattdessen " +
                        Quote(ReadWorkIdentity(work.programDir).id));
        }
    }
}

// Returns false and fills failure only when the library can't be read. Shared ids are warnings in
// out, and the result is then still true.
bool CheckLibraryIds(const Work& work, const std::string& libraryPath, Findings& out,
                     std::string& failure) {
    Status read;
    const Library library = ReadLibrary(libraryPath, &read);
    if (!read.Ok()) {
        failure = read.Message();
        return false;
    }
    // A good status alone is not taken as proof that the file exists, so a mistyped path fails
    // here and doesn't pass as a library without works.
    if (!FileExists(libraryPath)) {
        failure = "cannot read the library " + libraryPath + ": no such file";
        return false;
    }
    // The works by their ids as their own files name them now (the library's
    // line where a work's folder is gone), this work among them.
    std::vector<std::pair<std::string, std::string>> works;  // id, program folder
    for (const LibraryWork& kept : library.works) {
        const std::string id =
            IsDirectory(kept.programDir) ? ReadWorkIdentity(kept.programDir).id : kept.id;
        works.emplace_back(id, kept.programDir);
    }
    // Folders are compared as plain strings, so this work's folder is brought into its normal form
    // first. It is added only if the library doesn't list it yet; otherwise it would share its id
    // with itself.
    const std::string own = NormalProgramDir(work.programDir);
    if (std::none_of(works.begin(), works.end(), [&](const auto& w) { return w.second == own; }))
        works.emplace_back(ReadWorkIdentity(own).id, own);

    // The map is ordered by id, so the warnings come in the same order on each run.
    std::map<std::string, std::vector<std::string>> folders;
    for (const auto& [id, folder] : works) folders[id].push_back(folder);
    const std::string iniFile = work.ProgramFile(kProgramIniName);
    size_t idLine = 0;
    // The first id line wins; 0 remains when the work names no id, and the finding then concerns
    // the whole file.
    for (const Profile::KeyLine& k : work.ini.Keys())
        if (idLine == 0 && EqualNoCase(k.section, kWorkSection) && EqualNoCase(k.key, kWorkIdKey))
            idLine = k.line;
    for (const auto& [id, list] : folders) {
        if (list.size() < 2) continue;
        const bool mine = std::find(list.begin(), list.end(), own) != list.end();
        std::string others;
        size_t count = 0;
        for (const std::string& folder : list) {
            if (folder == own) continue;
            others += (others.empty() ? "" : ", ") + folder;
            ++count;
        }
        // If this work and one other share an id, others holds that one folder and the singular is
        // used. If this work is not among them, all the entries are listed, at least two, so the
        // plural fits.
        const std::string bearers = mine ? (count == 1 ? "das Werk in " : "die Werke in ") + others
                                         : "die Werke in " + others;
        // A clash that involves this work points to its own ini line, any other to the library
        // file as a whole.
        out.Add(Group::Settings, Severity::Warning, mine ? iniFile : libraryPath, mine ? idLine : 0,
                "die Kennung " + Quote(id) + (mine ? " dieses Werks" : "") +
                    " tragen in der Bibliothek " + libraryPath + " auch " + bearers +
                    "; jedes Werk braucht eine eigene Kennung ([Werk] Kennung= in tarvik.ini)");
    }
    return true;
}

}  // namespace tarvik::check
