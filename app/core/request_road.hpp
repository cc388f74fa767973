#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/lifetime.hpp"
#include "engine/network.hpp"
#include "engine/runtime.hpp"

namespace velmora {

class App;

// The road every request of a screen takes, whatever kind of screen sends it: the POST, the guard
// that drops a reply meant for an opening that went, the busy indicator, and the budget of one
// visit for repeats and rebuilds. A visit starts when the member opens the screen; the screen's
// own rebuilds stay in it, so an earlier query of a chain that answered renews nothing.
//
// - An identical request (same address, same body) goes at most three times in a visit. Its
//   repeats wait 500 ms after the reply that asked for them, then 1000 ms.
// - The screen rebuilds itself at most twice in a row in a visit, 500 ms and then 1000 ms after the
//   reply that asked for it.
// - A request that creates something at the backend goes once per tap: never repeated, and a
//   second tap while it is under way sends nothing.
// What follows a spent budget is the caller's failure (the message box, the kit notice).
class RequestRoad {
 public:
  using Done = std::function<void(const engine::NetworkEvent&)>;

  // `life`: the lifetime of the screen's opening, renewed when it goes or is rebuilt.
  RequestRoad(App& app, const engine::Lifetime& life);
  ~RequestRoad();
  RequestRoad(const RequestRoad&) = delete;
  RequestRoad& operator=(const RequestRoad&) = delete;

  // Call at every opening: a new visit starts its budgets afresh; the road's own rebuild keeps them.
  // True when this opening starts a visit (the member's), false for the road's own rebuild: what
  // happens once per visit, such as its record, happens only then.
  bool opening();
  // The opening went (destroyed or about to be rebuilt): a waiting repeat is dropped, and the busy
  // indicator it kept on goes off.
  void dropped();

  // POST `body` to `url`; the reply reaches `done` only while this opening stands. In a visit that
  // rebuilt the screen, a fourth identical request is not sent: `done` gets a failed event, so the
  // caller's failure road runs instead of a storm.
  void post(const std::string& url, const std::string& body, Done done);
  // The request sent once more after its wait; false, and nothing sent, once it went three times in
  // this visit or when it creates something.
  bool again(const std::string& url, const std::string& body, Done done);
  // `send`, which sends a request that already went `sent` times in this visit once more, run after
  // the wait of that repeat; false, and nothing scheduled, once it went three times. For requests
  // sent by a service module on the screen's behalf.
  bool retry(int sent, std::function<void()> send);
  // `build` run after its wait to build the screen again; false, and nothing scheduled, after two
  // rebuilds in a row in this visit. The busy indicator goes off meanwhile, as the rebuild turns it
  // on again.
  bool rebuild(std::function<void()> build);

  // A request that creates something (a receipt, an answer, an enrolment ...): sent only when none of
  // this road is under way; false, and nothing sent, otherwise. Never repeated by again().
  bool create(const std::string& url, const std::string& body, Done done);
  bool creating() const { return creating_; }

  // The busy indicator. Every screen switches it here (ScreenCore::ocupado); the code that has no
  // screen (the splash, the unhandled-error listener) uses the static form, the one other door.
  void busy(bool on);
  static void busy(App& app, bool on);
  // Whether this road last turned the indicator on (and has not turned it off since).
  bool busyOn() const { return busyOn_; }

  static constexpr engine::Millis kFirstWait = 500;
  static constexpr int kSends = 3;
  static constexpr int kRebuilds = 2;

 private:
  struct Sent {
    int visit = 0;  // sends in this visit
    bool creates = false;
  };
  static std::string key(const std::string& url, const std::string& body);
  void send(const std::string& url, const std::string& body, Done done);

  App& app_;
  const engine::Lifetime& life_;
  std::map<std::string, Sent> sent_;
  int rebuilds_ = 0;
  bool rebuilding_ = false;
  bool creating_ = false;
  bool waitBusy_ = false;
  bool busyOn_ = false;
  engine::Timer wait_;
};

}  // namespace velmora
