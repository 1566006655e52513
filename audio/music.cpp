#include "audio/music.h"

#include <cstring>

#include "audio/sound.h"
#include "core/handle.h"
#include "core/shell_state.h"

namespace game {

namespace {

void StopAllMusic() {
  // A null segment means everything the performance is playing, not just one piece.
  if (Performance != nullptr) Performance->Stop(nullptr, 0, 0);
}

}  // namespace

bool InitMusic() {
  Performance = platform::GetMusicApi().CreatePerformance();
  if (Performance == nullptr) return false;
  if (platform::Failed(Performance->Init(AudioDevice, MainWindow))) return false;
  if (platform::Failed(Performance->AddPort())) return false;
  Loader = platform::GetMusicApi().CreateLoader();
  return Loader != nullptr;
}

platform::MusicSegment* LoadMusicSegment(const char* fileName) {
  // Also the state after a failed load: PlayMusic has released the loader, so later requests end
  // here.
  if (Loader == nullptr) return nullptr;
  platform::MusicObjectDesc desc;
  desc.validData = platform::MUSIC_OBJ_CLASS | platform::MUSIC_OBJ_FILENAME;
  desc.objectClass = platform::MusicObjectClass::Segment;
  // A name cut short would name another file: one that does not fit loads nothing.
  const size_t length = strnlen(fileName, platform::MUSIC_FILE_NAME_CAPACITY);
  if (length == platform::MUSIC_FILE_NAME_CAPACITY) return nullptr;
  std::memcpy(desc.fileName, fileName, length);  // the rest of the description is zero

  platform::MusicSegment* segment = nullptr;
  if (platform::Failed(Loader->GetObject(desc, &segment)) || segment == nullptr) return nullptr;
  // The file is marked as Standard MIDI before the download, because the mark decides which
  // instruments are fetched.
  segment->SetParam(platform::MusicParam::StandardMidiFile, platform::MUSIC_ALL_TRACK_GROUPS, 0, 0,
                    Performance);
  segment->SetParam(platform::MusicParam::Download, platform::MUSIC_ALL_TRACK_GROUPS, 0, 0,
                    Performance);
  return segment;
}

bool PlayMusic(const char* fileName, bool loop) {
  // The name must fit the remembered one whole: a shortened name would replay another file.
  const size_t length = strnlen(fileName, MUSIC_NAME_SIZE);
  if (length == MUSIC_NAME_SIZE) return false;
  // ReplayMusic passes the remembered buffer itself, and memcpy must not copy a buffer onto
  // itself. The extra byte is the terminator: 63 characters copy 64 bytes.
  if (fileName != RememberedMusicName) std::memcpy(RememberedMusicName, fileName, length + 1);
  RememberedMusicLoop = loop;

  // Must come before the load overwrites CurrentPiece, or the old piece would be neither unloaded
  // nor released.
  StopMusic();
  CurrentPiece = LoadMusicSegment(fileName);
  if (CurrentPiece == nullptr) {
    ReleaseHandle(Performance);
    ReleaseHandle(Loader);
    return false;
  }
  if (loop) CurrentPiece->SetRepeats(MUSIC_LOOP_REPEATS);
  if (Performance != nullptr) Performance->PlaySegment(CurrentPiece, 0, 0);
  return true;
}

bool ReplayMusic() { return PlayMusic(RememberedMusicName, RememberedMusicLoop); }

void StopMusic() {
  StopAllMusic();
  if (CurrentPiece != nullptr) {
    // The unload needs both the piece and the performance, so it precedes the release.
    CurrentPiece->SetParam(platform::MusicParam::Unload, platform::MUSIC_ALL_TRACK_GROUPS, 0, 0,
                           Performance);
    ReleaseHandle(CurrentPiece);
  }
}

void ReleaseMusic() {
  StopAllMusic();
  // No unload here: the performance goes, and its instruments with it.
  ReleaseHandle(CurrentPiece);
  ReleaseHandle(Loader);
  ReleaseHandle(Performance);
}

}  // namespace game
