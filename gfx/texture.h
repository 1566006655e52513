#pragma once
// The texture slot table. Texture coordinates are computed from the size a slot records,
// not from the size of the texture the device holds.
#include <cstdint>

#include "platform/graphics.h"

namespace game {

struct TextureSlot {
  platform::Texture* texture = nullptr;  // empty when nothing is loaded or the load failed
  uint32_t width = 0;
  uint32_t height = 0;
};

constexpr int32_t TEXTURE_SLOT_COUNT = 1;
constexpr uint32_t TEXTURE_SLOT_SIZE = 256;           // the atlas is always addressed as 256x256
constexpr uint32_t TEXTURE_COLOUR_KEY = 0xFF000000u;  // opaque black becomes transparent
constexpr const char* SYSTEM_TEXTURE_FILE = "files/system.dds";

extern TextureSlot TextureSlots[TEXTURE_SLOT_COUNT];

// The slot's entry, or null for a number outside the table.
TextureSlot* FindTextureSlot(int32_t slot);

// Replaces the slot's texture with the file's. A failed load shows the file name and leaves
// the slot empty; a slot outside the table is left alone.
void LoadTexture(const char* fileName, int32_t slot);
void LoadSystemTextures();

}  // namespace game
