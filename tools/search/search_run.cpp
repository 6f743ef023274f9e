/*
 * Turns UTF-8 requests into the CP1252 that the search action and the suggestion list work in, and
 * message boxes and suggestion lines back into UTF-8; hits and corrections stay in CP1252 for the
 * caller to convert.
 */
#include "search_run.h"

#include "platform/cp1252.h"
#include "search/index_format.h"
#include "search/suggestions.h"

namespace tarvik {

std::string MessageLine(const Message& m) {
    std::string text;
    for (size_t i = 0; i < m.text.size(); ++i) {
        const char c = m.text[i];
        // The CR of a CR LF pair is dropped so that the pair gives one blank; a lone CR or LF
        // gives a blank of its own.
        if (c == '\r' && i + 1 < m.text.size() && m.text[i + 1] == '\n') continue;
        text += (c == '\r' || c == '\n') ? ' ' : c;
    }
    return Cp1252ToUtf8(m.caption) + ": " + Cp1252ToUtf8(text);
}

Answer MessageLines::ShowMessage(const Message& m) {
    lines.push_back(MessageLine(m));
    return m.buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
}

SearchActionResult RunQuery(const QueryRequest& request, SearchEngine& engine, Dialogs& dialogs) {
    SearchActionInput input;
    input.fieldText = Utf8ToCp1252(request.query);
    input.synonymFile = request.programDir + kSynonymFile;
    // A given area stands for configured search areas with that area chosen.
    if (request.area) input.areaPosition = 1;
    SearchActionHooks hooks;
    hooks.areaFilterOf = [&request](int) { return Utf8ToCp1252(*request.area); };
    return RunSearchAction(input, engine, dialogs, hooks);
}

std::optional<std::vector<std::string>> SuggestionLines(Dialogs& dialogs, const std::string& prefix,
                                                        const std::string& areaFilterCp1252,
                                                        const std::string& programDir) {
    // Cut after the conversion: in CP1252 each character is one byte, so the limit counts
    // characters and splits none.
    const std::string typed = Utf8ToCp1252(prefix).substr(0, kMaxTypedPrefix);
    auto lines = RefreshSuggestions(dialogs, typed, areaFilterCp1252, programDir);
    if (lines) {
        for (std::string& l : *lines) l = Cp1252ToUtf8(l);
    }
    return lines;
}

}  // namespace tarvik
