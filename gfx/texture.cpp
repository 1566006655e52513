/*
 * Fills the texture slot table from files and finds entries by number. Both loaders go through
 * LoadTextureFrom, which checks the slot before it touches anything. The path opened and the name
 * shown on failure are separate arguments, because LoadSystemTextures first resolves its path
 * through FindDataFile.
 */
#include "gfx/texture.h"

#include <string>

#include "core/data_folder.h"
#include "core/handle.h"
#include "gfx/device.h"

namespace game {

TextureSlot* FindTextureSlot(int32_t slot) {
  if (slot < 0 || slot >= TEXTURE_SLOT_COUNT) return nullptr;
  return &TextureSlots[slot];
}

namespace {

// Opens `path`; a failed load shows `fileName`, the name the game gives the file.
void LoadTextureFrom(const char* path, const char* fileName, int32_t slot) {
  TextureSlot* entry = FindTextureSlot(slot);
  if (entry == nullptr) return;

  ReleaseHandle(entry->texture);
  // Recorded even if the load then fails, because Submit divides by these sizes for any slot in
  // the table.
  entry->height = TEXTURE_SLOT_SIZE;
  entry->width = TEXTURE_SLOT_SIZE;

  platform::TextureLoadParams params;
  params.width = platform::SIZE_FROM_FILE;
  params.height = platform::SIZE_FROM_FILE;
  params.mipLevels = 0;
  params.usage = 0;
  params.format = platform::PixelFormat::Unknown;
  // Managed, so ResetDevice can bind slot 0 again without reloading its file.
  params.pool = platform::MemoryPool::Managed;
  params.filter = platform::FILTER_NONE;
  params.mipFilter = platform::SIZE_FROM_FILE;
  params.colourKey = TEXTURE_COLOUR_KEY;

  platform::Texture* texture = nullptr;
  if (platform::Failed(
          platform::GetGraphicsApi().CreateTextureFromFile(RenderDevice, path, params, &texture)) ||
      texture == nullptr) {
    platform::GetShell().ShowMessageBox(fileName, "");
    return;
  }
  entry->texture = texture;
}

}  // namespace

void LoadTexture(const char* fileName, int32_t slot) { LoadTextureFrom(fileName, fileName, slot); }

void LoadSystemTextures() {
  const std::string path = FindDataFile(SYSTEM_TEXTURE_FILE);
  LoadTextureFrom(path.c_str(), SYSTEM_TEXTURE_FILE, 0);
}

}  // namespace game
