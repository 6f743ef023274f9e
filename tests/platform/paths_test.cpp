/*
 * Checks folders derived from the executable's path and from environment variables, and the
 * helpers that create and list folders. The environment is passed in as a callable built from a
 * map, so the lookups do not depend on the variables of the running process. Where a lookup reads
 * user-dirs.dirs, the test rewrites that file between calls and expects the new text to count at
 * once, so a cached result would fail here.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "fakes/temp_dir.h"

namespace tarvik {
namespace {

// The lambda holds its own copy of the map because it outlives the parameter. An absent name gives
// nullopt, which is distinct from a name set to an empty string.
Environment EnvOf(std::map<std::string, std::string> vars) {
    return [vars](const std::string& name) -> std::optional<std::string> {
        auto it = vars.find(name);
        if (it == vars.end()) return std::nullopt;
        return it->second;
    };
}

TEST(Paths, ProgramFolderAndContentRoot) {
    struct Case {
        const char* exe;
        const char* programFolder;
        const char* contentRoot;
    };
    // The content root is the folder above the program folder, with its slash. "/opt/Werk/bin/"
    // gives "/opt/Werk/", while "/" and "a/" have nothing above them and give an empty string.
    const Case cases[] = {
        {"/opt/Werk/bin/tarvik", "/opt/Werk/bin/", "/opt/Werk/"},
        {"/bin/tarvik", "/bin/", "/"},
        {"/tarvik", "/", ""},
        {"tarvik", "", ""},
        {"", "", ""},
        {"a/tarvik", "a/", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProgramFolderOf(c.exe), c.programFolder) << c.exe;
        EXPECT_EQ(ContentRootOf(c.exe), c.contentRoot) << c.exe;
    }
}

TEST(Paths, ExecutablePathIsThisTest) {
    std::string exe = ExecutablePath();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.substr(exe.rfind('/') + 1), "platform_services_test");
}

TEST(Paths, AppDataFolderFollowsXdg) {
    EXPECT_EQ(AppDataFolder(EnvOf({{"XDG_CONFIG_HOME", "/x/cfg/"}, {"HOME", "/home/u"}})),
              "/x/cfg");
    // A relative or empty XDG_CONFIG_HOME is ignored in favour of .config under HOME. Without
    // either variable the result is empty.
    EXPECT_EQ(AppDataFolder(EnvOf({{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/home/u"}})),
              "/home/u/.config");
    EXPECT_EQ(AppDataFolder(EnvOf({{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/u/"}})),
              "/home/u/.config");
    EXPECT_EQ(AppDataFolder(EnvOf({})), "");
}

TEST(Paths, DocumentsFolderFromUserDirs) {
    testing::TempDir dir;
    std::string cfg = dir.Path() + "cfg";
    auto env = EnvOf({{"XDG_CONFIG_HOME", cfg}, {"HOME", "/home/u"}});
    EXPECT_EQ(DocumentsFolder(env), "/home/u");  // no user-dirs.dirs
    dir.Write("cfg/user-dirs.dirs",
              "# "
              "comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_DOCUMENTS_DIR=\"$HOME/"
              "Dokumente/\"\n");
    EXPECT_EQ(DocumentsFolder(env), "/home/u/Dokumente");
    dir.Write("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"/data/docs\"\n");
    EXPECT_EQ(DocumentsFolder(env), "/data/docs");
    // A relative entry is refused and the home folder is used, as when the file is missing.
    dir.Write("cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"relative\"\n");
    EXPECT_EQ(DocumentsFolder(env), "/home/u");
}

TEST(Paths, PicturesFolderFromUserDirsWhenItExists) {
    testing::TempDir dir;
    auto env = EnvOf({{"XDG_CONFIG_HOME", dir.Path() + "cfg"}, {"HOME", dir.Path() + "home/"}});
    const std::string home = dir.Path() + "home";
    EXPECT_EQ(PicturesFolder(env), home);
    dir.Write("cfg/user-dirs.dirs",
              "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(PicturesFolder(env), home);  // named, but not there
    dir.Write("home/Bilder/x", "");
    EXPECT_EQ(PicturesFolder(env), home + "/Bilder");
    EXPECT_EQ(DocumentsFolder(env), home + "/Dokumente");
}

TEST(Paths, CreateFolderFailsWhenItExists) {
    testing::TempDir dir;
    std::string folder = dir.Path() + "Velmora";
    EXPECT_TRUE(CreateFolder(folder));
    EXPECT_TRUE(IsDirectory(folder));
    EXPECT_FALSE(CreateFolder(folder));
    // Parents are not created: "a" is missing, so "a/b" fails.
    EXPECT_FALSE(CreateFolder(dir.Path() + "a/b"));
}

TEST(Paths, FolderEntriesNamesFilesAndFolders) {
    testing::TempDir dir;
    dir.Write("card0", "");
    ASSERT_TRUE(CreateFolder(dir.Path() + "by-path"));
    std::vector<std::string> names = FolderEntries(dir.Path());
    // Directory order is not defined, so the names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"by-path", "card0"}));
    EXPECT_TRUE(FolderEntries(dir.Path() + "missing").empty());
}

}  // namespace
}  // namespace tarvik
