#include "page_pipeline.h"

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/cp1252.h"

namespace tarvik::index {

namespace {

struct Slot {
    PreparedPage page;
    Status failure;  // the page could not be read
};

Slot Prepare(const PageFile& page, std::string& bytes) {
    Slot slot;
    slot.failure = ReadPageFile(page.path, bytes);
    if (!slot.failure.Ok()) return slot;
    // Without a title or heading the file name stands for the page; a name that
    // is not UTF-8 stands for nothing, unlike names elsewhere (CoreTextOf): the
    // index files built so far depend on it.
    const std::string stem = std::filesystem::path(page.path).stem().string();
    const std::string fallback = IsValidUtf8(stem) ? Utf8ToCp1252(stem) : std::string();
    slot.page = PreparePage(page.pathLine, ExtractPageText(bytes), fallback);
    return slot;
}

}  // namespace

unsigned DefaultPageWorkers() {
    const unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 1 : cores;
}

bool PreparePagesInOrder(const std::vector<PageFile>& pages, unsigned workers,
                         const std::function<void(size_t, PreparedPage&&)>& add,
                         std::string& failure) {
    // Page k waits in ring[k % kPagesAhead] until it is added; a worker takes
    // a page only when its place is free.
    std::vector<std::optional<Slot>> ring(kPagesAhead);
    std::mutex mutex;
    std::condition_variable changed;
    size_t nextToTake = 0;  // the next page a worker reads
    size_t nextToAdd = 0;   // the next page added
    bool stop = false;

    auto work = [&] {
        std::string bytes;
        for (;;) {
            size_t k;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] {
                    return stop || nextToTake >= pages.size() ||
                           nextToTake < nextToAdd + kPagesAhead;
                });
                if (stop || nextToTake >= pages.size()) return;
                k = nextToTake++;
            }
            Slot slot = Prepare(pages[k], bytes);
            std::lock_guard lock(mutex);
            ring[k % kPagesAhead] = std::move(slot);
            changed.notify_all();
        }
    };
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < std::max(1u, workers); ++w) threads.emplace_back(work);

    bool ok = true;
    for (size_t k = 0; k < pages.size(); ++k) {
        Slot slot;
        {
            std::unique_lock lock(mutex);
            changed.wait(lock, [&] { return ring[k % kPagesAhead].has_value(); });
            slot = std::move(*ring[k % kPagesAhead]);
            ring[k % kPagesAhead].reset();
        }
        if (!slot.failure.Ok()) {
            failure = slot.failure.Message();
            ok = false;
            break;
        }
        add(k, std::move(slot.page));
        std::lock_guard lock(mutex);
        nextToAdd = k + 1;
        changed.notify_all();
    }
    {
        std::lock_guard lock(mutex);
        stop = true;
        changed.notify_all();
    }
    for (std::thread& t : threads) t.join();
    return ok;
}

}  // namespace tarvik::index
