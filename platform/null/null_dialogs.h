#pragma once
// Null dialogs: there is no screen to show one on.
#include <cstdint>
#include <vector>
#include "platform/dialog.h"

namespace platform::null {

// There is no screen to show a dialog on: every dialog fails to appear, and its procedure is
// never called.
class NullDialogs final : public DialogSystem {
 public:
  int32_t ShowDialog(const DialogTemplate& dialogTemplate, DialogProcedure, intptr_t) override {
    refused.push_back(dialogTemplate.resourceId);
    return -1;
  }
  void EndDialog(DialogHandle, int32_t) override {}
  void CheckButton(DialogHandle, int32_t, bool) override {}
  bool ButtonChecked(DialogHandle, int32_t) override { return false; }

  // The resource id of every dialog asked for.
  std::vector<int32_t> refused;
};

}  // namespace platform::null
