#pragma once
// The notice pages a pop-up container shows, one per container, chosen by
// its pop type when its window is made.
#include <windows.h>

#include "NotifyUIImpl.h"
#include "UIString.h"
#include "ZqvMtChatTypes.h"

namespace LumoraCore {
class CButtonUI;
class CCheckBoxUI;
class CControlUI;
class CPaintManagerUI;
class CRichEditUI;
class CTextUI;
}  // namespace LumoraCore
class CPictureUI;

// Sent to a container window by its page: hide the notice.
const UINT WM_HIDE_POP = 5149;

// What the pages ask of the conference side: by default the conference logic
// and the live and VOD states; tests put others in place.
struct TPopConfActions
{
    void (*pfnCalledAnswer)(bool bAccept);
    void (*pfnStopLive)();
    void (*pfnStopVod)();
    // The conference information prompt's OK: raise or open the settings dialog.
    void (*pfnShowConfInfo)();
};
const TPopConfActions& GetPopConfActions();
// Null members keep their defaults; all null restores them.
void SetPopConfActions(const TPopConfActions& tActions);

class CPopBase : public LumoraCore::CNotifyUIImpl
{
public:
    CPopBase();
    virtual ~CPopBase();
    virtual void InitPage(LumoraCore::CPaintManagerUI* pManager, HWND hContainer) = 0;
    virtual void SetSubKind(int nKind);
    virtual int GetType() const { return m_nType; }
    virtual void SetText(const CUIString& strText, int nType);

    void SetExtraText(const CUIString& strText, int nValue);
    void SetGroupRecord(const TChatGroupInfo& tInfo);
    int GetPayloadKind() const { return m_nPayloadKind; }
    const CUIString& GetExtraText() const { return m_strExtraText; }
    int GetExtraValue() const { return m_nExtraValue; }
    const CUIString& GetText() const { return m_strText; }

protected:
    void HideContainer();

    int m_nType;
    CUIString m_strText;
    int m_nPayloadKind;  // 0 extra text, 1 chat-group record
    int m_nExtraValue;
    CUIString m_strExtraText;
    TChatGroupInfo m_tGroup;
    HWND m_hContainer;
};

// Types 0, 3, 9, 11: a contact on line or added, a new version, a failed login.
class CPopNtfOnOffline : public CPopBase
{
public:
    void InitPage(LumoraCore::CPaintManagerUI* pManager, HWND hContainer) override;
    void SetText(const CUIString& strText, int nType) override;
    // The setting button shows only while no conference runs.
    void UpdateSettingBtn();

private:
    bool OnBtnSetting(LumoraCore::TNotifyUI& msg);
    bool OnBtnChat(LumoraCore::TNotifyUI& msg);
    LUMORA_DECLARE_MESSAGE_MAP()

    LumoraCore::CTextUI* m_pTxtOnOff = nullptr;
    LumoraCore::CTextUI* m_pTxtOther = nullptr;
    LumoraCore::CButtonUI* m_pBtnSetting = nullptr;
    LumoraCore::CButtonUI* m_pBtnChat = nullptr;
};

// Types 1, 5, 14, 15, 16: a call or a conference question with two answers.
class CPopNtfCallAnswer : public CPopBase
{
public:
    void InitPage(LumoraCore::CPaintManagerUI* pManager, HWND hContainer) override;
    void SetText(const CUIString& strText, int nType) override;
    void DoAccept();

private:
    bool OnBtnAccept(LumoraCore::TNotifyUI& msg);
    bool OnBtnRefuse(LumoraCore::TNotifyUI& msg);
    LUMORA_DECLARE_MESSAGE_MAP()

    LumoraCore::CTextUI* m_pTxtInfo = nullptr;
    LumoraCore::CButtonUI* m_pBtnAccept = nullptr;
    LumoraCore::CButtonUI* m_pBtnRefuse = nullptr;
};

// Types 2, 10: a system notice.
class CPopNtfSystemmsg : public CPopBase
{
public:
    void InitPage(LumoraCore::CPaintManagerUI* pManager, HWND hContainer) override;
    void SetText(const CUIString& strText, int nType) override;

private:
    LumoraCore::CRichEditUI* m_pInfo = nullptr;
};

// Types 4, 6: a new message, a window shake.
class CTaskBarNotify : public CPopBase
{
public:
    void InitPage(LumoraCore::CPaintManagerUI* pManager, HWND hContainer) override;
    void SetText(const CUIString& strText, int nType) override;

private:
    bool OnBtnLookOver(LumoraCore::TNotifyUI& msg);
    bool OnPicClick(LumoraCore::TNotifyUI& msg);
    LUMORA_DECLARE_MESSAGE_MAP()

    CPictureUI* m_pPic = nullptr;
    LumoraCore::CTextUI* m_pTxtInfo = nullptr;
    LumoraCore::CButtonUI* m_pBtnLookOver = nullptr;
};

// Type 7: a meeting notice.
class CPopNtfMeeting : public CPopBase
{
public:
    void InitPage(LumoraCore::CPaintManagerUI* pManager, HWND hContainer) override;
    void SetText(const CUIString& strText, int nType) override;
    void SetExtra(const CUIString& strText, int nFlag);

private:
    bool OnBtnLinkMeeting(LumoraCore::TNotifyUI& msg);
    LUMORA_DECLARE_MESSAGE_MAP()

    LumoraCore::CTextUI* m_pTxtInfo = nullptr;
    LumoraCore::CButtonUI* m_pBtnLink = nullptr;
    CUIString m_strExtra;
    int m_nExtraFlag = 0;
};

// Types 8, 12, 13: detected software, a hot-key conflict, a missing device.
class CPopNtfHotKey : public CPopBase
{
public:
    void InitPage(LumoraCore::CPaintManagerUI* pManager, HWND hContainer) override;
    void SetSubKind(int nKind) override { m_nTipKind = nKind; }
    void SetText(const CUIString& strText, int nType) override;
    int GetDeviceKind() const { return m_nDeviceKind; }
    int GetTipKind() const { return m_nTipKind; }
    const CUIString& GetMarkup() const { return m_strMarkup; }

private:
    bool OnCheckNeverTip(LumoraCore::TNotifyUI& msg);
    bool OnHotKeyLink(LumoraCore::TNotifyUI& msg);
    bool OnTipLink(LumoraCore::TNotifyUI& msg);
    LUMORA_DECLARE_MESSAGE_MAP()

    LumoraCore::CTextUI* m_pTxtHotKey = nullptr;
    LumoraCore::CTextUI* m_pTxtTip = nullptr;
    LumoraCore::CCheckBoxUI* m_pCheck = nullptr;
    LumoraCore::CPaintManagerUI* m_pManager = nullptr;
    CUIString m_strMarkup;
    int m_nDeviceKind = 0;  // 1 microphone, 2 camera, 3 speaker
    int m_nTipKind = 0;     // 1 the peer-to-peer software tip
};
