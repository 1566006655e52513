#pragma once
// A full garden frame for people and benchmarks to look at: every cell planted and grown for a
// while, the palette with its highlight, and the watering can pouring.

namespace sample {

// Plants every cell, in patches of one seed colour, at a random stage, then lets the garden grow
// and mix for a while at fast speed, with seeds resown where plants were spent. Seeds the C
// library's generator, so the same seed gives the same garden.
void PlantSampleGarden(unsigned seed);

// Draws the background, every living plant, the palette icons with the highlight over the
// watering can and the can's pouring cursor, through the sprite renderer. The frame must have
// been begun.
void DrawSampleFrame();

}  // namespace sample
