#include "engine/device.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/util.hpp"

namespace engine {

namespace {
// How long after the first location listener the simulated fix arrives.
constexpr Millis kFirstFixDelay = 100;

// The unsigned char parameter matters: std::tolower is undefined for negative values, which bytes
// above 127 would be where char is signed.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
}  // namespace

Device::Device(Runtime& runtime, DeviceSettings settings) : runtime_(runtime), s_(std::move(settings)) {
  systemListener_ = runtime_.addSystemListener([this](SystemEvent ev) {
    if (ev == SystemEvent::ApplicationSuspend) {
      inBackground = true;
    } else if (ev == SystemEvent::ApplicationResume) {
      inBackground = false;
      deliverDeferred();
    }
  });
}

Device::~Device() {
  runtime_.removeSystemListener(systemListener_);
  if (locationTimer_) runtime_.cancel(locationTimer_);
  for (const auto& s : scheduled_) runtime_.cancel(s.timer);
}

// Joins with exactly one slash added if needed: "/data" and "/data/" with "a.png" both give
// "/data/a.png". With no base directory set the file name is returned as it came.
std::string Device::pathFor(const std::string& file, BaseDir dir) const {
  const std::string& base = dir == BaseDir::Documents   ? s_.documentsDir
                            : dir == BaseDir::Temporary ? s_.temporaryDir
                                                        : s_.resourceDir;
  if (base.empty()) return file;
  if (file.empty()) return base;
  return base.back() == '/' ? base + file : base + "/" + file;
}

bool Device::canOpenUrl(const std::string& url) const {
  auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  std::string scheme = lower(url.substr(0, colon));
  return scheme == "http" || scheme == "https" || scheme == "tel" || scheme == "mailto" ||
         scheme == "market" || scheme == "itms-apps";
}

bool Device::openUrl(const std::string& url) {
  // Recorded before the check, so openedUrls() also lists addresses that were refused.
  opened_.push_back(url);
  if (!canOpenUrl(url)) return false;
  if (opener_) return opener_(url);
  return true;
}

// ---------------------------------------------------------------------------------------------
// Location

ListenerId Device::addLocationListener(std::function<void(const LocationEvent&)> fn) {
  bool first = location_.empty();
  std::uint64_t id = next_++;
  location_.emplace_back(id, std::move(fn));
  if (first && hasLocation() && !locationTimer_) {
    locationTimer_ = runtime_.after(kFirstFixDelay, life_.guard([this] {
      locationTimer_ = {};
      if (s_.simulatedFix) emitLocation(*s_.simulatedFix);
    }));
  }
  return ListenerId{id};
}

void Device::removeLocationListener(ListenerId id) {
  std::erase_if(location_, [&](const auto& p) { return p.first == id.value; });
  // With nobody left to hear it the pending fix is dropped; the next listener to join starts the
  // delay anew.
  if (location_.empty() && locationTimer_) {
    runtime_.cancel(locationTimer_);
    locationTimer_ = {};
  }
}

void Device::emitLocation(const LocationEvent& ev) {
  // A copy: a listener may remove itself (or others) while being told.
  auto listeners = location_;
  for (const auto& [id, fn] : listeners) {
    if (fn) runtime_.runCaught([&, &fn = fn] { fn(ev); });
  }
}

// ---------------------------------------------------------------------------------------------
// Notifications

ListenerId Device::addNotificationListener(std::function<void(const NotificationEvent&)> fn) {
  std::uint64_t id = next_++;
  notify_.emplace_back(id, std::move(fn));
  return ListenerId{id};
}

void Device::removeNotificationListener(ListenerId id) {
  std::erase_if(notify_, [&](const auto& p) { return p.first == id.value; });
}

void Device::deliverNotification(const NotificationEvent& ev) {
  runtime_.post(life_.guard([this, ev] { notifyNow(ev); }));
}

void Device::notifyNow(const NotificationEvent& ev) {
  auto listeners = notify_;
  for (const auto& [id, fn] : listeners) {
    if (fn) runtime_.runCaught([&, &fn = fn] { fn(ev); });
  }
}

void Device::registerForPush() {
  NotificationEvent ev;
  ev.type = "remoteRegistration";
  ev.token = s_.pushToken;
  deliverNotification(ev);
}

LocalNotificationId Device::scheduleLocal(double utcEpochSeconds, LocalNotificationOptions options) {
  LocalNotificationId id{next_++};
  double seconds = utcEpochSeconds - runtime_.clock().epochSeconds();
  Millis delay = std::isfinite(seconds) && seconds > 0 ? seconds * 1000.0 : 0.0;
  TimerId timer = runtime_.after(delay, life_.guard([this, id] { fireLocal(id); }));
  scheduled_.push_back(Scheduled{id, utcEpochSeconds, std::move(options), timer});
  return id;
}

// An id that has already fired or been cancelled is not found, and the call does nothing.
void Device::cancelLocal(LocalNotificationId id) {
  auto it = std::find_if(scheduled_.begin(), scheduled_.end(),
                         [&](const Scheduled& s) { return s.id.value == id.value; });
  if (it == scheduled_.end()) return;
  runtime_.cancel(it->timer);
  scheduled_.erase(it);
}

void Device::fireLocal(LocalNotificationId id) {
  auto it = std::find_if(scheduled_.begin(), scheduled_.end(),
                         [&](const Scheduled& s) { return s.id.value == id.value; });
  if (it == scheduled_.end()) return;
  NotificationEvent ev;
  ev.type = "local";
  ev.alert = it->options.alert;
  ev.custom = it->options.custom;
  scheduled_.erase(it);
  if (inBackground) {
    // The system shows it; the app hears of it when the member brings the app back.
    if (onBanner) runtime_.runCaught([&] { onBanner(ev.alert); });
    ev.applicationState = "inactive";
    deferred_.push_back(std::move(ev));
    return;
  }
  // The timer is already an event of the loop: the app hears of it in this same step.
  notifyNow(ev);
}

void Device::deliverDeferred() {
  // The list is emptied before delivery, and the events are posted in the order they fired.
  auto deferred = std::move(deferred_);
  deferred_.clear();
  for (const auto& ev : deferred) deliverNotification(ev);
}

// ---------------------------------------------------------------------------------------------
// Photos and pictures

void Device::selectPhoto(const std::string& fileName, BaseDir dir,
                         std::function<void(const std::string&)> done) {
  namespace fs = std::filesystem;
  std::string result;
  std::error_code ec;
  if (!s_.photoFolder.empty() && fs::is_directory(s_.photoFolder, ec)) {
    // The first image by name, so that the same folder always gives the same photo.
    std::vector<fs::path> images;
    for (fs::directory_iterator it(s_.photoFolder, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      std::string ext = lower(it->path().extension().string());
      if (ext == ".jpg" || ext == ".jpeg" || ext == ".png") images.push_back(it->path());
    }
    std::sort(images.begin(), images.end());
    if (!images.empty()) {
      std::string target = pathFor(fileName, dir);
      // Copied by hand rather than with the file system's copy, which would give the member's
      // photo the picked file's mode (readable by everyone) instead of the owner's alone.
      std::ifstream in(images.front(), std::ios::binary);
      if (std::FILE* out = in ? openPrivateFile(target) : nullptr) {
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        if (std::fclose(out) == 0 && written && !in.bad()) {
          result = target;
        } else {
          fs::remove(target, ec);
        }
      }
    }
  }
  if (!done) return;
  runtime_.post(
      life_.guard([this, done = std::move(done), result] { runtime_.runCaught([&] { done(result); }); }));
}

bool Device::saveJpeg(const DisplayObject& obj, const std::string& fileName, BaseDir dir) {
  // Until a renderer has installed its writer, nothing can be drawn and the save reports failure.
  if (!jpegWriter) return false;
  return jpegWriter(obj, pathFor(fileName, dir));
}

}  // namespace engine
