#pragma once

#include <cstddef>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace velmora::backend {

// Ways a script can be made to misbehave so that the app's failure roads can be walked:
// an empty text, a malformed text (the real reply cut short, then an error fragment), a very long
// text (the real reply followed by blanks), a delay before the real reply, a dropped
// connection (headers sent, then the connection closed without the body), an HTTP status of
// the caller's choice with a body of its own (a server error page, say), or a script's own
// "not ready" answer (the certificate generator answers that its document is not ready yet).
enum class FaultMode { Empty, Malformed, Long, Delay, Drop, Status, NotReady };

struct Fault {
  std::string target;        // script file name ("consulta.php"), "applicationOpen", "Fotos", ...
  std::optional<int> query;  // a numbered query only; none = every request of the target
  FaultMode mode = FaultMode::Empty;
  int ms = 0;                   // delay
  std::size_t bytes = 1 << 20;  // size of a long reply
  std::optional<int> times;     // remaining uses; none = until cleared
  int code = 500;               // status mode: the HTTP status sent
  std::string body = "<html><body><h1>500 Internal Server Error</h1></body></html>";  // and its body

  static std::optional<Fault> from_json(const nlohmann::json& value, std::string* error);
  nlohmann::ordered_json to_json() const;
};

const char* fault_mode_name(FaultMode mode);

class FaultTable {
 public:
  // Replaces any fault with the same target and query.
  void set(Fault fault);
  // Removes the fault of this target and query; with no target, every fault.
  void clear(const std::optional<std::string>& target, std::optional<int> query);
  // The fault that applies to one request (a query's own fault before its script's), used up by
  // one when it has a count.
  std::optional<Fault> take(const std::string& target, std::optional<int> query);
  nlohmann::ordered_json to_json() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Fault> faults_;
};

// The reply text a fault turns `body` into (empty, malformed, long and status modes; others keep it).
std::string apply_fault(const Fault& fault, std::string body);

}  // namespace velmora::backend
