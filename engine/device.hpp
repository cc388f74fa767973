#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.hpp"
#include "engine/lifetime.hpp"
#include "engine/runtime.hpp"

namespace engine {

struct LocationEvent {
  double latitude = 0, longitude = 0;
  std::string errorMessage;  // non-empty: no fix
};

// A notification as the app sees it: remote (a push message), local (a reminder that fired) or
// remoteRegistration (the push token arrived).
struct NotificationEvent {
  std::string type;   // "remote", "local", "remoteRegistration"
  std::string alert;  // the body text
  std::string title;
  std::string token;                        // remoteRegistration only
  std::string applicationState = "active";  // "active", "inactive" (launched by it), "background"
  nlohmann::json custom = nlohmann::json::object();
};

struct LocalNotificationOptions {
  std::string alert;
  int badge = 0;
  std::string sound;
  nlohmann::json custom = nlohmann::json::object();
};

struct LocalNotificationId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
};

struct DeviceSettings {
  std::string platform = "android";  // "android" or "ios"
  bool isSimulator = true;
  std::string deviceId = "sim-0000000000000001";
  std::string model = "Simulated Android Phone";
  std::string pushToken = "";  // delivered by a remoteRegistration event after registration
  std::string documentsDir, temporaryDir, resourceDir;
  bool hasLocation = true;
  std::optional<LocationEvent> simulatedFix;  // none: no location events at all
  std::string photoFolder;                    // where the photo picker takes its image from
};

// Device and system services.
class Device {
 public:
  Device(Runtime& runtime, DeviceSettings settings);
  // Cancels its timers; the runtime must outlive the device.
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  const DeviceSettings& settings() const { return s_; }
  const std::string& platform() const { return s_.platform; }
  bool isSimulator() const { return s_.isSimulator; }
  const std::string& deviceId() const { return s_.deviceId; }
  const std::string& model() const { return s_.model; }
  const std::string& pushToken() const { return s_.pushToken; }

  // Directories.
  std::string pathFor(const std::string& file, BaseDir dir) const;
  const std::string& documentsDir() const { return s_.documentsDir; }
  const std::string& temporaryDir() const { return s_.temporaryDir; }
  const std::string& resourceDir() const { return s_.resourceDir; }

  // Open an address outside the app (browser, store, dialer). Recorded; the simulator hands it to
  // the desktop. Returns false when no handler exists for it.
  bool openUrl(const std::string& url);
  bool canOpenUrl(const std::string& url) const;
  const std::vector<std::string>& openedUrls() const { return opened_; }
  void setUrlOpener(std::function<bool(const std::string&)> fn) { opener_ = std::move(fn); }

  void setIdleTimer(bool enabled) { idleTimer_ = enabled; }
  bool idleTimer() const { return idleTimer_; }
  void setStatusBarHidden(bool hidden) { statusBarHidden_ = hidden; }
  bool statusBarHidden() const { return statusBarHidden_; }

  // Location.
  bool hasLocation() const { return s_.hasLocation && s_.simulatedFix.has_value(); }
  ListenerId addLocationListener(std::function<void(const LocationEvent&)> fn);
  void removeLocationListener(ListenerId id);
  void emitLocation(const LocationEvent& ev);

  // Notifications.
  ListenerId addNotificationListener(std::function<void(const NotificationEvent&)> fn);
  void removeNotificationListener(ListenerId id);
  void deliverNotification(const NotificationEvent& ev);  // through the runtime queue
  void registerForPush();  // answers with a remoteRegistration event carrying the token
  // Fires at `utcEpochSeconds` on the runtime clock; a "local" event reaches the app.
  LocalNotificationId scheduleLocal(double utcEpochSeconds, LocalNotificationOptions options);
  void cancelLocal(LocalNotificationId id);
  struct Scheduled {
    LocalNotificationId id;
    double at;
    LocalNotificationOptions options;
    TimerId timer;
  };
  const std::vector<Scheduled>& scheduled() const { return scheduled_; }
  // What the app was launched with (a notification that launched it is in "notification").
  nlohmann::json launchArgs = nlohmann::json::object();
  // Set by suspend and cleared by resume (system events); resuming delivers what fired meanwhile.
  bool inBackground = false;
  // The simulator shows a system banner for local notifications that fire in the background.
  std::function<void(const std::string& alert)> onBanner;

  // Photo library picker: answers with the path of the chosen photo copied to `dir`/`fileName`, or
  // an empty text when cancelled.
  void selectPhoto(const std::string& fileName, BaseDir dir, std::function<void(const std::string&)> done);

  // Saves a display object as a JPEG file; false when nothing could be written.
  bool saveJpeg(const DisplayObject& obj, const std::string& fileName, BaseDir dir);
  // The renderer installs what does the drawing.
  std::function<bool(const DisplayObject&, const std::string& path)> jpegWriter;

 private:
  void fireLocal(LocalNotificationId id);
  void notifyNow(const NotificationEvent& ev);
  void deliverDeferred();

  Runtime& runtime_;
  DeviceSettings s_;
  // Queued events and timers are guarded by it: one that outlives the device does nothing.
  Lifetime life_;
  ListenerId systemListener_;
  TimerId locationTimer_;
  std::vector<NotificationEvent> deferred_;  // local notifications that fired in the background
  std::vector<std::string> opened_;
  std::function<bool(const std::string&)> opener_;
  bool idleTimer_ = true, statusBarHidden_ = false;
  std::uint64_t next_ = 1;
  std::vector<std::pair<std::uint64_t, std::function<void(const LocationEvent&)>>> location_;
  std::vector<std::pair<std::uint64_t, std::function<void(const NotificationEvent&)>>> notify_;
  std::vector<Scheduled> scheduled_;
};

}  // namespace engine
