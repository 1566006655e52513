/*
 * Plays a dialog synchronously: showing one sends its procedure the scripted messages before
 * returning. The procedure calls back in to check buttons or end the dialog, and those calls take
 * effect when their handle matches the running one. The object is the platform's dialog system
 * from construction to destruction.
 */
#include "fakes/fake_dialogs.h"

namespace fakes {
namespace {

std::string Describe(const platform::DialogMessage& message) {
  switch (message.kind) {
    case platform::DialogMessageKind::InitDialog: return "InitDialog";
    case platform::DialogMessageKind::Command: return "Command " + std::to_string(message.wParam);
    case platform::DialogMessageKind::Destroy: return "Destroy";
  }
  return "?";
}

}  // namespace

FakeDialogs::FakeDialogs(std::vector<std::string>& log) : log(log) {
  platform::SetDialogSystem(this);
}

FakeDialogs::~FakeDialogs() { platform::SetDialogSystem(nullptr); }

int32_t FakeDialogs::ShowDialog(const platform::DialogTemplate& dialogTemplate,
                                platform::DialogProcedure procedure, intptr_t parameter) {
  log.push_back("ShowDialog " + std::to_string(dialogTemplate.resourceId));
  // A failed show sends no message and leaves the previous dialog's fields as they were.
  if (failShow) return -1;
  resourceId = dialogTemplate.resourceId;
  caption = dialogTemplate.caption != nullptr ? dialogTemplate.caption : "";
  checked.clear();
  ended = false;
  result = 0;
  static char dialog;
  current_ = reinterpret_cast<platform::DialogHandle>(&dialog);
  // The line is added after the procedure returns, so calls it makes, such as EndDialog, stand
  // before their message in the log.
  const auto send = [&](const platform::DialogMessage& message) {
    const bool handled = procedure(current_, message);
    log.push_back(Describe(message) + (handled ? " handled" : " not handled"));
  };
  send({platform::DialogMessageKind::InitDialog, 0, parameter});
  for (size_t k = 0; k < script.size() && !ended; ++k) send(script[k]);
  send({platform::DialogMessageKind::Destroy, 0, 0});
  current_ = nullptr;
  return ended ? result : -1;
}

void FakeDialogs::EndDialog(platform::DialogHandle dialog, int32_t value) {
  log.push_back("EndDialog " + std::to_string(value));
  // The first end wins: a later one, even during Destroy, is logged but leaves the result alone.
  if (dialog != current_ || current_ == nullptr || ended) return;
  ended = true;
  result = value;
}

void FakeDialogs::CheckButton(platform::DialogHandle dialog, int32_t id, bool on) {
  log.push_back("CheckButton " + std::to_string(id) + (on ? " on" : " off"));
  if (dialog == current_ && current_ != nullptr) checked[id] = on;
}

bool FakeDialogs::ButtonChecked(platform::DialogHandle dialog, int32_t id) {
  const auto found = checked.find(id);
  return dialog == current_ && found != checked.end() && found->second;
}

platform::DialogMessage FakeDialogs::Clicked(int32_t id, uint32_t notification) {
  // The id fills the low 16 bits and the notification the high ones: id 7 with notification 1
  // gives 0x10007, logged as "Command 65543".
  return {platform::DialogMessageKind::Command,
          (static_cast<uint32_t>(id) & 0xFFFFu) | notification << 16, 0};
}

}  // namespace fakes
