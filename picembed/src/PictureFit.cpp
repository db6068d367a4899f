/*
 * Plain arithmetic without state: scales a picture to an editor or a screen by one factor for both
 * sides, and turns frame delays into timer periods.
 */
#include "PictureFit.h"

namespace Picembed {

PictureFit FitPicture(SIZE natural, SIZE clip, bool bReadOnly) {
    PictureFit fit = {natural, 0.0f};
    const long availW = clip.cx - 32;
    const long availH = clip.cy - (bReadOnly ? 20 : 5);
    if (natural.cx <= availW && natural.cy <= availH) return fit;
    if (natural.cx <= 0 || natural.cy <= 0 || availW <= 0 || availH <= 0) {
        // An editor narrower than its margins: nothing to fit to.
        return fit;
    }
    const float sx = static_cast<float>(availW) / static_cast<float>(natural.cx);
    const float sy = static_cast<float>(availH) / static_cast<float>(natural.cy);
    // The smaller ratio wins so that both sides fit: 1000 by 500 in an input box of 532 by 270 has
    // 500 by 265 available, ratios 0.5 and 0.53, and becomes 500 by 250.
    if (sy >= sx) {
        fit.display.cx = availW;
        fit.display.cy = static_cast<long>(static_cast<float>(natural.cy) * sx);
        fit.scale = sx;
    } else {
        fit.display.cx = static_cast<long>(static_cast<float>(natural.cx) * sy);
        fit.display.cy = availH;
        fit.scale = sy;
    }
    if (fit.display.cx < 1) fit.display.cx = 1;
    if (fit.display.cy < 1) fit.display.cy = 1;
    return fit;
}

UINT FramePeriod(const UINT* pDelays, size_t nDelays, size_t nFrame) {
    const UINT hundredths = pDelays && nFrame < nDelays ? pDelays[nFrame] : 10;
    // Limited before multiplying, so the product cannot overflow. A delay of 3 gives 30 ms, raised
    // to 50 below; 12 gives 120.
    const UINT ms = hundredths > 0x7FFFFFFF / 10 ? 0x7FFFFFFF : hundredths * 10;
    return ms < 50 ? 50 : ms;
}

SIZE CopySize(SIZE picture, SIZE screen) {
    if (screen.cx <= 0 || screen.cy <= 0 || (picture.cx <= screen.cx && picture.cy <= screen.cy)) return picture;
    const double rx = static_cast<double>(picture.cx) / screen.cx;
    const double ry = static_cast<double>(picture.cy) / screen.cy;
    SIZE out;
    // The larger ratio decides: 3840 by 1080 on a 1920 by 1080 screen has 2 and 1 and becomes 1920
    // by 540.
    if (ry < rx) {
        out.cx = screen.cx;
        out.cy = static_cast<long>(picture.cy / rx);
    } else {
        out.cx = static_cast<long>(picture.cx / ry);
        out.cy = screen.cy;
    }
    if (out.cx < 1) out.cx = 1;
    if (out.cy < 1) out.cy = 1;
    return out;
}

}  // namespace Picembed
