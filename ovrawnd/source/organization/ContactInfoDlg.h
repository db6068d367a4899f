#pragma once
// A person's details (layout 1452): the portrait with the name under it, one
// line per known detail, and the devices the person is logged in from. A
// person of another enterprise shows only the E.164 number and e-mail unless
// the opener asks for everything; an older-platform address-book contact
// shows alias, number and address. Openers forward portrait and account
// updates; the dialog keeps copies of what it shows.
#include <string>
#include <vector>

#include "AppWindow.h"
#include "IDrawEvent.h"
#include "IListUI.h"
#include "IMtcV4ContactManager.h"
#include "UIString.h"
#include "ZqvMtImTypes.h"

struct TContactState;

namespace LumoraCore {
class CContainerUI;
class CControlUI;
class CLumoraImage;
class CListUI;
}  // namespace LumoraCore

// A person's record and presence as the details dialogs show them: the record
// by jid (the jid alone when unknown), the account asked for again by the
// first identity it has (the header jid first when asked, else the account's
// jid), the line logged when it has none; the answer arrives as 5185.
void ReadContactForInfo(const std::string& jid, bool bHeaderJidFirst, tagTImMemberInfo_Api& tInfo,
                        TContactState& tState, const char* pszLostLine);

class CContactInfoDlg : public LumoraCore::CAppWindow,
                        public LumoraCore::IListCallbackUI,
                        public LumoraCore::IDrawEvent
{
public:
    enum
    {
        kWidth = 400,
        kHeight = 270,
    };
    // A dialog that frees itself when its window ends, or one its owner keeps.
    explicit CContactInfoDlg(bool bDeleteOnClose = false);
    ~CContactInfoDlg() override;

    // Before the window is created.
    void SetShowCloseButton(bool bShow) { m_bShowCloseButton = bShow; }
    void SetModal(bool bModal) { m_bModal = bModal; }
    void SetShowAllInfo() { m_bShowAllInfo = true; }
    bool IsCloseButtonShown() const { return m_bShowCloseButton; }
    bool IsModal() const { return m_bModal; }
    bool IsAllInfoShown() const { return m_bShowAllInfo; }

    // After the window was created.
    void SetContactInfo(const tagTImMemberInfo_Api& tContact, const TContactState& tState);
    void SetV4ContactInfo(const TV4ContactInfo& tContact);
    void UpdatePic(const CUIString& strUserId);
    void UpdateAccountInfo(const TAccountInfo& tAccount);
    // What the openers pass on to every details dialog whose window is open.
    static void ForwardPic(const CUIString& strUserId);
    static void ForwardAccountInfo(const TAccountInfo& tAccount);

    // What the dialog shows: the jid, the rows' texts in order, the device line.
    CUIString GetShownJid() const;
    const std::vector<CUIString>& GetRowTexts() const { return m_vecRowText; }
    CUIString GetLoginTypeText() const;
    // Which picture the portrait square shows.
    enum EPortrait
    {
        PORTRAIT_USER,
        PORTRAIT_PHONE,
        PORTRAIT_DEFAULT,
    };
    EPortrait GetPortraitKind() const;
    // The times the portrait square was painted.
    int PortraitPaints() const { return m_nPortraitPaints; }

    // A wrapped introduction's row: 25 while the measured text fits one line,
    // else whole lines of the font at 24 pixels each; and the window height
    // that rows of 25 pixels plus that row need.
    static int IntroductionRowHeight(int nMeasured, int nLineHeight);
    static int NeededWindowHeight(int nRowHeight, int nRowCount);

    LPCWSTR GetItemText(LumoraCore::CControlUI* pControl, int iItem, int iSubItem) override;
    void DoDrawEvent(LPCWSTR pstrName, HDC hDC) override;

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    bool OnClose(LumoraCore::TNotifyUI& msg) override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    bool OnBtnClose(LumoraCore::TNotifyUI& msg);
    void ClearRows();
    void AddRow(int nIcon, const CUIString& strText);
    void BuildRows();
    void BuildV4Rows();
    void BuildRowControls(const CUIString& strName);
    // The last row's height when a long introduction wraps; 25 when it fits.
    int FitIntroductionRow(class CContactInfoElementUI* pRow, int nRowCount);

    bool m_bHasIntroduction = false;
    bool m_bShowCloseButton = true;
    bool m_bShowAllInfo = false;
    bool m_bModal = false;
    bool m_bV4 = false;
    int m_nPortraitPaints = 0;
    LumoraCore::CListUI* m_pInfoList = nullptr;
    LumoraCore::CControlUI* m_pInfoName = nullptr;
    LumoraCore::CControlUI* m_pLoginType = nullptr;
    LumoraCore::CControlUI* m_pLogo = nullptr;
    LumoraCore::CControlUI* m_pBtnClose = nullptr;
    LumoraCore::CContainerUI* m_pRoot = nullptr;
    HWND m_hOwner = nullptr;
    std::vector<LumoraCore::CLumoraImage*> m_vecRowIcon;
    std::vector<CUIString> m_vecRowText;
    TV4ContactInfo m_tV4Contact;
    tagTImMemberInfo_Api m_tContact;
};
