/*
 * Keeps one process-wide pointer per platform service, which setters replace and getters hand out
 * as a reference. Nothing here deletes a backend, so whoever installs one keeps it alive while it
 * is in use. The pointers have no lock, so setting one while another thread reads it is a data
 * race.
 */
#include <cstdio>
#include <cstdlib>

#include "platform/dialog.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/music.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/sound.h"
#include "platform/window.h"

namespace platform {
namespace {

Shell* CurrentShell = nullptr;
GraphicsApi* CurrentGraphicsApi = nullptr;
WindowSystem* CurrentWindowSystem = nullptr;
InputApi* CurrentInputApi = nullptr;
SoundApi* CurrentSoundApi = nullptr;
MusicApi* CurrentMusicApi = nullptr;
DialogSystem* CurrentDialogSystem = nullptr;

// Turns a missing backend into an immediate abort that names the service, so callers of the
// getters need no null check.
template <typename T>
T& Installed(T* backend, const char* what) {
  if (backend == nullptr) {
    std::fprintf(stderr, "no %s backend installed\n", what);
    std::abort();
  }
  return *backend;
}

}  // namespace

Shell& GetShell() { return Installed(CurrentShell, "shell"); }
void SetShell(Shell* shell) { CurrentShell = shell; }

WindowSystem& GetWindowSystem() { return Installed(CurrentWindowSystem, "window"); }
void SetWindowSystem(WindowSystem* windows) { CurrentWindowSystem = windows; }

GraphicsApi& GetGraphicsApi() { return Installed(CurrentGraphicsApi, "graphics"); }
void SetGraphicsApi(GraphicsApi* api) { CurrentGraphicsApi = api; }

InputApi& GetInputApi() { return Installed(CurrentInputApi, "input"); }
void SetInputApi(InputApi* api) { CurrentInputApi = api; }
SoundApi& GetSoundApi() { return Installed(CurrentSoundApi, "sound"); }
void SetSoundApi(SoundApi* api) { CurrentSoundApi = api; }

MusicApi& GetMusicApi() { return Installed(CurrentMusicApi, "music"); }
void SetMusicApi(MusicApi* api) { CurrentMusicApi = api; }

DialogSystem& GetDialogSystem() { return Installed(CurrentDialogSystem, "dialog"); }
void SetDialogSystem(DialogSystem* dialogs) { CurrentDialogSystem = dialogs; }

// Overwrites every pointer: a null member of parts removes the backend set before, and its getter
// then aborts.
void InstallAll(const Installation& parts) {
  SetShell(parts.shell);
  SetWindowSystem(parts.windows);
  SetGraphicsApi(parts.graphics);
  SetInputApi(parts.input);
  SetSoundApi(parts.sound);
  SetMusicApi(parts.music);
  SetDialogSystem(parts.dialogs);
}

// Clears in the reverse order of InstallAll. Only the pointers go: references obtained earlier
// still refer to the backends.
void UninstallAll() {
  SetDialogSystem(nullptr);
  SetMusicApi(nullptr);
  SetSoundApi(nullptr);
  SetInputApi(nullptr);
  SetGraphicsApi(nullptr);
  SetWindowSystem(nullptr);
  SetShell(nullptr);
}

}  // namespace platform
