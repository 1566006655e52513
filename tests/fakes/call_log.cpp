/*
 * Logs calls on fake objects and finds objects or lines by the start of their text.
 */
#include "fakes/call_log.h"

namespace fakes {

void CallLog::Object::Use(const std::string& line) {
  calls_.log.push_back(line);
  if (released_) {
    ++calls_.misuses;
    calls_.log.push_back("  ^ on released " + name_);
  }
}

void CallLog::Object::ReleaseObject() {
  // Logged before the flag changes, so a first release is no misuse but a second one is.
  Use("Release " + name_);
  released_ = true;
}

int CallLog::Live(const std::string& kind) const {
  int count = 0;
  for (const auto& object : objects_) {
    if (!object->released() && object->name().rfind(kind, 0) == 0) ++count;
  }
  return count;
}

std::vector<std::string> CallLog::Calls(const std::string& prefix) const {
  std::vector<std::string> lines;
  for (const std::string& line : log) {
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  }
  return lines;
}

}  // namespace fakes
