#pragma once

#include <cstdint>
#include <functional>

namespace engine::render {

// Large pixel loops (a screen's worth of rows: a dim blended, a backdrop put back, a picture
// resampled) cut into bands of rows run side by side on a few worker threads, the calling thread
// taking its share. Each row is computed as it would be alone, so the pixels do not depend on the
// cut. Loops too small to gain run on the calling thread, as one band.
class Bands {
 public:
  // Rows of at least this many pixels in all are worth cutting.
  static constexpr std::int64_t kWorthPixels = std::int64_t{256} * 1024;

  // How many bands a loop over `rows` rows of `rowPixels` pixels each is cut into.
  static int count(int rows, std::int64_t rowPixels);

  // `fn(band, first, last)` for each band (numbered from 0 down the rows) of the rows [0, rows);
  // returns when every band is done. One loop runs at a time.
  template <class Fn>
  static void each(int rows, std::int64_t rowPixels, Fn&& fn) {
    if (rows <= 0) return;
    const int bands = count(rows, rowPixels);
    if (bands == 1) {
      fn(0, 0, rows);
      return;
    }
    run(rows, bands, std::function<void(int, int, int)>(std::ref(fn)));
  }
  // `fn(first, last)` for each band.
  template <class Fn>
  static void rows(int rows, std::int64_t rowPixels, Fn&& fn) {
    each(rows, rowPixels, [&fn](int, int first, int last) { fn(first, last); });
  }

 private:
  static void run(int rows, int bands, const std::function<void(int, int, int)>& fn);
};

}  // namespace engine::render
