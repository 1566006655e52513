#include "gfx/texture.h"

#include "core/handle.h"
#include "core/shell_state.h"
#include "gfx/device.h"

namespace game {

TextureSlot* FindTextureSlot(int32_t slot) {
  if (slot < 0 || slot >= TEXTURE_SLOT_COUNT) return nullptr;
  return &TextureSlots[slot];
}

void LoadTexture(const char* fileName, int32_t slot) {
  TextureSlot* entry = FindTextureSlot(slot);
  if (entry == nullptr) return;

  ReleaseHandle(entry->texture);
  entry->height = TEXTURE_SLOT_SIZE;
  entry->width = TEXTURE_SLOT_SIZE;

  platform::TextureLoadParams params;
  params.width = platform::SIZE_FROM_FILE;
  params.height = platform::SIZE_FROM_FILE;
  params.mipLevels = 0;
  params.usage = 0;
  params.format = platform::PixelFormat::Unknown;
  params.pool = platform::MemoryPool::Managed;
  params.filter = platform::FILTER_NONE;
  params.mipFilter = platform::SIZE_FROM_FILE;
  params.colourKey = TEXTURE_COLOUR_KEY;

  platform::Texture* texture = nullptr;
  if (platform::Failed(platform::GetGraphicsApi().CreateTextureFromFile(RenderDevice, fileName,
                                                                        params, &texture)) ||
      texture == nullptr) {
    platform::GetShell().ShowMessageBox(fileName, "");
    return;
  }
  entry->texture = texture;
}

void LoadSystemTextures() { LoadTexture(DataPath(SYSTEM_TEXTURE_FILE).c_str(), 0); }

}  // namespace game
