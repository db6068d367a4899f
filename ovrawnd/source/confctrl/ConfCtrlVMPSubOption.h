#pragma once
// One cell of the composition preview: the member placed there (its label, its XMPP id as the picture's
// name, its shown name), its head picture, name and close button, and the background of its size.
#include <stdint.h>

#include "ContainerUI.h"
#include "UIString.h"

class CPictureUI;
class CMouseLabelUI;
class CMouseButtonUI;

class CConfCtrlVMPSubOption : public LumoraCore::CContainerUI
{
public:
    CConfCtrlVMPSubOption();

    LPCWSTR GetClass() const override { return L"ConfCtrlVMPSubOption"; }
    void DoEvent(LumoraCore::TEventUI& event) override;

    void SetMember(uint32_t dwMcuId, uint32_t dwMtId);
    void GetMember(uint32_t& dwMcuId, uint32_t& dwMtId) const;
    bool IsEmpty() const { return !m_dwMcuId && !m_dwMtId; }
    void SetMemberName(const CUIString& strName);
    void SetMemberTip(const CUIString& strTip);
    CUIString GetMemberName() const { return m_strName; }
    CUIString GetMemberTip() const { return m_strTip; }
    void ClearMember();

    void SetSelected(bool bSelected);
    bool IsSelected() const { return m_bSelected != 0; }
    void SetHot(bool bHot);
    bool IsHot() const { return m_bHot != 0; }
    void ShowCloseButton(bool bShow);

    CMouseButtonUI* GetCloseButton() const { return m_pClose; }
    CMouseLabelUI* GetNameLabel() const { return m_pName; }
    CPictureUI* GetPicture() const { return m_pPicture; }
    const CUIString& GetNormalImage() const { return m_strNormalImage; }
    const CUIString& GetSelectedImage() const { return m_strSelectedImage; }

    // Sizes the background, the picture, the name and the close button to the cell's fixed size.
    void ApplyCellSize();
    // The automatic layout's only cell: a label in place of a member.
    void MakeAutoCell();

private:
    uint32_t m_dwMcuId;
    uint32_t m_dwMtId;
    CUIString m_strTip;
    CUIString m_strName;
    CPictureUI* m_pPicture;
    CMouseLabelUI* m_pName;
    CMouseButtonUI* m_pClose;
    CUIString m_strNormalImage;
    CUIString m_strSelectedImage;
    BYTE m_bSelected;
    BYTE m_bHot;
    HCURSOR m_hWaitCursor;
    HCURSOR m_hNoCursor;
};
