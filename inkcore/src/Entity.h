// CEntity and its six kinds: one drawn object of a sub-page, started and grown
// from the drawing arguments, drawn with GDI+, partly erased through a ring of
// seven regions, and carried to and from the conference in its exchange body.
#pragma once

#include <memory>
#include <stdint.h>
#include <vector>
#include "DrawArgMap.h"
#include "UIString.h"
#include "WbMatrix.h"
#include "WbTypes.h"

// What drawing needs of the engine.
struct TWbDrawEnv
{
    int bSaving = 0;          // every entity visible
    unsigned nCanvasWidth = 0;
    unsigned nCanvasHeight = 0;
};

// A GDI+ graphics on a device context. On a 32-bit DIB it draws straight into
// the bits as premultiplied ARGB, so the layers keep their transparency.
class CWbGraphics
{
public:
    explicit CWbGraphics(HDC hdc);
    ~CWbGraphics();
    Gdiplus::Graphics* operator->() { return m_pGraphics.get(); }
    Gdiplus::Graphics* Get() { return m_pGraphics.get(); }
    // Anti-aliased drawing through this world transform.
    void SetWorld(const CWbMatrix& matrix);

private:
    HDC m_hMemDC = nullptr;
    std::unique_ptr<Gdiplus::Bitmap> m_pBitmap;
    std::unique_ptr<Gdiplus::Graphics> m_pGraphics;
};

Gdiplus::RectF WbBoundsWithPen(const Gdiplus::GraphicsPath& path, uint32_t dwWidth);

// The union of the eraser squares of the given points, in page coordinates.
std::unique_ptr<Gdiplus::Region> WbEraserRegion(const EarseData& eraser);

#define WB_ERASE_RING 7

class CEntity
{
public:
    CEntity();
    virtual ~CEntity();
    virtual int GetType() const = 0;
    virtual void SetParams(const CDrawArgMap& args) = 0;
    virtual void UpdateParams(const CDrawArgMap& args) = 0;
    virtual Gdiplus::RectF GetBounds() const = 0;
    // Reads from the whole exchange body (tab and page included); 0 refuses it.
    virtual int FromSdk(const void* pBody) = 0;
    // Writes from byte 72 on; the caller fills the tab and the page.
    virtual void ToSdk(void* pBody) const = 0;
    virtual int IsFull() const { return 0; }
    virtual int IsValid() const = 0;
    virtual int Draw(HDC hdc, const CWbMatrix* pMatrix, const TWbDrawEnv& env);
    // A drawn figure through a graphics already set to this world: a page of
    // them shares one set-up, which costs more than most strokes.
    int DrawWith(CWbGraphics& g, const CWbMatrix& matrix, const TWbDrawEnv& env);

    void GetEntityRect(const CWbMatrix* pMatrix, Gdiplus::RectF& rc) const;
    // One erase against this entity; 1 when the region touches it.
    int EraseStep(const Gdiplus::Region* pErase, HDC hdc, int bTestOnly);
    // Moves the ring index by one (undo -1, redo +1) and recomputes the flag.
    void StepRing(int nDirection, HDC hdc);
    void RecomputeWhollyErased(HDC hdc, const Gdiplus::Region* pSlot);
    std::unique_ptr<Gdiplus::Region> OutlineRegion() const;

    const CUIString& GetId() const { return m_strId; }
    void SetId(const CUIString& str) { m_strId = str; }
    int IsKeep() const { return m_bKeep; }
    void SetKeep(int b) { m_bKeep = b; }
    uint32_t GetWidth() const { return m_dwWidth; }
    uint32_t GetColor() const { return m_dwColor; }
    int IsWhollyErased() const { return m_bWhollyErased; }
    int GetRingIndex() const { return m_nRingIndex; }
    const Gdiplus::Region* GetRingSlot(int n) const { return m_apRing[n]; }
    const Gdiplus::GraphicsPath& GetPath() const { return m_path; }
    // Changes whenever what this entity draws may have changed, and differs
    // between any two entities: the engine's kept stroke layer is checked by it.
    uint64_t GetDrawStamp() const { return m_qwDrawStamp; }

protected:
    void Touch();
    bool IsVisible(const CWbMatrix& matrix, const TWbDrawEnv& env) const;
    void TakeColorAndWidth(const CDrawArgMap& args);
    static uint32_t ArgbFromColorref(uint32_t clr, uint8_t byAlpha);

    int m_bKeep = 0;
    uint32_t m_dwWidth = 2;
    uint32_t m_dwColor = 0xFF000000;
    Gdiplus::GraphicsPath m_path{Gdiplus::FillModeWinding};
    CUIString m_strId;
    int m_bWhollyErased = 0;
    int m_nRingIndex = 0;
    Gdiplus::Region* m_apRing[WB_ERASE_RING] = {};
    uint64_t m_qwDrawStamp = 0;
};

