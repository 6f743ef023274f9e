#include "work/settings.h"

#include "platform/profile.h"

namespace tarvik {

std::string ReadTextSetting(const Setting& setting, const std::string& iniPath) {
    return GetProfileString(kOptionsSection, setting.key, setting.defaultValue, iniPath,
                            setting.capacity);
}

int ReadNumberSetting(const Setting& setting, const std::string& iniPath) {
    return GetProfileInt(kOptionsSection, setting.key, setting.DefaultNumber(), iniPath);
}

bool IsPlainFileName(std::string_view name) {
    // A work may only name the user's file, never reach another one.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string_view::npos;
}

}  // namespace tarvik
