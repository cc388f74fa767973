#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.hpp"
#include "engine/metrics.hpp"
#include "engine/scene.hpp"
#include "engine/types.hpp"

namespace engine {

class TextField;
class Runtime;

// The root of the scene and the touch dispatcher.
class Stage final : public SceneStage {
 public:
  Stage();
  // The engine's services, for everything attached to this stage (see SceneServices).
  void setServices(std::shared_ptr<const SceneServices> services);
  Group& root() override { return *root_; }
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
  void setFocus(DisplayObject* obj, int touchId = 0) override;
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
  void imageMade(const std::shared_ptr<Image>& img) override {
    if (imagesMade_) made_.push_back(img);
  }
  void handOverImagesMade();

  // Keyboard focus for native text fields (null closes the keyboard).
  void setKeyboardFocus(TextField* field) override;
  TextField* keyboardFocus() const override;
  // Clears the keyboard focus without the Ended phase (a field removed or cancelled).
  void dropKeyboardFocus(const TextField* field) override;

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
