/*
 * Turns JSON descriptions of faults into checked Fault values, keeps them in a table that threads
 * can share, and alters reply text to match. from_json validates, FaultTable::set stores, take
 * picks the fault for one request and counts it down, and apply_fault rewrites the body. Each
 * FaultTable method holds the mutex for its whole run, and take hands out a copy, so the caller
 * can use the fault after the lock is released.
 */
#include "backend/faults.hpp"

#include <algorithm>

namespace velmora::backend {
namespace {

constexpr int kMaxDelayMs = 120000;
// 64 << 20 is 67,108,864 bytes; the cap bounds both the length of a long reply and a body supplied
// in JSON.
constexpr std::size_t kMaxLongBytes = 64u << 20;

// The names must match those of fault_mode_name, so that what to_json writes can be read back by
// from_json.
std::optional<FaultMode> mode_from_name(const std::string& name) {
  if (name == "empty") return FaultMode::Empty;
  if (name == "malformed") return FaultMode::Malformed;
  if (name == "long") return FaultMode::Long;
  if (name == "delay") return FaultMode::Delay;
  if (name == "drop") return FaultMode::Drop;
  if (name == "status") return FaultMode::Status;
  if (name == "not_ready") return FaultMode::NotReady;
  return std::nullopt;
}

}  // namespace

const char* fault_mode_name(FaultMode mode) {
  switch (mode) {
    case FaultMode::Empty:
      return "empty";
    case FaultMode::Malformed:
      return "malformed";
    case FaultMode::Long:
      return "long";
    case FaultMode::Delay:
      return "delay";
    case FaultMode::Drop:
      return "drop";
    case FaultMode::Status:
      return "status";
    case FaultMode::NotReady:
      return "not_ready";
  }
  return "empty";
}

// The first field that fails ends the parse, with its reason in error unless that is null.
// Optional fields left out keep the defaults of Fault, and unknown keys are ignored.
std::optional<Fault> Fault::from_json(const nlohmann::json& value, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Fault> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (!value.is_object()) return fail("a fault is a JSON object");
  Fault fault;
  const auto target = value.find("script");
  if (target == value.end() || !target->is_string() || target->get<std::string>().empty()) {
    return fail("fault needs \"script\"");
  }
  fault.target = target->get<std::string>();
  // A null query is the same as none. The number may also come as text; std::stoi throws when the
  // text does not start with a number or exceeds int, and both cases end in the same message.
  if (const auto q = value.find("query"); q != value.end() && !q->is_null()) {
    if (q->is_number_integer()) {
      fault.query = q->get<int>();
    } else if (q->is_string()) {
      try {
        fault.query = std::stoi(q->get<std::string>());
      } catch (const std::exception&) {
        return fail("\"query\" is not a number");
      }
    } else {
      return fail("\"query\" is not a number");
    }
  }
  const auto mode = value.find("mode");
  if (mode == value.end() || !mode->is_string()) return fail("fault needs \"mode\"");
  const auto parsed = mode_from_name(mode->get<std::string>());
  if (!parsed) return fail("unknown mode (empty, malformed, long, delay, drop, status)");
  fault.mode = *parsed;
  if (const auto ms = value.find("ms"); ms != value.end()) {
    if (!ms->is_number_integer()) return fail("\"ms\" is not a whole number");
    // Out-of-range delays are pulled in rather than refused: -5 becomes 0 and 500000 becomes
    // 120000.
    fault.ms = std::clamp(ms->get<int>(), 0, kMaxDelayMs);
  }
  if (const auto bytes = value.find("bytes"); bytes != value.end()) {
    if (!bytes->is_number_unsigned()) return fail("\"bytes\" is not a whole number");
    fault.bytes = std::min<std::size_t>(bytes->get<std::size_t>(), kMaxLongBytes);
  }
  if (const auto code = value.find("code"); code != value.end()) {
    if (!code->is_number_integer() || code->get<int>() < 200 || code->get<int>() > 599) {
      return fail("\"code\" is not an HTTP status (200 to 599)");
    }
    fault.code = code->get<int>();
  }
  if (const auto body = value.find("body"); body != value.end()) {
    if (!body->is_string()) return fail("\"body\" is not a text");
    if (body->get<std::string>().size() > kMaxLongBytes) return fail("\"body\" is too long");
    fault.body = body->get<std::string>();
  }
  if (const auto times = value.find("times"); times != value.end() && !times->is_null()) {
    if (!times->is_number_integer() || times->get<int>() < 1) return fail("\"times\" must be 1 or more");
    fault.times = times->get<int>();
  }
  return fault;
}

nlohmann::ordered_json Fault::to_json() const {
  // ms, bytes, code and body appear only for the mode that uses them, so a listing shows no
  // settings without effect.
  nlohmann::ordered_json out = {{"script", target}, {"mode", fault_mode_name(mode)}};
  if (query) out["query"] = *query;
  if (mode == FaultMode::Delay) out["ms"] = ms;
  if (mode == FaultMode::Long) out["bytes"] = bytes;
  if (mode == FaultMode::Status) {
    out["code"] = code;
    out["body"] = body;
  }
  if (times) out["times"] = *times;
  return out;
}

void FaultTable::set(Fault fault) {
  std::lock_guard lock(mutex_);
  // Two empty optionals compare equal, so a fault without a query replaces only another without a
  // query. Erasing and appending under one lock keeps each pair of target and query unique.
  std::erase_if(faults_, [&](const Fault& f) { return f.target == fault.target && f.query == fault.query; });
  faults_.push_back(std::move(fault));
}

void FaultTable::clear(const std::optional<std::string>& target, std::optional<int> query) {
  std::lock_guard lock(mutex_);
  if (!target) {
    faults_.clear();
    return;
  }
  // With a target but no query, only the target's general fault goes; those set for its numbered
  // queries stay.
  std::erase_if(faults_, [&](const Fault& f) { return f.target == *target && f.query == query; });
}

std::optional<Fault> FaultTable::take(const std::string& target, std::optional<int> query) {
  std::lock_guard lock(mutex_);
  auto pick = faults_.end();
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    if (it->target != target) continue;
    if (it->query && query && *it->query == *query) {
      pick = it;
      break;
    }
    // A general fault is only a fallback, so the search goes on in case an exact match follows.
    // With a general fault stored before one for query 7, a request for query 7 takes the second
    // and one for query 8 the first.
    if (!it->query && pick == faults_.end()) pick = it;
  }
  if (pick == faults_.end()) return std::nullopt;
  // Copied before the countdown, because the entry may be erased. With times = 1 the caller's copy
  // still says 1 while the table no longer holds the fault.
  Fault chosen = *pick;
  if (pick->times) {
    if (--*pick->times <= 0) faults_.erase(pick);
  }
  return chosen;
}

nlohmann::ordered_json FaultTable::to_json() const {
  std::lock_guard lock(mutex_);
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const auto& f : faults_) out.push_back(f.to_json());
  return out;
}

std::string apply_fault(const Fault& fault, std::string body) {
  switch (fault.mode) {
    case FaultMode::Empty:
      return {};
    case FaultMode::Malformed:
      // Half is counted in bytes and rounded down, so 101 bytes keep 50, and the cut may fall
      // inside a multi-byte character.
      body.resize(body.size() / 2);
      return body +
             "<br />\n<b>Warning</b>:  Unexpected end of data in <b>script</b> on line <b>1</b><br />\n";
    case FaultMode::Long:
      // bytes is the total length, not the padding: a 300-byte reply with bytes = 1000 gains 700
      // blanks, and a longer reply keeps its length.
      if (body.size() < fault.bytes) body.append(fault.bytes - body.size(), ' ');
      return body;
    case FaultMode::Status:
      return fault.body;
    case FaultMode::Delay:
    case FaultMode::Drop:
    case FaultMode::NotReady:
      return body;
  }
  return body;
}

}  // namespace velmora::backend
