#pragma once

#include <string>
#include <vector>

#include "engine/types.hpp"

namespace engine {

// A device the content area is shown on.
struct DeviceProfile {
  std::string name = "phone";
  int pixelWidth = 1080, pixelHeight = 1920;
  std::string platform = "android";  // "android" or "ios"
  std::string model = "Simulated Android Phone";
  float statusBarPixels = 0;  // status bar height in device pixels (0: none)
  float safeInsetLeftPixels = 0, safeInsetRightPixels = 0;
  // Device pixels per CSS pixel of a web page, as the device's browser engine counts them.
  float pagePixelRatio = 2.625f;
  bool isSimulator = true;
  static DeviceProfile byName(const std::string& name);  // "phone" (default), "tablet", "iphone"
  static std::vector<std::string> names();
};

// The fixed 768 x 1024 content area scaled evenly to fill the device: the axis that overflows is
// cut equally on both sides. Everything here is in content units.
class DisplayMetrics {
 public:
  static constexpr float kContentWidth = 768;
  static constexpr float kContentHeight = 1024;

  explicit DisplayMetrics(const DeviceProfile& profile = {});
  const DeviceProfile& profile() const { return profile_; }
  float scale() const { return scale_; }  // device pixels per content unit
  float contentWidth() const { return kContentWidth; }
  float contentHeight() const { return kContentHeight; }
  float visibleWidth() const { return visibleW_; }
  float visibleHeight() const { return visibleH_; }
  float screenOriginX() const { return (kContentWidth - visibleW_) / 2; }   // left edge
  float screenOriginY() const { return (kContentHeight - visibleH_) / 2; }  // top edge
  float safeAreaWidth() const;
  float statusBarHeight() const;  // content units; 0 when the bar is hidden or absent
  bool statusBarHidden = true;
  // device pixel -> content units
  Point deviceToContent(float px, float py) const;
  Point contentToDevice(float cx, float cy) const;

 private:
  DeviceProfile profile_;
  float scale_ = 1, visibleW_ = kContentWidth, visibleH_ = kContentHeight;
};

}  // namespace engine
