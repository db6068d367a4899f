/*
 * Stores who a tile stands for and does nothing more: no setter redraws or notifies. A derived
 * tile has to read the values when it builds its controls, as CConfViewItem does in InitItem.
 */
#pragma once
// A list tile that carries one conference member: its XMPP id, shown name and label.
#include <stdint.h>

#include "ListContainerElementUI.h"
#include "UIString.h"

class CConfViewItemBase : public LumoraCore::CListContainerElementUI
{
public:
    void SetXmppId(const CUIString& strXmppId) { m_strXmppId = strXmppId; }
    const CUIString& GetXmppId() const { return m_strXmppId; }
    void SetName(const CUIString& strName) { m_strMemberName = strName; }
    const CUIString& GetMemberName() const { return m_strMemberName; }
    // The two ids are set and read as a pair; both are 0 until then.
    void SetMt(uint32_t dwMcuId, uint32_t dwTerId)
    {
        m_dwMcuId = dwMcuId;
        m_dwTerId = dwTerId;
    }
    void GetMt(uint32_t& dwMcuId, uint32_t& dwTerId) const
    {
        dwMcuId = m_dwMcuId;
        dwTerId = m_dwTerId;
    }

private:
    CUIString m_strXmppId;
    CUIString m_strMemberName;
    uint32_t m_dwMcuId = 0;
    uint32_t m_dwTerId = 0;
};
