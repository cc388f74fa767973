#include "engine/render/frame_pixels.hpp"

#include <sys/mman.h>

#include <cstdint>
#include <utility>

namespace engine::render {

FramePixels::FramePixels(std::size_t bytes) {
  if (bytes == 0) return;
  const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
  // One large page more than needed, so that an aligned run of them lies inside; the ends are
  // handed back at once.
  const std::size_t asked = rounded + kLargePage;
  void* m = mmap(nullptr, asked, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) return;
  // The aligned run is found as an offset into the mapping, so that every pointer stays one derived
  // from the mapping itself.
  const auto start = reinterpret_cast<std::uintptr_t>(m);
  const std::size_t lead = ((start + kLargePage - 1) & ~(std::uintptr_t{kLargePage} - 1)) - start;
  char* const aligned = static_cast<char*>(m) + lead;
  if (lead > 0) munmap(m, lead);
  if (const std::size_t tail = asked - lead - rounded; tail > 0) munmap(aligned + rounded, tail);
  data_ = aligned;
  size_ = bytes;
  mapped_ = rounded;
  // Only advice: where the system keeps no large pages, the memory is mapped page by page as ever.
  madvise(data_, mapped_, MADV_HUGEPAGE);
}

FramePixels::~FramePixels() { release(); }

FramePixels::FramePixels(FramePixels&& o) noexcept
    : data_(std::exchange(o.data_, nullptr)),
      size_(std::exchange(o.size_, 0)),
      mapped_(std::exchange(o.mapped_, 0)) {}

FramePixels& FramePixels::operator=(FramePixels&& o) noexcept {
  if (this != &o) {
    release();
    data_ = std::exchange(o.data_, nullptr);
    size_ = std::exchange(o.size_, 0);
    mapped_ = std::exchange(o.mapped_, 0);
  }
  return *this;
}

void FramePixels::release() {
  if (data_) munmap(data_, mapped_);
  data_ = nullptr;
  size_ = 0;
  mapped_ = 0;
}

}  // namespace engine::render
