#pragma once
// The bookkeeping every recording fake shares: one readable line per call in `log` (which may
// be shared with other fakes, so the place of each call among theirs shows), and objects that
// stay allocated until the fake goes, so a call on a released one is counted as misuse instead
// of crashing.
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fakes {

// A log line from a printf format, whole however long it is.
template <typename... Values>
std::string Format(const char* format, Values... values) {
  const int length = std::snprintf(nullptr, 0, format, values...);
  if (length <= 0) return {};
  std::string line(static_cast<size_t>(length), '\0');
  std::snprintf(line.data(), line.size() + 1, format, values...);
  return line;
}

class CallLog {
 public:
  CallLog() : log(ownLog_) {}
  explicit CallLog(std::vector<std::string>& shared) : log(shared) {}
  CallLog(const CallLog&) = delete;
  CallLog& operator=(const CallLog&) = delete;

  // Identifies a fake's objects behind the platform interfaces.
  class Object {
   public:
    Object(CallLog& calls, std::string name) : calls_(calls), name_(std::move(name)) {}
    virtual ~Object() = default;
    const std::string& name() const { return name_; }
    bool released() const { return released_; }

   protected:
    // Logs a call on this object; a call on a released object is misuse.
    void Use(const std::string& line);
    void ReleaseObject();

   private:
    CallLog& calls_;
    std::string name_;
    bool released_ = false;
  };

  // Objects created and not yet released whose name starts with `kind` ("" for all).
  int Live(const std::string& kind = "") const;
  // The log lines that start with `prefix`.
  std::vector<std::string> Calls(const std::string& prefix) const;
  // The name of one of our objects, "none" for null, "foreign" for anything else.
  template <typename T>
  static std::string NameOf(T* object) {
    if (object == nullptr) return "none";
    const auto* ours = dynamic_cast<const Object*>(object);
    return ours != nullptr ? ours->name() : "foreign";
  }

  // A new object, kept until the fake goes; `args` go to its constructor as they are.
  template <typename T, typename... Args>
  T* Make(Args&&... args) {
    auto object = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = object.get();
    objects_.push_back(std::move(object));
    return raw;
  }

 private:
  // Before `log`, which may refer to it.
  std::vector<std::string> ownLog_;

 public:
  std::vector<std::string>& log;
  // Calls on released objects, and objects handed in that are not ours.
  int misuses = 0;

 private:
  std::vector<std::unique_ptr<Object>> objects_;
};

// A fake that is the platform's `Api`, as `Install` sets it, for as long as it lives.
template <typename Api, void (*Install)(Api*)>
class InstalledFake : public Api, public CallLog {
 public:
  InstalledFake() { Install(this); }
  // Lines go into another log, so their place among other calls shows.
  explicit InstalledFake(std::vector<std::string>& shared) : CallLog(shared) { Install(this); }
  ~InstalledFake() override { Install(nullptr); }
};

// An object whose calls read and write the fields of the fake that made it.
template <typename Fake>
class OwnedObject : public CallLog::Object {
 public:
  OwnedObject(Fake& owner, std::string name) : Object(owner, std::move(name)), owner_(owner) {}

 protected:
  Fake& owner_;
};

}  // namespace fakes
