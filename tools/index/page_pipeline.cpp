#include "page_pipeline.h"

#include <algorithm>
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
    return cores <= 1 ? 1 : cores - 1;
}

bool PreparePagesInOrder(const std::vector<PageFile>& pages, unsigned workers,
                         const std::function<void(size_t, PreparedPage&&)>& add,
                         std::string& failure, size_t pagesAhead) {
    pagesAhead = std::max<size_t>(1, pagesAhead);
    // Page k waits in ring[k % pagesAhead] until it is added; a worker takes
    // a page only when its place is free. Each side wakes the other only when
    // it is known to wait: a wake-up per page costs more than the hand-over.
    std::vector<std::optional<Slot>> ring(pagesAhead);
    std::mutex mutex;
    std::condition_variable pageReady;  // the adding thread waits for page waitedFor
    std::condition_variable roomFree;   // workers wait for a free place
    size_t nextToTake = 0;              // the next page to read
    size_t nextToAdd = 0;               // pages before it are added
    size_t waitedFor = SIZE_MAX;
    unsigned idleWorkers = 0;
    bool stop = false;

    auto work = [&] {
        std::string bytes;
        for (;;) {
            size_t k;
            {
                std::unique_lock lock(mutex);
                while (
                    !(stop || nextToTake >= pages.size() || nextToTake < nextToAdd + pagesAhead)) {
                    ++idleWorkers;
                    roomFree.wait(lock);
                    --idleWorkers;
                }
                if (stop || nextToTake >= pages.size()) return;
                k = nextToTake++;
            }
            Slot slot = Prepare(pages[k], bytes);
            std::lock_guard lock(mutex);
            ring[k % pagesAhead] = std::move(slot);
            if (waitedFor == k) pageReady.notify_one();
        }
    };
    std::vector<std::thread> threads;
    for (unsigned w = 0; w < std::max(1u, workers); ++w) threads.emplace_back(work);

    // Pages are taken out in runs of what is ready, so that the lock is held
    // once per run; the room they leave is handed back a run later.
    const size_t runLength = std::max<size_t>(1, pagesAhead / 4);
    std::vector<Slot> run;
    run.reserve(runLength);
    std::string bytes;
    bool ok = true;
    size_t k = 0;
    while (ok && k < pages.size()) {
        {
            std::unique_lock lock(mutex);
            nextToAdd = k;
            if (idleWorkers > 0) roomFree.notify_all();
            // Rather than wait for the next page, the adding thread reads one
            // itself: adding takes less time than reading, and a thread more
            // than the cores would take turns with the adding thread instead.
            while (!ring[k % pagesAhead] && nextToTake < pages.size() &&
                   nextToTake < k + pagesAhead) {
                const size_t j = nextToTake++;
                lock.unlock();
                Slot slot = Prepare(pages[j], bytes);
                lock.lock();
                ring[j % pagesAhead] = std::move(slot);
            }
            waitedFor = k;
            pageReady.wait(lock, [&] { return ring[k % pagesAhead].has_value(); });
            waitedFor = SIZE_MAX;
            for (size_t j = k; j < pages.size() && run.size() < runLength; ++j) {
                std::optional<Slot>& place = ring[j % pagesAhead];
                if (!place) break;
                run.push_back(std::move(*place));
                place.reset();
            }
        }
        for (Slot& slot : run) {
            if (!slot.failure.Ok()) {
                failure = slot.failure.Message();
                ok = false;
                break;
            }
            add(k, std::move(slot.page));
            ++k;
        }
        run.clear();
    }
    {
        std::lock_guard lock(mutex);
        stop = true;
        roomFree.notify_all();
    }
    for (std::thread& t : threads) t.join();
    return ok;
}

}  // namespace tarvik::index
