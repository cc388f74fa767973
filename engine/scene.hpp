#pragma once

namespace engine {

class Assets;
class Runtime;
class Stage;
class PageLoader;

// The services the scene graph and the widgets use: the loop (posting, guarding handlers, timers,
// frame listeners), the stage (touch and keyboard focus) and the decoded assets (images, text
// metrics). The engine that owns a stage hands them to it; an object reaches them through the
// stage it is attached to. Objects not attached to a stage, and factories given no parent, use the
// scene in use: the one the living engine set once at its start.
struct SceneServices {
  Runtime* runtime = nullptr;
  Stage* stage = nullptr;
  Assets* assets = nullptr;
  // Fetches the pages web views ask for; null where nothing loads them (the test then does).
  PageLoader* pages = nullptr;
};

// The scene in use; null while no engine lives.
const SceneServices* sceneInUse();
void setSceneInUse(const SceneServices* scene);

}  // namespace engine
