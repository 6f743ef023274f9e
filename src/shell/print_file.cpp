/*
 * Turns a page title into a file name in one pass over its bytes, then shortens and trims it.
 * Cutting comes before trimming, since a cut can leave a blank or dot at the new end.
 */
#include "shell/print_file.h"

#include <cstring>

namespace tarvik {
namespace {

constexpr size_t kNameBytesMax = 120;

bool IsContinuationByte(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

}  // namespace

std::string PrintFileName(std::string_view title) {
    std::string name;
    for (char ch : title) {
        const auto c = static_cast<unsigned char>(ch);
        // Also catches a NUL byte, which strchr below would otherwise match as the end of its
        // list.
        if (c < 0x20 || c == 0x7F || c == ' ') {
            if (!name.empty() && name.back() != ' ') name += ' ';
        } else if (std::strchr("/\\:*?\"<>|", ch) != nullptr) {
            name += '-';
        } else {
            name += ch;
        }
    }
    if (name.size() > kNameBytesMax) {
        // If byte 120 continues a character, the cut moves back to that character's first byte and
        // drops it whole.
        size_t end = kNameBytesMax;
        while (end > 0 && IsContinuationByte(static_cast<unsigned char>(name[end]))) --end;
        name.resize(end);
    }
    const size_t first = name.find_first_not_of(". ");
    name = first == std::string::npos ? std::string() : name.substr(first);
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();
    if (name.empty()) name = "Seite";
    return name + ".pdf";
}

}  // namespace tarvik
