#pragma once
// The older platform's create-conference dialog: a conference number, the
// MCU that hosts it, a named call rate and a duration beside the name and
// the template; members come from the older address book or are typed in.
// It creates or extends a conference, or edits a local template (modes 3
// and 4), and saves its entries as a template.
#include <string>
#include <vector>

#include "AppWindow.h"
#include "IMtcV4ContactManager.h"
#include "UIString.h"
#include "ZqvMtConfRecords.h"
#include "meeting/TemplateInfoDlg.h"

class CV4ContactList;
namespace LumoraCore {
class CComboUI;
class CControlUI;
class CEditUI;
class CLumoraDropTarget;
}  // namespace LumoraCore

// What the dialog asks of the conference module, the settings file and the
// message boxes; the program's own reaches the middleware, tests hand in another.
class IV4CallMeetingHost
{
public:
    virtual ~IV4CallMeetingHost() {}
    virtual HWND GetMainWnd() = 0;
    virtual int GetConfEncryptType() = 0;
    virtual void CreateConfV4(TV4ConfInfo& tInfo, bool bAudio, uint32_t dwRate) = 0;
    virtual void Invite(const TMtCallAddr& tAddr) = 0;
    virtual void AddConfNotice(const std::wstring& strText) = 0;
    // The user's config.ini, which keeps the rate choice.
    virtual CUIString GetConfigIniPath() = 0;
    // 1 OK, 2 Cancel.
    virtual UINT AskOkCancel(const std::wstring& strText, HWND hOwner) = 0;
    virtual void ShowTip(const std::wstring& strText, HWND hOwner) = 0;
};

const UINT V4_CALL_MEETING_TIP_TIMER = 330;
const UINT V4_CALL_MEETING_LAYOUT = 2310;

class CV4CallMeetingDlg : public LumoraCore::CAppWindow
{
public:
    CV4CallMeetingDlg();
    ~CV4CallMeetingDlg() override;
    static void SetHost(IV4CallMeetingHost* pHost);

    // ---- the conference entries -----------------------------------------
    void ShowErrorTip(const CUIString& strText, UINT nPeriod);
    void RebuildTemplateList();
    void ApplyTemplate();
    void OnRateSelected();
    void OnRateLeft();
    void RefreshSettings();
    void OpenParameters();
    // Shows the current settings beside the parameters link, or hides them.
    void ShowTemplateDetails(bool bShow);
    CTemplateInfoDlg* GetTemplateDetails() const { return m_details.Get(); }
    bool CreateConf(bool bAudio);
    void InviteMembers();
    void OnVideoCall();
    void OnAudioCall();

    // ---- the two lists --------------------------------------------------
    void FillContactList();
    bool CanAddSelected();
    bool CanRemoveSelected();
    bool IsOwnMember(int nIndex) const;
    void AddSelectedContacts();
    void AddTypedMember(const CUIString& strText);
    void SearchContacts();
    void OnAddContact();
    void OnDelContact();
    void OnAddMemberClick();
    void OnTypedChanged();
    bool OnItemActivate(LumoraCore::CControlUI* pRow);
    // The press a drag starts from, and the list it starts from once the pointer moved 10 pixels (else null).
    void OnButtonDown(POINT ptClient);
    CV4ContactList* DragSourceAt(POINT ptClient);
    std::vector<std::string> DragKeys(CV4ContactList* pList, POINT ptDown) const;
    void SetDragSource(CV4ContactList* pList) { m_pDragSource = pList; }
    bool AcceptsDropAt(POINT ptClient) const;
    bool DropAt(POINT ptClient, const void* pData, size_t nSize);

    // ---- template saving ------------------------------------------------
    void OnSaveTemplateClick();
    bool SaveTemplate();

    CV4ContactList* GetContactList() const { return m_pContactList; }
    CV4ContactList* GetSelectedList() const { return m_pSelectedList; }
    const CUIString& GetLastTip() const { return m_strLastTip; }
    const CUIString& GetSavedName() const { return m_strSavedName; }

