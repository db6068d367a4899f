#pragma once
// The create-conference dialog of the newer platform: a name, a template
// (the default, a personal or a public one), a duration, a scale, data
// collaboration and the members, then a video or an audio call. It also
// deletes personal templates and saves the current settings as one.
#include <string>
#include <vector>

#include "AppWindow.h"
#include "UIString.h"
#include "ZqvMtConfRecords.h"
#include "callmeeting/CreateConfRecord.h"
#include "meeting/TemplateInfoDlg.h"

class CCallMeetingParametersDlg;
class CConfAddMember;
namespace LumoraCore {
class CComboUI;
class CControlUI;
class CEditUI;
}  // namespace LumoraCore

// What the dialog asks of the conference and contact modules and the
// message boxes; the program's own reaches the middleware, tests hand in another.
class ICallMeetingDlgHost
{
public:
    virtual ~ICallMeetingDlgHost() {}
    virtual std::vector<TTemplateSummary> GetPerTemplates() = 0;
    virtual std::vector<TTemplateSummary> GetPubTemplates() = 0;
    // Identifiers in zero-filled 129-byte buffers.
    virtual void RequestPerTemplate(const char* pszId) = 0;
    virtual void RequestPubTemplate(const char* pszId) = 0;
    virtual void CreatePerTemplate(const TPerTemplateDetail& t) = 0;
    virtual void ModifyPerTemplate(const TPerTemplateDetail& t) = 0;
    virtual void DeletePerTemplate(const char* pszId) = 0;
    virtual void CreateConf(TCreateConfParam& t, bool bAudio) = 0;
    virtual TAccountInfo GetSelfInfo() = 0;
    virtual int GetPlatformType() = 0;
    virtual bool HasRightA() = 0;
    virtual bool HasRightB() = 0;
    // The contact module's answer for a key: 0 empty, 1 unknown, else found.
    virtual int FindContact(const char* pszKey) = 0;
    virtual HWND GetMainWnd() = 0;
    virtual void ShowTip(const std::wstring& strText, HWND hOwner) = 0;
    // 1 OK, 2 Cancel.
    virtual UINT AskOkCancel(const std::wstring& strText, HWND hOwner, bool bCancel) = 0;
    virtual CConfAddMember* OpenAddMember(HWND hOwner) = 0;
};

const UINT CALL_MEETING_DELETE_TIMER = 334;

class CCallMeetingDlg : public LumoraCore::CAppWindow
{
public:
    // A template row of the box, in display order.
    struct TTemplateItem
    {
        wchar_t achName[129];
        char achId[129];
        int32_t bPersonal;
    };

    CCallMeetingDlg();
    ~CCallMeetingDlg() override;
    static void SetHost(ICallMeetingDlgHost* pHost);

    void BuildTemplateList();
    void OnTemplateSelect();
    void ShowRecord(WPARAM dwMask);
    void ShowMemberCount(int nCount);
    void OnScaleSelect();
    void ToggleDataConf();
    void SetDataConfValue(int nValue);
    bool ApplyNameRule(CUIString& strName);
    void OnAddMember();
    void StartTemplateSearch();
    void LeaveTemplateSearch();
    void OnTemplateTextChanged();
    void CreateConf(bool bAudio);
    void DeleteTemplate(const CUIString& strName);
    void OnDeleteResult(bool bOk, const char* pszId);
    void OnDeleteTimer();
    void SaveTemplate();
    void OnSaveResult(bool bOk);
    void OpenParameters();
    CCallMeetingParametersDlg* GetParametersDlg() const
    {
        return m_hParameters && ::IsWindow(m_hParameters) ? m_pParametersDlg : nullptr;
    }

    // Shows the current record's settings beside the parameters link, or hides them.
    void ShowTemplateDetails(bool bShow);
    CTemplateInfoDlg* GetTemplateDetails() const { return m_details.Get(); }

    const std::vector<TTemplateItem>& GetTemplates() const { return m_vecTemplates; }
    bool IsDeletePending() const { return m_bDeletePending; }
    bool IsSearchMode() const { return m_bSearchMode; }
    uint32_t GetPerTemplateCount() const { return m_dwPerCount; }
    int DurationMinutes() const;

