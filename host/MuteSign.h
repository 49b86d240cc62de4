#pragma once

namespace kiro {

// The desktop window's mute sign: a white speaker struck through, on a dark square in the
// bottom-right corner of the frame, a twenty-fourth of the frame's height. Drawn over the
// frame the engine has just drawn (widthPx x heightPx, the whole drawable, letterbox bars
// included) and before the swap, so it is the window's, not the game's: screenshots and
// the scene never see it. GL thread only.
void drawMuteSign(int widthPx, int heightPx);

}  // namespace kiro
