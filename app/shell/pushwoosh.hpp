#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "base/Module.hpp"
#include "engine/device.hpp"
#include "engine/display.hpp"
#include "engine/lifetime.hpp"
#include "engine/network.hpp"

namespace velmora {

// The start-up entry and the push handler: reports the opening to the push vendor, shows the
// splash, passes the version gate (which delivers the link table) and turns push messages into
// popups or dated reminders.
class pushwoosh : public Module {
 public:
  using Module::Module;

  // Called once by the entry module.
  void registerForPushNotifications(const std::string& applicationCode, const nlohmann::json& launchArgs);

  // Every notification event of the app; also the launching notification, 4000 ms after start.
  void notificationListener(const engine::NotificationEvent& event);

  // The version check and its completion.
  void ConsultaVersion();
  void RespuestaConsultaVersion(const engine::NetworkEvent& event);
  // The two delayed steps of the completion: log-in screen, update-required screen.
  void listenerLoadSplash();
  void listenerLoadSplash1();
  // The store button of the update-required screen.
  void urlopen();

  const std::string& platform() const { return platform_; }
  const engine::GroupPtr& splashGroup() const { return splash_; }
  const std::string& lastMessage() const { return text_; }

  // A dated message: the body ends in "YYYY-MM-DD hh:mm" (only "20" and the "-" are tested).
  static bool isDated(const std::string& body);

  // The launching notification carried in the launch arguments, when there is one.
  static std::optional<engine::NotificationEvent> launchNotification(const nlohmann::json& launchArgs);

 private:
  void applicationOpen();
  void buildSplash();
  void showMessage(const std::string& text);
  void disableWhatIsShown();
  void scheduleReminder(const std::string& body);

  std::string code_;
  std::string platform_;
  engine::GroupPtr splash_;
  std::weak_ptr<engine::DisplayObject> spinner_;
  bool updateShown_ = false;
  long long versionFailures_ = 0;
  // The next version check after a failed one.
  engine::Timer versionRetry_;
  std::string text_;
  bool show_ = false;
  engine::ListenerId notifications_;
  // Timers and replies are guarded by it, so none of them outlives the module.
  engine::Lifetime life_;
};

}  // namespace velmora
