/*
 * Routes a GET or HEAD request to a work and builds the complete answer, or names the file whose
 * content is the body. Handle decodes the target, picks the work by its path prefix and passes
 * HandleWork the remaining path, which selects the start page redirect, a built-in asset, a JSON
 * call or a file of the work. The constructor sets the prefixes, on which the routes, links and
 * script address are built. One result cache serves the works together.
 */
#include "site.h"

#include <charconv>
#include <set>

#include "page_assets.h"
#include "platform/line_reader.h"
#include "platform/profile.h"
#include "request_target.h"
#include "static_files.h"

namespace tarvik::serve {
namespace {

// Search answers may be kept a little by caches in front (nginx); the server
// itself never answers from an index set that changed.
constexpr const char* kSearchCaching = "public, max-age=30";

// Wraps the Answer of a Work. Its noStore wins over the caching the route asks for, so that a
// failed search is not kept by a cache in front for 30 seconds.
Response FromAnswer(Answer a, const char* caching = "no-cache") {
    Response r;
    r.status = a.status;
    r.contentType = std::move(a.contentType);
    r.body = std::move(a.body);
    r.compressible = true;
    r.headers.emplace_back("Cache-Control", a.noStore ? "no-store" : caching);
    if (r.status == 503) r.headers.emplace_back("Retry-After", "5");
    return r;
}

Response Redirect(const std::string& location) {
    Response r = TextResponse(302, "Weiter zu " + location + "\n");
    r.headers.emplace_back("Location", location);
    return r;
}

// The single quote is left as it is, so the result fits element text and double-quoted attributes
// only.
std::string HtmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// A non-negative number of at most 9 digits, or nothing.
std::optional<size_t> Number(const std::optional<std::string>& text) {
    // The limit of 9 digits keeps a start plus a page count far from overflow. from_chars takes no
    // sign or blank for an unsigned type, and the end check refuses trailing text such as "12x".
    if (!text || text->empty() || text->size() > 9) return std::nullopt;
    size_t value = 0;
    const auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    if (ec != std::errc{} || end != text->data() + text->size()) return std::nullopt;
    return value;
}

Response Asset(const PageAsset& asset) {
    Response r;
    r.contentType = asset.contentType;
    r.body.assign(asset.bytes, asset.size);
    r.compressible = true;
    r.headers.emplace_back("Cache-Control", "no-cache");
    r.headers.emplace_back("ETag", std::string("\"") + asset.tag + "\"");
    // The search page loads only its own files and the work's pages.
    r.headers.emplace_back("Content-Security-Policy",
                           "default-src 'self'; img-src 'self' data:; frame-ancestors 'self'");
    return r;
}

// Where the page script goes: before the last "</body>" in any letter case.
size_t BodyEnd(const std::string& page) {
    // Scans from the end for the 7 characters of "</body>": in "<p></body>" at is 10, k is 3, and
    // the script goes in at 3. A page shorter than 7 characters never enters the loop.
    for (size_t at = page.size(); at >= 7; --at) {
        const size_t k = at - 7;
        if (page[k] == '<' && page[k + 1] == '/' && EqualNoCase(page.substr(k + 2, 4), "body") &&
            page[k + 6] == '>') {
            return k;
        }
    }
    return std::string::npos;
}

}  // namespace

std::string WithPageScript(std::string page, const std::string& prefix) {
    const size_t end = BodyEnd(page);
    if (end == std::string::npos) return page;
    page.insert(end, "<script src=\"" + prefix + "/_tarvik/seite.js\"></script>");
    return page;
}

Response TextResponse(int status, const std::string& text) {
    Response r;
    r.status = status;
    r.contentType = "text/plain; charset=utf-8";
    r.body = text;
    r.headers.emplace_back("Cache-Control", "no-store");
    return r;
}

Site::Site(std::vector<std::unique_ptr<Work>> works, size_t cacheBytes)
    : works_(std::move(works)), cache_(cacheBytes) {
    // A lone work gets an empty prefix, so its paths, such as /suche, start at the root without a
    // folder name.
    if (works_.size() == 1) {
        works_[0]->SetPrefix(works_[0]->Name(), "");
        return;
    }
    // Names of the server's own paths start out as taken. Two works named "lexikon" become
    // "lexikon" and "lexikon-2", and one named "api" becomes "api-2"; equal prefixes would leave
    // the later work unreachable, as Handle takes the first match.
    std::set<std::string> taken = {"api", "suche", "_tarvik", "daten"};
    for (auto& w : works_) {
        std::string name = w->Name();
        for (int n = 2; !taken.insert(name).second; ++n) name = w->Name() + "-" + std::to_string(n);
        w->SetPrefix(name, "/" + name);
    }
}

Response Site::ListPage() const {
    std::string items;
    for (const auto& w : works_) {
        const std::string title = w->Title().empty() ? w->Name() : w->Title();
        items += "<li><a href=\"" + HtmlEscape(w->Prefix()) + "/\">" + HtmlEscape(title) +
                 "</a> (<a href=\"" + HtmlEscape(w->Prefix()) + "/suche\">Suche</a>)</li>\n";
    }
    Response r;
    r.contentType = "text/html; charset=utf-8";
    r.compressible = true;
    r.body =
        "<!DOCTYPE html>\n<html lang=\"de\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>Werke</title></head><body><main><h1>Werke</h1><ul>\n" +
        items + "</ul></main></body></html>\n";
    r.headers.emplace_back("Cache-Control", "no-cache");
    return r;
}

Response Site::Handle(const Request& request) {
    if (request.method != "GET" && request.method != "HEAD") {
        Response r = TextResponse(405, "Nur GET und HEAD werden beantwortet.\n");
        r.headers.emplace_back("Allow", "GET, HEAD");
        return r;
    }
    const std::optional<RequestTarget> target = ParseRequestTarget(request.target);
    if (!target) return TextResponse(400, "Ung\u00fcltige Adresse.\n");
    const std::string& path = target->path;
    if (works_.size() == 1) return HandleWork(*works_[0], path, *target, request);
    if (path == "/") return ListPage();
    for (auto& w : works_) {
        const std::string& p = w->Prefix();
        if (path.compare(0, p.size(), p) != 0) continue;
        if (path.size() == p.size()) return Redirect(p + "/");
        // Prefix "/lex" also begins "/lexikon/suche"; there the next character is "i", not "/", so
        // the loop goes on to the next work.
        if (path[p.size()] == '/') return HandleWork(*w, path.substr(p.size()), *target, request);
    }
    return TextResponse(404, "Nicht gefunden.\n");
}

Response Site::HandleWork(Work& work, const std::string& rest, const RequestTarget& target,
                          const Request& request) {
    const std::string& prefix = work.Prefix();
    if (rest == "/") return Redirect(prefix + "/daten/" + work.StartPage());
    if (rest == "/suche") return Asset(SearchPageAsset("suche.html"));
    if (rest.rfind("/_tarvik/", 0) == 0) {
        const PageAsset* asset = FindPageAsset(rest.substr(9));
        if (asset) return Asset(*asset);
        return TextResponse(404, "Nicht gefunden.\n");
    }
    // Read ahead of the routes below because both search and suggest take it. This bounds the
    // number by the slots only; Work::AreaFilter still refuses a position without a configured
    // name.
    std::optional<int> area;
    if (const auto text = target.Param("bereich")) {
        const auto n = Number(text);
        if (!n || *n >= kSearchAreaSlots) return TextResponse(400, "Unbekannter Suchbereich.\n");
        area = static_cast<int>(*n);
    }
    if (rest == "/api/search") {
        SearchParams params;
        params.query = target.Param("q").value_or("");
        params.area = area;
        params.wholeWords = target.Param("ganz").value_or("") == "1";
        const auto start = target.Param("start");
        const auto count = target.Param("count");
        // A parameter that is present but empty, as in "start=", is an error and does not fall
        // back to the default.
        if (start && !Number(start)) return TextResponse(400, "Ung\u00fcltiger Anfang.\n");
        if (count && (!Number(count) || *Number(count) > kMaxPageCount)) {
            return TextResponse(400, "Ung\u00fcltige Anzahl (h\u00f6chstens 1000).\n");
        }
        if (start) params.start = *Number(start);
        if (count) params.count = *Number(count);
        return FromAnswer(work.Search(params, cache_), kSearchCaching);
    }
    if (rest == "/api/suggest")
        return FromAnswer(work.Suggest(target.Param("prefix").value_or(""), area));
    if (rest == "/api/info") return FromAnswer(work.Info());
    if (rest.rfind("/daten/", 0) != 0) return TextResponse(404, "Nicht gefunden.\n");

    const std::optional<StaticFile> file = FindStaticFile(work.PagesFolder(), rest.substr(7));
    if (!file) return TextResponse(404, "Nicht gefunden.\n");
    Response r;
    r.contentType = ContentTypeOf(file->path);
    // Only HTML up to kMaxInjectedPage is read into memory and changed; other files go out through
    // filePath.
    const bool page = r.contentType == "text/html" && file->st.st_size <= kMaxInjectedPage;
    // A page carries the page script: its tag changes with the script too.
    const std::string tag =
        page ? EntityTag(file->st).insert(1, std::string(SearchPageAsset("seite.js").tag) + "-")
             : EntityTag(file->st);
    // The script's tag goes in at index 1, behind the opening quote: "2a-400-10.0" becomes
    // "x-2a-400-10.0" for a script tag x. The validators are set before the check below so that a
    // 304 carries them too.
    r.headers.emplace_back("ETag", tag);
    r.headers.emplace_back("Last-Modified", HttpDate(file->st.st_mtim.tv_sec));
    r.headers.emplace_back("Cache-Control", "no-cache");
    if (NotModified(file->st, tag, request.header("If-None-Match"),
                    request.header("If-Modified-Since"))) {
        r.status = 304;
        return r;
    }
    r.compressible = IsCompressible(r.contentType);
    if (page) {
        // The file may have vanished since FindStaticFile looked at it.
        const auto bytes = ByteFile::Open(file->path);
        if (!bytes) return TextResponse(404, "Nicht gefunden.\n");
        r.body = WithPageScript(std::string(bytes->Bytes()), work.Prefix());
        return r;
    }
    // The content is not read here: the response names the file and its size, the same size that
    // went into the tag.
    r.filePath = file->path;
    r.fileSize = file->st.st_size;
    return r;
}

}  // namespace tarvik::serve
