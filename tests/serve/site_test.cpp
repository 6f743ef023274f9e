// What the server answers, without the network: no path leaves the pages'
// folder, the pages' validators and the page script, and result pages
// served from the cache until the index set changes.
#include "site.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "fakes/temp_dir.h"
#include "request_target.h"
#include "search/index_files.h"

namespace tarvik::serve {
namespace {

using tarvik::testing::TempDir;

// Runs one GET straight through Site::Handle, with no socket in between. The names in headers must
// match the server's spelling exactly, because the map lookup is case-sensitive.
Response Get(Site& site, const std::string& target,
             std::map<std::string, std::string> headers = {}) {
    Request r;
    r.method = "GET";
    r.target = target;
    // The map is captured by value, so the callback owns what it reads. An absent header gives
    // nullopt, which the server can tell apart from a header that is there but empty.
    r.header = [headers](const char* name) -> std::optional<std::string> {
        const auto it = headers.find(name);
        if (it == headers.end()) return std::nullopt;
        return it->second;
    };
    return site.Handle(r);
}

// Gives the first header with exactly this name. A missing header and an empty one both come back
// as an empty string, so a test that relies on a value has to check it for emptiness first.
std::string Header(const Response& r, const std::string& name) {
    for (const auto& [n, v] : r.headers) {
        if (n == name) return v;
    }
    return {};
}

// A work with a secret beside its pages and links pointing out and in.
class PathSite : public ::testing::Test {
  protected:
    PathSite() {
        // frames=0 is what makes "/" lead to index.htm in the validator test.
        dir.Write("werk/programm/tarvik.ini", "[Optionen]\r\nframes=0\r\n");
        dir.Write("werk/daten/index.htm", "<html><body>Start</body></html>");
        // The two body tags differ in case, so the script can only be placed correctly if the end
        // tag is found regardless of case and left as it is written.
        dir.Write("werk/daten/kapitel1/seite.htm", "<html><BODY>Seite</Body></html>");
        dir.Write("werk/daten/bild.png", "PNG");
        // Both secret files hold the word GEHEIM, which the path test looks for in the response
        // bodies.
        dir.Write("werk/geheim.txt", "GEHEIM");
        dir.Write("geheim2.txt", "GEHEIM");
        std::filesystem::create_symlink(dir.Path() + "werk/geheim.txt",
                                        dir.Path() + "werk/daten/raus.htm");
        // Through this link a target such as /daten/oben/geheim.txt has no dots in it and still
        // ends at werk/geheim.txt, so checking the text of the path alone would not catch it.
        std::filesystem::create_symlink(dir.Path() + "werk", dir.Path() + "werk/daten/oben");
        // A relative link target is resolved from the link's own folder, so this one ends at
        // werk/daten/kapitel1/seite.htm, inside the pages.
        std::filesystem::create_symlink("kapitel1/seite.htm", dir.Path() + "werk/daten/drin.htm");
        std::string error;
        std::vector<std::unique_ptr<Work>> works;
        works.push_back(Work::Open(dir.Path() + "werk/programm", error));
        site = std::make_unique<Site>(std::move(works), 1 << 20);
    }
    // Declared before site and therefore destroyed after it: the folder is still there while the
    // site goes.
    TempDir dir;
    std::unique_ptr<Site> site;
};

TEST_F(PathSite, NoAttackReachesAnythingOutsideThePages) {
    // One round of decoding turns %2e into a dot, %2f into a slash and %5c into a backslash. %252e
    // becomes the plain text %2e after one round, and would become a dot only if the server
    // decoded twice.
    const char* attacks[] = {
        "/daten/../geheim.txt",
        "/daten/..%2fgeheim.txt",
        "/daten/%2e%2e/geheim.txt",
        "/daten/%2E%2E/%2e%2e/geheim2.txt",
        "/daten/kapitel1/../../geheim.txt",
        "/daten/./../geheim.txt",
        "/daten/..\\geheim.txt",
        "/daten/%5c..%5cgeheim.txt",
        "/daten/kapitel1%5c..%5c..%5cgeheim.txt",
        "/daten/index.htm%00.png",
        "/daten/%00",
        "/daten/%c0%ae%c0%ae/geheim.txt",        // overlong "."
        "/daten/%e0%80%ae%e0%80%ae/geheim.txt",  // overlong, three bytes
        "/daten/%c0%af../geheim.txt",            // overlong "/"
        "/daten/%ed%a0%80",                      // a surrogate
        "/daten/%ff",
        "/daten//geheim.txt",
        "/daten/raus.htm",         // a link out of the folder
        "/daten/oben/geheim.txt",  // through a link to a folder above
        "/daten/",                 // no listings
        "/daten/kapitel1",
        "/daten/kapitel1/",
        "/daten",
        "/daten/%",
        "/daten/%2",
        "/daten/%zz",
        "/daten/%252e%252e/geheim.txt",
        "//etc/passwd",
        "/daten/../../../../../../etc/passwd",
        "/programm/tarvik.ini",
        "/daten/..",
        "/daten/.",
        "geheim.txt",
        "",
        "*",
        "http://evil/daten/../geheim.txt",
    };
    // Either refusal will do. Body and filePath are both checked, because a response that merely
    // named the file would show no GEHEIM in its body.
    for (const char* target : attacks) {
        const Response r = Get(*site, target);
        EXPECT_TRUE(r.status == 400 || r.status == 404) << target << " gave " << r.status;
        EXPECT_EQ(r.body.find("GEHEIM"), std::string::npos) << target;
        EXPECT_TRUE(r.filePath.empty()) << target << " -> " << r.filePath;
    }
    // A link that stays inside the folder is followed.
    EXPECT_EQ(Get(*site, "/daten/drin.htm").status, 200);
}

TEST_F(PathSite, PagesHaveTheirTypeValidatorsAndThePageScript) {
    const Response page = Get(*site, "/daten/kapitel1/seite.htm");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.contentType, "text/html");  // the page's own <meta> names its charset
    EXPECT_EQ(page.body,
              "<html><BODY>Seite<script src=\"/_tarvik/seite.js\"></script></Body></html>");
    const std::string tag = Header(page, "ETag");
    // The requests below send this tag back, and with an empty one they would prove nothing.
    ASSERT_FALSE(tag.empty());
    EXPECT_EQ(Get(*site, "/daten/kapitel1/seite.htm", {{"If-None-Match", tag}}).status, 304);
    EXPECT_EQ(Get(*site, "/daten/kapitel1/seite.htm", {{"If-None-Match", "\"anders\""}}).status,
              200);
    // An HTTP date has whole seconds only, so the page's own date sent back must count as
    // unchanged even if the file's time has a fraction.
    const std::string modified = Header(page, "Last-Modified");
    EXPECT_EQ(Get(*site, "/daten/kapitel1/seite.htm", {{"If-Modified-Since", modified}}).status,
              304);
    EXPECT_EQ(Get(*site, "/daten/kapitel1/seite.htm",
                  {{"If-Modified-Since", "Mon, 01 Jan 1990 00:00:00 GMT"}})
                  .status,
              200);

