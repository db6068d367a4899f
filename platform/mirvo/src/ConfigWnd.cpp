#include "ConfigWnd.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "ComboUI.h"
#include "ContactRecords.h"
#include "EditUI.h"
#include "IMtcAudio.h"
#include "IMtcCam.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "IMtcPivra.h"
#include "ListLabelElementUI.h"
#include "ToolTexts.h"
#include "OptionUI.h"
#include "TabLayoutUI.h"
#include "ToolDevices.h"
#include "VerAde.h"
#include "ZqvMtRest.h"

using namespace LumoraCore;

namespace {
const UINT kConfigSkin = 2602;
const DWORD kConfigStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// The page options in the order of the tab layout's pages, with their numbers.
const struct
{
    const wchar_t* pszOption;
    int nPage;
} kPages[] = {
    {L"PageOptAccount", CFG_PAGE_ACCOUNT}, {L"PageOptPassword", CFG_PAGE_PASSWORD},
    {L"PageOptGeneral", CFG_PAGE_GENERAL}, {L"PageOptSounds", CFG_PAGE_SOUNDS},
    {L"PageOptFolders", CFG_PAGE_FOLDERS}, {L"PageOptDevices", CFG_PAGE_DEVICES},
};

// The pages that numbers stand for: the device numbers share one page.
int PageOf(int nPage) { return nPage == CFG_PAGE_AUDIO || nPage == CFG_PAGE_VIDEO ? CFG_PAGE_DEVICES : nPage; }

int IndexOf(int nPage)
{
    for (int i = 0; i < static_cast<int>(sizeof kPages / sizeof kPages[0]); ++i)
        if (kPages[i].nPage == PageOf(nPage))
            return i;
    return -1;
}

const struct
{
    const wchar_t* pszCheck;
    bool TUserSettings::*pbFlag;
} kChecks[] = {
    {L"CheckAutoStart", &TUserSettings::bAutoStart},     {L"CheckAutoLogin", &TUserSettings::bAutoLogin},
    {L"CheckFrontShow", &TUserSettings::bFrontShow},     {L"CheckRingChat", &TUserSettings::bRingChat},
    {L"CheckRingCallIn", &TUserSettings::bRingCallIn},   {L"CheckRingCallOut", &TUserSettings::bRingCallOut},
    {L"CheckRingOnline", &TUserSettings::bRingOnline},   {L"CheckRingWarning", &TUserSettings::bRingWarning},
    {L"CheckMeetingNotify", &TUserSettings::bTipMeeting}, {L"CheckQuitTip", &TUserSettings::bTipQuit},
    {L"CheckDiagnoseTip", &TUserSettings::bTipDiagnose}, {L"CheckFolderTip", &TUserSettings::bTipFolder},
};

const struct
{
    const wchar_t* pszEdit;
    std::wstring TUserSettings::*pstrPath;
} kFolders[] = {
    {L"EditRecvPath", &TUserSettings::strRecvPath},
    {L"EditRecordPath", &TUserSettings::strRecordPath},
    {L"EditSnapPath", &TUserSettings::strSnapPath},
};

const wchar_t* const kLanguageKeys[3] = {L"STRING_CFG_LANG_CHINESE", L"STRING_CFG_LANG_ENGLISH",
                                         L"STRING_CFG_LANG_JAPANESE"};

std::string ToUtf8(const std::wstring& s)
{
    if (s.empty())
        return std::string();
    const int n = WideCharToMultiByte(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), &out[0], n, nullptr, nullptr);
    return out;
}

HKEY OpenRunKey()
{
    HKEY hKey = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0, nullptr, 0,
                        KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &hKey, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return hKey;
}

