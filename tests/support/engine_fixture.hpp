#pragma once

// A ready engine for tests: virtual time, the scripted transport, the fake probe and fresh
// temporary documents and temporary folders (removed with the engine).

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/log.hpp"

namespace enginetest {

// A 192 x 256 device: small enough that render tests compare every pixel of a frame.
inline engine::DeviceProfile smallDevice() {
  engine::DeviceProfile p;
  p.name = "small";
  p.pixelWidth = 192;
  p.pixelHeight = 256;
  return p;
}

class EngineFixture : public ::testing::Test {
 protected:
  // `loadPages`: web views fetch their pages through the scripted transport.
  explicit EngineFixture(engine::DeviceProfile profile = {}, bool loadPages = false) {
    engine::setLogSink([this](std::string_view line) { logLines.emplace_back(line); });
    engine::EngineConfig cfg;
    cfg.profile = std::move(profile);
    cfg.virtualTime = true;
    cfg.loadPages = loadPages;
    eng = std::make_unique<engine::Engine>(std::move(cfg));
  }
  ~EngineFixture() override {
    eng.reset();
    engine::setLogSink({});
  }

  engine::Engine& e() { return *eng; }
  engine::Runtime& rt() { return eng->runtime(); }
  engine::Stage& stage() { return eng->stage(); }
  engine::Group& root() { return eng->stage().root(); }
  engine::ScriptedTransport& net() { return *eng->scripted(); }

  // A tap through the real dispatcher, then one pass of the loop (no time passes) so that what the
  // handlers queued is delivered.
  void tapAt(float x, float y) {
    stage().tap(x, y);
    eng->step();
  }
  // A drag from one point to another in `steps` moves.
  void dragFrom(float x0, float y0, float x1, float y1, int steps = 4) {
    stage().touchBegan(x0, y0);
    for (int i = 1; i <= steps; ++i) {
      const float k = static_cast<float>(i) / static_cast<float>(steps);
      stage().touchMoved(x0 + (x1 - x0) * k, y0 + (y1 - y0) * k);
    }
    stage().touchEnded(x1, y1);
    eng->step();
  }
  void frames(std::int64_t n) { eng->advanceFrames(n); }
  void advance(engine::Millis ms) { eng->advance(ms); }

  bool logged(const std::string& part) const {
    for (const auto& l : logLines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  std::vector<std::string> logLines;
  std::unique_ptr<engine::Engine> eng;
};

}  // namespace enginetest
