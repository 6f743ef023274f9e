// The build baseline: reads the pages like tarvik-index does (same page list,
// same text extraction) and indexes title and text with SQLite FTS5.
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "index_builder.h"
#include "page_files.h"
#include "page_text.h"
#include "platform/cp1252.h"
#include "platform/line_reader.h"

namespace {

// SQLite allocates the message on failure, and the caller has to release it with sqlite3_free,
// which accepts null.
bool Exec(sqlite3* db, const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        std::fprintf(stderr, "tarvik-fts5-index: %s: %s\n", sql, message ? message : "?");
        sqlite3_free(message);
        return false;
    }
    return true;
}

// Each mark becomes one space, so the words on its two sides stay apart. This has to happen before
// the conversion, because IsClassMark judges single Windows-1252 bytes.
std::string PlainText(const std::string& text) {
    std::string plain;
    plain.reserve(text.size());
    for (char c : text)
        plain += tarvik::index::IsClassMark(static_cast<unsigned char>(c)) ? ' ' : c;
    return tarvik::Cp1252ToUtf8(plain);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Usage: tarvik-fts5-index DATABASE DATEN_DIR\n");
        return 2;
    }
    const std::string database = argv[1];
    // The table is created anew below, which would fail in a database left by an earlier run. A
    // missing file is no error here.
    std::filesystem::remove(database);
    tarvik::index::FoundPages found;
    if (const tarvik::Status walked = tarvik::index::FindPages(argv[2], {}, found); !walked.Ok()) {
        std::fprintf(stderr, "tarvik-fts5-index: %s\n", walked.Message().c_str());
        return 1;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(database.c_str(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "tarvik-fts5-index: cannot open %s\n", database.c_str());
        return 1;
    }
    // The order matters: SQLite does not change these two settings inside a transaction, so BEGIN
    // comes last. One transaction then spans all the inserts, instead of one for each page.
    if (!Exec(db, "PRAGMA journal_mode=OFF") || !Exec(db, "PRAGMA synchronous=OFF") ||
        !Exec(db,
              "CREATE VIRTUAL TABLE docs USING fts5(path UNINDEXED, title, body, "
              "tokenize='unicode61 remove_diacritics 2', prefix='2 3')") ||
        !Exec(db, "BEGIN")) {
        return 1;
    }
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO docs(rowid, path, title, body) VALUES (?, ?, ?, ?)", -1,
                       &insert, nullptr);
    // Row numbers start at 1 and follow the order of found.pages.
    int64_t rowid = 0;
    std::string bytes;
    for (const auto& page : found.pages) {
        if (!tarvik::index::ReadPageFile(page.path, bytes).Ok()) {
            std::fprintf(stderr, "tarvik-fts5-index: cannot read %s\n", page.path.c_str());
            return 1;
        }
        const tarvik::index::PageText text = tarvik::index::ExtractPageText(bytes);
        const std::string title =
            tarvik::Cp1252ToUtf8(tarvik::index::IndexBuilder::TitleLine(text, ""));
        const std::string body = PlainText(text.text);
        const std::string path = tarvik::Cp1252ToUtf8(page.pathLine);
        sqlite3_bind_int64(insert, 1, ++rowid);
        // SQLITE_STATIC makes SQLite use the strings in place without copying them. They must live
        // until sqlite3_step has run, which they do, being locals of this round.
        sqlite3_bind_text(insert, 2, path.data(), static_cast<int>(path.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, title.data(), static_cast<int>(title.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, body.data(), static_cast<int>(body.size()), SQLITE_STATIC);
        if (sqlite3_step(insert) != SQLITE_DONE) {
            std::fprintf(stderr, "tarvik-fts5-index: insert failed: %s\n", sqlite3_errmsg(db));
            return 1;
        }
        // A statement that has been stepped must be reset before it accepts new values in the next
        // round.
        sqlite3_reset(insert);
    }
    // Comes before sqlite3_close, which refuses to close a connection that still has open
    // statements.
    sqlite3_finalize(insert);
    if (!Exec(db, "COMMIT")) return 1;
    sqlite3_close(db);
    return 0;
}
