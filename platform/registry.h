#pragma once
// The registry of installed implementations as a whole, for backends; each area's own Get/Set
// is in its header.

namespace platform {

// Uninstalls every area's implementation, the last installed first, as a backend does when it
// goes. A new area is cleared here, beside its Get/Set.
void UninstallAll();

}  // namespace platform
