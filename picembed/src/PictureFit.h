// The arithmetic of showing a picture in an editor: the fit to the editor's
// clip rectangle and the period of each animation frame.
#pragma once
#include <windows.h>

namespace Picembed {

struct PictureFit {
    SIZE display;  // the size the picture is drawn at
    float scale;   // 0 when shown at natural size
};

// Fits a natural size into a clip size, leaving 32 pixels of width and 20
// (read-only history) or 5 (input box) of height.
PictureFit FitPicture(SIZE natural, SIZE clip, bool bReadOnly);

// The period in milliseconds of frame nFrame from the frame-delay list (one
// value per frame, hundredths of a second): at least 50; a frame the list
// does not reach lasts 100.
UINT FramePeriod(const UINT* pDelays, size_t nDelays, size_t nFrame);

// The off-screen copy's size: the picture's, shrunk to the screen keeping the aspect.
SIZE CopySize(SIZE picture, SIZE screen);

}  // namespace Picembed
