#pragma once
#include "LumoraDefs.h"

namespace LumoraCore {

// A simulated water surface over a picture: two height maps stepped in turn,
// drops added into either, and a frame rendered refracted through map 1.
class LUMORA_API CWaterRoutine {
public:
    CWaterRoutine();
    virtual ~CWaterRoutine();

    // Sizes both maps to width x height cells, all flat; false when they cannot be had.
    bool Create(int iWidth, int iHeight);
    // Adds iHeight to a disc of radius iRadius; a negative x or y picks a random interior place.
    void AddDrop(int x, int y, int iRadius, int iHeight, int iPage);
    // Refracts source into target (interior pixels only), steps the water and flips the page.
    void Render(const DWORD* pSrcImage, DWORD* pTargetImage);

    int GetWidth() const { return m_iWidth; }
    int GetHeight() const { return m_iHeight; }
    int GetPage() const { return m_iHpage; }
    bool IsLighting() const { return m_bDrawWithLight; }
    void SetLighting(bool bLight) { m_bDrawWithLight = bLight; }
    int GetDensity() const { return m_iDensity; }
    void SetDensity(int iDensity) { m_iDensity = iDensity; }
    // The cells of one map (1 or 2), null before Create.
    const int* GetHeightField(int iMap) const { return iMap == 2 ? m_iHeightField2 : m_iHeightField1; }

private:
    CWaterRoutine(const CWaterRoutine&) = delete;
    CWaterRoutine& operator=(const CWaterRoutine&) = delete;
    void FreeMaps();
    void CalcWater(int iNewPage, int iDensity);
    void DrawWater(const DWORD* pSrcImage, DWORD* pTargetImage, bool bLight);

    int m_iWidth;
    int m_iHeight;
    bool m_bDrawWithLight;
    int m_iHpage;
    int m_iDensity;
    int* m_iHeightField1;
    int* m_iHeightField2;
};

}  // namespace LumoraCore
