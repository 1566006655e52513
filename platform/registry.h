#pragma once
// The registry of installed implementations as a whole, for backends; each area's own Get/Set
// is in its header.

namespace platform {

class Shell;
class WindowSystem;
class GraphicsApi;
class InputApi;
class SoundApi;
class MusicApi;
class DialogSystem;

// One implementation of every area, as a backend installs them.
struct Installation {
  Shell* shell = nullptr;
  WindowSystem* windows = nullptr;
  GraphicsApi* graphics = nullptr;
  InputApi* input = nullptr;
  SoundApi* sound = nullptr;
  MusicApi* music = nullptr;
  DialogSystem* dialogs = nullptr;
};

// Installs every area's implementation, the shell first.
void InstallAll(const Installation& parts);

// Uninstalls every area's implementation, the last installed first, as a backend does when it
// goes. A new area is cleared here, beside its Get/Set.
void UninstallAll();

}  // namespace platform
