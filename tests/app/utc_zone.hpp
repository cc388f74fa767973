#pragma once

#include <stdlib.h>
#include <time.h>

#include <string>

namespace velmoratest {

// Local time is what the backend gets; tests pin the zone to UTC for as long as this lives, so the
// dates and times they expect are known.
class UtcZone {
 public:
  UtcZone() {
    const char* old = getenv("TZ");
    had_ = old != nullptr;
    if (old) saved_ = old;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  ~UtcZone() {
    if (had_) {
      setenv("TZ", saved_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  UtcZone(const UtcZone&) = delete;
  UtcZone& operator=(const UtcZone&) = delete;

 private:
  std::string saved_;
  bool had_ = false;
};

}  // namespace velmoratest
