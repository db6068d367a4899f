/*
 * Simulates ripples on a grid of heights and draws an image as if seen through them. Create
 * allocates two fields of equal size, AddDrop raises a disc in one of them, and Render draws one
 * frame and then advances the waves by one step. The two fields take turns: each step reads one
 * and overwrites the other, which still holds the heights from the step before. The outermost
 * cells are never written and stay zero, so the neighbour reads need no bounds checks.
 */
#include "WaterRoutine.h"
#include <stdlib.h>
#include <new>
#include <string.h>

namespace LumoraCore {

CWaterRoutine::CWaterRoutine()
    : m_iWidth(0), m_iHeight(0), m_bDrawWithLight(true), m_iHpage(0), m_iDensity(5), m_iHeightField1(NULL),
      m_iHeightField2(NULL) {}

CWaterRoutine::~CWaterRoutine() { FreeMaps(); }

// The pointers are nulled so that Create, its failure path and the destructor can each call this
// at any time, even twice.
void CWaterRoutine::FreeMaps() {
    delete[] m_iHeightField1;
    delete[] m_iHeightField2;
    m_iHeightField1 = NULL;
    m_iHeightField2 = NULL;
}

bool CWaterRoutine::Create(int iWidth, int iHeight) {
    FreeMaps();
    // The size stays zero until both fields exist, so after a failure the loops over the grid have
    // nothing to visit.
    m_iWidth = 0;
    m_iHeight = 0;
    m_iHpage = 0;
    if (iWidth < 0 || iHeight < 0) return false;
    long long cells = static_cast<long long>(iWidth) * iHeight;
    // Below 2^30 cells the byte count, four per int, still fits a 32-bit size_t.
    if (cells >= (1LL << 30)) return false;
    size_t n = static_cast<size_t>(cells);
    // An empty grid still gets one cell, so a null pointer can only mean that no fields were
    // created.
    m_iHeightField1 = new (std::nothrow) int[n ? n : 1];
    m_iHeightField2 = new (std::nothrow) int[n ? n : 1];
    if (m_iHeightField1 == NULL || m_iHeightField2 == NULL) {
        FreeMaps();
        return false;
    }
    memset(m_iHeightField1, 0, (n ? n : 1) * sizeof(int));
    memset(m_iHeightField2, 0, (n ? n : 1) * sizeof(int));
    m_iWidth = iWidth;
    m_iHeight = iHeight;
    return true;
}

// Adds iHeight to each cell of a disc, so overlapping drops add up. A negative x or y asks for a
// random place on that axis. Page 1 selects the second field, any other value the first.
void CWaterRoutine::AddDrop(int x, int y, int iRadius, int iHeight, int iPage) {
    int* pMap = iPage == 1 ? m_iHeightField2 : m_iHeightField1;
    if (pMap == NULL || m_iWidth < 3 || m_iHeight < 3 || iRadius <= 0) return;
    const int w = m_iWidth, h = m_iHeight, r = iRadius;
    // A random place needs room for the whole disc inside the border; a window
    // not larger than that gets no random drop.
    if (x < 0) {
        int span = w - 2 * r - 1;
        if (span <= 0) return;
        // With w 100 and r 10 the span is 79 and x falls in 11 to 89. The columns visited, x - 10
        // to x + 9, then stay within 1 to 98.
        x = rand() % span + r + 1;
    }
    if (y < 0) {
        int span = h - 2 * r - 1;
        if (span <= 0) return;
        y = rand() % span + r + 1;
    }
    int left = -r, right = r;
    int top = -r, bottom = r;
    // Near an edge the square around the centre is cut to the inner cells. The right and bottom
    // limits are exclusive, so w - x - 1 makes w - 2 the last column.
    if (x - r <= 0) left = 1 - x;
    if (y - r <= 0) top = 1 - y;
    if (x + r > w - 1) right = w - x - 1;
    if (y + r > h - 1) bottom = h - y - 1;
    const int r2 = r * r;
    for (int dy = top; dy < bottom; dy++) {
        int cy = y + dy;
        if (cy < 1 || cy > h - 2) continue;
        for (int dx = left; dx < right; dx++) {
            int cx = x + dx;
            if (cx < 1 || cx > w - 2) continue;
            if (dx * dx + dy * dy < r2) pMap[cy * w + cx] += iHeight;
        }
    }
}

// Advances the waves by one step. Page 1 writes the second field from the first, any other page
// the first from the second.
void CWaterRoutine::CalcWater(int iNewPage, int iDensity) {
    const int* pRead = iNewPage == 1 ? m_iHeightField1 : m_iHeightField2;
    int* pWrite = iNewPage == 1 ? m_iHeightField2 : m_iHeightField1;
    const int w = m_iWidth;
    for (int y = 1; y < m_iHeight - 1; y++) {
        int i = y * w + 1;
        for (int x = 1; x < w - 1; x++, i++) {
            // A quarter of the sum of eight neighbours, less the cell's older height, makes the
            // wave travel. A lone height of 256 gives a flat neighbour 64.
            int n = (pRead[i - w - 1] + pRead[i - w] + pRead[i - w + 1] + pRead[i - 1] + pRead[i + 1] +
                     pRead[i + w - 1] + pRead[i + w] + pRead[i + w + 1]) >> 2;
            n -= pWrite[i];
            // Damping takes off 1/2^iDensity: at density 5, 64 becomes 62. Positive heights below
            // 32 lose nothing here.
            pWrite[i] = n - (n >> iDensity);
        }
    }
}

namespace {
inline int ClampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
}  // namespace

// Both images must hold m_iWidth by m_iHeight 32-bit pixels. The border pixels of the target are
// left untouched.
void CWaterRoutine::DrawWater(const DWORD* pSrcImage, DWORD* pTargetImage, bool bLight) {
    const int w = m_iWidth;
    const long long total = static_cast<long long>(w) * m_iHeight;
    const int* h1 = m_iHeightField1;
    for (int y = 1; y < m_iHeight - 1; y++) {
        int i = y * w + 1;
        for (int x = 1; x < w - 1; x++, i++) {
            int dx = h1[i] - h1[i + 1];
            int dy = h1[i] - h1[i + w];
            // The slopes bend the line of sight by an eighth of their size: dx 16 and dy -8 fetch
            // the pixel two columns right and one row up. An index outside the image leaves the
            // target pixel as it was.
            long long j = static_cast<long long>(i) + static_cast<long long>(w) * (dy >> 3) + (dx >> 3);
            if (j <= 0 || j >= total) continue;
            DWORD src = pSrcImage[j];
            if (!bLight) {
                pTargetImage[i] = src;
                continue;
            }
            // The horizontal slope also serves as light: a fall to the right darkens the pixel, a
            // rise brightens it. The top byte comes out zero here, while the unlit path copies it.
            int b = ClampByte(static_cast<int>(src & 0xFF) - dx);
            int g = ClampByte(static_cast<int>((src >> 8) & 0xFF) - dx);
            int r = ClampByte(static_cast<int>((src >> 16) & 0xFF) - dx);
            pTargetImage[i] = static_cast<DWORD>(r << 16 | g << 8 | b);
        }
    }
}

void CWaterRoutine::Render(const DWORD* pSrcImage, DWORD* pTargetImage) {
    if (m_iHeightField1 == NULL || pSrcImage == NULL || pTargetImage == NULL) return;
    // The frame shows the heights as they stand before this call's step, so a drop added to the
    // first field appears at once.
    DrawWater(pSrcImage, pTargetImage, m_bDrawWithLight);
    CalcWater(m_iHpage, m_iDensity);
    // The field just written becomes the source of the next step.
    m_iHpage = 1 - m_iHpage;
}

}  // namespace LumoraCore