// The folder of this library, ending in a backslash: the program's folder.
std::wstring OwnFolder()
{
    HMODULE hModule = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&OwnFolder), &hModule);
    wchar_t sz[MAX_PATH] = {};
    GetModuleFileNameW(hModule, sz, MAX_PATH - 1);
    std::wstring s = sz;
    const size_t n = s.rfind(L'\\');
    return n == std::wstring::npos ? std::wstring() : s.substr(0, n + 1);
}
}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CConfigWnd, CAppWindow)
LUMORA_ON_NOTIFY(CConfigWnd, L"click", L"BtnClose", OnClose)
LUMORA_ON_NOTIFY(CConfigWnd, L"click", L"BtnCancel", OnClose)
LUMORA_ON_NOTIFY(CConfigWnd, L"click", L"BtnOk", OnOk)
LUMORA_ON_NOTIFY(CConfigWnd, L"click", L"BtnChangePwd", OnChangePwd)
LUMORA_ON_NOTIFY(CConfigWnd, L"click", L"BtnCheckUpdate", OnCheckUpdate)
LUMORA_ON_NOTIFY(CConfigWnd, L"click", L"BtnClearFolders", OnClearFolders)
LUMORA_ON_NOTIFY(CConfigWnd, L"selectchanged", L"PageOptAccount", OnPageOption)
LUMORA_ON_NOTIFY(CConfigWnd, L"selectchanged", L"PageOptPassword", OnPageOption)
LUMORA_ON_NOTIFY(CConfigWnd, L"selectchanged", L"PageOptGeneral", OnPageOption)
LUMORA_ON_NOTIFY(CConfigWnd, L"selectchanged", L"PageOptSounds", OnPageOption)
LUMORA_ON_NOTIFY(CConfigWnd, L"selectchanged", L"PageOptFolders", OnPageOption)
LUMORA_ON_NOTIFY(CConfigWnd, L"selectchanged", L"PageOptDevices", OnPageOption)
LUMORA_ON_NOTIFY(CConfigWnd, L"itemselect", L"ComboMic", OnDeviceSelect)
LUMORA_ON_NOTIFY(CConfigWnd, L"itemselect", L"ComboSpeaker", OnDeviceSelect)
LUMORA_ON_NOTIFY(CConfigWnd, L"itemselect", L"ComboCamera", OnDeviceSelect)
LUMORA_END_MESSAGE_MAP()

CConfigWnd::CConfigWnd(IConfigHost* pHost)
    : CAppWindow(kConfigSkin, 255, true), m_pHost(pHost), m_pPages(nullptr), m_nPage(0), m_bSatellite(false),
      m_bFilling(false)
{
}

LPCWSTR CConfigWnd::GetWindowClassName() const { return L"MirvoConfig"; }

HWND CConfigWnd::Open(int nPage)
{
    if (!GetHWND() || !::IsWindow(GetHWND()))
    {
        const std::wstring strTitle = Tr(L"STRING_CFG_TITLE");
        if (!Create(nullptr, strTitle.c_str(), kConfigStyle, WS_EX_WINDOWEDGE))
            return nullptr;
        CenterWindow();
    }
    else if (!::IsWindowVisible(GetHWND()))
        LoadSettings();  // what Cancel left unsaved is read again
    if (IndexOf(nPage) >= 0)
        ShowPage(nPage);
    else if (!m_nPage)
        ShowPage(CFG_PAGE_GENERAL);
    ShowWindow(SW_SHOW);
    ::SetForegroundWindow(GetHWND());
    return GetHWND();
}

bool CConfigWnd::IsPageShown(int nPage) const
{
    return GetHWND() && ::IsWindowVisible(GetHWND()) && IndexOf(nPage) >= 0 && PageOf(nPage) == PageOf(m_nPage);
}

void CConfigWnd::Init()
{
    m_pPages = dynamic_cast<CTabLayoutUI*>(m_PaintManager.FindControl(L"Pages"));
    if (CComboUI* pLang = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(L"ComboLanguage")))
    {
        for (const wchar_t* pszKey : kLanguageKeys)
        {
            CListLabelElementUI* pItem = new CListLabelElementUI;
            pItem->SetText(Tr(pszKey).c_str());
            pItem->SetFixedHeight(26);
            pLang->Add(pItem);
        }
    }
    LoadSettings();
}

