// Reading and cutting the pages on several threads while one thread adds them
// to the builder in page order: the output does not depend on the threads.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "index_builder.h"
#include "page_files.h"

namespace tarvik::index {

// Prepared pages waiting to be added, at most, whatever the threads.
inline constexpr size_t kPagesAhead = 256;

// Calls add for each page in order with the page prepared. workers: threads
// that read and cut pages (at least 1) beside the calling thread, which reads
// one too when the next page is not ready. Stops at the first page (in order)
// that cannot be read; false then, with failure saying why. pagesAhead: the
// prepared pages that may wait (tests make it small).
bool PreparePagesInOrder(const std::vector<PageFile>& pages, unsigned workers,
                         const std::function<void(size_t, PreparedPage&&)>& add,
                         std::string& failure, size_t pagesAhead = kPagesAhead);

// The readers for a build beside the adding thread: one per core but one, at least one.
unsigned DefaultPageWorkers();

}  // namespace tarvik::index
