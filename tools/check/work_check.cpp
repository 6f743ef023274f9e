/*
 * Runs the whole check of one work and gathers what it finds into a single CheckResult. CheckWork
 * first fills a Work from the program folder and the daten tree, which the later stages take as
 * const; two threads then check the pages while a third reads the index. Once all three are
 * joined, the remaining stages run one after another on the calling thread and append to the same
 * findings, which are sorted last. FoldName and NearestKey are helpers for comparing names and
 * keys.
 */
#include "work_check.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "progress.h"
#include "work/page_contract.h"
#include "work/settings.h"
#include "work_parts.h"

namespace tarvik::check {
namespace {

constexpr size_t kProgressFromPages = 2000;
constexpr auto kProgressInterval = std::chrono::milliseconds(50);
constexpr size_t kMaxKeyDistance = 3;

}  // namespace

// The length in bytes never changes: À to Þ are C3 80 to C3 9E, and their small letters lie 32
// higher in the second byte, so Ä (C3 84) becomes ä (C3 A4).
std::string FoldName(std::string_view name) {
    std::string out(name);
    for (size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            const auto d = static_cast<unsigned char>(out[i + 1]);
            // C3 97 is the multiplication sign, which sits among the capitals but has no small
            // form.
            if (d >= 0x80 && d <= 0x9E && d != 0x97) out[i + 1] = static_cast<char>(d + 32);
            ++i;
        }
    }
    return out;
}

// Edit distance with a single row: before round i, row[j] is the distance from the first i - 1
// bytes of a to the first j bytes of b. Bytes are counted, not letters, so ä for a costs two.
std::string NearestKey(std::string_view key, const std::vector<std::string_view>& known) {
    const std::string a = FoldName(key);
    std::string best;
    size_t bestDistance = kMaxKeyDistance + 1;
    for (std::string_view candidate : known) {
        const std::string b = FoldName(candidate);
        std::vector<size_t> row(b.size() + 1);
        for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
        for (size_t i = 1; i <= a.size(); ++i) {
            size_t diagonal = row[0];
            row[0] = i;
            for (size_t j = 1; j <= b.size(); ++j) {
                const size_t up = row[j];
                // diagonal keeps the previous round's value at j - 1, already overwritten in row.
                // "ab" against "b" ends at 1: the dropped a.
                row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
                diagonal = up;
            }
        }
        // Strictly smaller, so the first of equally near keys wins; starting from 4, a distance of
        // 3 is still accepted.
        if (row[b.size()] < bestDistance) {
            bestDistance = row[b.size()];
            best = std::string(candidate);
        }
    }
    return best;
}

CheckResult CheckWork(const CheckOptions& options) {
    CheckResult result;
    Work work;
    std::error_code ec;
    const std::string given = options.programDir.empty() ? "." : options.programDir;
    if (!fs::is_directory(given, ec)) {
        result.failure = "cannot read the program folder " + given + ": not a folder";
        return result;
    }
    // Resolves "." and a trailing slash, from which filename and parent_path would give no usable
    // names.
    const fs::path program = fs::canonical(given, ec);
    work.programDir = program.string() + "/";
    work.programName = program.filename().string();
    work.root = program.parent_path().string();
    // The parent of a folder directly below / is / itself, which already ends in a slash.
    if (work.root.back() != '/') work.root += '/';
    work.datenDir = work.root + std::string(kDaten);
    if (!fs::is_directory(work.datenDir, ec)) {
        result.failure = "the program folder " + given +
                         " has no pages folder beside it: " + work.datenDir + " is missing";
        return result;
    }
    work.ini = Profile::Load(work.programDir + kProgramIniName);
    work.framesMode = ReadNumberSetting(kFramesSetting, work.programDir + kProgramIniName);
    work.askBeforeClose =
        ReadNumberSetting(kSaveOnExitSetting, work.programDir + kProgramIniName) == 1;
    if (!WalkWork(work, result.failure)) return result;

    // The pages as the index builder takes them.
    index::FoundPages found;
    if (const Status walked = index::FindPages(work.datenDir, options.excludes, found);
        !walked.Ok()) {
        result.failure = walked.Message();
        return result;
    }
    std::unordered_set<std::string> indexed;
    std::vector<std::string> pathLines;
    for (const index::PageFile& p : found.pages) {
        indexed.insert(std::string(kDaten) + "/" + p.relative);
        pathLines.push_back(p.pathLine);
    }

    // The index is read beside the pages.
    index::IndexCheck indexCheck;
    std::thread indexThread([&] { indexCheck = index::CheckIndexFiles(work.programDir); });

    result.pages = work.htmlPages.size();
    // One slot per page, made beforehand: the workers write to different elements without a lock,
    // and the results keep the sorted page order whichever thread finishes first.
    std::vector<PageResult> pages(work.htmlPages.size());
    std::atomic<size_t> next{0}, done{0};
    auto worker = [&] {
        // fetch_add hands out each index once; a worker stops at the first one past the end.
        for (size_t k; (k = next.fetch_add(1)) < pages.size();) {
            pages[k] = CheckPage(work, work.htmlPages[k], indexed);
            done.fetch_add(1);
        }
    };
    index::Progress bar(options.progress && pages.size() > kProgressFromPages, "tarvik-check");
    bar.Stage("checking pages", pages.size());
    std::thread first(worker), second(worker);
    while (done.load() < pages.size()) {
        bar.Update(done.load());
        std::this_thread::sleep_for(kProgressInterval);
    }
    first.join();
    second.join();
    bar.Clear();
    // indexCheck belongs to the index thread until this join; it must not be read earlier.
    indexThread.join();

    Findings& out = result.findings;
    CheckStart(work, pages, out);
    for (const PageResult& r : pages) out.Append(r.findings);
    CheckFragments(work, pages, options.anchors, out);
    CheckSettings(work, pathLines, out);
    CheckWorkSection(work, out);
    if (!options.library.empty() && !CheckLibraryIds(work, options.library, out, result.failure))
        return result;
    CheckMenuFile(work, out);
    CheckPageOrder(work, out);
    CheckListEncodings(work, out);
    for (const std::string& w : found.unstorable) {
        // The message is a path, then ": " and the reason. The earliest marker splits them,
        // searched for behind the root so that the root's own path cannot match. With root "/w/",
        // "/w/daten/a.htm: not a regular file" gives "daten/a.htm" and "not a regular file";
        // without a marker the whole message serves as both.
        size_t why = std::string::npos;
        for (const char* reason : {": its ", ": not a regular file", ": larger than "})
            why = std::min(why, w.find(reason, work.root.size()));
        std::string file = w.substr(0, why);
        if (file.compare(0, work.root.size(), work.root) == 0) file = file.substr(work.root.size());
        out.Add(Group::Names, Severity::Error, file, 0,
                "kann nicht in den Index: " +
                    UnstorableReason(why == std::string::npos ? w : w.substr(why + 2)));
    }
    CheckIndex(work, indexCheck, found.pages, out);
    // The rebuild is compared only with an index that was read without problems and lists pages.
    if (options.deep && indexCheck.problems.empty() && !indexCheck.pathLines.empty())
        CheckRebuild(work, options, out);
    out.SortByPlace();
    return result;
}

}  // namespace tarvik::check
