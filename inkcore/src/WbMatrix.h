// CWbMatrix: a 2-D affine matrix with GDI+'s element order and row-vector
// convention (p' = p x M), kept as plain floats so that tabs, images and
// records copy it freely. "Append" means the new step runs after this one.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <gdiplus.h>
#include <cmath>

class CWbMatrix
{
public:
    float m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

    CWbMatrix() = default;
    CWbMatrix(float a, float b, float c, float d, float e, float f) : m11(a), m12(b), m21(c), m22(d), dx(e), dy(f) {}

    bool operator==(const CWbMatrix& o) const
    {
        return m11 == o.m11 && m12 == o.m12 && m21 == o.m21 && m22 == o.m22 && dx == o.dx && dy == o.dy;
    }
    bool IsIdentity() const { return *this == CWbMatrix(); }

    // this x o: this runs first, then o.
    void Append(const CWbMatrix& o)
    {
        const CWbMatrix a = *this;
        m11 = a.m11 * o.m11 + a.m12 * o.m21;
        m12 = a.m11 * o.m12 + a.m12 * o.m22;
        m21 = a.m21 * o.m11 + a.m22 * o.m21;
        m22 = a.m21 * o.m12 + a.m22 * o.m22;
        dx = a.dx * o.m11 + a.dy * o.m21 + o.dx;
        dy = a.dx * o.m12 + a.dy * o.m22 + o.dy;
    }
    void Translate(float x, float y) { Append(CWbMatrix(1, 0, 0, 1, x, y)); }
    void Scale(float sx, float sy) { Append(CWbMatrix(sx, 0, 0, sy, 0, 0)); }
    // Quarter turns are exact; GDI+'s own rotation leaves 1e-8 residues.
    void Rotate90() { Append(CWbMatrix(0, 1, -1, 0, 0, 0)); }

    double Determinant() const { return double(m11) * m22 - double(m12) * m21; }
    bool IsFinite() const
    {
        return std::isfinite(m11) && std::isfinite(m12) && std::isfinite(m21) && std::isfinite(m22) &&
               std::isfinite(dx) && std::isfinite(dy);
    }
    bool IsInvertible() const
    {
        const double d = Determinant();
        return IsFinite() && std::isfinite(d) && std::fabs(d) > 1e-12;
    }
    // Leaves the matrix as it was when it cannot be inverted.
    bool Invert()
    {
        if (!IsInvertible())
            return false;
        const double d = Determinant();
        const CWbMatrix a = *this;
        m11 = float(a.m22 / d);
        m12 = float(-a.m12 / d);
        m21 = float(-a.m21 / d);
        m22 = float(a.m11 / d);
        dx = float((double(a.m21) * a.dy - double(a.m22) * a.dx) / d);
        dy = float((double(a.m12) * a.dx - double(a.m11) * a.dy) / d);
        return true;
    }
    CWbMatrix Inverse() const
    {
        CWbMatrix m = *this;
        m.Invert();
        return m;
    }
    Gdiplus::PointF Map(Gdiplus::PointF p) const
    {
        return Gdiplus::PointF(m11 * p.X + m21 * p.Y + dx, m12 * p.X + m22 * p.Y + dy);
    }
    void ToGdiplus(Gdiplus::Matrix& m) const { m.SetElements(m11, m12, m21, m22, dx, dy); }
    static CWbMatrix FromGdiplus(const Gdiplus::Matrix& m)
    {
        Gdiplus::REAL e[6] = {1, 0, 0, 1, 0, 0};
        m.GetElements(e);
        return CWbMatrix(e[0], e[1], e[2], e[3], e[4], e[5]);
    }
};

// A rectangle whose extents at most epsilon (zero or negative) are turned
// round: the origin moves by the extent and the extent is negated.
inline Gdiplus::RectF WbNormaliseRect(Gdiplus::RectF r)
{
    const float eps = 1.1920929e-7f;
    if (r.Width <= eps)
    {
        r.X += r.Width;
        r.Width = -r.Width;
    }
    if (r.Height <= eps)
    {
        r.Y += r.Height;
        r.Height = -r.Height;
    }
    return r;
}

inline bool WbRectIsEmpty(const Gdiplus::RectF& r)
{
    return r.Width <= 1.1920929e-7f || r.Height <= 1.1920929e-7f;
}
