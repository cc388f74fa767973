#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.hpp"
#include "engine/scene.hpp"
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

class TextField;
class Runtime;

// The root of the scene and the touch dispatcher.
class Stage {
 public:
  Stage();
  // The engine's services, for everything attached to this stage (see SceneServices).
  void setServices(const SceneServices* services);
  Group& root() { return *root_; }
  const GroupPtr& rootPtr() const { return root_; }

  // Touch input in content units. Began hit-tests topmost first (native controls, then display
  // objects from the last drawn down); objects with no listener let the touch through; a touch
  // listener answering true takes the touch (and keeps it: later phases go to it while it has
  // focus). A release on the object where a touch began, without a touch listener having taken
  // it, is a tap: dispatched topmost first to tap listeners.
  void touchBegan(float x, float y, int touchId = 0);
  void touchMoved(float x, float y, int touchId = 0);
  void touchEnded(float x, float y, int touchId = 0);
  void touchCancelled(int touchId = 0);
  // began then ended at the same point.
  void tap(float x, float y);

  // Give an object the focus of a touch: later phases go to it alone (null clears).
  void setFocus(DisplayObject* obj, int touchId = 0);
  DisplayObject* focus(int touchId = 0) const;
  // Called by a scroll view to take a touch over from the child that had it: the child gets a
  // cancelled phase and the scroll view the rest.
  void takeOver(DisplayObject* newOwner, int touchId = 0);

  // A runtime-wide tap listener sees every tap before the objects do.
  void setGlobalTapListener(std::function<void(float x, float y)> fn) { globalTap_ = std::move(fn); }

  // Topmost object under a content point that would take a touch (native first).
  DisplayObject* topmostAt(float x, float y, bool needListener) const;

  // Images made since the last engine step (a screen being built), handed to the hook at the end
  // of the step, before the next frame draws them: the renderer prepares them at the size they
  // will be drawn at. Only recorded while a hook is set.
  using ImagesMade = std::function<void(const std::vector<std::weak_ptr<Image>>&)>;
  void setImagesMade(ImagesMade fn);
  void imageMade(const std::shared_ptr<Image>& img) {
    if (imagesMade_) made_.push_back(img);
  }
  void handOverImagesMade();

  // Keyboard focus for native text fields (null closes the keyboard).
  void setKeyboardFocus(TextField* field);
  TextField* keyboardFocus() const;
  // Clears the keyboard focus without the Ended phase (a field removed or cancelled).
  void dropKeyboardFocus(const TextField* field);

 private:
  struct ActiveTouch {
    int id;
    float xStart, yStart;
    std::weak_ptr<DisplayObject> owner;  // focus owner
    std::weak_ptr<DisplayObject> tapCandidate;
    bool taken = false;
  };
  ActiveTouch* active(int id);
  Runtime* loop() const;
  GroupPtr root_;
  std::vector<ActiveTouch> touches_;
  std::function<void(float, float)> globalTap_;
  std::weak_ptr<DisplayObject> keyboardFocus_;
  ImagesMade imagesMade_;
  std::vector<std::weak_ptr<Image>> made_;
  // Scratch for the hit walks, reused so that a touch allocates nothing for objects it passes.
  // Only read before any handler runs.
  mutable std::vector<DisplayObject*> hits_, nativeHits_;
};

}  // namespace engine
