// Any request target, method and validators as tarvik-serve receives them,
// through the server's whole request-to-search path, against a small work
// with a page, a link out of its tree and a well-formed index. The input's
// first byte picks the method and the validator headers; the rest is the
// target of the request line.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "site.h"

namespace {

tarvik::serve::Site& TheSite() {
    static std::unique_ptr<tarvik::serve::Site> site = [] {
        using tarvik::fuzz::WriteFile;
        const std::string d = tarvik::fuzz::MakeProgramFolder();
        tarvik::fuzz::WriteKeyIndex(d, "phon0", {"BGV_A1=8", "LARM=8,15", "LARMSCHUTZ=10"});
        tarvik::fuzz::WriteKeyIndex(d, "fts", {"ARM=8", "SCHUTZ=10,1F"});
        WriteFile(d + "index/dateien.dat",
                  "a\\x.htm\r\nL\xE4rm, Teil\r\nb.htm\r\nB - C\r\nc.pdf\r\nC\r\n");
        const uint32_t offsets[] = {0, 24, 39};
        WriteFile(d + "index/dateien.idx", std::string(reinterpret_cast<const char*>(offsets), 12));
        WriteFile(d + "synonym.dat", "L\xE4rm=Krach\r\n");
        WriteFile(d + "tarvik.ini", "[Suchbereiche]\r\n0=Alles\r\n1=A\r\nverz1=a;\r\n");
        std::filesystem::create_directories(d + "../daten/a");
        WriteFile(d + "../daten/a/x.htm", "<html><body>L\xE4rm</body></html>");
        WriteFile(d + "../geheim.txt", "geheim");
        std::error_code ec;
        std::filesystem::create_symlink(d + "../geheim.txt", d + "../daten/raus.htm", ec);
        std::string error;
        std::vector<std::unique_ptr<tarvik::serve::Work>> works;
        works.push_back(tarvik::serve::Work::Open(d, error));
        return std::make_unique<tarvik::serve::Site>(std::move(works), 1 << 16);
    }();
    return *site;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    tarvik::serve::Request request;
    request.method = (flags & 3) == 0   ? "GET"
                     : (flags & 3) == 1 ? "HEAD"
                     : (flags & 3) == 2 ? "POST"
                                        : "";
    request.target.assign(reinterpret_cast<const char*>(data + 1), size - 1);
    request.header = [flags](const char* name) -> std::optional<std::string> {
        const std::string n = name;
        if ((flags & 4) && n == "If-None-Match") return std::string("\"x\", *");
        if ((flags & 8) && n == "If-Modified-Since")
            return std::string("Mon, 01 Jan 2024 00:00:00 GMT");
        return std::nullopt;
    };
    const tarvik::serve::Response r = TheSite().Handle(request);
    // Nothing outside the pages' folder is ever sent: no file named outside
    // it, no page with the secret's content (the search's JSON echoes the query).
    const std::string& pages = TheSite().Works()[0]->PagesFolder();
    if (!r.filePath.empty() && r.filePath.compare(0, pages.size() + 1, pages + "/") != 0)
        __builtin_trap();
    if (r.contentType != "application/json" && r.body.find("geheim") != std::string::npos) {
        __builtin_trap();
    }
    return 0;
}
