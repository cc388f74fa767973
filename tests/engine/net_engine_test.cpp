/*
 * Starts one download and one upload through a whole engine with a scripted transport, then
 * compares the paths in the recorded requests with those the device gives for the same file name
 * and base directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/engine.hpp"

namespace {

// Inside the engine, file names of downloads and uploads land in the device's folders.
TEST(EngineNetwork, DownloadAndUploadUseTheDeviceFolders) {
  engine::Engine eng(engine::EngineConfig{});
  auto* scripted = eng.scripted();
  ASSERT_NE(scripted, nullptr);
  std::vector<engine::NetworkEvent> events;
  eng.network().download(
      "http://h/Publicidad/a.png", [&](const engine::NetworkEvent& ev) { events.push_back(ev); },
      "prueba.png", engine::BaseDir::Temporary);
  engine::RequestParams up;
  up.uploadFile = "foto.jpg";
  up.uploadDir = engine::BaseDir::Documents;
  eng.network().upload(
      "http://h/guardarFotos.php", [](const engine::NetworkEvent&) {}, up);

  const std::string target = eng.device().pathFor("prueba.png", engine::BaseDir::Temporary);
  ASSERT_EQ(scripted->requests().size(), 2u);
  EXPECT_EQ(scripted->requests()[0].downloadPath, target);
  EXPECT_EQ(scripted->requests()[1].uploadPath, eng.device().pathFor("foto.jpg", engine::BaseDir::Documents));

  // The match is against the URL, which ends in a.png, not against the local name prueba.png. The
  // upload stays unanswered, so one step yields one event.
  scripted->respond("a.png", "png bytes");
  eng.step();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].response, target);
  EXPECT_TRUE(std::filesystem::exists(target));
}

}  // namespace
