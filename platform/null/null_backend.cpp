/*
 * Ties the installation of the platform interfaces to this object's lifetime, one audio object
 * filling two slots.
 */
#include "platform/null/null_backend.h"

#include "platform/registry.h"

namespace platform::null {

NullBackend::NullBackend() {
  InstallAll({&system.shell, &system.windows, &system.graphics, &system.input, &audio, &audio,
              &system.dialogs});
}

NullBackend::~NullBackend() { UninstallAll(); }

}  // namespace platform::null
