/*
 * Checks a store that keeps registry values in an ini file below the user's configuration folder.
 * The environment callable decides where that file lies, and without a usable folder writes fail
 * and reads find nothing.
 */
#include "platform/registry.h"

#include <gtest/gtest.h>

#include "fakes/temp_dir.h"

namespace tarvik {
namespace {

TEST(Registry, StoresValuesPerKeyPathAndCreatesItsFolders) {
    testing::TempDir dir;
    std::string cfg = dir.Path() + "config";
    auto env = [cfg](const std::string& name) -> std::optional<std::string> {
        if (name == "XDG_CONFIG_HOME") return cfg;
        return std::nullopt;
    };
    RegistryStore store = RegistryStore::ForUser(env);
    EXPECT_EQ(store.FilePath(), cfg + "/Velmora/registry.ini");
    const std::string key = "Software\\Microsoft\\Internet Explorer\\Main";
    EXPECT_FALSE(store.GetValue(key, "v"));
    // Outer blanks and quotes belong to the value and must come back, although a plain profile
    // read strips them.
    ASSERT_TRUE(store.SetValue(key, "v", " \"9000\" "));
    ASSERT_TRUE(store.SetValue(key + "\\Sub", "v", "other"));
    EXPECT_EQ(store.GetValue(key, "V"), " \"9000\" ");
    EXPECT_EQ(store.GetValue(key + "\\Sub", "v"), "other");
    // An ini value has one line, so a line feed is refused.
    EXPECT_FALSE(store.SetValue(key, "w", "two\nlines"));
    ASSERT_TRUE(store.DeleteValue(key, "v"));
    EXPECT_FALSE(store.GetValue(key, "v"));
}

TEST(Registry, WithoutAHomeNothingIsKept) {
    RegistryStore store =
        RegistryStore::ForUser([](const std::string&) { return std::optional<std::string>(); });
    EXPECT_FALSE(store.SetValue("Software", "v", "1"));
    EXPECT_FALSE(store.GetValue("Software", "v"));
}

}  // namespace
}  // namespace tarvik
