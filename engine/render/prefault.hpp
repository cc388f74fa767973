#pragma once

#include <cstddef>

namespace engine::render {

// Maps the pages of bytes `from`..`to` of a block fresh from the system (malloc'd, never written),
// cut into bands across the render workers. A full-screen copy written into fresh memory takes a
// page fault for every 4 KiB of it, and the system zeroes each page as it maps it: on one thread
// that is half the time of the frame that makes the copy; spread over the workers it is a fraction.
// The pages stay the block's; nothing of its contents is defined. Only advice: where the system
// cannot map them ahead, the writes that follow map them as ever.
void prefault(void* block, std::size_t from, std::size_t to);

}  // namespace engine::render
