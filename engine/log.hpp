#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

// The one console of the program. Callers never pass passwords or tokens; `redact` helps with
// bodies that might carry them.
void log(std::string_view line);

// Tests and the simulator capture the console through a sink; the default prints to stderr.
using LogSink = std::function<void(std::string_view)>;
void setLogSink(LogSink sink);

}  // namespace engine
