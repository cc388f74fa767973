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

namespace {

// The frame log names the reply a frame's work followed: the observer hears each completion, in
// the order they arrived, just before the listener that handles it.
TEST(EngineNetwork, DeliveryObserverHearsEachReplyBeforeItsListener) {
  engine::Engine eng(engine::EngineConfig{});
  auto* scripted = eng.scripted();
  ASSERT_NE(scripted, nullptr);
  std::vector<std::string> order;
  eng.network().onDelivered([&](const engine::NetworkEvent& ev) { order.push_back("told " + ev.url); });
  for (const char* url : {"http://h/uno.php", "http://h/dos.php"}) {
    eng.network().request(url, "POST", [&order, url](const engine::NetworkEvent&) {
      order.push_back(std::string("handled ") + url);
    });
  }
  scripted->respond("dos.php", "2");
  scripted->respond("uno.php", "1");
  eng.step();
  const std::vector<std::string> want = {"told http://h/dos.php", "handled http://h/dos.php",
                                         "told http://h/uno.php", "handled http://h/uno.php"};
  EXPECT_EQ(order, want);
}

}  // namespace
