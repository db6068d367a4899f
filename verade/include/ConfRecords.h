// TConfMtInfo: the terminal identity of every call and conference operation of
// the middleware and the main program. Two records name the same terminal when
// their MCU and terminal ids are equal; a record whose two ids are 0 names none.
#pragma once

#include <stdint.h>
#include <cstdio>
#include "UIString.h"
#include "ZqvMtConfTypes.h"

struct TConfMtInfo
{
    uint32_t m_dwTerId = 0;
    uint32_t m_dwMcuId = 0;
    uint32_t m_bAudOnly = 0;
    CUIString m_strAlias;
    CUIString m_strE164Name;
    uint32_t m_emMtType = 0;
    uint32_t m_dwPeerVendor = 0;   // the peer of a call only; member lists leave it 0

    void Clear() { *this = TConfMtInfo(); }
    void Set(uint32_t dwTerId, uint32_t dwMcuId, uint32_t emMtType, uint32_t bAudOnly, const CUIString& strAlias,
             const CUIString& strE164, uint32_t dwPeerVendor)
    {
        m_dwTerId = dwTerId;
        m_dwMcuId = dwMcuId;
        m_emMtType = emMtType;
        m_bAudOnly = bAudOnly;
        m_strAlias = strAlias;
        m_strE164Name = strE164;
        m_dwPeerVendor = dwPeerVendor;
    }
    bool IsValid() const { return m_dwMcuId != 0 || m_dwTerId != 0; }
    bool IsSame(const TConfMtInfo& o) const { return m_dwMcuId == o.m_dwMcuId && m_dwTerId == o.m_dwTerId; }
    bool operator==(const TConfMtInfo& o) const { return IsSame(o); }
    bool operator!=(const TConfMtInfo& o) const { return !IsSame(o); }

    // The SDK names a terminal MCU first.
    TMtLabel ToLabel() const
    {
        TMtLabel t = {m_dwMcuId, m_dwTerId};
        return t;
    }
    static TConfMtInfo FromLabel(const TMtLabel& t)
    {
        TConfMtInfo m;
        m.m_dwMcuId = t.dwMcuId;
        m.m_dwTerId = t.dwTerId;
        return m;
    }

    // The diagnostic form of the record.
    CUIString Describe() const
    {
        wchar_t sz[640];
        _snwprintf(sz, 639, L"<McuId = %d, MtID = %d> E164 = %ls, Alias = %ls, m_emMtType:%d, m_bAudOnly:%d, m_dwPeerVendor:%d.\n",
                   m_dwMcuId, m_dwTerId, static_cast<const wchar_t*>(m_strE164Name),
                   static_cast<const wchar_t*>(m_strAlias), m_emMtType, m_bAudOnly, m_dwPeerVendor);
        sz[639] = L'\0';
        return CUIString(sz);
    }
};
