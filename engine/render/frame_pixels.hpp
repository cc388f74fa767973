#pragma once

#include <cstddef>

namespace engine::render {

// The pixels of a whole-frame target: zeroed memory of its own mapping. Mapped in 2 MiB
// pages where the system grants them, so the first frame, which writes every pixel, takes a few
// page faults instead of one for every 4 KiB (some two thousand at the phone's size, the bulk of
// that frame's time); the rounding up costs less than one such page.
class FramePixels {
 public:
  FramePixels() = default;
  // Null data() when the memory cannot be had.
  explicit FramePixels(std::size_t bytes);
  ~FramePixels();
  FramePixels(FramePixels&& o) noexcept;
  FramePixels& operator=(FramePixels&& o) noexcept;
  FramePixels(const FramePixels&) = delete;
  FramePixels& operator=(const FramePixels&) = delete;

  void* data() const { return data_; }
  // The bytes asked for.
  std::size_t size() const { return size_; }

  static constexpr std::size_t kLargePage = std::size_t{2} << 20;

 private:
  void release();
  void* data_ = nullptr;
  std::size_t size_ = 0;
  // What was mapped: from data_, size_ rounded up to a whole large page.
  std::size_t mapped_ = 0;
};

}  // namespace engine::render
