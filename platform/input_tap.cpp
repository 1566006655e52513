/*
 * Wraps the installed input layer by layer: the tap puts a System around each inner system, and
 * that puts a Device around each inner device, all sharing one observer reference. Results and
 * data come back unchanged, and the observer is told after the inner call has returned. The
 * wrapper replaces the inner pointer in the caller's out parameter, so the caller's single Release
 * frees both layers.
 */
#include "platform/input_tap.h"

namespace platform {

class InputTap::Device final : public InputDevice {
 public:
  Device(InputDevice* inner, InputDeviceKind kind, Observer& observer)
      : inner_(inner), kind_(kind), observer_(observer) {}

  Result SetDataFormat(InputDataFormat format) override { return inner_->SetDataFormat(format); }
  Result SetCooperativeLevel(WindowHandle window, uint32_t flags) override {
    return inner_->SetCooperativeLevel(window, flags);
  }
  Result SetProperty(InputProperty property, const PropertyDword& value) override {
    return inner_->SetProperty(property, value);
  }
  Result Acquire() override { return inner_->Acquire(); }
  Result Unacquire() override { return inner_->Unacquire(); }
  Result GetDeviceState(uint32_t size, void* data) override {
    const Result result = inner_->GetDeviceState(size, data);
    // Failed reads are reported too, so an observer has to look at the result before it touches
    // the data.
    observer_.DeviceRead(kind_, result, size, data);
    return result;
  }
  void Release() override {
    // The inner device goes first, while inner_ can still be read; nothing may use this object
    // after the delete.
    inner_->Release();
    delete this;
  }

 private:
  ~Device() = default;
  InputDevice* const inner_;
  const InputDeviceKind kind_;
  Observer& observer_;
};

class InputTap::System final : public InputSystem {
 public:
  System(InputSystem* inner, Observer& observer) : inner_(inner), observer_(observer) {}

  Result CreateDevice(InputDeviceKind kind, InputDevice** out) override {
    const Result result = inner_->CreateDevice(kind, out);
    // A failed or empty creation goes back unwrapped, so a Device never holds a null inner
    // pointer.
    if (Succeeded(result) && out != nullptr && *out != nullptr)
      *out = new Device(*out, kind, observer_);
    return result;
  }
  void Release() override {
    inner_->Release();
    delete this;
  }

 private:
  ~System() = default;
  InputSystem* const inner_;
  Observer& observer_;
};

// inner_ is bound before SetInputApi replaces the installed input; fetched afterwards it would be
// the tap itself, and its calls would recurse.
InputTap::InputTap(Observer& observer) : inner_(GetInputApi()), observer_(observer) {
  SetInputApi(this);
}

InputTap::~InputTap() { SetInputApi(&inner_); }

Result InputTap::CreateInputSystem(uint32_t version, InputSystem** out) {
  const Result result = inner_.CreateInputSystem(version, out);
  if (Succeeded(result) && out != nullptr && *out != nullptr) *out = new System(*out, observer_);
  return result;
}

void InputTap::CursorPosition(WindowHandle window, int32_t* x, int32_t* y) {
  inner_.CursorPosition(window, x, y);
  observer_.CursorRead(window, *x, *y);
}

}  // namespace platform
