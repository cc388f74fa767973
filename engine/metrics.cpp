/*
 * Fits the fixed content area to a device's pixels. A profile chosen by name supplies the pixel
 * sizes, the DisplayMetrics constructor derives one scale and the visible size from them, and the
 * conversions further down multiply or divide by that scale. An unknown name is logged and gives
 * the phone.
 */
#include "engine/metrics.hpp"

#include <algorithm>
#include <cmath>

#include "engine/log.hpp"

namespace engine {

DeviceProfile DeviceProfile::byName(const std::string& name) {
  DeviceProfile p;
  if (name == "tablet") {
    p.name = "tablet";
    p.pixelWidth = 1536;
    p.pixelHeight = 2048;
    p.model = "Simulated Android Tablet";
    p.pagePixelRatio = 2;
  } else if (name == "iphone") {
    p.name = "iphone";
    p.pixelWidth = 1170;
    p.pixelHeight = 2532;
    p.platform = "ios";
    p.model = "Simulated iPhone";
    p.statusBarPixels = 141;
    p.pagePixelRatio = 3;
  } else if (!name.empty() && name != "phone") {
    log("device: unknown profile " + name + ", using phone");
  }
  return p;
}

std::vector<std::string> DeviceProfile::names() { return {"phone", "tablet", "iphone"}; }

DisplayMetrics::DisplayMetrics(const DeviceProfile& profile) : profile_(profile) {
  // The floor of 1 keeps scale_ above zero, since it is a divisor from here on. For the phone,
  // 1080 / 768 is about 1.41 and 1920 / 1024 is 1.875, so the scale is 1.875, 576 x 1024 units
  // stay visible and screenOriginX() is 96.
  const float pw = static_cast<float>(std::max(1, profile.pixelWidth));
  const float ph = static_cast<float>(std::max(1, profile.pixelHeight));
  // Scaled evenly so the content area fills the device; the overflowing axis is cut on both sides.
  scale_ = std::max(pw / kContentWidth, ph / kContentHeight);
  visibleW_ = pw / scale_;
  visibleH_ = ph / scale_;
  statusBarHidden = profile.statusBarPixels <= 0;
}

float DisplayMetrics::safeAreaWidth() const {
  const float px =
      static_cast<float>(profile_.pixelWidth) - profile_.safeInsetLeftPixels - profile_.safeInsetRightPixels;
  return std::max(0.0f, px) / scale_;
}

float DisplayMetrics::statusBarHeight() const {
  if (statusBarHidden) return 0;
  return profile_.statusBarPixels / scale_;
}

Point DisplayMetrics::deviceToContent(float px, float py) const {
  return {screenOriginX() + px / scale_, screenOriginY() + py / scale_};
}

Point DisplayMetrics::contentToDevice(float cx, float cy) const {
  return {(cx - screenOriginX()) * scale_, (cy - screenOriginY()) * scale_};
}

}  // namespace engine
