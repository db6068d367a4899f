#pragma once
// A member's row in the screen-layout dialog: head picture, name and role marks. Dragging it onto a cell of
// the preview places the member there; the row tells its window of the drag through three notifications.
#include <stdint.h>

#include "ListContainerElementUI.h"
#include "UIString.h"

class CMousePictureUI;
class CMouseLabelUI;

// Sent by a row through its paint manager while it is dragged.
#define MSG_DRAG_BEGIN L"MSG_DRAG_BEGIN"
#define MSG_DRAG_MOVING L"MSG_DRAG_MOVING"
#define MSG_DRAG_OVER L"MSG_DRAG_OVER"

class CVMPMemberListItem : public LumoraCore::CListContainerElementUI
{
public:
    enum
    {
        ROW_HEIGHT = 45,
        DRAG_THRESHOLD = 10,
    };
    CVMPMemberListItem();

    LPCWSTR GetClass() const override { return L"VMPMemberListItem"; }
    void DoEvent(LumoraCore::TEventUI& event) override;

    // Builds the row; a member without both ids gets an empty row.
    void InitItem(uint32_t dwMcuId, uint32_t dwMtId, const CUIString& strName, const CUIString& strXmppId,
                  bool bChairman, bool bSpeaker);
    void GetLabel(uint32_t& dwMcuId, uint32_t& dwMtId) const;
    CUIString GetXmppId() const { return m_strXmppId; }
    CUIString GetShowName() const;
    // Greys the row out while the layout is switched off; the list itself is disabled by the dialog.
    void SetItemEnabled(bool bEnabled);

    CMousePictureUI* GetAvatar() const { return m_pAvatar; }
    CMouseLabelUI* GetNameLabel() const { return m_pName; }
    CMouseLabelUI* GetRoleMark() const { return m_pRole; }

private:
    bool IsDragCursor() const;

    uint32_t m_dwMcuId;
    uint32_t m_dwMtId;
    CUIString m_strXmppId;
    BYTE m_bPressed;
    POINT m_ptPress;
    HCURSOR m_hNoCursor;
    HCURSOR m_hWaitCursor;
    HCURSOR m_hOldCursor;
    CMousePictureUI* m_pAvatar;
    CMouseLabelUI* m_pName;
    CMouseLabelUI* m_pRole;
};
