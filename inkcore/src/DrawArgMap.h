// The drawing parameters of the local user: one value cell per key, made on
// the first set and overwritten later. A key never set leaves a reader's output alone.
#pragma once

#include <map>
#include <memory>
#include <stdint.h>
#include "WbTypes.h"

class CDrawArgMap
{
public:
    void SetInt(EDrawArgument eKey, uint32_t dwValue) { Cell(eKey).dw = dwValue; }
    void SetPoint(EDrawArgument eKey, Gdiplus::PointF pt)
    {
        TCell& c = Cell(eKey);
        c.x = pt.X;
        c.y = pt.Y;
    }
    bool GetInt(EDrawArgument eKey, uint32_t& dwValue) const
    {
        auto it = m_map.find(eKey);
        if (it == m_map.end())
            return false;
        dwValue = it->second->dw;
        return true;
    }
    bool GetPoint(EDrawArgument eKey, Gdiplus::PointF& pt) const
    {
        auto it = m_map.find(eKey);
        if (it == m_map.end())
            return false;
        pt = Gdiplus::PointF(it->second->x, it->second->y);
        return true;
    }
    // The point or (0, 0) when the key was never set.
    Gdiplus::PointF PointOr0(EDrawArgument eKey) const
    {
        Gdiplus::PointF pt(0, 0);
        GetPoint(eKey, pt);
        return pt;
    }
    void Clear() { m_map.clear(); }
    size_t Size() const { return m_map.size(); }

private:
    struct TCell
    {
        uint32_t dw = 0;
        float x = 0, y = 0;
    };
    TCell& Cell(EDrawArgument eKey)
    {
        std::unique_ptr<TCell>& p = m_map[eKey];
        if (!p)
            p.reset(new TCell);
        return *p;
    }
    std::map<int, std::unique_ptr<TCell>> m_map;
};
