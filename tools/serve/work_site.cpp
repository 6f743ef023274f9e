/*
 * Opens one work from its program folder and answers its searches, suggestions and description as
 * JSON. Search takes a Searcher from the pool, refreshes its index files, and either finds the
 * hits in the shared cache or runs the query and stores a successful result; the requested page of
 * hits is cut from that entry after the Searcher has gone back. Windows-1252 texts of a search are
 * converted to UTF-8 on the way out. Concurrent requests share the pool under poolLock_, while a
 * Searcher belongs to one request at a time.
 */
#include "work_site.h"

#include <limits.h>
#include <stdlib.h>

#include <nlohmann/json.hpp>

#include "json_text.h"
#include "platform/cp1252.h"
#include "platform/profile.h"
#include "searchui/hit_location.h"
#include "work/page_contract.h"
#include "work/settings.h"
#include "work/work_identity.h"

namespace tarvik::serve {
namespace {

// Empty when the path does not exist or cannot be resolved; Open turns that into its error text
// for the program and pages folders. realpath allocates the buffer, so it is freed here once
// copied.
std::string RealPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return {};
    std::string out = real;
    free(real);
    return out;
}

// The default error handler would throw on invalid UTF-8, which a suggest prefix can contain,
// since a decoded query parameter is not checked for it.
std::string Json(const nlohmann::json& value) {
    // Texts come from Windows-1252 and are valid UTF-8; replace guards the rest.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Answer JsonAnswer(const nlohmann::json& value, bool noStore = false) {
    return {200, "application/json", Json(value), noStore};
}

}  // namespace

std::unique_ptr<Work> Work::Open(const std::string& programDir, std::string& error,
                                 int lockWaitMs) {
    auto work = std::make_unique<Work>();
    work->lockWaitMs_ = lockWaitMs;
    const std::string program = RealPath(programDir);
    if (program.empty()) {
        error = programDir + ": no such folder";
        return nullptr;
    }
    work->programDir_ = program + "/";
    work->iniPath_ = work->programDir_ + kProgramIniName;
    // Resolved, because FindStaticFile compares resolved file paths with it as text.
    work->pagesFolder_ = RealPath(program + "/../daten");
    if (work->pagesFolder_.empty()) {
        error = program + "/../daten: the work's pages are missing";
        return nullptr;
    }
    work->startPage_ = StartPageOf(work->programDir_).substr(6);  // after "daten/"
    for (size_t n = 0; n < kSearchAreaSlots; ++n) {
        const std::string name = GetProfileString(kSearchAreaSection, SearchAreaNameKey(n), "",
                                                  work->iniPath_, kSearchAreaNameMax + 1);
        // The first empty name ends the list, so an index into areaNames_ equals the slot number
        // that AreaFilter and the ini keys use.
        if (name.empty()) break;
        work->areaNames_.push_back(Cp1252ToUtf8(name));
    }
    work->title_ = ReadWorkIdentity(work->programDir_).title;
    const std::string folder = RealPath(program + "/..");
    // For the program folder "/srv/werk/prog" this folder is "/srv/werk" and the name "werk",
    // which Site makes the path prefix when there are several works.
    work->name_ = folder.substr(folder.rfind('/') + 1);
    return work;
}

// Nothing means an unknown area, which Search and Suggest answer with 400; an empty string is a
// known area without a filter text. Position 0, once it has a name, gives the empty string
// whatever filter the ini holds.
std::optional<std::string> Work::AreaFilter(int position) const {
    if (position < 0 || static_cast<size_t>(position) >= areaNames_.size()) return std::nullopt;
    if (position == 0) return std::string();
    return Cp1252ToUtf8(GetProfileString(kSearchAreaSection,
                                         SearchAreaFilterKey(static_cast<size_t>(position)), "",
                                         iniPath_, kSearchAreaFilterMax + 1));
}

// The lock covers only the pool, so building a new Searcher holds up no other request. A Searcher
// given back is kept, so the pool grows to the largest number in use at once.
std::unique_ptr<Work::Searcher> Work::TakeSearcher() {
    {
        std::lock_guard<std::mutex> held(poolLock_);
        if (!pool_.empty()) {
            auto s = std::move(pool_.back());
            pool_.pop_back();
            return s;
        }
    }
    return std::make_unique<Searcher>(programDir_, lockWaitMs_);
}

void Work::GiveBack(std::unique_ptr<Searcher> searcher) {
    std::lock_guard<std::mutex> held(poolLock_);
    pool_.push_back(std::move(searcher));
}

std::string Work::HitUrlOf(const std::string& path, const std::string& queryText) const {
    if (path.empty()) return {};
    return prefix_ + "/" + HitLink(path, IsHtmlPath(path) ? HighlightAnchor(queryText) : "");
}

namespace {

// The pages of the hits, from the set the search read: never from a newer one.
std::vector<std::string> PathsOf(const std::vector<SearchResult>& results,
                                 const IndexFiles& files) {
    std::vector<std::string> paths(results.size());
    const std::vector<uint32_t>* offsets = files.DocumentOffsets();
    const ByteFile* records = files.Bytes(IndexFiles::kDocuments);
    if (offsets == nullptr || records == nullptr) return paths;
    const std::string_view bytes = records->Bytes();
    for (size_t k = 0; k < results.size(); ++k) {
        // Document numbers start at 1. A number or offset out of range leaves the path empty,
        // which keeps paths parallel to results and makes HitUrlOf return an empty address.
        const size_t d = static_cast<size_t>(results[k].documentNumber);
        if (d < 1 || d > offsets->size() || (*offsets)[d - 1] >= bytes.size()) continue;
        paths[k] = PathOfRecord(bytes.substr((*offsets)[d - 1]));
    }
    return paths;
}

}  // namespace

