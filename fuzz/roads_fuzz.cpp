// Arbitrary bytes as the backend's answers on the roads that read replies: the sign-in chain (with
// the credit import it starts), the password recovery, the credit import alone, the home screen
// (photo, advert, advert image) and the personal data (the city). Whatever the replies, the app
// must not crash or throw, the busy indicator must end off, and the screen on display must leave
// the member a way on: an alert to answer, a dialog's button, or the screen's own way forward.
//
// The input: the first byte picks the road; the rest are the replies, split at 0x1E, given in turn
// to the oldest request waiting. A reply that starts with 0x1F 'F' is a network failure instead, one
// that starts with 0x1F '5' is the rest of it with status 500. Requests still waiting when the
// replies run out fail as with no network. With VELMORA_ROADS_TRACE set, each answer is printed (to
// write a seed whose replies meet the requests they were meant for).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "account/actualizar.hpp"
#include "account/credit_import.hpp"
#include "account/login.hpp"
#include "account/o_password.hpp"
#include "account/sign_in.hpp"
#include "base/App.hpp"
#include "base/properties.hpp"
#include "datos/FileSqlite.hpp"
#include "engine/engine.hpp"
#include "engine/query.hpp"
#include "shell/inicio.hpp"
#include "tests/support/harness.hpp"

