#pragma once
// The texture slot table. Texture coordinates are computed from the size a slot records,
// not from the size of the texture the device holds.
#include <cstdint>

#include "gfx/graphics_state.h"
#include "platform/graphics.h"

namespace game {

constexpr uint32_t TEXTURE_SLOT_SIZE = 256;           // the atlas is always addressed as 256x256
constexpr uint32_t TEXTURE_COLOUR_KEY = 0xFF000000u;  // opaque black becomes transparent
constexpr const char* SYSTEM_TEXTURE_FILE = "files/system.dds";

inline constexpr TextureSlot (&TextureSlots)[TEXTURE_SLOT_COUNT] = GraphicsLayer.textureSlots;

// The slot's entry, or null for a number outside the table.
TextureSlot* FindTextureSlot(int32_t slot);

// Replaces the slot's texture with the file's. A failed load shows the file name and leaves
// the slot empty; a slot outside the table is left alone.
void LoadTexture(const char* fileName, int32_t slot);
void LoadSystemTextures();

}  // namespace game
