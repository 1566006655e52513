#pragma once
// A dialog system for tests: a dialog "shown" here runs a script of what the person does,
// message by message through the procedure, and every call becomes one readable line in `log`.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/dialog.h"

namespace fakes {

class FakeDialogs : public platform::DialogSystem {
 public:
  FakeDialogs() : FakeDialogs(ownLog_) {}
  // Lines go into another log, so their place among other calls shows.
  explicit FakeDialogs(std::vector<std::string>& log);
  ~FakeDialogs() override;

  // InitDialog, then the script until the procedure ends the dialog, then Destroy, as the
  // window goes; a dialog still not ended then gives -1.
  int32_t ShowDialog(const platform::DialogTemplate& dialogTemplate,
                     platform::DialogProcedure procedure, intptr_t parameter) override;
  void EndDialog(platform::DialogHandle dialog, int32_t result) override;
  void CheckButton(platform::DialogHandle dialog, int32_t id, bool checked) override;
  bool ButtonChecked(platform::DialogHandle dialog, int32_t id) override;

  // A click on a control, as the dialog manager reports it.
  static platform::DialogMessage Clicked(int32_t id,
                                         uint32_t notification = platform::NOTIFY_CLICKED);

  // Faults: no dialog can be shown.
  bool failShow = false;

  std::vector<platform::DialogMessage> script;
  // The template of the dialog shown last, as far as it was read.
  int32_t resourceId = 0;
  std::string caption;
  // The radio buttons the procedure checked, by id.
  std::map<int32_t, bool> checked;
  int32_t result = 0;
  bool ended = false;

  std::vector<std::string>& log;

 private:
  std::vector<std::string> ownLog_;
  platform::DialogHandle current_ = nullptr;
};

}  // namespace fakes
