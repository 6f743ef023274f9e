/*
 * Carries requests from libmicrohttpd to the Site and the Site's answers back. Start launches the
 * library's thread pool; from then on OnUri creates an Exchange for a request, OnRequest is called
 * until it has queued a response, and OnCompleted frees the Exchange. The handlers share one
 * Shared inside the HttpServer by pointer, so the server object must neither move nor go away
 * before Stop has ended the threads. With more than one thread, Site::Handle can run several times
 * at once.
 */
#include "http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <thread>

namespace tarvik::serve {
namespace {

// Files up to this size are read and compressed when the client takes gzip;
// larger ones are sent from the file as they are.
constexpr off_t kCompressUpTo = 8 << 20;
// What a request line with its headers may take; more gets 414 or 431.
constexpr size_t kConnectionMemory = 64 * 1024;

// The state of one request between the library's callbacks, held in the library's per-request
// context pointer.
struct Exchange {
    std::string target;  // the raw request target
    bool headersSeen = false;
    std::chrono::steady_clock::time_point started;
};

// The target as the log line shows it: no controls, at most 300 bytes.
std::string Printable(const std::string& text) {
    std::string out;
    // The cut counts bytes before escaping: 300 control bytes become 1200 characters, followed by
    // the dots if there was more.
    for (char c : text.substr(0, 300)) {
        const auto b = static_cast<unsigned char>(c);
        // Quote and backslash are escaped as well because the log line puts this text in quotes; a
        // tab becomes \x09. The unsigned value keeps bytes from 0x80 up from comparing as negative
        // and thus as controls.
        if (b < 0x20 || b == 0x7F || c == '"' || c == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", b);
            out += hex;
        } else {
            out += c;
        }
    }
    if (text.size() > 300) out += "...";
    return out;
}

std::string ClientOf(MHD_Connection* connection) {
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    // The dash remains when the library gives no address or one of another family.
    char text[INET6_ADDRSTRLEN] = "-";
    if (info == nullptr || info->client_addr == nullptr) return text;
    const sockaddr* a = info->client_addr;
    if (a->sa_family == AF_INET) {
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, text, sizeof text);
    } else if (a->sa_family == AF_INET6) {
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, text,
                  sizeof text);
    }
    return text;
}

// Runs once the request line is read, before the library decodes the target or splits off its
// query. The returned pointer arrives as *context in OnRequest and is owned by the request until
// OnCompleted deletes it.
void* OnUri(void*, const char* uri, MHD_Connection*) {
    auto* exchange = new Exchange;
    exchange->target = uri != nullptr ? uri : "";
    exchange->started = std::chrono::steady_clock::now();
    return exchange;
}

void OnCompleted(void*, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
    delete static_cast<Exchange*>(*context);
    *context = nullptr;
}

void Log(void* quiet, const char* format, va_list args) {
    if (*static_cast<bool*>(quiet)) return;
    char line[512];
    std::vsnprintf(line, sizeof line, format, args);
    const size_t n = std::strlen(line);
    // The library's messages may end in a line feed; it is left out because the format adds one.
    std::fprintf(stderr, "tarvik-serve: %.*s\n",
                 static_cast<int>(n && line[n - 1] == '\n' ? n - 1 : n), line);
}

}  // namespace

// Walks the comma-separated items and accepts at the first "gzip" or "*" whose q is not zero. "br,
// gzip;q=0.5" passes over br, trims the second item to gzip, reads 0.5 and gives true; "gzip;q=0"
// alone gives false.
bool AcceptsGzip(const std::string& header) {
    size_t at = 0;
    while (at < header.size()) {
        size_t end = header.find(',', at);
        if (end == std::string::npos) end = header.size();
        std::string item = header.substr(at, end - at);
        at = end + 1;
        const size_t semi = item.find(';');
        std::string coding = item.substr(0, semi);
        coding.erase(0, coding.find_first_not_of(" \t"));
        coding.erase(coding.find_last_not_of(" \t") + 1);
        if (coding != "gzip" && coding != "*") continue;
        if (semi != std::string::npos) {
            const std::string params = item.substr(semi + 1);
            const size_t q = params.find("q=");
            if (q != std::string::npos && std::strtod(params.c_str() + q + 2, nullptr) <= 0)
                continue;
        }
        return true;
    }
    return false;
}

