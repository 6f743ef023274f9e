/*
 * Turns the URL and origin of a navigation into a HashDecision and runs nothing itself.
 * DecideHashCommand takes the first table entry that matches, checks whether this URL and origin
 * may use it, and only then fills in the argument. The functions keep no state, so a result
 * depends on the arguments and the constant tables alone.
 */
#include "work/hash_commands.h"

#include <algorithm>

#include "platform/ascii.h"
#include "platform/text.h"
#include "platform/url_text.h"

namespace tarvik {

bool IsFileOfWork(std::string_view url, std::string_view contentRoot) {
    // Without a root of its own the work has no pages: every file would match.
    if (contentRoot.empty()) return false;
    std::string path = FileUrlToPath(url);
    if (path.empty() || path.compare(0, contentRoot.size(), contentRoot) != 0) return false;
    std::string_view rest(path);
    rest.remove_prefix(contentRoot.size());
    size_t start = 0;
    // Looks at whole path segments: "a/../b" is refused for its second one, while "a..b" passes.
    // The "<=" also admits an empty rest, so the root itself counts as a file of the work.
    while (start <= rest.size()) {
        size_t end = rest.find('/', start);
        if (end == std::string_view::npos) end = rest.size();
        if (rest.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

namespace {

// Here a byte that is no hexadecimal digit counts as 0, so "%zz" gives a zero
// byte and ends the text: preset searches are decoded that way.
int PresetDigitValue(char c) {
    return std::max(HexDigitValue(static_cast<unsigned char>(c)), 0);
}

// The suffix must end the URL, so "a.pdf#page=2" is no media URL, and a bare ".pdf" is too short
// to be one.
bool Matches(const HashCommandEntry& entry, std::string_view url) {
    if (entry.match == HashMatch::Contains) return url.find(entry.marker) != std::string_view::npos;
    for (std::string_view suffix : kMediaSuffixes) {
        if (url.size() > suffix.size() && EndsWithIgnoringAsciiCase(url, suffix)) return true;
    }
    return false;
}

// The first entry of the table from position `from` on that matches.
size_t FirstMatch(std::string_view url, size_t from) {
    for (size_t i = from; i < kHashCommandTable.size(); ++i) {
        if (Matches(kHashCommandTable[i], url)) return i;
    }
    return kHashCommandTable.size();
}

// The marker must occur in the URL, as find would otherwise give npos; both callers have just
// matched it. The text starts after its first occurrence.
std::string_view AfterMarker(std::string_view url, std::string_view marker) {
    return url.substr(url.find(marker) + marker.size());
}

}  // namespace

bool IsTrustedForHashCommands(std::string_view url, NavigationOrigin origin,
                              std::string_view contentRoot) {
    if (origin == NavigationOrigin::OutsideWork) return false;
    if (IsJavascriptUrl(url)) return origin != NavigationOrigin::Browser;
    return IsFileOfWork(url, contentRoot);
}

// With an empty contentRoot every "file:" URL is foreign, because IsFileOfWork then refuses them
// all.
bool IsForeignDocument(std::string_view url, std::string_view contentRoot) {
    return StartsWithIgnoringAsciiCase(url, "file:") && !IsFileOfWork(url, contentRoot);
}

bool MayOpenWithShell(std::string_view url, std::string_view contentRoot) {
    return StartsWithIgnoringAsciiCase(url, "http://") ||
           StartsWithIgnoringAsciiCase(url, "https://") || IsFileOfWork(url, contentRoot);
}

std::string DecodePresetSearchText(std::string_view text) {
    // The limit counts characters still encoded, so "%20" uses up three of them.
    text = text.substr(0, kPresetSearchTextMax);
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Needs two characters after the "%": "a%20b" gives "a b", while the "%4" at the end of
        // "ab%4" stays as it is.
        if (c == '%' && i + 2 < text.size()) {
            c = static_cast<char>(
                (PresetDigitValue(text[i + 1]) * 16 + PresetDigitValue(text[i + 2])) & 0xFF);
            i += 2;
        }
        if (c == '\0') break;
        out += c;
    }
    // Converted only now, because a character such as "%C3%A4" is complete only once both its
    // bytes are decoded.
    return CoreTextOf(out);
}

HashDecision DecideHashCommand(std::string_view url, NavigationOrigin origin,
                               std::string_view contentRoot) {
    HashDecision decision;
    size_t index = FirstMatch(url, 0);
    // The untouched decision means None without cancel, so the navigation goes ahead. A refused
    // match below returns the same; later entries are not tried in its place.
    if (index == kHashCommandTable.size()) return decision;
    const HashCommandEntry& entry = kHashCommandTable[index];
    if (entry.command == HashCommand::OpenWithShell) {
        // Media URLs have a rule of their own, since http and https pages may be opened too, which
        // IsTrustedForHashCommands would refuse.
        if (origin == NavigationOrigin::OutsideWork || !MayOpenWithShell(url, contentRoot))
            return decision;
    } else if (!IsTrustedForHashCommands(url, origin, contentRoot)) {
        return decision;
    }
    decision.command = entry.command;
    decision.cancel = true;
    switch (entry.command) {
        case HashCommand::SetZoom: {
            std::string_view rest = AfterMarker(url, entry.marker);
            decision.zoomCharacter = rest.empty() ? '\0' : rest.front();
            const char z = decision.zoomCharacter;
            // "#_set_zoom_3" gives 250 + 3 = 253; "9" or a missing character gives 252. Only one
            // character is read, so "35" counts as 3.
            decision.zoomCommand =
                z >= '0' && z <= '7' ? kFirstZoomCommand + (z - '0') : kDefaultZoomCommand;
            break;
        }
        case HashCommand::StartSearchWithText:
            decision.searchText = DecodePresetSearchText(AfterMarker(url, entry.marker));
            break;
        case HashCommand::OpenWithShell:
            decision.url = std::string(url);
            break;
        case HashCommand::AskSaveBeforeClose:
            // Searches only the entries after this one, where PickImage is the sole entry. An
            // entry added behind AskSaveBeforeClose would set this flag as well.
            decision.thenPickImage = FirstMatch(url, index + 1) < kHashCommandTable.size();
            break;
        default:
            break;
    }
    return decision;
}

}  // namespace tarvik