    bool Notify(LumoraCore::TNotifyUI& msg) override;
    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    void Prepare() override {}
    bool OnClose(LumoraCore::TNotifyUI& msg) override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    bool OnBtnClose(LumoraCore::TNotifyUI& msg);
    bool OnNameChanged(LumoraCore::TNotifyUI& msg);
    bool OnClearTemplate(LumoraCore::TNotifyUI& msg);
    bool OnParameters(LumoraCore::TNotifyUI& msg);
    bool OnParametersEnter(LumoraCore::TNotifyUI& msg);
    bool OnParametersLeave(LumoraCore::TNotifyUI& msg);
    bool OnTemplateItemSelect(LumoraCore::TNotifyUI& msg);
    bool OnTemplateKillFocus(LumoraCore::TNotifyUI& msg);
    bool OnTemplateChanged(LumoraCore::TNotifyUI& msg);
    bool OnScaleItemSelect(LumoraCore::TNotifyUI& msg);
    bool OnBtnSearch(LumoraCore::TNotifyUI& msg);
    bool OnBtnSearchDel(LumoraCore::TNotifyUI& msg);
    bool OnBtnDataOper(LumoraCore::TNotifyUI& msg);
    bool OnBtnAddMember(LumoraCore::TNotifyUI& msg);
    bool OnBtnVideoCall(LumoraCore::TNotifyUI& msg);
    bool OnBtnAudioCall(LumoraCore::TNotifyUI& msg);
    bool OnTimerNotify(LumoraCore::TNotifyUI& msg);
    LRESULT OnRecordChanged(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnTemplatesChanged(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnTemplateSaved(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnTemplateDeleted(WPARAM wParam, LPARAM lParam, bool& bHandled);
    LRESULT OnSaveTemplate(WPARAM wParam, LPARAM lParam, bool& bHandled);

    static ICallMeetingDlgHost& Host();
    void FillScaleBox();
    void RebuildRows();
    void EnableCallButtons(bool bOn);
    void ShowNameError(const wchar_t* pszKey);
    int SelectedTemplateKind() const;   // 0 none or the default, 1 public, 2 personal
    // The selected template's detail as the creation and saving layers take it.
    void TakeTemplateLayer(TCreateConfChoice& c, TPerTemplateDetail& tPer, TPubTemplateDetail& tPub) const;
    const TTemplateItem* FindPersonal(const CUIString& strName) const;
    int ScaleValue() const;
    void Tip(const CUIString& strText);
    LumoraCore::CControlUI* Find(LPCWSTR pszName);

    std::vector<TTemplateItem> m_vecTemplates;
    std::vector<TTemplateItem> m_vecFiltered;
    uint32_t m_dwPerCount = 0;
    uint8_t m_bDeletePending = 0;
    uint8_t m_bSearchMode = 0;
    // The next list rebuild follows a save and keeps the current record.
    uint8_t m_bKeepRecord = 0;
    uint8_t m_bQuietSelect = 0;
    LumoraCore::CEditUI* m_pName = nullptr;
    LumoraCore::CComboUI* m_pTemplate = nullptr;
    LumoraCore::CComboUI* m_pTime = nullptr;
    LumoraCore::CComboUI* m_pScale = nullptr;
    LumoraCore::CControlUI* m_pErrorTip = nullptr;
    LumoraCore::CControlUI* m_pScaleErr = nullptr;
    LumoraCore::CControlUI* m_pDataOper = nullptr;
    LumoraCore::CControlUI* m_pMemberNo = nullptr;
    LumoraCore::CControlUI* m_pParameters = nullptr;
    LumoraCore::CControlUI* m_pBtnSearch = nullptr;
    LumoraCore::CControlUI* m_pBtnSearchDel = nullptr;
    // The parameters dialog, valid while its window is.
    CCallMeetingParametersDlg* m_pParametersDlg = nullptr;
    HWND m_hParameters = nullptr;
    CTemplateDetailsPopup m_details;
};

// The scale box of the creation dialogs: small and large, or the room types (tag: resolution << 16 | capacity index).
void FillConfScaleBox(LumoraCore::CComboUI* pBox);

// Opens the dialog over the main window (the main logic's create-conference command).
CCallMeetingDlg* OpenCallMeetingDlg(HWND hMain);
