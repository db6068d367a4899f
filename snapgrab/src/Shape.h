#pragma once
// The marks drawn on a selection: rectangles, ellipses, arrows, free-hand
// curves and text. Each draws with the pen the caller has selected.
#include <windows.h>

#include <string>
#include <vector>

class CShape
{
public:
    CShape(POINT ptStart, POINT ptEnd) : m_ptStart(ptStart), m_ptEnd(ptEnd) {}
    virtual ~CShape() {}
    virtual void Draw(HDC hdc) const = 0;

    POINT m_ptStart;
    POINT m_ptEnd;
};

class CRectangle : public CShape
{
public:
    using CShape::CShape;
    void Draw(HDC hdc) const override;
};

class CEllipse : public CShape
{
public:
    using CShape::CShape;
    void Draw(HDC hdc) const override;
};

// An arrow: the shaft, then a head outlined with the pen and filled red.
class CLine : public CShape
{
public:
    using CShape::CShape;
    void Draw(HDC hdc) const override;
};

class CCurve : public CShape
{
public:
    explicit CCurve(const std::vector<POINT>& points);
    void Draw(HDC hdc) const override;

    std::vector<POINT> m_points;
};

class CEditText : public CShape
{
public:
    CEditText(const RECT& rc, const std::wstring& strText);
    ~CEditText() override;
    CEditText(const CEditText&) = delete;
    CEditText& operator=(const CEditText&) = delete;
    void Draw(HDC hdc) const override;

    RECT m_rc;
    std::wstring m_strText;
    HFONT m_hFont;
};

// The wing points of an arrow head ending at e: 15 pixels at 20 degrees.
void ArrowWings(POINT s, POINT e, POINT* pPlus, POINT* pMinus);
// The form drawn while the arrow is dragged: the shaft to the head's base and
// a filled head without outline; nothing when s equals e.
void DrawPreviewArrow(HDC hdc, POINT s, POINT e);
// "宋体" 14, or 12 under the Japanese language: the text box and its marks.
HFONT CreateCatchTextFont();
