// Any bytes as an INI file: every key read, then written back in place.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "platform/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = tarvik::fuzz::MakeProgramFolder() + "tarvik.ini";
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    tarvik::Profile profile = tarvik::Profile::Parse(bytes);
    // The section is listed as "Optionen" but looked up as "optionen", so the lookup meets a
    // different case than the listing.
    for (const auto& [key, value] : profile.Section("Optionen")) {
        (void)profile.Value("optionen", key);
        (void)value;
    }
    // The calls from here on work on the file, not on the parsed object, so the bytes must be on
    // disk first. The two writes and the section deletion then follow each other on the same file.
    tarvik::fuzz::WriteFile(path, bytes);
    (void)tarvik::GetProfileInt("Optionen", "frames", 1, path);
    (void)tarvik::GetProfileString("Optionen", "IniName", "tarvik.ini", path, 40);
    tarvik::WriteProfileString("Optionen", "Menu", "menu.txt", path);
    tarvik::WriteProfileString("Lesezeichen", "1", std::nullopt, path);
    tarvik::DeleteProfileSection("Suchbereiche", path);
    return 0;
}