// Line, ellipse and rectangle: two points.
class CTwoPointEntity : public CEntity
{
public:
    void SetParams(const CDrawArgMap& args) override;
    void UpdateParams(const CDrawArgMap& args) override;
    Gdiplus::RectF GetBounds() const override;
    int FromSdk(const void* pBody) override;
    void ToSdk(void* pBody) const override;
    int IsValid() const override { return m_ptStart.X != m_ptEnd.X || m_ptStart.Y != m_ptEnd.Y; }

    Gdiplus::PointF m_ptStart{0, 0};
    Gdiplus::PointF m_ptEnd{0, 0};

protected:
    virtual void AddFigure(Gdiplus::GraphicsPath& path) const = 0;
    void RebuildPath();
    Gdiplus::RectF SpannedRect() const;
};

class CLine : public CTwoPointEntity
{
public:
    int GetType() const override { return emDcsWbLine; }

protected:
    void AddFigure(Gdiplus::GraphicsPath& path) const override;
};

class CCircle : public CTwoPointEntity
{
public:
    int GetType() const override { return emDcsWbCircle; }

protected:
    void AddFigure(Gdiplus::GraphicsPath& path) const override;
};

class CRectangle : public CTwoPointEntity
{
public:
    int GetType() const override { return emDcsWbRectangle; }

protected:
    void AddFigure(Gdiplus::GraphicsPath& path) const override;
};

// Pencil and highlighter: a polyline through the pointer positions.
class CEntityPen : public CEntity
{
public:
    int GetType() const override { return emDcsWbPencil; }
    void SetParams(const CDrawArgMap& args) override;
    void UpdateParams(const CDrawArgMap& args) override;
    Gdiplus::RectF GetBounds() const override;
    int FromSdk(const void* pBody) override;
    void ToSdk(void* pBody) const override;
    int IsFull() const override { return m_vPoints.size() >= 3000; }
    int IsValid() const override { return m_vPoints.size() >= 2; }

    std::vector<Gdiplus::PointF> m_vPoints;

protected:
    void AddPoint(Gdiplus::PointF pt);
};

class CColorPen : public CEntityPen
{
public:
    CColorPen();
    int GetType() const override { return emDcsWbColorPen; }
    void SetParams(const CDrawArgMap& args) override;
    void UpdateParams(const CDrawArgMap& args) override;
    int FromSdk(const void* pBody) override;
    void ToSdk(void* pBody) const override;
    int IsValid() const override { return 1; }
};

// A picture from a file, placed by its own matrix (which includes the view).
class CEntityImage : public CEntity
{
public:
    int GetType() const override { return emDcsWbImage; }
    void SetParams(const CDrawArgMap&) override {}
    void UpdateParams(const CDrawArgMap&) override {}
    Gdiplus::RectF GetBounds() const override { return m_rc; }
    int FromSdk(const void* pBody) override;
    void ToSdk(void* pBody) const override;
    int IsValid() const override { return 1; }
    int Draw(HDC hdc, const CWbMatrix* pMatrix, const TWbDrawEnv& env) override;

    // State 2 (the owner left) is final; entering 3 reads the orientation.
    void SetState(int nState);
    int GetState() const { return m_nState; }
    // The picture's pixel size, turned for orientations 5 to 8; false without a readable file.
    bool GetNaturalSize(float& w, float& h) const;
    // Fits 1920 x 1080, centred at the top of a canvas of this width.
    void InitialPlacement(unsigned nCanvasWidth);
    void ScaleAbout(float ox, float oy, float sx, float sy);
    void RotateAbout(float ox, float oy);
    CUIString FileName() const;
    // The file decodes and stays within the hard limit of what is drawn.
    bool IsDrawablePicture() const;
    // Far above what may be inserted: a peer's file past it is never decoded for drawing.
    static const unsigned kHardLimitSide = 16384;
    static const unsigned long long kHardLimitPixels = 64ull * 1024 * 1024;
    // Where received pictures go; FromSdk puts the peer's name below it.
    void SetReceiveFolder(const CUIString& str) { m_strReceiveFolder = str; }

    CWbMatrix m_matrix;
    int m_nUploadState = 0;
    int m_nState = 4;
    CUIString m_strLocalPath;
    CUIString m_strUploadUrl;
    CUIString m_strDownloadUrl;
    Gdiplus::RectF m_rc{0, 0, 0, 0};
    int m_nRotateFlip = 0;
    int m_nUploadAddrReqs = 0, m_nDownloadAddrReqs = 0, m_nUploads = 0, m_nDownloads = 0;

    // The orientation tag's value to GDI+'s RotateFlipType.
    static int RotateFlipFromOrientation(int nValue);

private:
    int ReadOrientation(int* pnValue) const;
    CUIString m_strReceiveFolder;
};

class CEntityFactory
{
public:
    virtual ~CEntityFactory() {}
    virtual CEntity* CreateEntity(int nType) = 0;
};

class CConcreteEntityFactory : public CEntityFactory
{
public:
    CEntity* CreateEntity(int nType) override;
};