    bool Notify(LumoraCore::TNotifyUI& msg) override;
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    void Prepare() override {}
    bool OnClose(LumoraCore::TNotifyUI& msg) override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    static IV4CallMeetingHost& Host();
    LumoraCore::CControlUI* Find(LPCWSTR pszName);
    void FillRateBox();
    void FillDurationBox();
    void SelectByText(LumoraCore::CComboUI* pBox, const CUIString& strText);
    // The five entries of the dialog put into the settings.
    TV4ConfSettings SettingsWithEntries() const;
    void AddMemberEntry(const TV4ContactInfo& tEntry);
    bool MemberListFull();
    void RefreshButtons();
    bool InMemberList(POINT ptClient) const;
    bool InContactList(POINT ptClient) const;
    void StartDrag(CV4ContactList* pList);
    void SetPlaceholder(LumoraCore::CEditUI* pEdit, const wchar_t* pszKey, bool bTooltip);

    bool OnBtnClose(LumoraCore::TNotifyUI& msg);
    bool OnBtnVideoCall(LumoraCore::TNotifyUI& msg);
    bool OnBtnAudioCall(LumoraCore::TNotifyUI& msg);
    bool OnBtnSaveTemplate(LumoraCore::TNotifyUI& msg);
    bool OnNothing(LumoraCore::TNotifyUI& msg);
    bool OnTemplateSelect(LumoraCore::TNotifyUI& msg);
    bool OnRateSelect(LumoraCore::TNotifyUI& msg);
    bool OnRateKillFocus(LumoraCore::TNotifyUI& msg);
    bool OnSearchBlur(LumoraCore::TNotifyUI& msg);
    bool OnSearchFocus(LumoraCore::TNotifyUI& msg);
    bool OnSearchChanged(LumoraCore::TNotifyUI& msg);
    bool OnTipTimer(LumoraCore::TNotifyUI& msg);
    bool OnBtnSearch(LumoraCore::TNotifyUI& msg);
    bool OnBtnSearchDel(LumoraCore::TNotifyUI& msg);
    bool OnBtnAddContact(LumoraCore::TNotifyUI& msg);
    bool OnBtnDelContact(LumoraCore::TNotifyUI& msg);
    bool OnTypedBlur(LumoraCore::TNotifyUI& msg);
    bool OnTypedFocus(LumoraCore::TNotifyUI& msg);
    bool OnTypedChangedNotify(LumoraCore::TNotifyUI& msg);
    bool OnBtnAddMember(LumoraCore::TNotifyUI& msg);
    bool OnParametersClick(LumoraCore::TNotifyUI& msg);
    bool OnParametersHover(LumoraCore::TNotifyUI& msg);
    LRESULT OnConfCtrlNotify(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnRecordChanged(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnTemplatesChanged(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDragEnter(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDragOver(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDragLeave(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnDrop(WPARAM wParam, LPARAM lParam, bool& bHandled);

    LumoraCore::CControlUI* m_pTitle = nullptr;
    LumoraCore::CEditUI* m_pName = nullptr;
    LumoraCore::CComboUI* m_pTemplate = nullptr;
    LumoraCore::CEditUI* m_pConfId = nullptr;
    LumoraCore::CEditUI* m_pMcu = nullptr;
    LumoraCore::CComboUI* m_pRate = nullptr;
    LumoraCore::CComboUI* m_pTime = nullptr;
    LumoraCore::CEditUI* m_pEditSearch = nullptr;
    LumoraCore::CControlUI* m_pBtnSearch = nullptr;
    LumoraCore::CControlUI* m_pBtnSearchDel = nullptr;
    LumoraCore::CControlUI* m_pContactTip = nullptr;
    CV4ContactList* m_pContactList = nullptr;
    CV4ContactList* m_pSelectedList = nullptr;
    LumoraCore::CControlUI* m_pBtnAddContact = nullptr;
    LumoraCore::CControlUI* m_pBtnDelContact = nullptr;
    LumoraCore::CEditUI* m_pEditAddMember = nullptr;
    LumoraCore::CControlUI* m_pErrorTip = nullptr;
    LumoraCore::CControlUI* m_pBtnVideoCall = nullptr;
    LumoraCore::CControlUI* m_pBtnAudioCall = nullptr;
    LumoraCore::CControlUI* m_pBtnCancel = nullptr;
    LumoraCore::CControlUI* m_pBtnSaveTemplate = nullptr;
    LumoraCore::CLumoraDropTarget* m_pDropTarget = nullptr;
    CUIString m_strSavedName;
    CUIString m_strLastTip;
    bool m_bButtonDown = false;
    POINT m_ptDown = {0, 0};
    CV4ContactList* m_pDragSource = nullptr;
    CTemplateDetailsPopup m_details;
};

// Opens the dialog over the main window; the caller prepared the call-meeting logic.
CV4CallMeetingDlg* OpenV4CallMeetingDlg(HWND hMain);
