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
#include "LoginUserInfo.h"
#include "IMtcPivra.h"
#include "DataDir.h"
#include "ListLabelElementUI.h"
#include "ListUI.h"
#include "SavedAccountList.h"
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
    {L"PageOptAccounts", CFG_PAGE_ACCOUNTS}, {L"PageOptChat", CFG_PAGE_CHAT},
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

// The faces offered besides the system's font and the one stored.
const wchar_t* const kFaces[] = {L"\x5FAE\x8F6F\x96C5\x9ED1", L"\x5B8B\x4F53", L"Arial", L"Tahoma", L"Segoe UI",
                                 L"Times New Roman"};
const int kFontSizes[] = {9, 10, 11, 12, 14, 16, 18, 20, 22};

const struct
{
    const wchar_t* pszCheck;
    bool TChatSettings::*pbFlag;
} kFontChecks[] = {
    {L"CheckFontBold", &TChatSettings::bBold},
    {L"CheckFontItalic", &TChatSettings::bItalic},
    {L"CheckFontUnderline", &TChatSettings::bUnderline},
};

void AddComboItem(CComboUI* pCombo, const std::wstring& strText, const std::wstring& strData)
{
    CListLabelElementUI* pItem = new CListLabelElementUI;
    pItem->SetText(strText.c_str());
    pItem->SetUserData(strData.c_str());
    pItem->SetFixedHeight(26);
    pCombo->Add(pItem);
}

// The item whose data is the text, or -1.
int FindComboData(CComboUI* pCombo, const std::wstring& strData)
{
    for (int i = 0; pCombo && i < pCombo->GetCount(); ++i)
        if (strData == static_cast<const wchar_t*>(pCombo->GetItemAt(i)->GetUserData()))
            return i;
    return -1;
}

std::wstring ComboData(CComboUI* pCombo)
{
    const int n = pCombo ? pCombo->GetCurSel() : -1;
    return n >= 0 ? std::wstring(static_cast<const wchar_t*>(pCombo->GetItemAt(n)->GetUserData())) : std::wstring();
}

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

