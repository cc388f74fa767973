#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

namespace engine::render {

// Which of two ways runs a loop faster, from what its last runs each way took. A loop is run
// cut into bands on the workers only while that has been measured faster than running it on the
// calling thread alone: on a machine whose other programs keep every processor busy, the workers
// wake late or share the memory's bandwidth, and handing rows to them costs more than it gains.
// Each way keeps its last few times per pixel and is judged by their median, so a run that was
// held up (the process put aside) does not turn the choice on its own; every kProbeEvery-th run
// goes the other way, so that a choice follows the machine as its load changes.
class BandsChoice {
 public:
  static constexpr int kKept = 5;
  static constexpr unsigned kProbeEvery = 8;

  // Whether the next run goes in bands.
  bool banded();
  // What a run took, in nanoseconds per pixel, the way banded() said.
  void record(bool banded, double nsPerPixel);

 private:
  struct Way {
    double ns[kKept] = {};
    int count = 0, next = 0;
    double median() const;
  };
  std::mutex m_;
  Way ways_[2];
  unsigned runs_ = 0;
};

// Large pixel loops (a screen's worth of rows: a dim blended, a backdrop put back, a picture
// resampled) cut into bands of rows run side by side on a few worker threads, the calling thread
// taking its share. Each row is computed as it would be alone, so the pixels do not depend on the
// cut. Loops too small to gain run on the calling thread, as one band; so do larger ones while
// the workers have been measured slower for that loop (BandsChoice, one for each loop in the code).
class Bands {
 public:
  // Rows of at least this many pixels in all are worth cutting (a card of a list blended at the
  // phone's size is over it): with the workers still polling from the loop before, handing bands
  // out costs a few microseconds.
  static constexpr std::int64_t kWorthPixels = std::int64_t{96} * 1024;

  // The most bands a loop over `rows` rows of `rowPixels` pixels each is cut into (a run may cut
  // it into fewer: into one, when it runs on the calling thread).
  static int count(int rows, std::int64_t rowPixels);

  // Starts the workers now rather than at the first large loop (they start once a process).
  static void startWorkers();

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
    // One choice for each loop of the code: every lambda handed here is a type of its own.
    static BandsChoice choice;
    run(choice, rows, bands, static_cast<std::int64_t>(rows) * rowPixels,
        std::function<void(int, int, int)>(std::ref(fn)));
  }
  // `fn(first, last)` for each band.
  template <class Fn>
  static void rows(int rows, std::int64_t rowPixels, Fn&& fn) {
    each(rows, rowPixels, [&fn](int, int first, int last) { fn(first, last); });
  }

 private:
  static void run(BandsChoice& choice, int rows, int bands, std::int64_t pixels,
                  const std::function<void(int, int, int)>& fn);
};

}  // namespace engine::render