Answer Work::Search(const SearchParams& params, ResultCache& cache) {
    std::optional<std::string> filter;
    if (params.area) {
        filter = AreaFilter(*params.area);
        if (!filter) return {400, "text/plain; charset=utf-8", "Unbekannter Suchbereich\n", true};
    }
    std::unique_ptr<Searcher> searcher = TakeSearcher();
    // Refreshed before the lookup, since the fingerprint is part of the key: once it changes, the
    // old entries no longer match.
    const uint64_t set = searcher->engine.RefreshFiles();
    // The search as the typed text reaches it: cut to the field's length.
    const std::string typed = Utf8ToCp1252(params.query).substr(0, kMaxTypedQuery);
    const std::string area = params.area ? std::to_string(*params.area) : "-";
    // typed comes last, so a line break in it cannot shift the other fields; the prefix keeps the
    // works apart in the one cache, and "-" for no area differs from area "0". The fingerprint is
    // a parameter because an entry is stored under the set the engine holds after the run, which
    // need not be the one looked up.
    auto key = [&](uint64_t fingerprint) {
        return prefix_ + '\n' + std::to_string(fingerprint) + '\n' +
               (params.wholeWords ? "1" : "2") + '\n' + area + '\n' + typed;
    };
    std::shared_ptr<const CachedSearch> found = cache.Find(key(set));
    bool busy = false;
    if (!found) {
        // Each request is a run of its own: nothing of an earlier search carries over.
        searcher->state = SearchState{};
        searcher->state.wholeWords = params.wholeWords ? 1 : 2;
        searcher->dialogs.lines.clear();
        ++searchesRun_;
        auto entry = std::make_shared<CachedSearch>();
        SearchActionResult ran =
            RunQuery({params.query, filter, programDir_}, searcher->engine, searcher->dialogs);
        entry->code = ran.code;
        busy = ran.outcome == SearchOutcome::Busy;
        for (const std::string& c : ran.corrections) entry->corrections.push_back(Cp1252ToUtf8(c));
        entry->messages = std::move(searcher->dialogs.lines);
        entry->queryText = searcher->state.queryText;
        entry->expandedQuery = searcher->state.expandedQuery;
        entry->results = std::move(searcher->state.results);
        // Needs entry->results, just moved in, and the engine's current files, so it runs before
        // the Searcher is given back.
        entry->paths = PathsOf(entry->results, searcher->engine.Files());
        // A failed search (a build putting its files in place) is not kept.
        if (entry->code == kSearchOk) cache.Put(key(searcher->engine.Files().Fingerprint()), entry);
        found = std::move(entry);
    }
    GiveBack(std::move(searcher));

    const CachedSearch& s = *found;
    auto field = [](std::string& out, const char* name, std::string_view utf8) {
        out += '"';
        out += name;
        out += "\":";
        AppendJsonString(out, utf8);
    };
    std::string body = "{";
    field(body, "query", params.query);
    body += ',';
    field(body, "queryText", Cp1252ToUtf8(s.queryText));
    body += ',';
    field(body, "expanded", Cp1252ToUtf8(s.expandedQuery));
    body += ",\"messages\":[";
    for (size_t k = 0; k < s.messages.size(); ++k) {
        if (k > 0) body += ',';
        AppendJsonString(body, s.messages[k]);
    }
    body += "],\"corrections\":[";
    for (size_t k = 0; k < s.corrections.size(); ++k) {
        if (k > 0) body += ',';
        AppendJsonString(body, s.corrections[k]);
    }
    body += "],\"code\":" + std::to_string(s.code) +
            ",\"count\":" + std::to_string(s.results.size()) +
            ",\"start\":" + std::to_string(params.start) + ",\"hits\":[";
    // With 25 hits, start 20 and count 10, end is min(25, 30) = 25 and five hits follow. With
    // start 40, end is still 25, the loop does not run, and the answer has an empty list beside
    // the full count.
    const size_t end =
        std::min(s.results.size(), params.start + std::min(params.count, kMaxPageCount));
    for (size_t k = params.start; k < end; ++k) {
        const SearchResult& r = s.results[k];
        if (k > params.start) body += ',';
        body += "{\"rank\":" + std::to_string(k + 1) +
                ",\"document\":" + std::to_string(r.documentNumber) + ',';
        field(body, "title", Cp1252ToUtf8(r.title));
        body += ',';
        field(body, "section", Cp1252ToUtf8(r.section));
        body += ',';
        field(body, "url", HitUrlOf(s.paths[k], s.queryText));
        body += '}';
    }
    body += "]}";
    // A build putting its files in place: the same answer, told as a moment's refusal.
    return {busy ? 503 : 200, "application/json", std::move(body), s.code != kSearchOk};
}

Answer Work::Suggest(const std::string& prefix, std::optional<int> area) {
    std::optional<std::string> filter;
    if (area) {
        filter = AreaFilter(*area);
        if (!filter) return {400, "text/plain; charset=utf-8", "Unbekannter Suchbereich\n", true};
    }
    MessageLines dialogs;
    const auto lines =
        SuggestionLines(dialogs, prefix, Utf8ToCp1252(filter.value_or("")), programDir_);
    nlohmann::json answer = {{"prefix", prefix},
                             {"messages", dialogs.lines},
                             {"lines", lines ? *lines : std::vector<std::string>{}}};
    // Without lines the answer is an empty list, marked so that caches do not keep it.
    return JsonAnswer(answer, !lines);
}

Answer Work::Info() const {
    nlohmann::json answer = {{"name", name_},
                             {"title", title_},
                             {"start", prefix_ + "/daten/" + startPage_},
                             {"areas", areaNames_}};
    return JsonAnswer(answer);
}

}  // namespace tarvik::serve