namespace {

using velmoratest::AppHarness;

constexpr char kSplit = '\x1e';
constexpr char kMark = '\x1f';
// More requests than any road makes with every retry it has; a road still asking after that many
// is stopped and judged where it stands.
constexpr int kMaxRequests = 48;
// Longer than any wait a road makes before its next request (the registration wait is 3 s).
constexpr engine::Millis kQuietLimit = 5000;
constexpr engine::Millis kQuietStep = 500;

enum class Road { SignIn, Recovery, CreditImport, Home, PersonalData, Count };

struct Reply {
  enum Kind { Ok, ServerError, NetworkError } kind = Ok;
  std::string body;
};

std::vector<Reply> splitReplies(std::string_view in) {
  std::vector<Reply> out;
  if (in.empty()) return out;
  for (;;) {
    const std::size_t end = in.find(kSplit);
    std::string_view part = in.substr(0, end);
    Reply r;
    if (part.size() >= 2 && part[0] == kMark && part[1] == 'F') {
      r.kind = Reply::NetworkError;
    } else if (part.size() >= 2 && part[0] == kMark && part[1] == '5') {
      r.kind = Reply::ServerError;
      r.body = std::string(part.substr(2));
    } else {
      r.body = std::string(part);
    }
    out.push_back(std::move(r));
    if (end == std::string_view::npos) break;
    in.remove_prefix(end + 1);
  }
  return out;
}

[[noreturn]] void fault(AppHarness& h, const std::string& what) {
  std::fprintf(stderr, "road fault: %s (screen \"%s\")\n", what.c_str(), h.screenId().c_str());
  for (const auto& line : h.logLines()) std::fprintf(stderr, "  log: %s\n", line.c_str());
  std::fprintf(stderr, "%s\n", h.dump().c_str());
  std::abort();
}

void require(AppHarness& h, bool ok, const std::string& what) {
  if (!ok) fault(h, what);
}

void require(AppHarness& h, const ::testing::AssertionResult& ok, const std::string& what) {
  if (!ok) fault(h, what + ": " + ok.message());
}

// ---- the starting points, as a member gets there ----

void seedMember(AppHarness& h) {
  auto& store = *h.app().fileSqlite;
  store.Insertar_Valores_Interna("4455", "1020304050", "1", "0", "2026-12-20", "4455");
  store.Insertar_Valores_Login("4455", "1020304050", "1", "Ana María", "Ruiz", "STORED", "1", "A-77",
                               "ana@example.com", "F", "3001234567", "Calle 1 # 2-3", "11001");
}

void chooseType(AppHarness& h) {
  require(h, h.tapText("Tipo de Documento"), "no document type picker");
  h.waitMs(400);
  require(h, h.tapText("Cédula de Ciudadanía"), "no document type to choose");
  h.waitMs(400);
}

void typeAndClose(AppHarness& h, const std::string& text) {
  require(h, h.type(text), "no field to type into");
  h.engine().stage().setKeyboardFocus(nullptr);
  h.settle();
}

void startRoad(AppHarness& h, Road road) {
  velmora::App& app = h.app();
  switch (road) {
    case Road::SignIn:
      chooseType(h);
      require(h, h.tapImage("TextField.png"), "no document field");
      typeAndClose(h, "1020304050");
      require(h, h.tapImage("enviar.png"), "no send image");
      break;
    case Road::Recovery:
      app.properties->Destroy();
      app.o_password->main();
      h.settle();
      chooseType(h);
      require(h, h.tapText("# De Documento"), "no document field");
      typeAndClose(h, "1020304050");
      require(h, h.tapImage("Checkbox2.png"), "no box to tick");
      require(h, h.tapImage("aceptar.png"), "no accept image");
      break;
    case Road::CreditImport:
      // As the sign-in leaves it: the busy indicator on until the import ends.
      h.engine().ui().setActivityIndicator(true);
      app.login->signIn().creditImport().start({"4455", "4455", "1020304050", "1", "A-77"});
      break;
    case Road::Home:
      seedMember(h);
      app.properties->Destroy();
      app.inicio->main();
      break;
    case Road::PersonalData:
      seedMember(h);
      app.properties->Destroy();
      app.actualizar->main();
      break;
    case Road::Count:
      break;
  }
  h.settle();
}

// ---- the replies ----

void answerAll(AppHarness& h, const std::vector<Reply>& replies) {
  static const bool trace = std::getenv("VELMORA_ROADS_TRACE") != nullptr;
  std::size_t next = 0;
  for (int answered = 0; answered < kMaxRequests;) {
    if (h.net().pending().empty()) {
      engine::Millis quiet = 0;
      while (h.net().pending().empty() && quiet < kQuietLimit) {
        h.waitMs(kQuietStep);
        quiet += kQuietStep;
      }
      if (h.net().pending().empty()) return;
    }
    const engine::HttpRequest request = h.net().pending().front();
    const std::uint64_t id = request.id;
    const Reply none{Reply::NetworkError, {}};
    const Reply& r = next < replies.size() ? replies[next++] : none;
    if (trace) {
      std::fprintf(stderr, "%s %s <- %s %zu bytes\n", request.method.c_str(), request.url.c_str(),
                   r.kind == Reply::NetworkError  ? "failure"
                   : r.kind == Reply::ServerError ? "500"
                                                  : "200",
                   r.body.size());
    }
    if (r.kind == Reply::NetworkError) {
      h.net().failId(id);
    } else {
      h.net().respondTo(id, r.body, r.kind == Reply::ServerError ? 500 : 200);
    }
    ++answered;
    // Through the network pump and the runtime queue, then the short waits handlers make.
    h.settle();
    h.settle();
    h.waitMs(100);
  }
}

// ---- where the road ended ----

bool inside(const engine::DisplayObject* hit, const engine::DisplayObject* obj) {
  for (const engine::DisplayObject* o = hit; o; o = o->parent()) {
    if (o == obj) return true;
  }
  return false;
}

bool isContainer(engine::ObjectKind k) {
  using engine::ObjectKind;
  return k == ObjectKind::Group || k == ObjectKind::Button || k == ObjectKind::ScrollView ||
         k == ObjectKind::TableView || k == ObjectKind::Switch || k == ObjectKind::Spinner;
}

bool onScreen(AppHarness& h, engine::Point c) {
  const engine::DisplayMetrics& dm = h.engine().metrics();
  const engine::Bounds screen{dm.screenOriginX(), dm.screenOriginY(), dm.screenOriginX() + dm.visibleWidth(),
                              dm.screenOriginY() + dm.visibleHeight()};
  return screen.contains(c.x, c.y);
}

// The object listens for a finger itself and a finger at its centre reaches it first.
bool reachable(AppHarness& h, engine::DisplayObject& o) {
  if (!(o.hasTapListeners() || o.hasTouchListeners()) || !o.isEffectivelyVisible()) return false;
  const engine::Point c = engine::centreOf(o);
  return onScreen(h, c) && inside(h.engine().stage().topmostAt(c.x, c.y, true), &o);
}

bool anyReachable(AppHarness& h, const std::vector<const char*>& images) {
  for (const char* name : images) {
    for (engine::DisplayObject* o : engine::findByImage(h.engine().stage().root(), name)) {
      if (reachable(h, *o)) return true;
    }
  }
  return false;
}

// Anything on screen that takes a tap, for screens without a known way on.
bool somethingToTap(AppHarness& h) {
  std::vector<engine::DisplayObject*> todo{&h.engine().stage().root()};
  while (!todo.empty()) {
    engine::DisplayObject* o = todo.back();
    todo.pop_back();
    if (o->removed() || !o->isVisible || !o->hasListenersWithin()) continue;
    if (reachable(h, *o)) return true;
    if (isContainer(o->kind())) {
      for (const auto& child : static_cast<engine::Group&>(*o).children()) {
        if (child) todo.push_back(child.get());
      }
    }
  }
  return false;
}

// A way on: an alert to answer, a dialog's button, or the screen's own way forward (a screen that
// left only its lesser controls live, a picker or a check box, has stranded the member).
bool wayOn(AppHarness& h) {
  const engine::AlertState* alert = h.currentAlert();
  if (alert && !alert->buttons.empty()) return true;
  if (anyReachable(h, {"aceptar.png", "si.png", "no.png", "cancelar.png"})) return true;
  struct Onward {
    const char* screen;
    std::vector<const char*> images;
  };
  static const std::vector<Onward> onward = {
      {"login", {"enviar.png"}},
      {"o_pass", {"aceptar.png"}},
      {"pass", {"Ingresar.png"}},
      // the advert lies over home until a touch on its shield takes it away
      {"inicio", {"menu.png", "boton_invisible.png"}},
      {"actualizar", {"confirmar_a.png", "menu.png"}},
  };
  const std::string id = h.screenId();
  for (const auto& o : onward) {
    if (id == o.screen) return anyReachable(h, o.images);
  }
  return somethingToTap(h);
}

void judge(AppHarness& h) {
  require(h, !h.logged("unhandled error"), "a reply handler threw");
  require(h, !h.engine().ui().activityIndicator(), "the busy indicator stayed on");
  require(h, wayOn(h), "no way on from the screen on display");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The app's documents folders go to memory where there is a memory file system: the local store
  // syncs every write, and on a disk most of each run would be spent waiting for it.
  static const bool inMemory = [] {
    return std::getenv("TMPDIR") == nullptr && access("/dev/shm", W_OK) == 0 &&
           setenv("TMPDIR", "/dev/shm", 0) == 0;
  }();
  (void)inMemory;
  if (size == 0) return 0;
  const auto road = static_cast<Road>(data[0] % static_cast<unsigned>(Road::Count));
  const auto replies = splitReplies(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));

  velmoratest::HarnessOptions options;
  options.platform = "android";
  AppHarness h(std::move(options));
  // Past the version gate to the log-in screen, as every road begins.
  require(
      h,
      h.respond("consulta2.php",
                R"({"flag":true,"url":{"chat":"https://chat.example/c","creditos":"https://info.example/p",)"
                R"("Pqrfs":"https://pqrs.example/"}})"),
      "no version check");
  h.frames(91);
  require(h, h.screenId() == "login", "the log-in screen did not open");
  // What start-up asked besides (the push registration) is no part of the roads: it fails.
  while (!h.net().pending().empty()) h.net().failId(h.net().pending().front().id);
  h.settle();
  h.settle();

  startRoad(h, road);
  answerAll(h, replies);
  h.waitMs(1000);
  judge(h);
  return 0;
}
