// What the server answers for a request, without the network: the works'
// pages, their search and the search page. The HTTP layer only carries
// requests here and answers back, so the whole of it is tested and fuzzed
// without a socket.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "result_cache.h"
#include "work_site.h"

namespace tarvik::serve {

struct Request {
    std::string method;  // "GET", "HEAD", ...
    std::string target;  // as in the request line
    // A request header by its name, or nothing.
    std::function<std::optional<std::string>(const char* name)> header;
};

struct Response {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string filePath;  // when set, the body is this file's content (fileSize bytes)
    off_t fileSize = 0;
    bool compressible = false;
};

class Site {
  public:
    // Several works get their folder names as path prefixes; one alone is at "/".
    Site(std::vector<std::unique_ptr<Work>> works, size_t cacheBytes);
    Response Handle(const Request& request);
    const std::vector<std::unique_ptr<Work>>& Works() const { return works_; }
    ResultCache& Cache() { return cache_; }

  private:
    Response HandleWork(Work& work, const std::string& rest, const struct RequestTarget& target,
                        const Request& request);
    Response ListPage() const;

    std::vector<std::unique_ptr<Work>> works_;
    ResultCache cache_;
};

// Pages up to this size carry the page script that answers the desktop's
// commands in a browser; larger ones are sent as they are.
inline constexpr off_t kMaxInjectedPage = 4 << 20;

// The page with the page script of the work at prefix before its "</body>"
// (unchanged without one).
std::string WithPageScript(std::string page, const std::string& prefix);

// A short German text page with the status.
Response TextResponse(int status, const std::string& text);

}  // namespace tarvik::serve
