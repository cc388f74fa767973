#pragma once

namespace velmora {

class App;

// A module that is not a screen: it reaches the others through the App.
class Module {
 public:
  explicit Module(App& app) : app(app) {}
  virtual ~Module() = default;
  Module(const Module&) = delete;
  Module& operator=(const Module&) = delete;

 protected:
  App& app;
};

}  // namespace velmora