void CConfigWnd::LoadSettings()
{
    m_bFilling = true;
    HKEY hRun = OpenRunKey();
    const TUserSettings t = LoadUserSettings(GetConfigPtr(), hRun);
    if (hRun)
        RegCloseKey(hRun);
    for (const auto& c : kChecks)
        SetCheck(c.pszCheck, t.*c.pbFlag);
    for (const auto& f : kFolders)
        SetTextOf(f.pszEdit, t.*f.pstrPath);
    // A language never stored is the one the program runs in.
    std::wstring strLanguage = t.strLanguage;
    ITranslator* pTranslator = GetLanPtr();
    if (std::find(std::begin(g_apszLanguages), std::end(g_apszLanguages), strLanguage) == std::end(g_apszLanguages))
        strLanguage = pTranslator && pTranslator->GetLanguage() ? pTranslator->GetLanguage() : L"chinese";
    if (CComboUI* pLang = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(L"ComboLanguage")))
        for (int i = 0; i < 3; ++i)
            if (strLanguage == g_apszLanguages[i])
                pLang->SelectItem(i);
    LoadAccount();
    LoadDevices();
    ShowError(nullptr);
    m_bFilling = false;
}

void CConfigWnd::ShowPage(int nPage)
{
    const int nIndex = IndexOf(nPage);
    if (nIndex < 0)
        return;
    m_nPage = PageOf(nPage);
    m_bFilling = true;
    if (COptionUI* pOpt = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(kPages[nIndex].pszOption)))
        pOpt->Selected(true);
    m_bFilling = false;
    if (m_pPages)
        m_pPages->SelectItem(nIndex);
    if (m_nPage == CFG_PAGE_DEVICES)
        RequestDeviceLists();
}

void CConfigWnd::RequestDeviceLists()
{
    // The lists come later; the main program then reloads pages 12 and 13.
    if (IMtcAudio* pAudio = GetAudioPtr())
    {
        pAudio->AudGetWaveInDevListCmd();
        pAudio->AudGetWaveOutDevListCmd();
    }
    if (IMtcCam* pCam = GetCamPtr())
        pCam->GetVidCapDevListCmd();
    LoadDevices();
}

void CConfigWnd::ReloadPage(int nPage)
{
    switch (PageOf(nPage))
    {
    case CFG_PAGE_ACCOUNT:
        LoadAccount();
        break;
    case CFG_PAGE_PASSWORD:
        // The platform took the new password: the boxes are cleared.
        for (const wchar_t* psz : {L"EditOldPwd", L"EditNewPwd", L"EditConfirmPwd"})
            SetTextOf(psz, L"");
        SetTextOf(L"TextPwdState", Tr(L"STRING_CFG_PWD_CHANGED"));
        break;
    case CFG_PAGE_DEVICES:
        LoadDevices();
        break;
    default:
        break;
    }
}

void CConfigWnd::LoadAccount()
{
    IMtcContact* pContact = GetContactPtr();
    TAccountInfo* p = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    const struct
    {
        const wchar_t* pszLabel;
        const char* psz;
        size_t n;
    } fields[] = {
        {L"TextName", p ? p->achName : "", p ? sizeof p->achName : 1},
        {L"TextAccount", p ? p->achAccount : "", p ? sizeof p->achAccount : 1},
        {L"TextMail", p ? p->achentMail : "", p ? sizeof p->achentMail : 1},
        {L"TextE164", p ? p->achE164 : "", p ? sizeof p->achE164 : 1},
        {L"TextMobile", p ? p->achMobileNum : "", p ? sizeof p->achMobileNum : 1},
        {L"TextDomain", p ? p->achUserDomainName : "", p ? sizeof p->achUserDomainName : 1},
    };
    for (const auto& f : fields)
        SetTextOf(f.pszLabel, ToolFromUtf8(f.psz, f.n));
    SetTextOf(L"TextAccountNote", Tr(p ? L"STRING_CFG_ACCOUNT_NOTE" : L"STRING_CFG_ACCOUNT_NONE"));
}