bool Gzip(const std::string& in, std::string& out) {
    z_stream z{};
    // 15 is the largest window, and adding 16 makes zlib write a gzip header and trailer instead
    // of its own format.
    if (deflateInit2(&z, 6, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    // Room for the worst case lets a single deflate call with Z_FINISH complete the stream;
    // anything but Z_STREAM_END counts as failure.
    out.resize(deflateBound(&z, in.size()) + 32);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return rc == Z_STREAM_END;
}

namespace {

// The library calls this with the headers, then for each piece of a body, and finally with an
// upload size of zero. Returning MHD_YES without a queued response asks for the next call.
MHD_Result OnRequest(void* cls, MHD_Connection* connection, const char*, const char* method,
                     const char* version, const char*, size_t* uploadSize, void** context) {
    auto* ctx = static_cast<HttpServer::Shared*>(cls);
    auto* exchange = static_cast<Exchange*>(*context);
    const bool getOrHead = std::strcmp(method, "GET") == 0 || std::strcmp(method, "HEAD") == 0;
    // The first call has the headers: a GET or HEAD is answered once the
    // request is whole (so the connection is kept), a body is dropped unread.
    if (exchange != nullptr && !exchange->headersSeen && getOrHead) {
        exchange->headersSeen = true;
        return MHD_YES;
    }
    // Setting the size to zero tells the library that the piece is consumed.
    if (uploadSize != nullptr && *uploadSize != 0) {
        *uploadSize = 0;
        return MHD_YES;
    }
    Request request;
    request.method = method;
    request.target = exchange != nullptr ? exchange->target : "/";
    request.header = [connection](const char* name) -> std::optional<std::string> {
        const char* v = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
        if (v == nullptr) return std::nullopt;
        return std::string(v);
    };
    Response r;
    try {
        // HTTP/1.1 names the host it asks (RFC 9112, 3.2): without it, 400.
        if (std::strcmp(version, MHD_HTTP_VERSION_1_1) == 0 && !request.header("Host")) {
            r = TextResponse(400, "Die Anfrage nennt keinen Host.\n");
        } else {
            r = ctx->site->Handle(request);
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory costs this one request an error answer; the exception does not run
        // on into the C library.
        r = TextResponse(503, "Der Server ist ausgelastet.\n");
    }
    const std::optional<std::string> accept = request.header("Accept-Encoding");
    const bool gzip = r.compressible && accept && AcceptsGzip(*accept);

    MHD_Response* response = nullptr;
    bool compressed = false;
    // A file goes out from its descriptor when it is not to be compressed or is too large for it:
    // exactly 8388608 bytes are still read and zipped, one byte more is not. If the file cannot be
    // opened, response stays null and the 404 text takes the buffer path below.
    if (!r.filePath.empty() && (!gzip || r.fileSize > kCompressUpTo)) {
        const int fd = ::open(r.filePath.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            // The library owns the descriptor from here and closes it with the response.
            response = MHD_create_response_from_fd(static_cast<uint64_t>(r.fileSize), fd);
        } else {
            r = TextResponse(404, "Nicht gefunden.\n");
        }
    } else if (!r.filePath.empty()) {
        const auto file = std::fopen(r.filePath.c_str(), "rb");
        std::string body;
        if (file) {
            body.resize(static_cast<size_t>(r.fileSize));
            // The second resize cuts the body to what was really read, in case the file has become
            // shorter than fileSize.
            body.resize(std::fread(body.data(), 1, body.size(), file));
            std::fclose(file);
            r.body = std::move(body);
        } else {
            r = TextResponse(404, "Nicht gefunden.\n");
        }
    }
    if (response == nullptr) {
        std::string zipped;
        // Bodies of up to 200 bytes are sent as they are. Gzip writes to a separate string, so a
        // failure leaves the plain body intact.
        if (gzip && r.body.size() > 200 && Gzip(r.body, zipped)) {
            r.body = std::move(zipped);
            compressed = true;
        }
        response =
            MHD_create_response_from_buffer(r.body.size(), r.body.data(), MHD_RESPMEM_MUST_COPY);
    }
    if (response == nullptr) return MHD_NO;
    if (!r.contentType.empty())
        MHD_add_response_header(response, "Content-Type", r.contentType.c_str());
    for (const auto& [name, value] : r.headers) {
        MHD_add_response_header(response, name.c_str(), value.c_str());
    }
    // Sent with the uncompressed form too, so that a cache does not hand one client's form to a
    // client that accepts another.
    if (r.compressible) MHD_add_response_header(response, "Vary", "Accept-Encoding");
    if (compressed) MHD_add_response_header(response, "Content-Encoding", "gzip");
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    const MHD_Result queued =
        MHD_queue_response(connection, static_cast<unsigned>(r.status), response);
    // Gives up only this function's reference; a queued response lives on until it is sent.
    MHD_destroy_response(response);

    if (!ctx->quiet) {
        const double ms = exchange == nullptr
                              ? 0.0
                              : std::chrono::duration<double, std::milli>(
                                    std::chrono::steady_clock::now() - exchange->started)
                                    .count();
        // A file sent from its descriptor never filled the body, so its size comes from fileSize;
        // otherwise the body counts, after compression.
        const size_t bytes = !r.filePath.empty() && !compressed && r.body.empty()
                                 ? static_cast<size_t>(r.fileSize)
                                 : r.body.size();
        std::fprintf(stderr, "%s \"%s %s\" %d %zu %.1fms\n", ClientOf(connection).c_str(),
                     Printable(method).c_str(), Printable(request.target).c_str(), r.status, bytes,
                     ms);
    }
    return queued;
}

}  // namespace

HttpServer::HttpServer(Site& site, ServerOptions options)
    : site_(site), options_(std::move(options)) {}

HttpServer::~HttpServer() {
    // Ends the threads while the members they read still exist.
    Stop();
}

bool HttpServer::Start(std::string& error) {
    sockaddr_storage address{};
    socklen_t length = 0;
    unsigned family = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
    // Only numeric addresses are taken, no host names. Both pointers view the same storage, so
    // just the family that parsed fills in its fields.
    if (inet_pton(AF_INET, options_.address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(static_cast<uint16_t>(options_.port));
        length = sizeof *v4;
    } else if (inet_pton(AF_INET6, options_.address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(static_cast<uint16_t>(options_.port));
        length = sizeof *v6;
        family = MHD_USE_IPv6;
    } else {
        error = "not an IP address: " + options_.address;
        return false;
    }
    (void)length;
    unsigned threads = options_.threads;
    // hardware_concurrency may return 0 when the number is unknown.
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    // Set before the daemon starts, because its threads may call the handlers at once.
    shared_ = {&site_, options_.quiet};
    // The options are variable arguments, so each value needs the exact type the library reads:
    // size_t for the memory limit, unsigned for the counts and the timeout. The socket address
    // takes the place of the port argument 0.
    daemon_ = MHD_start_daemon(
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_TURBO | MHD_USE_ERROR_LOG |
            family,
        0, nullptr, nullptr, &OnRequest, &shared_, MHD_OPTION_EXTERNAL_LOGGER, &Log, &shared_.quiet,
        MHD_OPTION_SOCK_ADDR, &address, MHD_OPTION_THREAD_POOL_SIZE, threads,
        MHD_OPTION_CONNECTION_LIMIT, options_.connectionLimit, MHD_OPTION_CONNECTION_TIMEOUT,
        options_.idleTimeoutSeconds, MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory,
        MHD_OPTION_URI_LOG_CALLBACK, &OnUri, nullptr, MHD_OPTION_NOTIFY_COMPLETED, &OnCompleted,
        nullptr, MHD_OPTION_LISTENING_ADDRESS_REUSE, 1u, MHD_OPTION_LISTEN_BACKLOG_SIZE, 1024u,
        MHD_OPTION_END);
    if (daemon_ == nullptr) {
        error = "cannot listen on " + options_.address + ":" + std::to_string(options_.port);
        return false;
    }
    // With port 0 the system picks a free port, so the bound one is asked for.
    const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT);
    port_ = info != nullptr ? info->port : options_.port;
    return true;
}

void HttpServer::Stop() {
    // Waits for the library's threads to end. The pointer is cleared below, so a second call, such
    // as the destructor's after an explicit Stop, does nothing.
    if (daemon_ != nullptr) MHD_stop_daemon(daemon_);
    daemon_ = nullptr;
}

}  // namespace tarvik::serve
