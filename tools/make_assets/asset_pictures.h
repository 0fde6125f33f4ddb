// The game scene's pictures, drawn procedurally and deterministically: the
// same bytes on every machine and every run.
#pragma once

#include "pixel/tzr_bitmap.h"

namespace tbt::assets {

// A texture's two images: colours, and a grey height image (R = G = B) of
// the same size whose alpha is the colour image's coverage.
struct TexturePicture {
  TBT Color;
  TBT Height;
};

void DrawBrickWall(TexturePicture& out);     // 128 x 64 bricks with mortar
void DrawHangingHose(TexturePicture& out);   // 64 x 256 hose hanging in a curve
void DrawRivetedPanel(TexturePicture& out);  // 128 x 128 metal plate with rivets
void DrawFly(TexturePicture& out);           // 64 x 64 winged insect seen from above

// 256 x 256 soft round light of the given colour, brightest in the centre.
void DrawRoundLight(TBT& out, uint8_t r, uint8_t g, uint8_t b);
// 256 x 256 cone of warm light falling from a lamp at the top.
void DrawFloorLampCone(TBT& out);

}  // namespace tbt::assets