void CConfigWnd::LoadDevices()
{
    const bool bWasFilling = m_bFilling;
    m_bFilling = true;
    IMtcAudio* pAudio = GetAudioPtr();
    IMtcCam* pCam = GetCamPtr();
    FillDeviceCombo(dynamic_cast<CComboUI*>(m_PaintManager.FindControl(L"ComboMic")),
              pAudio ? pAudio->GetWaveInDevList() : nullptr, pAudio ? pAudio->GetCurWaveInDevIndex() : -1);
    FillDeviceCombo(dynamic_cast<CComboUI*>(m_PaintManager.FindControl(L"ComboSpeaker")),
              pAudio ? pAudio->GetWaveOutDevList() : nullptr, pAudio ? pAudio->GetCurWaveOutDevIndex() : -1);
    FillDeviceCombo(dynamic_cast<CComboUI*>(m_PaintManager.FindControl(L"ComboCamera")),
              pCam ? pCam->GetVidCapDevList() : nullptr, pCam ? pCam->GetCurVidCapDevIndex() : -1);
    m_bFilling = bWasFilling;
}

TUserSettings CConfigWnd::Collect() const
{
    TUserSettings t;
    for (const auto& c : kChecks)
        t.*c.pbFlag = IsChecked(c.pszCheck);
    for (const auto& f : kFolders)
        t.*f.pstrPath = TrimBlanks(TextOf(f.pszEdit));
    CComboUI* pLang = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(L"ComboLanguage"));
    const int nLang = pLang ? pLang->GetCurSel() : -1;
    if (nLang >= 0 && nLang < 3)
        t.strLanguage = g_apszLanguages[nLang];
    return t;
}

bool CConfigWnd::OnOk(TNotifyUI&)
{
    const TUserSettings t = Collect();
    IMtcConfig* pConfig = GetConfigPtr();
    HKEY hRun = OpenRunKey();
    const TUserSettings stored = LoadUserSettings(pConfig, hRun);
    if (const wchar_t* pszError = CheckUserSettings(t, &stored))
    {
        if (hRun)
            RegCloseKey(hRun);
        ShowError(pszError);
        for (const auto& f : kFolders)
            if (t.*f.pstrPath != stored.*f.pstrPath && CheckFolder(t.*f.pstrPath))
                ShowPage(CFG_PAGE_FOLDERS);
        return true;
    }
    const bool bFrontShowWas = stored.bFrontShow;
    const bool bSaved = SaveUserSettings(pConfig, hRun, OwnFolder(), t);
    if (hRun)
        RegCloseKey(hRun);
    if (!bSaved)
    {
        ShowError(L"STRING_SRVCFG_ERR_SAVE");
        return true;
    }
    // The main window's place in front is the main program's to change.
    if (m_pHost && bFrontShowWas != t.bFrontShow)
        m_pHost->RaiseCallBack(CFG_CB_FRONT_SHOW, t.bFrontShow ? 1 : 0);
    ShowError(nullptr);
    ShowWindow(SW_HIDE);
    return true;
}

bool CConfigWnd::OnClose(TNotifyUI&)
{
    ShowError(nullptr);
    ShowWindow(SW_HIDE);
    return true;
}

bool CConfigWnd::OnPageOption(TNotifyUI& msg)
{
    if (m_bFilling || !msg.pOrigSender)
        return false;
    for (const auto& p : kPages)
    {
        if (msg.pOrigSender->GetName() == p.pszOption)
        {
            COptionUI* pOpt = dynamic_cast<COptionUI*>(msg.pOrigSender);
            if (pOpt && pOpt->IsSelected())
                ShowPage(p.nPage);
            return true;
        }
    }
    return false;
}