    const Response picture = Get(*site, "/daten/bild.png");
    EXPECT_EQ(picture.contentType, "image/png");
    EXPECT_FALSE(picture.compressible);
    EXPECT_EQ(picture.fileSize, 3);
    // The two files were written moments apart, yet must not share a tag, or a cached copy of one
    // could be confirmed for the other.
    EXPECT_NE(Header(picture, "ETag"), tag);

    const Response start = Get(*site, "/");
    EXPECT_EQ(start.status, 302);
    EXPECT_EQ(Header(start, "Location"), "/daten/index.htm");  // frames=0
    // The fixture writes no files of these names, so the two answers of 200 come from the server
    // itself.
    EXPECT_EQ(Get(*site, "/suche").status, 200);
    EXPECT_EQ(Get(*site, "/_tarvik/suche.js").status, 200);
    EXPECT_EQ(Get(*site, "/_tarvik/nichts.js").status, 404);
}

TEST_F(PathSite, OnlyGetAndHeadAndWellFormedParameters) {
    Request post;
    post.method = "POST";
    // This page exists, so the 405 is due to the method and not to the target.
    post.target = "/daten/index.htm";
    post.header = [](const char*) { return std::nullopt; };
    EXPECT_EQ(site->Handle(post).status, 405);
    // Each target has one bad value. 1001 is just past the limit, as the demo test below gets an
    // answer for count=1000, and 99999999999 does not fit into 32 bits.
    for (const char* target :
         {"/api/search?q=a&bereich=x", "/api/search?q=a&bereich=12", "/api/search?q=a&start=-1",
          "/api/search?q=a&count=1001", "/api/search?q=a&count=99999999999", "/api/search?q=%zz",
          "/api/search?q=a%00b", "/api/suggest?prefix=a&bereich=1"}) {
        EXPECT_EQ(Get(*site, target).status, 400) << target;
    }
}

TEST(RequestTarget, DecodesQueriesAndKeepsThePathStrict) {
    // The query holds an encoded umlaut, "+" for blanks, an empty pair between two "&", a name
    // with an empty value and a fragment. The fragment must not end up in the value of leer.
    const auto t = ParseRequestTarget("/api/search?q=L%C3%A4rm+UND+x&bereich=2&&leer=#frag");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->path, "/api/search");
    EXPECT_EQ(t->Param("q"), "L\xC3\xA4rm UND x");
    EXPECT_EQ(t->Param("bereich"), "2");
    EXPECT_EQ(t->Param("leer"), "");
    // A name that does not occur gives no value at all, unlike leer, which is there and empty.
    EXPECT_FALSE(t->Param("fehlt"));
    EXPECT_EQ(ParseRequestTarget("/a+b")->path, "/a+b");  // "+" is a blank only in the query
}

