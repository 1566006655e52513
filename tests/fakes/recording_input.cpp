/*
 * Stands in for keyboard and mouse: CreateInputSystem hands out a system, and its CreateDevice
 * makes devices that all work on one RecordingInput. A read copies the recorder's keys or mouse as
 * they stand at that moment, so a test sets them between reads. Calls are logged before any fault
 * is answered.
 */
#include "fakes/recording_input.h"

#include <cstring>
#include <functional>
#include <utility>

namespace fakes {

using platform::InputDeviceKind;
using platform::Result;

namespace {

const char* Name(InputDeviceKind kind) {
  return kind == InputDeviceKind::Keyboard ? "keyboard" : "mouse";
}

}  // namespace

namespace {

using Owned = OwnedObject<RecordingInput>;

class FakeDevice final : public platform::InputDevice, public Owned {
 public:
  // The kind gives the device its name and later selects its faults and the state it reads.
  FakeDevice(RecordingInput& owner, InputDeviceKind kind) : Owned(owner, Name(kind)), kind_(kind) {}

  Result SetDataFormat(platform::InputDataFormat format) override {
    // Logs device and format side by side, so a mismatch shows as "keyboard mouse"; it is not
    // counted as a misuse.
    Use(Format("SetDataFormat %s %s", name().c_str(),
               format == platform::InputDataFormat::Keyboard ? "keyboard" : "mouse"));
    return owner_.failingFormats.count(kind_) != 0 ? platform::RESULT_INVALID_PARAMETER
                                                   : platform::RESULT_OK;
  }
  Result SetCooperativeLevel(platform::WindowHandle window, uint32_t flags) override {
    Use(Format("SetCooperativeLevel %s %u", name().c_str(), flags));
    // Recorded even when the call is then refused, in the same list CursorPosition adds to.
    owner_.windows.push_back(window);
    return owner_.failingCooperativeLevels.count(kind_) != 0 ? platform::RESULT_INVALID_PARAMETER
                                                             : platform::RESULT_OK;
  }
  Result SetProperty(platform::InputProperty property, const platform::PropertyDword& v) override {
    Use(Format("SetProperty %s %u size %u header %u object %u how %u data %u", name().c_str(),
               static_cast<uint32_t>(property), v.size, v.headerSize, v.object, v.how, v.data));
    return platform::RESULT_OK;
  }
  Result Acquire() override {
    Use("Acquire " + name());
    // Only the keyboard's answer can be changed; a mouse is always acquired.
    return kind_ == InputDeviceKind::Keyboard ? owner_.keyboardAcquire : platform::RESULT_OK;
  }
  Result Unacquire() override {
    Use("Unacquire " + name());
    return platform::RESULT_OK;
  }
  Result GetDeviceState(uint32_t size, void* data) override {
    Use(Format("GetDeviceState %s %u", name().c_str(), size));
    if (kind_ == InputDeviceKind::Keyboard) {
      // Checked before the buffer is touched, so a wrong size writes nothing.
      if (size != platform::KEY_STATE_SIZE) return Misused();
      // A failed read leaves garbage behind, which the reader must not take for keys.
      if (owner_.failKeyboardRead) {
        // 0xFF sets bit 7 in every byte, so a reader that ignores the result would see all keys
        // down.
        std::memset(data, 0xFF, size);
        return platform::RESULT_INPUT_LOST;
      }
      std::memcpy(data, owner_.keys, size);
      return platform::RESULT_OK;
    }
    if (size != sizeof(platform::MouseState)) return Misused();
    // Counts down: with 2 set, two reads fail and the third succeeds. A read of the wrong size
    // returns earlier and uses none up. The keyboard's flag instead lasts until the test clears
    // it.
    if (owner_.failMouseReads > 0) {
      --owner_.failMouseReads;
      std::memset(data, 0xFF, size);
      return platform::RESULT_INPUT_LOST;
    }
    // Reading does not clear the state, so the next read repeats the same movement unless the test
    // changes it.
    std::memcpy(data, &owner_.mouse, size);
    return platform::RESULT_OK;
  }
  void Release() override { ReleaseObject(); }

 private:
  Result Misused() {
    ++owner_.misuses;
    return platform::RESULT_INVALID_PARAMETER;
  }
  InputDeviceKind kind_;
};

class FakeSystem final : public platform::InputSystem, public Owned {
 public:
  using Owned::Owned;
  Result CreateDevice(InputDeviceKind kind, platform::InputDevice** out) override;
  void Release() override { ReleaseObject(); }
  // Filled in by CreateInputSystem; calling it empty would throw.
  std::function<platform::InputDevice*(InputDeviceKind)> makeDevice;
};

Result FakeSystem::CreateDevice(InputDeviceKind kind, platform::InputDevice** out) {
  Use(Format("CreateDevice %s", Name(kind)));
  if (owner_.failingDevices.count(kind) != 0) return platform::RESULT_NOT_AVAILABLE;
  *out = makeDevice(kind);
  return platform::RESULT_OK;
}

}  // namespace

Result RecordingInput::CreateInputSystem(uint32_t version, platform::InputSystem** out) {
  log.push_back(Format("CreateInputSystem 0x%x", version));
  if (failSystem) return platform::RESULT_NOT_AVAILABLE;
  FakeSystem* system = Make<FakeSystem>(*this, "input system");
  // Captures the recorder, which must therefore outlive the system.
  system->makeDevice = [this](InputDeviceKind kind) { return Make<FakeDevice>(*this, kind); };
  *out = system;
  return platform::RESULT_OK;
}

// Gives the same coordinates for any window; both pointers must be valid, as they are written
// unconditionally.
void RecordingInput::CursorPosition(platform::WindowHandle window, int32_t* x, int32_t* y) {
  log.push_back("CursorPosition");
  windows.push_back(window);
  *x = cursorX;
  *y = cursorY;
}

}  // namespace fakes
