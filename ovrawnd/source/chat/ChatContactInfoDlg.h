#pragma once
// The right-hand side of a one-to-one chat pane: the peer's large head picture
// with its presence drawn over it, and a list of the peer's details, one row
// per detail with its icon. It owns no window: it draws through the head
// container's draw event and fills the pane's list with rows.
#include <windows.h>

#include <vector>

#include "ContactRecords.h"
#include "IDrawEvent.h"
#include "IListUI.h"
#include "NotifyUIImpl.h"
#include "StdString.h"
#include "UIString.h"

namespace LumoraCore {
class CContainerUI;
class CControlUI;
class CListUI;
class CLumoraImage;
}  // namespace LumoraCore

class CChatContactInfoDlg : public LumoraCore::CNotifyUIImpl,
                            public LumoraCore::IListCallbackUI,
                            public LumoraCore::IDrawEvent
{
public:
    CChatContactInfoDlg();
    ~CChatContactInfoDlg() override;

    void Init(LumoraCore::CContainerUI* pListContainer, LumoraCore::CContainerUI* pHead);
    void SetContactInfo(const tagTImMemberInfo_Api& tContact, int nState);
    void SetOnlineState(int nState);
    void Refresh();
    void SetButtonsVisible(bool bHead, bool bList);

    LPCWSTR GetItemText(LumoraCore::CControlUI* pControl, int iItem, int iSubItem) override;
    void DoDrawEvent(LPCWSTR pstrName, HDC hDC) override;

    const std::vector<LumoraCore::CStdString>& GetRowTexts() const { return m_vecRowText; }
    const std::vector<LumoraCore::CLumoraImage*>& GetRowIcons() const { return m_vecRowIcon; }
    LumoraCore::CListUI* GetInfoList() const { return m_pInfoList; }
    int GetOnlineState() const { return m_nState; }
    // The presence text and the index of its icon (0 online .. 4 offline).
    const LumoraCore::CStdString& GetStateText() const { return m_strStateText; }
    int GetStateIconIndex() const;
    // The opacity the last paint gave the portrait.
    int GetLastPortraitAlpha() const { return m_nLastAlpha; }
    // The presence font's height for the screen's logical pixels per inch.
    static int PresenceFontHeight(int nDpiX, int nDpiY);
    // A multi-line brief's row height for its measured text height.
    static int BriefRowHeight(int nMeasured, int nLineHeight);

private:
    CChatContactInfoDlg(const CChatContactInfoDlg&) = delete;
    CChatContactInfoDlg& operator=(const CChatContactInfoDlg&) = delete;

    void BuildInfoRows();
    void AddRow(int nIcon, const LumoraCore::CStdString& strText);
    void UpdateStateText();

    HFONT m_hFont = nullptr;
    LumoraCore::CListUI* m_pInfoList = nullptr;
    LumoraCore::CContainerUI* m_pListContainer = nullptr;
    LumoraCore::CContainerUI* m_pHead = nullptr;
    tagTImMemberInfo_Api m_tContact;
    int m_nState = 1;
    bool m_bMultiLine = false;
    int m_nContactType = 1;
    CUIString m_strJid;
    LumoraCore::CStdString m_strStateText;
    std::vector<LumoraCore::CLumoraImage*> m_vecRowIcon;
    std::vector<LumoraCore::CStdString> m_vecRowText;
    int m_nLastAlpha = -1;
};