#ifdef TARVIK_DEMO_PROGRAM
// The demo work copied, so that its index can be rebuilt under the server.
class DemoSite : public ::testing::Test {
  protected:
    DemoSite() {
        // The parent of the program folder is the whole work, so the copy has its program under
        // werk/programm. The tests replace index files, which must not happen in the demo itself.
        std::filesystem::copy(std::filesystem::path(TARVIK_DEMO_PROGRAM).parent_path(),
                              dir.Path() + "werk", std::filesystem::copy_options::recursive);
        Open();
    }
    void Open() {
        std::string error;
        std::vector<std::unique_ptr<Work>> works;
        works.push_back(Work::Open(dir.Path() + "werk/programm", error, 100));
        site = std::make_unique<Site>(std::move(works), 1 << 20);
    }
    // For queries that must succeed: a body that is not JSON makes parse throw, which ends the
    // test as failed.
    nlohmann::json Search(const std::string& query) {
        const Response r = Get(*site, query);
        EXPECT_EQ(r.status, 200) << query;
        return nlohmann::json::parse(r.body);
    }
    TempDir dir;
    std::unique_ptr<Site> site;
};

TEST_F(DemoSite, LaterPagesComeFromTheCacheUntilTheIndexChanges) {
    Work& work = *site->Works()[0];
    const nlohmann::json first = Search("/api/search?q=Schutz&count=3");
    // More than six hits make sure that both pages of three are full.
    ASSERT_GT(first["count"].get<int>(), 6);
    ASSERT_EQ(first["hits"].size(), 3u);
    EXPECT_EQ(first["hits"][0]["rank"], 1);
    EXPECT_EQ(work.SearchesRun(), 1u);
    const nlohmann::json second = Search("/api/search?q=Schutz&start=3&count=3");
    // start counts from 0 and rank from 1, so start=3 begins with rank 4.
    EXPECT_EQ(second["hits"][0]["rank"], 4);
    const nlohmann::json all = Search("/api/search?q=Schutz&count=1000");
    EXPECT_EQ(all["hits"][3], second["hits"][0]);
    EXPECT_EQ(work.SearchesRun(), 1u);  // three pages, one search

    // The index set replaced (as a build renames its files into place): searched again.
    const std::string dat = dir.Path() + "werk/programm/index/dateien.dat";
    // The copy has the same bytes, so the second search shows that replacing the file is enough,
    // without a change in its content.
    std::filesystem::copy_file(dat, dat + ".neu");
    std::filesystem::rename(dat + ".neu", dat);
    Search("/api/search?q=Schutz&start=3&count=3");
    EXPECT_EQ(work.SearchesRun(), 2u);
}

TEST_F(DemoSite, ABuildPuttingItsFilesInPlaceIsAMomentsRefusal) {
    const std::string dat = dir.Path() + "werk/programm/index/dateien.dat";
    // Copied before the lock is taken, so that just the rename falls into the locked time.
    std::filesystem::copy_file(dat, dat + ".neu");
    {
        const IndexSetLock build = IndexSetLock::Exclusive(dir.Path() + "werk/programm/index");
        std::filesystem::rename(dat + ".neu", dat);  // the set changed while the build holds it
        const Response r = Get(*site, "/api/search?q=Maschinen");
        EXPECT_EQ(r.status, 503);
        EXPECT_EQ(Header(r, "Retry-After"), "5");
        EXPECT_EQ(Header(r, "Cache-Control"), "no-store");
        EXPECT_NE(r.body.find("Der Suchindex wird gerade neu erstellt"), std::string::npos)
            << r.body;
    }
    // Once the build is done the same search answers, and was not kept as refused.
    EXPECT_EQ(Get(*site, "/api/search?q=Maschinen").status, 200);
}

TEST_F(DemoSite, HitsOpenTheirPageWithTheHighlightAnchor) {
    const nlohmann::json r = Search("/api/search?q=L%C3%A4rm%20Grenzwerte");
    ASSERT_GT(r["hits"].size(), 0u);
    const std::string url = r["hits"][0]["url"];
    // rfind with position 0 compares at the start only, so this asks whether the address begins
    // with /daten/.
    EXPECT_EQ(url.rfind("/daten/", 0), 0u) << url;
    EXPECT_NE(url.find("#hl_L%C3%A4rm_Grenzwerte"), std::string::npos) << url;
    // The fragment is for the browser and is not sent to a server, so it is cut off before the
    // page is requested.
    const std::string path = url.substr(0, url.find('#'));
    EXPECT_EQ(Get(*site, path).status, 200) << path;
}
#endif

}  // namespace
}  // namespace tarvik::serve
