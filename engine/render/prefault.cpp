#include "engine/render/prefault.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "engine/render/bands.hpp"

namespace engine::render {

void prefault(void* block, std::size_t from, std::size_t to) {
#ifdef MADV_POPULATE_WRITE
  if (!block || to <= from) return;
  static const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  // Whole pages within the block's own: the partial pages at its ends are left to the writes.
  const auto base = reinterpret_cast<std::uintptr_t>(block);
  const std::size_t first = ((base + from + page - 1) & ~(std::uintptr_t{page} - 1)) - base;
  const std::size_t last = ((base + to) & ~(std::uintptr_t{page} - 1)) - base;
  if (last <= first) return;
  const int pages = static_cast<int>((last - first) / page);
  // A page counts as a row of pixels as wide as a page holds: the bands run where that is faster.
  Bands::rows(pages, static_cast<std::int64_t>(page / 4), [&](int a, int b) {
    madvise(static_cast<char*>(block) + first + static_cast<std::size_t>(a) * page,
            static_cast<std::size_t>(b - a) * page, MADV_POPULATE_WRITE);
  });
#else
  (void)block;
  (void)from;
  (void)to;
#endif
}

}  // namespace engine::render
