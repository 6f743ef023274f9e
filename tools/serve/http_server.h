// The HTTP side of tarvik-serve on GNU libmicrohttpd: its event loop keeps
// thousands of slow connections without a thread each, parses request lines
// and headers and refuses what does not fit its memory limit; this layer
// only carries requests to the Site and its answers back, compressed where
// the client accepts gzip, with one access log line per request.
#pragma once

#include <string>

#include "site.h"

struct MHD_Daemon;

namespace tarvik::serve {

struct ServerOptions {
    std::string address = "127.0.0.1";
    int port = 8080;
    unsigned threads = 0;  // 0: one per processor
    bool quiet = false;
    unsigned connectionLimit = 20000;
    unsigned idleTimeoutSeconds = 15;
};

class HttpServer {
  public:
    HttpServer(Site& site, ServerOptions options);
    ~HttpServer();
    // False, with the reason in error, when the address cannot be had.
    bool Start(std::string& error);
    int Port() const { return port_; }
    void Stop();

    // What every request's handler reads.
    struct Shared {
        Site* site;
        bool quiet;
    };

  private:
    Site& site_;
    ServerOptions options_;
    MHD_Daemon* daemon_ = nullptr;
    int port_ = 0;
    Shared shared_{};
};

// The body compressed as gzip, or nothing when zlib fails.
bool Gzip(const std::string& in, std::string& out);
// Whether an Accept-Encoding header takes gzip.
bool AcceptsGzip(const std::string& acceptEncoding);

}  // namespace tarvik::serve
