#include "core/request_road.hpp"

#include <utility>

#include "base/App.hpp"
#include "engine/engine.hpp"
#include "engine/log.hpp"

namespace velmora {

RequestRoad::RequestRoad(App& app, const engine::Lifetime& life) : app_(app), life_(life) {}

RequestRoad::~RequestRoad() = default;

std::string RequestRoad::key(const std::string& url, const std::string& body) { return url + '\n' + body; }

bool RequestRoad::opening() {
  const bool visit = !rebuilding_;
  if (visit) {
    rebuilds_ = 0;
    creating_ = false;
    // A new visit counts afresh; what earlier visits sent is not kept, so the record stays as small
    // as one visit's requests.
    sent_.clear();
  }
  rebuilding_ = false;
  return visit;
}

void RequestRoad::dropped() {
  if (!wait_.pending()) return;
  wait_.cancel();
  // A rebuild that never came is no rebuild: the next opening is a new visit.
  rebuilding_ = false;
  if (waitBusy_) busy(false);
  waitBusy_ = false;
}

void RequestRoad::busy(bool on) {
  busyOn_ = on;
  busy(app_, on);
}

void RequestRoad::busy(App& app, bool on) { app.engine.ui().setActivityIndicator(on); }

void RequestRoad::send(const std::string& url, const std::string& body, Done done) {
  engine::RequestParams params;
  params.body = body;
  app_.engine.network().request(url, "POST", life_.guard(std::move(done)), params);
}

void RequestRoad::post(const std::string& url, const std::string& body, Done done) {
  Sent& s = sent_[key(url, body)];
  // Once the screen rebuilt itself in this visit, three sends are the visit's whole budget: a
  // rebuild that would send its first request a fourth time ends in the caller's failure instead.
  if (rebuilds_ > 0 && s.visit >= kSends) {
    engine::log("request road: refused a fourth identical request to " + url);
    engine::NetworkEvent ev;
    ev.isError = true;
    ev.url = url;
    ev.errorMessage = "refused: sent three times already";
    auto guarded = life_.guard(std::move(done));
    app_.engine.runtime().after(0, [guarded, ev]() mutable { guarded(ev); });
    return;
  }
  ++s.visit;
  send(url, body, std::move(done));
}

bool RequestRoad::again(const std::string& url, const std::string& body, Done done) {
  const auto it = sent_.find(key(url, body));
  if (it != sent_.end() && it->second.creates) return false;
  return retry(it == sent_.end() ? 0 : it->second.visit,
               [this, url, body, done = std::move(done)]() mutable { post(url, body, std::move(done)); });
}

bool RequestRoad::retry(int sent, std::function<void()> send) {
  if (sent >= kSends) return false;
  const engine::Millis wait = kFirstWait * (sent > 1 ? 1 << (sent - 1) : 1);
  waitBusy_ = true;
  wait_.start(app_.engine.runtime(), wait, [this, send = std::move(send)] {
    waitBusy_ = false;
    send();
  });
  return true;
}

bool RequestRoad::rebuild(std::function<void()> build) {
  if (rebuilds_ >= kRebuilds) return false;
  const engine::Millis wait = kFirstWait * (1 << rebuilds_);
  ++rebuilds_;
  rebuilding_ = true;
  busy(false);
  waitBusy_ = false;
  wait_.start(app_.engine.runtime(), wait, [build = std::move(build)] { build(); });
  return true;
}

bool RequestRoad::create(const std::string& url, const std::string& body, Done done) {
  if (creating_) return false;
  creating_ = true;
  sent_[key(url, body)].creates = true;
  post(url, body, [this, done = std::move(done)](const engine::NetworkEvent& ev) {
    creating_ = false;
    done(ev);
  });
  return true;
}

}  // namespace velmora
