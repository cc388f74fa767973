#pragma once

#include <memory>

namespace engine {

class Assets;
class Runtime;
class PageLoader;
class DisplayObject;
class Group;
class Image;
class TextField;

// What the objects of a scene ask of the stage they stand on: the group that takes what a factory
// is given no parent for, the focus of a touch and of the keyboard, the pictures made in this step.
// The engine's stage answers; the objects and the controls need nothing more of it.
class SceneStage {
 public:
  virtual Group& root() = 0;
  // Later phases of the touch go to `obj` alone (null clears).
  virtual void setFocus(DisplayObject* obj, int touchId = 0) = 0;
  // Keyboard focus for native text fields (null closes the keyboard).
  virtual void setKeyboardFocus(TextField* field) = 0;
  virtual TextField* keyboardFocus() const = 0;
  // Clears the keyboard focus without the Ended phase (a field removed or cancelled).
  virtual void dropKeyboardFocus(const TextField* field) = 0;
  virtual void imageMade(const std::shared_ptr<Image>& img) = 0;

 protected:
  ~SceneStage() = default;
};

// The services the scene graph and the widgets use: the loop (posting, guarding handlers, timers,
// frame listeners), the stage (touch and keyboard focus) and the decoded assets (images, text
// metrics). The engine that owns a stage hands them to its root, and each factory hands them on
// to what it makes, from the group that object goes into: an object reaches them through the scene
// it was made in. There is no scene for the whole process: what is made with no parent has none.
struct SceneServices {
  Runtime* runtime = nullptr;
  SceneStage* stage = nullptr;
  Assets* assets = nullptr;
  // Fetches the pages web views ask for; null where nothing loads them (the test then does).
  PageLoader* pages = nullptr;
};

}  // namespace engine