bool CConfigWnd::OnChangePwd(TNotifyUI&)
{
    const std::wstring strOld = TextOf(L"EditOldPwd");
    const std::wstring strNew = TextOf(L"EditNewPwd");
    const wchar_t* pszError = nullptr;
    if (strOld.empty() || strNew.empty())
        pszError = L"STRING_CFG_ERR_PWD_EMPTY";
    else if (strNew != TextOf(L"EditConfirmPwd"))
        pszError = L"STRING_CFG_ERR_PWD_CONFIRM";
    else if (ToUtf8(strNew).size() > 32 || ToUtf8(strOld).size() > 32)
        pszError = L"STRING_CFG_ERR_PWD_LONG";
    else if (strNew == strOld)
        pszError = L"STRING_CFG_ERR_PWD_SAME";
    IMtcPivra* pPivra = GetPivraPtr();
    IMtcContact* pContact = GetContactPtr();
    TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    if (!pszError && (!pPivra || !pSelf || !pSelf->achAccount[0]))
        pszError = L"STRING_CFG_ERR_PWD_UNAVAILABLE";
    if (pszError)
    {
        SetTextOf(L"TextPwdState", Tr(pszError));
        return true;
    }
    TZqvUpdatePasswordReq req;
    memset(&req, 0, sizeof req);
    strncpy(req.achAccount, pSelf->achAccount, sizeof req.achAccount - 1);
    const std::string strOld8 = ToUtf8(strOld), strNew8 = ToUtf8(strNew);
    memcpy(req.achOldPassword, strOld8.data(), strOld8.size());
    memcpy(req.achNewPassword, strNew8.data(), strNew8.size());
    const int nSent = pPivra->UpdatePassword(&req);
    SecureZeroMemory(&req, sizeof req);
    SetTextOf(L"TextPwdState", Tr(nSent ? L"STRING_CFG_PWD_SENT" : L"STRING_CFG_ERR_PWD_UNAVAILABLE"));
    return true;
}

bool CConfigWnd::OnCheckUpdate(TNotifyUI&)
{
    if (m_pHost)
        m_pHost->RaiseCallBack(CFG_CB_ONLINE_UPDATE, 1);
    return true;
}

bool CConfigWnd::OnClearFolders(TNotifyUI&)
{
    if (m_pHost)
        m_pHost->ShowClearFolders();
    return true;
}

bool CConfigWnd::OnDeviceSelect(TNotifyUI& msg)
{
    if (m_bFilling || !msg.pOrigSender)
        return false;
    CComboUI* pCombo = dynamic_cast<CComboUI*>(msg.pOrigSender);
    const int nSel = pCombo ? pCombo->GetCurSel() : -1;
    if (nSel < 0)
        return false;
    IMtcAudio* pAudio = GetAudioPtr();
    IMtcCam* pCam = GetCamPtr();
    const CStdString strName = msg.pOrigSender->GetName();
    if (strName == L"ComboMic" && pAudio)
        pAudio->AudSetCurWaveInDevCmd(nSel);
    else if (strName == L"ComboSpeaker" && pAudio)
        pAudio->AudSetCurWaveOutDevCmd(nSel);
    else if (strName == L"ComboCamera" && pCam)
        pCam->SetCurVidCapDevCmd(nSel);
    else
        return false;
    return true;
}

void CConfigWnd::ShowError(const wchar_t* pszKey)
{
    m_strErrorKey = pszKey ? pszKey : L"";
    SetTextOf(L"TextError", pszKey ? Tr(pszKey) : std::wstring());
}

void CConfigWnd::SetCheck(const wchar_t* pszName, bool bOn)
{
    if (COptionUI* p = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(pszName)))
        p->Selected(bOn);
}

bool CConfigWnd::IsChecked(const wchar_t* pszName) const
{
    COptionUI* p = dynamic_cast<COptionUI*>(const_cast<CPaintManagerUI&>(m_PaintManager).FindControl(pszName));
    return p && p->IsSelected();
}

std::wstring CConfigWnd::TextOf(const wchar_t* pszName) const
{
    CControlUI* p = const_cast<CPaintManagerUI&>(m_PaintManager).FindControl(pszName);
    return p ? std::wstring(static_cast<const wchar_t*>(p->GetText())) : std::wstring();
}

void CConfigWnd::SetTextOf(const wchar_t* pszName, const std::wstring& strText)
{
    if (CControlUI* p = m_PaintManager.FindControl(pszName))
        p->SetText(strText.c_str());
}
