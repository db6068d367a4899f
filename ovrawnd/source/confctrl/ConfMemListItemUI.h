#pragma once
// One member's row of the member dialog, built once from the member record and the dialog's mode; it keeps
// the member's label so the dialog's handlers find the member again, and no other link to the model.
#include <stdint.h>

#include <vector>

#include "ListContainerElementUI.h"
#include "conference/ConfCtrlLogic.h"

class CPictureUI;
namespace LumoraCore {
class CComboUI;
class CHorizontalLayoutUI;
class CLabelUI;
}  // namespace LumoraCore

class CConfMemListItemUI : public LumoraCore::CListContainerElementUI
{
public:
    enum
    {
        ROW_WIDTH = 600,
        ROW_HEIGHT = 40,
    };
    CConfMemListItemUI();

    LPCWSTR GetClass() const override { return L"ConfMemListItemUI"; }
    void DoEvent(LumoraCore::TEventUI& event) override;

    // Builds the row's controls; the role is selected here, before the row joins a list, so no "itemselect".
    void SetMemberInfo(const TConfMemberInfo& tInfo, bool bManage, bool bInCollaboration, bool bIsOperator);
    // True when the row was built from exactly this record and these flags.
    bool Shows(const TConfMemberInfo& tInfo, bool bManage, bool bInCollaboration, bool bIsOperator) const;
    // When the record differs from the one shown in its microphone and speaker states alone: shows them on
    // the row's buttons as it stands and returns true. A change of state rebuilds nothing, so the list is
    // not laid out again.
    bool ShowStatus(const TConfMemberInfo& tInfo, bool bManage, bool bInCollaboration, bool bIsOperator);
    // False while either id is 0.
    bool GetLabel(uint32_t& dwMcuId, uint32_t& dwMtId) const;
    // Places the children in the header's column widths, from the first child's left edge.
    void LayoutColumns(const int* pWidths, int nCount);

    bool IsManage() const { return m_bManage != 0; }
    const wchar_t* GetE164() const { return m_achE164; }
    uint32_t GetMtType() const { return m_emMtType; }
    CPictureUI* GetAvatar() const { return m_pAvatar; }
    LumoraCore::CLabelUI* GetKindIcon() const { return m_pKindIcon; }
    LumoraCore::CLabelUI* GetNameLabel() const { return m_pName; }
    // The text key of a role: chairman and speaker, chairman, speaker or participant.
    static const wchar_t* RoleKey(uint32_t dwRole);
    // The picture of the microphone (or speaker) button in its on or off state.
    static const wchar_t* DeviceImage(bool bMicro, bool bOn);

private:
    BYTE m_bManage;
    wchar_t m_achE164[33];
    uint32_t m_dwMcuId;
    uint32_t m_dwMtId;
    uint32_t m_emMtType;
    CPictureUI* m_pAvatar;
    LumoraCore::CLabelUI* m_pName;
    LumoraCore::CLabelUI* m_pKindIcon;
    LumoraCore::CHorizontalLayoutUI* m_pNameArea;
    LumoraCore::CButtonUI* m_pMicro = nullptr;  // manage mode's device buttons
    LumoraCore::CButtonUI* m_pSpeak = nullptr;
    TConfMemberInfo m_tShown;
    BYTE m_bInCollaboration;
    BYTE m_bIsOperator;
    // What the last LayoutColumns placed by: the widths, the first child's offset in the row and its height.
    // The same again places nothing, so a refill of a thousand rows touches only those that changed.
    std::vector<int> m_vtLaidWidths;
    RECT m_rcLaidBy;
};
