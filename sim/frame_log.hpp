#pragma once

#include <fstream>
#include <string>

namespace velmora::sim {

// The work of each drawn frame, one JSON line per frame: {"ms": work since the previous frame,
// "cause": the last input or reply before it}. Work is what the loop did for the app (runtime
// steps, input, replies, drawing), not the time it slept waiting for the next frame.
class FrameLog {
 public:
  // False (and `error` set) when the file cannot be written.
  bool open(const std::string& path, std::string* error);
  bool active() const { return out_.is_open(); }
  void work(double ms) { pending_ += ms; }
  void cause(std::string what) { cause_ = std::move(what); }
  // A frame's turn came: a drawn one is written with the work since the last turn.
  void frame(bool drawn);

  // The JSON line of one frame.
  static std::string line(double ms, const std::string& cause);
  // What a reply is called in the log: its address without the scheme, host and query, which
  // change from run to run (a test backend's port) or carry a member's data.
  static std::string replyCause(const std::string& url);

 private:
  std::ofstream out_;
  double pending_ = 0;
  std::string cause_ = "start";
};

}  // namespace velmora::sim