std::wstring DataFolder()
{
    wchar_t sz[MAX_PATH] = {};
    GetDataDir(sz, MAX_PATH);
    return sz;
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
LUMORA_ON_NOTIFY(CConfigWnd, L"selectchanged", L"PageOptAccounts", OnPageOption)
LUMORA_ON_NOTIFY(CConfigWnd, L"selectchanged", L"PageOptChat", OnPageOption)
LUMORA_ON_NOTIFY(CConfigWnd, L"click", L"BtnRemoveAccount", OnRemoveAccount)
LUMORA_ON_NOTIFY(CConfigWnd, L"click", L"BtnClearAccounts", OnClearAccounts)
LUMORA_ON_NOTIFY(CConfigWnd, L"click", L"BtnAccountYes", OnAccountYes)
LUMORA_ON_NOTIFY(CConfigWnd, L"click", L"BtnAccountNo", OnAccountNo)
LUMORA_ON_NOTIFY(CConfigWnd, L"itemselect", L"ComboMic", OnDeviceSelect)
LUMORA_ON_NOTIFY(CConfigWnd, L"itemselect", L"ComboSpeaker", OnDeviceSelect)
LUMORA_ON_NOTIFY(CConfigWnd, L"itemselect", L"ComboCamera", OnDeviceSelect)
LUMORA_END_MESSAGE_MAP()

CConfigWnd::CConfigWnd(IConfigHost* pHost)
    : CAppWindow(kConfigSkin, 255, true), m_pHost(pHost), m_pPages(nullptr), m_nPage(0), m_bSatellite(false),
      m_bFilling(false), m_nAccountAsk(0)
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
    LoadSavedAccountPage();
    LoadChatPage();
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
    case CFG_PAGE_ACCOUNTS:
        LoadSavedAccountPage();
        break;
    case CFG_PAGE_CHAT:
        LoadChatPage();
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
    const std::wstring strUserIni = m_pHost ? m_pHost->UserConfigIni() : std::wstring();
    const TChatSettings chat = CollectChat();
    if (!strUserIni.empty())
        if (const wchar_t* pszError = CheckChatSettings(chat))
        {
            if (hRun)
                RegCloseKey(hRun);
            ShowError(pszError);
            ShowPage(CFG_PAGE_CHAT);
            return true;
        }
    const bool bFrontShowWas = stored.bFrontShow;
    const bool bSaved = SaveUserSettings(pConfig, hRun, OwnFolder(), t);
    if (hRun)
        RegCloseKey(hRun);
    const int nChatChanged = bSaved && !strUserIni.empty() ? SaveChatSettings(strUserIni, chat) : 0;
    if (!bSaved || nChatChanged < 0)
    {
        ShowError(L"STRING_SRVCFG_ERR_SAVE");
        return true;
    }
    // Open chats take the new send key, font and record limit at once.
    if (m_pHost && (nChatChanged & CHAT_CHANGED_SEND))
        m_pHost->RaiseCallBack(CFG_CB_SEND_MODE, chat.bSendByEnter ? 1 : 0);
    if (m_pHost && (nChatChanged & CHAT_CHANGED_FONT))
        m_pHost->RaiseCallBack(CFG_CB_CHAT_FONT, 0);
    if (m_pHost && (nChatChanged & CHAT_CHANGED_RECORD))
        m_pHost->RaiseCallBack(CFG_CB_RECORD_LIMIT, chat.nRecordLimitMb);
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

// ---- saved accounts ---------------------------------------------------------

std::wstring UserFolderInUse()
{
    IMtcConfig* pConfig = GetConfigPtr();
    if (pConfig && pConfig->GetPreLoginPlatformType() == 1)
    {
        TLoginUserInfo t;
        memset(&t, 0, sizeof t);
        pConfig->GetLoginServerInfo(&t);
        const std::wstring s = ToolFromUtf8(t.achNum, sizeof t.achNum);
        SecureZeroMemory(&t, sizeof t);
        return s.empty() ? s : L"Jyve" + s;
    }
    IMtcContact* pContact = GetContactPtr();
    TAccountInfo* p = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    return p ? ToolFromUtf8(p->achAccount, sizeof p->achAccount) : std::wstring();
}

void CConfigWnd::LoadSavedAccountPage()
{
    const std::wstring strIni = DataFolder() + L"login.ini";
    if (CListUI* pList = dynamic_cast<CListUI*>(m_PaintManager.FindControl(L"AccountList")))
    {
        pList->RemoveAll();
        for (const TSavedAccount& t : LoadSavedAccounts(strIni, SavedAccountPrefix(GetConfigPtr())))
        {
            CListLabelElementUI* pItem = new CListLabelElementUI;
            pItem->SetText(SavedAccountText(t).c_str());
            pItem->SetUserData(t.szNum);
            pItem->SetFixedHeight(26);
            pList->Add(pItem);
        }
    }
    const bool bWithFiles = GetClearSelectMode(strIni) != 0;
    SetCheck(L"RadioFromList", !bWithFiles);
    SetCheck(L"RadioWithFiles", bWithFiles);
    AskAccounts(0, std::wstring());
}

void CConfigWnd::AskAccounts(int nAsk, const std::wstring& strText)
{
    m_nAccountAsk = nAsk;
    for (const wchar_t* psz : {L"BtnAccountYes", L"BtnAccountNo"})
        if (CControlUI* p = m_PaintManager.FindControl(psz))
            p->SetVisible(nAsk != 0);
    SetTextOf(L"TextAccountsState", strText);
}

bool CConfigWnd::OnRemoveAccount(TNotifyUI&)
{
    CListUI* pList = dynamic_cast<CListUI*>(m_PaintManager.FindControl(L"AccountList"));
    const int nSel = pList ? pList->GetCurSel() : -1;
    CControlUI* pItem = nSel >= 0 ? pList->GetItemAt(nSel) : nullptr;
    if (!pItem)
    {
        AskAccounts(0, Tr(L"STRING_CFG_ACCOUNT_CHOOSE"));
        return true;
    }
    m_strAccountAsked = static_cast<const wchar_t*>(pItem->GetUserData());
    AskAccounts(1, Tr(L"STRING_CFG_ACCOUNT_ASK") + L" " + static_cast<const wchar_t*>(pItem->GetText()));
    return true;
}

bool CConfigWnd::OnClearAccounts(TNotifyUI&)
{
    CListUI* pList = dynamic_cast<CListUI*>(m_PaintManager.FindControl(L"AccountList"));
    if (!pList || pList->GetCount() == 0)
    {
        AskAccounts(0, Tr(L"STRING_CFG_ACCOUNTS_NONE"));
        return true;
    }
    AskAccounts(2, Tr(L"STRING_CFG_ACCOUNTS_ASK"));
    return true;
}

bool CConfigWnd::OnAccountYes(TNotifyUI&)
{
    const int nAsk = m_nAccountAsk;
    if (!nAsk)
        return true;
    const std::wstring strData = DataFolder();
    const std::wstring strIni = strData + L"login.ini";
    IMtcConfig* pConfig = GetConfigPtr();
    const wchar_t* pszPrefix = SavedAccountPrefix(pConfig);
    std::vector<TSavedAccount> vecWhich;
    for (const TSavedAccount& t : LoadSavedAccounts(strIni, pszPrefix))
        if (nAsk == 2 || m_strAccountAsked == t.szNum)
            vecWhich.push_back(t);
    const bool bWithFiles = IsChecked(L"RadioWithFiles");
    // The choice is kept as the clear-account dialog keeps it.
    SetClearSelectMode(strIni, bWithFiles ? 1 : 0);
    const TForgetResult r = ForgetSavedAccounts(strData, pszPrefix, vecWhich, bWithFiles, UserFolderInUse(), pConfig);
    LoadSavedAccountPage();
    const wchar_t* pszKey = r.bFailed ? L"STRING_CFG_ACCOUNTS_FAILED"
                            : r.nFoldersKept ? L"STRING_CFG_ACCOUNTS_DONE_KEPT"
                                             : L"STRING_CFG_ACCOUNTS_DONE";
    AskAccounts(0, Tr(pszKey));
    // The login panel reads its list again.
    if (m_pHost && r.nRemoved)
        m_pHost->RaiseCallBack(CFG_CB_RELOAD_ACCOUNTS, r.nRemoved);
    return true;
}

bool CConfigWnd::OnAccountNo(TNotifyUI&)
{
    AskAccounts(0, std::wstring());
    return true;
}

// ---- chat -------------------------------------------------------------------

void CConfigWnd::LoadChatPage()
{
    const std::wstring strUserIni = m_pHost ? m_pHost->UserConfigIni() : std::wstring();
    const TChatSettings t = LoadChatSettings(strUserIni);
    SetCheck(L"RadioSendEnter", t.bSendByEnter);
    SetCheck(L"RadioSendCtrlEnter", !t.bSendByEnter);
    for (const auto& c : kFontChecks)
        SetCheck(c.pszCheck, t.*c.pbFlag);
    if (CComboUI* pFace = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(L"ComboFontFace")))
    {
        pFace->RemoveAll();
        AddComboItem(pFace, Tr(L"STRING_CFG_FONT_DEFAULT"), L"");
        for (const wchar_t* psz : kFaces)
            AddComboItem(pFace, psz, psz);
        if (FindComboData(pFace, t.strFace) < 0)
            AddComboItem(pFace, t.strFace, t.strFace);
        pFace->SelectItem(FindComboData(pFace, t.strFace));
    }
    if (CComboUI* pSize = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(L"ComboFontSize")))
    {
        pSize->RemoveAll();
        for (int n : kFontSizes)
            AddComboItem(pSize, std::to_wstring(n), std::to_wstring(n));
        const std::wstring strSize = std::to_wstring(t.nFontSize);
        if (FindComboData(pSize, strSize) < 0 && t.nFontSize >= CHAT_FONT_SIZE_MIN && t.nFontSize <= CHAT_FONT_SIZE_MAX)
            AddComboItem(pSize, strSize, strSize);
        pSize->SelectItem(FindComboData(pSize, strSize));
    }
    SetTextOf(L"EditRecordLimit", std::to_wstring(t.nRecordLimitMb));
    // Before a login there is no user whose chats these are.
    if (CControlUI* p = m_PaintManager.FindControl(L"PageOptChat"))
        p->SetEnabled(!strUserIni.empty());
}

TChatSettings CConfigWnd::CollectChat() const
{
    TChatSettings t;
    CPaintManagerUI& pm = const_cast<CPaintManagerUI&>(m_PaintManager);
    t.bSendByEnter = !IsChecked(L"RadioSendCtrlEnter");
    for (const auto& c : kFontChecks)
        t.*c.pbFlag = IsChecked(c.pszCheck);
    t.strFace = ComboData(dynamic_cast<CComboUI*>(pm.FindControl(L"ComboFontFace")));
    const std::wstring strSize = ComboData(dynamic_cast<CComboUI*>(pm.FindControl(L"ComboFontSize")));
    t.nFontSize = strSize.empty() ? 0 : _wtoi(strSize.c_str());
    t.nRecordLimitMb = ParseRecordLimit(TextOf(L"EditRecordLimit"));
    return t;
}
