/*
 * Starts the app behind a splash: it reports the launch to the push service, asks the server
 * whether this version may run, and then opens the login or replaces the spinner with an update
 * request. The version check is sent again for as long as it fails, and an answer is acted on only
 * after a further splash wait. Notifications from launch or while running meet in one listener,
 * which either shows the text in the message box or, when the text ends in a date, schedules a
 * local reminder that comes back through the same listener. Before a box opens, whatever is on
 * display is disabled.
 */
#include "shell/pushwoosh.hpp"

#include "account/login.hpp"
#include "account/terminos_condiciones.hpp"
#include "base/App.hpp"
#include "base/medidas.hpp"
#include "base/properties.hpp"
#include "base/respuesta.hpp"
#include "base/screen_table.hpp"
#include "core/request_road.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"
#include "engine/util.hpp"
#include "marco/Notificaciones.hpp"
#include "marco/navegacion.hpp"
#include "marco/navegacion_var.hpp"
#include "shell/Chat.hpp"
#include "shell/menu.hpp"

namespace velmora {

namespace {

constexpr engine::Color kTeal = engine::Color::rgb(1, 176, 184);
// Counted from the arrival of the server's answer, not from the moment the splash appears, so a
// slow reply lengthens the splash.
constexpr engine::Millis kSplashWait = 1500;
constexpr engine::Millis kLaunchNotificationWait = 4000;
// A failed version check is sent again after 500 ms, then after twice as long each time, up to 5 s.
constexpr engine::Millis kVersionRetryFirst = 500;
constexpr engine::Millis kVersionRetryMax = 5000;

// Two ASCII digits at s[at], s[at + 1]; none when either is not a digit.
std::optional<int> twoDigits(const std::string& s, std::size_t at) {
  // Tests both positions before either is read. With a size of 16, at = 14 is the last position
  // accepted.
  if (at + 1 >= s.size()) return std::nullopt;
  const char a = s[at], b = s[at + 1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
  return (a - '0') * 10 + (b - '0');
}

// What the console may show of a reply: short, and drawable.
std::string forConsole(const std::string& text) {
  // The cut is made at a character boundary at or below 200 bytes, so a multi-byte character is
  // not split before the text is sanitized.
  return engine::utf8Sanitize(std::string_view(text).substr(0, engine::utf8SafePrefix(text, 200)));
}

}  // namespace

// The steps overlap: the version check and the launch notification's timer run independently, so
// that notification may arrive while the splash is still up. listenerLoadSplash copes with that
// case. The delayed call is tied to life_, and the event is copied into it because `launching`
// ends with the if block.
void pushwoosh::registerForPushNotifications(const std::string& applicationCode,
                                             const nlohmann::json& launchArgs) {
  code_ = applicationCode;
  applicationOpen();

  if (auto launching = launchNotification(launchArgs)) {
    engine::after(app.engine.runtime(), life_, kLaunchNotificationWait,
                  [this, ev = *launching] { notificationListener(ev); });
  }

  buildSplash();
  ConsultaVersion();

  notifications_ = app.engine.device().addNotificationListener(
      life_.guard([this](const engine::NotificationEvent& ev) { notificationListener(ev); }));
}

void pushwoosh::applicationOpen() {
  nlohmann::json body = {{"request", {{"application", code_}, {"hwid", app.engine.device().deviceId()}}}};
  engine::RequestParams params;
  params.body = body.dump();
  params.headers = {{"Content-Type", "application/json"}, {"Accept-Language", "en-US"}};
  // The callback captures nothing from this object and only logs, so it needs no life_ guard,
  // unlike the version request. Nothing waits for this answer, and a failure does not hold up the
  // start.
  app.engine.network().request(
      app.properties->pushVendor() + "/json/1.3/applicationOpen", "POST",
      [](const engine::NetworkEvent& ev) {
        if (respuestaFallida(ev)) {
          engine::log("pushwoosh: applicationOpen failed: " +
                      forConsole(ev.isError ? ev.errorMessage : "HTTP " + std::to_string(ev.status)));
        } else {
          engine::log("pushwoosh: applicationOpen answered: " + forConsole(ev.response));
        }
      },
      params);
}

void pushwoosh::buildSplash() {
  RequestRoad::busy(app, false);
  splash_ = engine::newGroup(&app.engine.stage().root());
  auto background = engine::newRect(splash_.get(), kCentreX, kCentreY, engine::DisplayMetrics::kContentWidth,
                                    engine::DisplayMetrics::kContentHeight);
  background->paint.fill = kTeal;
  if (auto logo = engine::newImage(splash_.get(), "Images/logo.png")) {
    logo->x = kCentreX;
    logo->y = static_cast<float>(app.properties->bottom()) - 200;
  }
  engine::SpinnerOptions spin;
  spin.x = kCentreX;
  spin.y = kCentreY - 100;
  spin.width = 128;
  spin.height = 128;
  spin.sheet = engine::ImageSheet{"Images/spinner.png", 128, 128, 1};
  spin.deltaAngle = 45;
  spin.incrementEvery = 60;
  auto spinner = engine::newSpinner(splash_.get(), spin);
  if (spinner) {
    spinner->start();
    // The splash group holds the spinner. spinner_ is locked before use, so it gives null once the
    // spinner has gone with its group.
    spinner_ = spinner;
  }
}

// Also the target of the retry timer, so each attempt works out the platform and rebuilds the
// request from scratch. A simulator counts as "android", and platform_ later selects the store in
// urlopen.
void pushwoosh::ConsultaVersion() {
  auto& device = app.engine.device();
  platform_ = device.isSimulator() ? "android" : device.platform();
  app.properties->ingresarPlataform(platform_);
  const bool ios = platform_ == "ios";
  const int version = ios ? app.properties->versionIOS() : app.properties->versionAndroid();
  engine::RequestParams params;
  // The version travels as base64 of its decimal text: 12 becomes "12" and is sent as "MTI=".
  params.body = engine::formBody(
      {{"Dato0", ios ? "17" : "16"}, {"Dato1", engine::base64Encode(std::to_string(version))}});
  app.engine.network().request(
      app.properties->servidor_base() + "consulta2.php", "POST",
      life_.guard([this](const engine::NetworkEvent& ev) { RespuestaConsultaVersion(ev); }), params);
}

void pushwoosh::RespuestaConsultaVersion(const engine::NetworkEvent& event) {
  if (respuestaFallida(event)) {
    // The splash stays and the check goes out again for as long as the network fails, but spaced
    // out: without a network failures come back at once, and resending at that pace would only
    // load the backend and the phone. Say so on the first failure and then at every power of ten,
    // not once per attempt.
    ++versionFailures_;
    const std::string count = std::to_string(versionFailures_);
    // True for 1, 10, 100 and so on: a leading '1' with nothing but zeros after it. For "1" the
    // search starts at the end of the string and finds nothing, so the first failure is logged;
    // "110" is not.
    const bool powerOfTen = count[0] == '1' && count.find_first_not_of('0', 1) == std::string::npos;
    if (powerOfTen) {
      engine::log("pushwoosh: version check failed " + count + " time(s), sending it again: " +
                  forConsole(event.isError ? event.errorMessage : "HTTP " + std::to_string(event.status)));
    }
    // Failures 1 to 4 wait 500, 1000, 2000 and 4000 ms; from the fifth on, 500 * 16 = 8000 is cut
    // to 5000. Limiting the doublings to 4 also keeps the shift in range however long the network
    // stays away.
    const int doublings = static_cast<int>(std::min<long long>(versionFailures_ - 1, 4));
    const engine::Millis wait = std::min(kVersionRetryFirst * (1 << doublings), kVersionRetryMax);
    versionRetry_.start(app.engine.runtime(), wait, [this] { ConsultaVersion(); });
    return;
  }
  const nlohmann::json reply = engine::parseJson(event.response);
  const nlohmann::json* flag = nullptr;
  if (!reply.is_discarded() && reply.is_object()) {
    auto it = reply.find("flag");
    // Only a real JSON boolean counts. A "true" in quotes or a 1 leaves flag null and leads to the
    // update request.
    if (it != reply.end() && it->is_boolean()) flag = &*it;
  }
  if (!flag) {
    // Not JSON, not an object, or no yes/no answer: the same as a reply that does not decode.
    engine::log("pushwoosh: version reply not understood");
    engine::after(app.engine.runtime(), life_, kSplashWait, [this] { listenerLoadSplash1(); });
    return;
  }
  auto url = reply.find("url");
  // Stored before the wait, so the routes are in place when the login opens. A missing or
  // non-object "url" gives an empty object, never null.
  app.RutasGlobales = (url != reply.end() && url->is_object()) ? *url : nlohmann::json::object();
  // Copied out because flag points into reply, which is gone by the time the delayed call runs.
  const bool allowed = flag->get<bool>();
  engine::after(app.engine.runtime(), life_, kSplashWait, [this, allowed] {
    if (allowed) {
      listenerLoadSplash();
    } else {
      listenerLoadSplash1();
    }
  });
}

void pushwoosh::listenerLoadSplash() {
  // A message box shown over the splash stays the member's to answer: the new screen goes under
  // it, disabled, and the box's button gives that screen back.
  const engine::GroupPtr box = app.Notificaciones->group();
  // The box's group can outlive its display, so a non-null pointer is not enough: it must also be
  // unremoved and on the stage.
  const bool boxOpen = box && !box->removed() && box->onStage();
  if (splash_) splash_->removeSelf();
  splash_.reset();
  app.login->main();
  if (boxOpen && box->parent()) {
    // Has to follow main(), since it disables the screen on display at that moment. Called
    // earlier, it would miss the login and leave it active beneath the box.
    disableWhatIsShown();
    box->parent()->toFront(box);
  }
}

void pushwoosh::listenerLoadSplash1() {
  // The update request is built once; a second call would otherwise stack another set of texts and
  // buttons on the same splash.
  if (updateShown_) return;
  if (!splash_) buildSplash();
  updateShown_ = true;
  if (auto spinner = spinner_.lock()) spinner->removeSelf();
  spinner_.reset();

  if (auto alert = engine::newImageRect(splash_.get(), "Images/alert.png", 150, 150)) {
    alert->x = kCentreX;
    alert->y = 150;
    alert->isVisible = false;
  }
  engine::TextOptions message;
  message.text =
      "Se ha detectado una versión nueva de esta aplicación. Actualízala para seguir con nuestros servicios.";
  message.x = kCentreX;
  message.y = 475;
  message.width = 450;
  message.height = 400;
  message.font = "Ubuntu-R";
  message.fontSize = 35;
  message.align = engine::TextAlign::Center;
  message.color = engine::colors::white;
  engine::newText(splash_.get(), message);

  if (auto button = engine::newImage(splash_.get(), "Images/actualizar.png")) {
    button->x = kCentreX;
    button->y = 600;
    // Scales the longer side to 250 and keeps the proportions: a 500 x 400 image gets 0.5 and
    // shows as 250 x 200. An image with no size is left unscaled, which avoids dividing by zero.
    const float larger = std::max(button->naturalWidth, button->naturalHeight);
    if (larger > 0) {
      button->xScale = 250 / larger;
      button->yScale = 250 / larger;
    }
    // The tap carries a stamp of life_ and checks it first, so a button that outlasts this object
    // does not call into it.
    button->addTap("urlopen", [this, vivo = life_.stamp()](const engine::TapEvent&) {
      if (vivo) urlopen();
      return true;
    });
  }
  engine::TextOptions label;
  label.text = "Actualizar";
  label.x = kCentreX;
  label.y = 600;
  label.font = "Ubuntu-B";
  label.fontSize = 30;
  label.align = engine::TextAlign::Center;
  label.color = engine::colors::white;
  engine::newText(splash_.get(), label);
}

void pushwoosh::urlopen() {
  app.engine.device().openUrl(platform_ == "android" ? app.properties->storeAndroid()
                                                     : app.properties->storeIos());
}

// Accepts a bare string, taken as the alert, or an object whose "body" stands in for a missing
// "alert". A missing or null entry, or one of another kind, gives none. Both accepted forms count
// as "remote" unless the object names its own type, so they take the same path as a message
// received while running.
std::optional<engine::NotificationEvent> pushwoosh::launchNotification(const nlohmann::json& launchArgs) {
  if (!launchArgs.is_object()) return std::nullopt;
  auto it = launchArgs.find("notification");
  if (it == launchArgs.end() || it->is_null()) return std::nullopt;
  engine::NotificationEvent ev;
  ev.type = "remote";
  ev.applicationState = "inactive";
  if (it->is_string()) {
    ev.alert = it->get<std::string>();
    return ev;
  }
  if (!it->is_object()) return std::nullopt;
  ev.type = engine::jsonString(*it, "type", "remote");
  ev.alert = engine::jsonString(*it, "alert", engine::jsonString(*it, "body"));
  ev.title = engine::jsonString(*it, "title");
  auto custom = it->find("custom");
  if (custom != it->end() && custom->is_object()) ev.custom = *custom;
  return ev;
}

// Looks for a 16-byte tail shaped like "2031-05-14 09:30", testing only the "20" and the first
// dash. More than 20 bytes are required, so a date with fewer than five bytes of text before it is
// treated as a plain message.
bool pushwoosh::isDated(const std::string& body) {
  const std::size_t n = body.size();
  return n > 20 && body[n - 16] == '2' && body[n - 15] == '0' && body[n - 12] == '-';
}

void pushwoosh::notificationListener(const engine::NotificationEvent& event) {
  if (event.type == "remote") {
    std::string body = event.alert;
    if (body.empty()) {
      // A message without the usual payload may still carry its text in the custom data.
      if (auto text = engine::jsonText(event.custom, "body")) body = *text;
    }
    if (isDated(body)) {
      show_ = false;
      scheduleReminder(body);
      return;
    }
    showMessage(body);
  } else if (event.type == "local") {
    std::string foo;
    auto it = event.custom.find("foo");
    // A reminder set by scheduleReminder carries its text here. A value that is not a string is
    // shown as its JSON, so 5 reads "5"; without "foo" the box gets an empty text.
    if (it != event.custom.end()) foo = it->is_string() ? it->get<std::string>() : it->dump();
    showMessage(foo);
  }
  // "remoteRegistration": the token is read where the device is registered.
}

// Expects a body that passed isDated: its length of over 20 keeps the subtractions from n from
// wrapping. Counted from the end, the day starts at n - 8, the hour at n - 5 and the minute at n -
// 2; what precedes the last 16 bytes is the text.
void pushwoosh::scheduleReminder(const std::string& body) {
  const std::size_t n = body.size();
  text_ = engine::utf8Sanitize(std::string_view(body).substr(0, n - 16));
  const auto day = twoDigits(body, n - 8);
  const auto hour = twoDigits(body, n - 5);
  const auto minute = twoDigits(body, n - 2);
  if (!day || !hour || !minute) {
    engine::log("pushwoosh: dated message with an unreadable date dropped");
    return;
  }
  const double now = app.engine.runtime().clock().epochSeconds();
  const engine::CalendarFields utc = engine::utcFields(now);
  if (*day != utc.day) {
    engine::log("pushwoosh: dated message for another day dropped");
    return;
  }
  // Shifts the present moment by the difference in hours and minutes, reading the message's time
  // as UTC. At 14:20:30 a message for 16:05 gives 2 * 3600 - 15 * 60 = 6300 s, hence 16:05:30: the
  // current seconds are kept.
  double at = now + (*hour - utc.hour) * 3600.0 + (*minute - utc.minute) * 60.0;
  // An hour already past today still reaches the member: the reminder fires at once.
  if (at < now) at = now;
  engine::LocalNotificationOptions options;
  options.alert = "Wake up!";
  options.badge = 2;
  options.sound = "alarm.caf";
  options.custom = {{"foo", text_}};
  app.engine.device().scheduleLocal(at, std::move(options));
  engine::log("pushwoosh: reminder scheduled");
}

void pushwoosh::showMessage(const std::string& text) {
  // Outside text: make it drawable before the box measures and breaks it.
  text_ = engine::utf8Sanitize(text);
  show_ = true;
  disableWhatIsShown();
  app.Notificaciones->Mns_Notificacion(text_);
}

// Works down from what lies on top. The chat ends the search at once, while the terms do not, so
// the row checks still run after them. An open menu is disabled in place of the content screen
// under it, but that screen's bar is disabled in both cases. The row may be null when the current
// screen is not in the table.
void pushwoosh::disableWhatIsShown() {
  if (backFlagOnDisplay(app)) {
    app.chat->Remove();
    app.navegacion_var->Remove_Var();
    return;
  }
  if (app.navegacion->c_terminos_condiciones()) {
    app.terminos->Destroyline();
    app.terminos->Addline();
    app.navegacion_var->Remove_Trat();
    if (app.terminos->Return_consulta() == 0) app.terminos->Remove();
  }
  const ScreenDescriptor* row = findScreen(app.navegacion->Respuesta_Pantalla());
  if (row && row->loginRoad) {
    Screen& form = row->module(app);
    form.Destroyline();
    form.Addline();
    form.remove_Event();
  }
  const bool menuOpen = menuOpenOnDisplay(app);
  if (!menuOpen && row && row->content) {
    Screen& screen = row->module(app);
    screen.Destroyline();
    screen.Addline();
    screen.Remove();
    if (row->barRemove) row->barRemove(app);
  }
  if (menuOpen) {
    app.menu->Destroyline();
    app.menu->Addline();
    app.menu->Remove();
    if (row && row->content && row->barRemove) row->barRemove(app);
  }
}

}  // namespace velmora
