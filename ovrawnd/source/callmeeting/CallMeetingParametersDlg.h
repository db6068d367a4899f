#pragma once
// The conference parameters: on the newer platform the current call-meeting
// record's template settings (name, scale, password, media capacity, rights,
// encryption and the on/off switches), written back on OK or saved as a
// personal template; on the older platform the conference settings of the
// older create dialog. Closing only hides the window.
#include <memory>
#include <string>

#include "AppWindow.h"
#include "UIString.h"
#include "callmeeting/ConfTemplateInfo.h"

namespace LumoraCore {
class CCheckBoxUI;
class CComboUI;
class CControlUI;
class CEditUI;
}  // namespace LumoraCore

// What the dialog asks of the login and the account; tests hand in another.
class IParametersHost
{
public:
    virtual ~IParametersHost() {}
    virtual bool IsLoginV4() = 0;
    virtual bool HasPortConfRight() = 0;
    virtual bool HasCloudRecordRight() = 0;
    virtual HWND GetMainWnd() = 0;
    virtual void ShowTip(const std::wstring& strText, HWND hOwner) = 0;
};

// The media capacity a typed text asks for: a trailing "Kbps" dropped, the
// leading number (0 without one) within 64 and 8192, rounded up to 64.
int CustomCapacityRate(const CUIString& strText);

class CCallMeetingParametersDlg : public LumoraCore::CAppWindow
{
public:
    CCallMeetingParametersDlg();
    ~CCallMeetingParametersDlg() override;
    static void SetHost(IParametersHost* pHost);

    void LoadCurTemplate();
    void SetV4Settings(const TV4ConfSettings& tSettings) { m_tV4 = tSettings; }
    void ShowParameters();
    // OK of the layout shown: false when a check refused and the dialog stays.
    bool OnOk();
    void SaveAsTemplate();
    void OnH265Click();
    void OnCapacityLeft();
    void OnCapacitySelected() { m_pRecord->bCustomRate = 0; }
    void FlipSwitch(LumoraCore::CControlUI* pSwitch);
    void OnCloudClick();
    void OnV4FormatSelected();
    void OnV4RateLeft();

    const TConfTemplateInfo& Record() const { return *m_pRecord; }
    const TV4ConfSettings& V4Settings() const { return m_tV4; }

    bool Notify(LumoraCore::TNotifyUI& msg) override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    void Prepare() override {}
    bool OnClose(LumoraCore::TNotifyUI& msg) override;
    LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    bool OnBtnClose(LumoraCore::TNotifyUI& msg);
    bool OnBtnOk(LumoraCore::TNotifyUI& msg);
    bool OnBtnSave(LumoraCore::TNotifyUI& msg);
    bool OnSwitch(LumoraCore::TNotifyUI& msg);
    bool OnBtnCloud(LumoraCore::TNotifyUI& msg);
    bool OnCkH265(LumoraCore::TNotifyUI& msg);
    bool OnCapacitySelect(LumoraCore::TNotifyUI& msg);
    bool OnCapacityKillFocus(LumoraCore::TNotifyUI& msg);
    bool OnV4FormatSelect(LumoraCore::TNotifyUI& msg);
    bool OnV4RateKillFocus(LumoraCore::TNotifyUI& msg);

    static IParametersHost& Host();
    void InitV5();
    void InitV4();
    // The capacity list for H.265 (scale mode 2) or the room types' six (scale mode 1), an item selected.
    void FillCapacity(bool bH265, int nSelect);
    void LoadCapacity();
    bool OkV5();
    void OkV4();
    void Hide();
    void SetSwitch(LumoraCore::CControlUI* pSwitch, bool bOn);
    static bool IsOn(LumoraCore::CControlUI* pSwitch);
    LumoraCore::CControlUI* Find(LPCWSTR pszName);

    std::unique_ptr<TConfTemplateInfo> m_pRecord;
    TV4ConfSettings m_tV4;
    bool m_bV4 = false;
    // The encryption box's item as loaded: left so, the record keeps a value the box cannot show.
    int m_nLoadedEncryptItem = 0;
    LumoraCore::CEditUI* m_pTemplateName = nullptr;
    LumoraCore::CComboUI* m_pScale = nullptr;
    LumoraCore::CEditUI* m_pPassword = nullptr;
    LumoraCore::CComboUI* m_pCapacity = nullptr;
    LumoraCore::CCheckBoxUI* m_pH265 = nullptr;
    LumoraCore::CControlUI* m_pDataOperLay = nullptr;
    LumoraCore::CComboUI* m_pDataOper = nullptr;
    LumoraCore::CComboUI* m_pShare = nullptr;
    LumoraCore::CComboUI* m_pEncrypt = nullptr;
    LumoraCore::CCheckBoxUI* m_pForceCert = nullptr;
    LumoraCore::CControlUI* m_pDiscuss = nullptr;
    LumoraCore::CControlUI* m_pVmp = nullptr;
    LumoraCore::CControlUI* m_pVisible = nullptr;
    LumoraCore::CControlUI* m_pNoDisturb = nullptr;
    LumoraCore::CControlUI* m_pPortConf = nullptr;
    LumoraCore::CControlUI* m_pCloud = nullptr;
    LumoraCore::CCheckBoxUI* m_pReleaseVod = nullptr;
};
