/*
 * Runs the settings window: it fills the controls of its tabbed pages from stored settings,
 * account data and device lists, and writes them back once they pass the checks. One window is
 * reused, since closing only hides it, and opening it while hidden reads the settings again.
 * m_bFilling marks values set by code, so that page and device notifications are not taken for the
 * user's choices. OK checks first, then registers hot keys, then saves, then tells the host what
 * changed. Device choices, password changes and account removal act at once, without waiting for
 * OK.
 */
#include "ConfigWnd.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <iterator>

#include "ComboUI.h"
#include "ContactRecords.h"
#include "EditUI.h"
#include "HotKeyUI.h"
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
// WS_CLIPCHILDREN keeps the window's own painting off its child windows, which matters for the
// camera preview placed over the devices page.
const DWORD kConfigStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// The page options in the order of the tab layout's pages, with their numbers.
const struct
{
    // An entry's position is the index ShowPage hands to the tab layout, so inserting or moving a
    // row must be matched in the layout. A new option also needs its own "selectchanged" line in
    // the message map, or clicking it does nothing.
    const wchar_t* pszOption;
    int nPage;
} kPages[] = {
    {L"PageOptAccount", CFG_PAGE_ACCOUNT}, {L"PageOptPassword", CFG_PAGE_PASSWORD},
    {L"PageOptGeneral", CFG_PAGE_GENERAL}, {L"PageOptSounds", CFG_PAGE_SOUNDS},
    {L"PageOptFolders", CFG_PAGE_FOLDERS}, {L"PageOptDevices", CFG_PAGE_DEVICES},
    {L"PageOptAccounts", CFG_PAGE_ACCOUNTS}, {L"PageOptChat", CFG_PAGE_CHAT},
    {L"PageOptHotKeys", CFG_PAGE_HOTKEYS},
};

// The hot-key fields by key, with their clear buttons.
const struct
{
    // The position in this table is the key's index in THotKeySettings::aKeys, in the state array
    // and in the bits SaveHotKeySettings returns.
    const wchar_t* pszField;
    const wchar_t* pszClear;
} kHotKeyFields[HOTKEY_COUNT] = {
    {L"HotKeyMessage", L"BtnClearHotKeyMessage"},
    {L"HotKeyCall", L"BtnClearHotKeyCall"},
    {L"HotKeyCapture", L"BtnClearHotKeyCapture"},
};

// The pages that numbers stand for: the device numbers share one page, and
// the save paths are on the folders page.
int PageOf(int nPage)
{
    if (nPage == CFG_PAGE_AUDIO || nPage == CFG_PAGE_VIDEO)
        return CFG_PAGE_DEVICES;
    return nPage == CFG_PAGE_SAVE_PATHS ? CFG_PAGE_FOLDERS : nPage;
}

// The tab index of a page number, or -1 when no tab stands for it. Aliases are resolved first:
// CFG_PAGE_AUDIO becomes CFG_PAGE_DEVICES and gives 5, CFG_PAGE_SAVE_PATHS becomes
// CFG_PAGE_FOLDERS and gives 4.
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
    // The pointer to member lets LoadSettings and Collect walk the same table, so a check box
    // added here is both shown and saved without further code.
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
    // Shared by LoadFolders, Collect and the error handling in OnOk, which looks here for the path
    // that was refused.
    std::wstring TUserSettings::*pstrPath;
} kFolders[] = {
    {L"EditRecvPath", &TUserSettings::strRecvPath},
    {L"EditRecordPath", &TUserSettings::strRecordPath},
    {L"EditSnapPath", &TUserSettings::strSnapPath},
};

// The faces offered besides the system's font and the one stored.
const wchar_t* const kFaces[] = {L"\x5FAE\x8F6F\x96C5\x9ED1", L"\x5B8B\x4F53", L"Arial", L"Tahoma", L"Segoe UI",
                                 L"Times New Roman"};
// Sizes on offer; LoadChatPage appends a stored size that is missing here, so shortening the list
// does not lose a user's choice as long as it is within the limits.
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

// The visible text and the stored value are kept apart: the value goes into the item's user data,
// where FindComboData and ComboData look for it. The default font thus shows a translated name but
// carries an empty string.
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
    // The null test stands in the loop condition, so a missing combo gives -1 just like a value
    // that is not listed.
    for (int i = 0; pCombo && i < pCombo->GetCount(); ++i)
        if (strData == static_cast<const wchar_t*>(pCombo->GetItemAt(i)->GetUserData()))
            return i;
    return -1;
}

// The value of the chosen item, or an empty string when the combo is missing or nothing is chosen.
// For the font face an empty string is also the value of the default entry, so the two cases read
// the same.
std::wstring ComboData(CComboUI* pCombo)
{
    const int n = pCombo ? pCombo->GetCurSel() : -1;
    return n >= 0 ? std::wstring(static_cast<const wchar_t*>(pCombo->GetItemAt(n)->GetUserData())) : std::wstring();
}

// The order must match g_apszLanguages: the combo is filled from these keys, while LoadSettings
// and Collect use the item's index in that array.
const wchar_t* const kLanguageKeys[3] = {L"STRING_CFG_LANG_CHINESE", L"STRING_CFG_LANG_ENGLISH",
                                         L"STRING_CFG_LANG_JAPANESE"};

std::string ToUtf8(const std::wstring& s)
{
    if (s.empty())
        return std::string();
    // The first call only measures. The length is passed explicitly, so no terminating zero is
    // counted: a string of two CJK characters gives 6 bytes. A failed conversion returns 0 and
    // leads to an empty result.
    const int n = WideCharToMultiByte(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, s.c_str(), static_cast<int>(s.size()), &out[0], n, nullptr, nullptr);
    return out;
}

// Callers append names such as login.ini directly to the result, so the folder has to end in a
// backslash.
std::wstring DataFolder()
{
    wchar_t sz[MAX_PATH] = {};
    GetDataDir(sz, MAX_PATH);
    return sz;
}

// Opens the current user's autostart key, creating it if needed; HKEY_CURRENT_USER takes no
// administrator rights. Returns null on failure, which callers pass on as it is. The caller closes
// a key that is not null.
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
    // Looks the module up by the address of a function inside it, so the result is the module
    // holding this code even when that is a DLL and not the executable. The reference count is
    // left unchanged, so there is nothing to free.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&OwnFolder), &hModule);
    wchar_t sz[MAX_PATH] = {};
    // One character less than the zeroed buffer holds is offered, so the text stays terminated
    // even when a long path is cut off.
    GetModuleFileNameW(hModule, sz, MAX_PATH - 1);
    std::wstring s = sz;
    const size_t n = s.rfind(L'\\');
    // Keeps the backslash: C:\\App\\Bin\\x.dll gives C:\\App\\Bin\\. A path without any backslash
    // gives an empty string.
    return n == std::wstring::npos ? std::wstring() : s.substr(0, n + 1);
}
}  // namespace

// Controls are bound to handlers by name, and several names share a handler that tells them apart
// by the sender. A control renamed in the skin must be renamed here and in the tables above, as a
// name that no longer matches is passed over without an error.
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
LUMORA_ON_NOTIFY(CConfigWnd, L"selectchanged", L"CheckAwayIdle", OnAwaySwitch)
LUMORA_ON_NOTIFY(CConfigWnd, L"selectchanged", L"PageOptHotKeys", OnPageOption)
LUMORA_ON_NOTIFY(CConfigWnd, L"click", L"BtnClearHotKeyMessage", OnClearHotKey)
LUMORA_ON_NOTIFY(CConfigWnd, L"click", L"BtnClearHotKeyCall", OnClearHotKey)
LUMORA_ON_NOTIFY(CConfigWnd, L"click", L"BtnClearHotKeyCapture", OnClearHotKey)
LUMORA_ON_NOTIFY(CConfigWnd, L"itemselect", L"ComboMic", OnDeviceSelect)
LUMORA_ON_NOTIFY(CConfigWnd, L"itemselect", L"ComboSpeaker", OnDeviceSelect)
LUMORA_ON_NOTIFY(CConfigWnd, L"itemselect", L"ComboCamera", OnDeviceSelect)
LUMORA_END_MESSAGE_MAP()

CConfigWnd::CConfigWnd(IConfigHost* pHost)
    : CAppWindow(kConfigSkin, 255, true), m_pHost(pHost), m_pPages(nullptr), m_nPage(0), m_bSatellite(false),
      m_bFilling(false), m_nAccountAsk(0), m_hPreview(nullptr), m_bPreviewAttached(false)
{
}

LPCWSTR CConfigWnd::GetWindowClassName() const { return L"MirvoConfig"; }

// Creates the window on first use and brings the existing one forward afterwards; returns null if
// it can't be created. Settings are read again only when the window was hidden: if it is already
// visible, the user may be in the middle of editing and keeps what was typed.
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
    // A number with a tab wins. Any other number keeps the page shown last, and the general page
    // is used when no page was shown yet, which m_nPage being 0 tells.
    if (IndexOf(nPage) >= 0)
        ShowPage(nPage);
    else if (!m_nPage)
        ShowPage(CFG_PAGE_GENERAL);
    ShowWindow(SW_SHOW);
    ::SetForegroundWindow(GetHWND());
    return GetHWND();
}

// Both numbers go through PageOf, so asking for CFG_PAGE_AUDIO or CFG_PAGE_VIDEO is true while the
// devices page is open. The test of IndexOf keeps an unknown number from matching the initial 0 of
// m_nPage.
bool CConfigWnd::IsPageShown(int nPage) const
{
    return GetHWND() && ::IsWindowVisible(GetHWND()) && IndexOf(nPage) >= 0 && PageOf(nPage) == PageOf(m_nPage);
}

void CConfigWnd::Init()
{
    // The middleware draws the own camera's picture into a window of its own over the preview area.
    m_hPreview = CreateWindowExW(0, L"Static", L"", WS_CHILD | SS_BLACKRECT, 0, 0, 1, 1, m_hWnd, nullptr, nullptr, nullptr);
    m_pPages = dynamic_cast<CTabLayoutUI*>(m_PaintManager.FindControl(L"Pages"));
    if (CComboUI* pLang = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(L"ComboLanguage")))
    {
        // Filled once here and never emptied, as the index of each item has to stay equal to its
        // language's index.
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

// Reads everything back into the controls, overwriting edits that were not saved. It runs on
// creation and whenever a hidden window is opened again.
void CConfigWnd::LoadSettings()
{
    // Selecting options and combo items can raise the same notifications as a click. While the
    // flag is set, OnPageOption and OnDeviceSelect ignore them; otherwise filling the page could
    // switch the user's device.
    m_bFilling = true;
    HKEY hRun = OpenRunKey();
    const TUserSettings t = LoadUserSettings(GetConfigPtr(), hRun);
    if (hRun)
        RegCloseKey(hRun);
    for (const auto& c : kChecks)
        SetCheck(c.pszCheck, t.*c.pbFlag);
    LoadFolders(&t);
    // A language never stored is the one the program runs in.
    std::wstring strLanguage = t.strLanguage;
    ITranslator* pTranslator = GetLanPtr();
    // Anything outside the known languages, an empty value included, is replaced by the
    // translator's language, and by "chinese" if there is no translator or it names none.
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
    LoadHotKeyPage();
    // Applied again from the stored flag, so the meeting check box keeps its enabled state through
    // a reload.
    SetSatellite(m_bSatellite);
    ShowError(nullptr);
    m_bFilling = false;
}

// Only greys out the meeting check box; its tick is untouched, and Collect still saves it.
void CConfigWnd::SetSatellite(bool bSatellite)
{
    m_bSatellite = bSatellite;
    if (CControlUI* p = m_PaintManager.FindControl(L"CheckMeetingNotify"))
        p->SetEnabled(!m_bSatellite);
}

// LoadSettings passes the settings it has already read. With a null pointer, as when ReloadPage
// refreshes the folders page alone, they are read here, and t must outlive the loop below because
// pLoaded then points to it.
void CConfigWnd::LoadFolders(const TUserSettings* pLoaded)
{
    TUserSettings t;
    if (!pLoaded)
    {
        HKEY hRun = OpenRunKey();
        t = LoadUserSettings(GetConfigPtr(), hRun);
        if (hRun)
            RegCloseKey(hRun);
        pLoaded = &t;
    }
    for (const auto& f : kFolders)
        SetTextOf(f.pszEdit, pLoaded->*f.pstrPath);
}

// Brings a page to the front and starts or stops what depends on it. A number without a tab
// changes nothing. m_nPage stores the resolved number, so the audio and video numbers both leave
// CFG_PAGE_DEVICES there.
void CConfigWnd::ShowPage(int nPage)
{
    const int nIndex = IndexOf(nPage);
    if (nIndex < 0)
        return;
    m_nPage = PageOf(nPage);
    // Selecting the option here would otherwise come back through OnPageOption and call this
    // method a second time.
    m_bFilling = true;
    if (COptionUI* pOpt = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(kPages[nIndex].pszOption)))
        pOpt->Selected(true);
    m_bFilling = false;
    if (m_pPages)
        m_pPages->SelectItem(nIndex);
    // Asked for on each visit, so a device plugged in since the last one can appear.
    if (m_nPage == CFG_PAGE_DEVICES)
        RequestDeviceLists();
    // Open calls this before the window is shown, so the preview isn't attached yet at that point;
    // WM_SHOWWINDOW does it then. Switching pages in a visible window attaches or detaches here.
    AttachPreview(m_nPage == CFG_PAGE_DEVICES && ::IsWindowVisible(m_hWnd));
}

// Ties the camera preview to the window's life: it is attached only while the window is shown with
// the devices page in front, and let go on hiding and on destruction.
LRESULT CConfigWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    switch (uMsg)
    {
    case WM_SHOWWINDOW:
        AttachPreview(wParam && m_nPage == CFG_PAGE_DEVICES);
        break;
    // The parent gets WM_DESTROY before its children are destroyed, so the host is told to let go
    // of the preview while its handle is still valid.
    case WM_DESTROY:
        AttachPreview(false);
        break;
    case WM_PAINT:
    {
        // The area has its place once the paint has laid the page out.
        const LRESULT lr = CAppWindow::HandleMessage(uMsg, wParam, lParam);
        // Done on each paint, so the preview follows the area when the layout moves it.
        // PlacePreview moves the window only if the place differs.
        if (m_bPreviewAttached)
            PlacePreview();
        return lr;
    }
    default:
        break;
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}

// Shows or hides the preview window and tells the host to start or stop drawing into it.
void CConfigWnd::AttachPreview(bool bAttach)
{
    // Showing the window and choosing the page may both ask for the same state. Acting only on a
    // change keeps the host's set and clear calls in pairs.
    if (!m_hPreview || bAttach == m_bPreviewAttached)
        return;
    m_bPreviewAttached = bAttach;
    if (bAttach)
    {
        // Placed before it is shown, since it was created 1 by 1 pixel in the corner. If the page
        // has no layout yet, the next paint places it.
        PlacePreview();
        ::ShowWindow(m_hPreview, SW_SHOWNA);
    }
    else
        ::ShowWindow(m_hPreview, SW_HIDE);
    // A window handle keeps its meaning in its low 32 bits in both flavours.
    if (m_pHost)
        m_pHost->RaiseCallBack(bAttach ? CFG_CB_SET_LOCAL_VIDEO : CFG_CB_CLEAR_LOCAL_VIDEO,
                               bAttach ? static_cast<int>(reinterpret_cast<INT_PTR>(m_hPreview)) : 0);
}

void CConfigWnd::PlacePreview()
{
    CControlUI* pArea = m_PaintManager.FindControl(L"Preview");
    const RECT rc = pArea ? pArea->GetPos() : RECT{0, 0, 0, 0};
    // Before the first layout the area is empty; the preview then stays where it is instead of
    // shrinking to nothing.
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    // GetWindowRect gives screen coordinates while the area's position is in client coordinates,
    // so the corners are converted before the comparison. Moving only on a difference matters
    // because this runs from WM_PAINT, and a move with repaint each time could cause paint after
    // paint.
    RECT rcNow = {};
    ::GetWindowRect(m_hPreview, &rcNow);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rcNow), 2);
    if (!EqualRect(&rc, &rcNow))
        ::MoveWindow(m_hPreview, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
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
    // Shows the lists known so far, so the combos aren't empty while the answers are on their way.
    LoadDevices();
}

// Refreshes one page after its data changed elsewhere, leaving edits on the other pages alone. The
// number goes through PageOf, so both device numbers lead to LoadDevices. Pages without a case,
// such as general and sounds, are left as they are.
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
    case CFG_PAGE_FOLDERS:
        LoadFolders();
        break;
    case CFG_PAGE_HOTKEYS:
        LoadHotKeyPage();
        break;
    default:
        break;
    }
}

// Fills the labels from the account's UTF-8 fields. Without a contact interface or account data
// each label is set to an empty text, so details of an earlier user do not remain, and the note
// below says that there is no account.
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
    // The size of the field goes along with the pointer, so the conversion knows where the array
    // ends; the empty literal counts as 1 for its terminating zero.
    for (const auto& f : fields)
        SetTextOf(f.pszLabel, ToolFromUtf8(f.psz, f.n));
    SetTextOf(L"TextAccountNote", Tr(p ? L"STRING_CFG_ACCOUNT_NOTE" : L"STRING_CFG_ACCOUNT_NONE"));
}

void CConfigWnd::LoadDevices()
{
    // LoadSettings calls this with the flag already set, while ReloadPage and RequestDeviceLists
    // call it with the flag clear. Restoring the old value keeps the flag set for the rest of
    // LoadSettings.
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

// Builds the settings from the controls without checking them; OnOk does that. A missing check box
// counts as off and a missing edit as an empty path.
TUserSettings CConfigWnd::Collect() const
{
    TUserSettings t;
    for (const auto& c : kChecks)
        t.*c.pbFlag = IsChecked(c.pszCheck);
    for (const auto& f : kFolders)
        t.*f.pstrPath = TrimBlanks(TextOf(f.pszEdit));
    CComboUI* pLang = dynamic_cast<CComboUI*>(m_PaintManager.FindControl(L"ComboLanguage"));
    const int nLang = pLang ? pLang->GetCurSel() : -1;
    // With no language chosen, strLanguage stays as TUserSettings sets it up.
    if (nLang >= 0 && nLang < 3)
        t.strLanguage = g_apszLanguages[nLang];
    return t;
}

// Saves the dialog in stages: each check comes before the first write, and a refusal shows its
// message, turns to the page concerned where one is known and leaves the window open. The Run key
// is open through the checks, so each early return has to close it. Returns true in all cases, as
// the click is dealt with either way.
bool CConfigWnd::OnOk(TNotifyUI&)
{
    const TUserSettings t = Collect();
    IMtcConfig* pConfig = GetConfigPtr();
    HKEY hRun = OpenRunKey();
    // Read again at this moment to compare with: it tells which folders the user changed and
    // whether the main window's place in front has to be updated.
    const TUserSettings stored = LoadUserSettings(pConfig, hRun);
    if (const wchar_t* pszError = CheckUserSettings(t, &stored))
    {
        if (hRun)
            RegCloseKey(hRun);
        ShowError(pszError);
        // Turns to the folders page only if a path that was changed is the one refused. With
        // another error, or an old path that fails, the current page stays.
        for (const auto& f : kFolders)
            if (t.*f.pstrPath != stored.*f.pstrPath && CheckFolder(t.*f.pstrPath))
                ShowPage(CFG_PAGE_FOLDERS);
        return true;
    }
    const std::wstring strUserIni = m_pHost ? m_pHost->UserConfigIni() : std::wstring();
    const TChatSettings chat = CollectChat();
    // Without a user's ini file, as before a login, chat and hot-key settings belong to nobody:
    // they are neither checked nor saved, and only the general settings go through.
    if (!strUserIni.empty())
        if (const wchar_t* pszError = CheckChatSettings(chat))
        {
            if (hRun)
                RegCloseKey(hRun);
            ShowError(pszError);
            // The idle minutes stand on the general page.
            ShowPage(wcscmp(pszError, L"STRING_CFG_ERR_AWAY_MINUTES") ? CFG_PAGE_CHAT : CFG_PAGE_GENERAL);
            return true;
        }
    const THotKeySettings hotkeys = CollectHotKeys();
    const THotKeySettings hotkeysStored = LoadHotKeySettings(strUserIni);
    // Filled by RegisterHotKeys and handed to SaveHotKeySettings, so that the outcome of the
    // registration is stored next to the keys.
    int anHotKeyState[HOTKEY_COUNT] = {};
    if (!strUserIni.empty())
    {
        const wchar_t* pszError = CheckHotKeySettings(hotkeys);
        // Registering is the last check because it already changes something outside the dialog;
        // keys that fail CheckHotKeySettings never get that far. When a key can't be had,
        // RegisterHotKeys goes back to the old ones before returning.
        if (!pszError && !RegisterHotKeys(hotkeysStored, hotkeys, anHotKeyState))
            pszError = L"STRING_CFG_ERR_HOTKEY_TAKEN";
        if (pszError)
        {
            if (hRun)
                RegCloseKey(hRun);
            ShowError(pszError);
            ShowPage(CFG_PAGE_HOTKEYS);
            return true;
        }
    }
    const bool bFrontShowWas = stored.bFrontShow;
    const bool bSaved = SaveUserSettings(pConfig, hRun, OwnFolder(), t);
    if (hRun)
        RegCloseKey(hRun);
    // A negative result means failure, 0 no change, and otherwise the bits tell what changed. The
    // failure test below must come before the bit tests, since a negative number such as -1 has
    // its bits set too. Nothing is written here if the general settings failed to save.
    const int nChatChanged = bSaved && !strUserIni.empty() ? SaveChatSettings(strUserIni, chat) : 0;
    const int nKeysChanged =
        bSaved && !strUserIni.empty() ? SaveHotKeySettings(strUserIni, hotkeys, anHotKeyState) : 0;
    if (!bSaved || nChatChanged < 0 || nKeysChanged < 0)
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
    if (m_pHost && (nChatChanged & CHAT_CHANGED_TYPING))
        m_pHost->RaiseCallBack(CFG_CB_TYPING_NOTIFY, chat.bTypingNotify ? 1 : 0);
    // The chat windows and the "more" page show the capture's key.
    if (m_pHost && (nKeysChanged & (1 << HOTKEY_CAPTURE)))
        m_pHost->RaiseCallBack(CFG_CB_SNAPGRAB_HOTKEY, 0);
    // The idle check runs on the main window's timer.
    if (m_pHost && (nChatChanged & CHAT_CHANGED_AWAY))
        m_pHost->RaiseCallBack(CFG_CB_LEAVE_STATE, chat.bAwayWhenIdle ? 1 : 0);
    // The main window's place in front is the main program's to change.
    if (m_pHost && bFrontShowWas != t.bFrontShow)
        m_pHost->RaiseCallBack(CFG_CB_FRONT_SHOW, t.bFrontShow ? 1 : 0);
    ShowError(nullptr);
    ShowWindow(SW_HIDE);
    return true;
}

// Serves both the close button and Cancel. The window is only hidden, so its controls keep the
// unsaved edits until Open reads the settings again.
bool CConfigWnd::OnClose(TNotifyUI&)
{
    ShowError(nullptr);
    ShowWindow(SW_HIDE);
    return true;
}

// Returns false for changes made by ShowPage and LoadSettings, so that only a change by the user
// turns the page.
bool CConfigWnd::OnPageOption(TNotifyUI& msg)
{
    if (m_bFilling || !msg.pOrigSender)
        return false;
    for (const auto& p : kPages)
    {
        if (msg.pOrigSender->GetName() == p.pszOption)
        {
            // The notification tells of a change, not its direction, so the option's state is
            // asked: only the one that became selected opens its page.
            COptionUI* pOpt = dynamic_cast<COptionUI*>(msg.pOrigSender);
            if (pOpt && pOpt->IsSelected())
                ShowPage(p.nPage);
            return true;
        }
    }
    return false;
}

// Checks the input, sends the request and returns at once. The text shown here says at most that
// it was sent; success is shown when ReloadPage is called for the password page, which also clears
// the boxes.
bool CConfigWnd::OnChangePwd(TNotifyUI&)
{
    const std::wstring strOld = TextOf(L"EditOldPwd");
    const std::wstring strNew = TextOf(L"EditNewPwd");
    // The tests form a chain, so the first failure gives the message. The length is counted in
    // UTF-8 bytes, not characters: 11 CJK characters of 3 bytes each make 33 and are refused,
    // while 32 ASCII characters pass.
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
    // The request names the account, so it can't be sent before the account data is there. Past
    // this test pPivra and pSelf are not null, which the code below relies on.
    if (!pszError && (!pPivra || !pSelf || !pSelf->achAccount[0]))
        pszError = L"STRING_CFG_ERR_PWD_UNAVAILABLE";
    if (pszError)
    {
        SetTextOf(L"TextPwdState", Tr(pszError));
        return true;
    }
    TZqvUpdatePasswordReq req;
    // Zeroing the request first supplies the terminating zero after strncpy, which copies at most
    // one byte less than the account field holds, and fills what the passwords leave free.
    memset(&req, 0, sizeof req);
    strncpy(req.achAccount, pSelf->achAccount, sizeof req.achAccount - 1);
    const std::string strOld8 = ToUtf8(strOld), strNew8 = ToUtf8(strNew);
    memcpy(req.achOldPassword, strOld8.data(), strOld8.size());
    memcpy(req.achNewPassword, strNew8.data(), strNew8.size());
    const int nSent = pPivra->UpdatePassword(&req);
    // The request holds both passwords in plain form. SecureZeroMemory is used because an ordinary
    // memset on a variable that is not read again may be optimised away.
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

// Switches the device as soon as it is picked, so Cancel does not take it back. The item's index
// is used as the device index, which means the combos must keep the order of the device lists.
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

// Takes a text key, not the text itself; null clears the message. The key is kept as well, so the
// current error can be told without comparing translated text.
void CConfigWnd::ShowError(const wchar_t* pszKey)
{
    m_strErrorKey = pszKey ? pszKey : L"";
    SetTextOf(L"TextError", pszKey ? Tr(pszKey) : std::wstring());
}

// A name that is missing or belongs to another kind of control is passed over, so a skin may leave
// a check box out.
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

// An absent control reads as an empty string, which callers can't tell from an empty box. The
// const_cast is there because FindControl is called on a non-const manager.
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
    // The name of the data folder of the user now in use, which ForgetSavedAccounts is given when
    // accounts are removed. On platform type 1 it is the login number with a prefix, otherwise the
    // account name; it is empty when neither is known.
    IMtcConfig* pConfig = GetConfigPtr();
    if (pConfig && pConfig->GetPreLoginPlatformType() == 1)
    {
        TLoginUserInfo t;
        memset(&t, 0, sizeof t);
        pConfig->GetLoginServerInfo(&t);
        const std::wstring s = ToolFromUtf8(t.achNum, sizeof t.achNum);
        SecureZeroMemory(&t, sizeof t);
        // An empty number stays empty instead of becoming the bare prefix, which would look like a
        // real folder name.
        return s.empty() ? s : L"Jyve" + s;
    }
    IMtcContact* pContact = GetContactPtr();
    TAccountInfo* p = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    return p ? ToolFromUtf8(p->achAccount, sizeof p->achAccount) : std::wstring();
}

// Rebuilds the list from login.ini, showing each account's text and keeping its number as user
// data. This drops the selection and ends an open question, so a message about a result must be
// set after the call.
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

// Sets the question and its buttons together: 0 means none, 1 the account in m_strAccountAsked, 2
// the whole list. The Yes and No buttons are visible only while a question is open, and the text
// may also be a plain message.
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
    // The account's number is remembered rather than its row, so the answer applies to the account
    // that was named even if the user selects another row before pressing Yes.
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

// Carries out the question that is open. The accounts are read from login.ini again instead of
// from the list control, so the records handed on are complete and current.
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
    // Question 2 takes each record, question 1 those whose number is the remembered one. If that
    // account has meanwhile gone from the file, the selection is simply empty.
    for (const TSavedAccount& t : LoadSavedAccounts(strIni, pszPrefix))
        if (nAsk == 2 || m_strAccountAsked == t.szNum)
            vecWhich.push_back(t);
    const bool bWithFiles = IsChecked(L"RadioWithFiles");
    // The choice is kept as the clear-account dialog keeps it.
    SetClearSelectMode(strIni, bWithFiles ? 1 : 0);
    const TForgetResult r = ForgetSavedAccounts(strData, pszPrefix, vecWhich, bWithFiles, UserFolderInUse(), pConfig);
    // Has to precede the result text, as it clears the state line and m_nAccountAsk on its way. Of
    // the messages below, a failure outranks folders that were kept.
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
        // A stored face that isn't on offer is added as an item, so that pressing OK doesn't
        // replace it. An empty face is found at the default entry and adds nothing.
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
        // A stored size of 13 isn't in the list and, if the limits allow it, is added after 22. A
        // size outside the limits is not added, so the lookup below gives -1.
        if (FindComboData(pSize, strSize) < 0 && t.nFontSize >= CHAT_FONT_SIZE_MIN && t.nFontSize <= CHAT_FONT_SIZE_MAX)
            AddComboItem(pSize, strSize, strSize);
        pSize->SelectItem(FindComboData(pSize, strSize));
    }
    SetTextOf(L"EditRecordLimit", std::to_wstring(t.nRecordLimitMb));
    SetCheck(L"CheckTypingNotify", t.bTypingNotify);
    SetCheck(L"CheckAwayIdle", t.bAwayWhenIdle);
    SetTextOf(L"EditAwayMinutes", std::to_wstring(t.nAwayMinutes));
    // Before a login there is no user whose chats and presence these are.
    if (CControlUI* p = m_PaintManager.FindControl(L"PageOptChat"))
        p->SetEnabled(!strUserIni.empty());
    if (CControlUI* p = m_PaintManager.FindControl(L"CheckAwayIdle"))
        p->SetEnabled(!strUserIni.empty());
    // Must come after the idle check box got its tick and its enabled state, since both decide
    // whether the minutes can be edited.
    UpdateAwayMinutes();
}

void CConfigWnd::UpdateAwayMinutes()
{
    CControlUI* pSwitch = m_PaintManager.FindControl(L"CheckAwayIdle");
    if (CControlUI* p = m_PaintManager.FindControl(L"EditAwayMinutes"))
        p->SetEnabled(pSwitch && pSwitch->IsEnabled() && IsChecked(L"CheckAwayIdle"));
}

bool CConfigWnd::OnAwaySwitch(TNotifyUI&)
{
    UpdateAwayMinutes();
    return true;
}

TChatSettings CConfigWnd::CollectChat() const
{
    TChatSettings t;
    CPaintManagerUI& pm = const_cast<CPaintManagerUI&>(m_PaintManager);
    // Read from the Ctrl+Enter button, so sending by Enter is what results if neither button is
    // selected.
    t.bSendByEnter = !IsChecked(L"RadioSendCtrlEnter");
    for (const auto& c : kFontChecks)
        t.*c.pbFlag = IsChecked(c.pszCheck);
    t.strFace = ComboData(dynamic_cast<CComboUI*>(pm.FindControl(L"ComboFontFace")));
    const std::wstring strSize = ComboData(dynamic_cast<CComboUI*>(pm.FindControl(L"ComboFontSize")));
    // 0 stands for no chosen size; CheckChatSettings in OnOk judges the value before it is saved.
    t.nFontSize = strSize.empty() ? 0 : _wtoi(strSize.c_str());
    t.nRecordLimitMb = ParseWholeNumber(TextOf(L"EditRecordLimit"));
    t.bTypingNotify = IsChecked(L"CheckTypingNotify");
    t.bAwayWhenIdle = IsChecked(L"CheckAwayIdle");
    t.nAwayMinutes = ParseWholeNumber(TextOf(L"EditAwayMinutes"));
    return t;
}

// ---- hot keys ---------------------------------------------------------------

void CConfigWnd::LoadHotKeyPage()
{
    const std::wstring strUserIni = m_pHost ? m_pHost->UserConfigIni() : std::wstring();
    const THotKeySettings t = LoadHotKeySettings(strUserIni);
    for (int i = 0; i < HOTKEY_COUNT; ++i)
    {
        CHotKeyUI* p = dynamic_cast<CHotKeyUI*>(m_PaintManager.FindControl(kHotKeyFields[i].pszField));
        if (!p)
            continue;
        // The field keeps its last key when given none: it is cleared first.
        if (HWND hNative = p->GetNativeWindow())
            ::SendMessageW(hNative, HKM_SETHOTKEY, 0, 0);
        p->SetHotKey(t.aKeys[i].wVk, t.aKeys[i].wMods);
    }
    SetCheck(L"CheckHotKeyRemind", t.bRemind);
    if (CControlUI* p = m_PaintManager.FindControl(L"PageOptHotKeys"))
        p->SetEnabled(!strUserIni.empty());
}

// Reads the key fields back in the order of kHotKeyFields. Modifiers alone don't count: without a
// virtual key the entry stays as THotKeySettings sets it up.
THotKeySettings CConfigWnd::CollectHotKeys() const
{
    THotKeySettings t;
    CPaintManagerUI& pm = const_cast<CPaintManagerUI&>(m_PaintManager);
    for (int i = 0; i < HOTKEY_COUNT; ++i)
    {
        CHotKeyUI* p = dynamic_cast<CHotKeyUI*>(pm.FindControl(kHotKeyFields[i].pszField));
        WORD wVk = 0, wMods = 0;
        if (p)
            p->GetHotKey(wVk, wMods);
        if (wVk)
            t.aKeys[i] = THotKey{wVk, wMods};
    }
    t.bRemind = IsChecked(L"CheckHotKeyRemind");
    return t;
}

// Empties the field that belongs to the pressed button, in both the native control and the
// CHotKeyUI. The registered key stays in force until OK.
bool CConfigWnd::OnClearHotKey(TNotifyUI& msg)
{
    for (const auto& f : kHotKeyFields)
    {
        if (!msg.pSender || msg.pSender->GetName() != f.pszClear)
            continue;
        CHotKeyUI* p = dynamic_cast<CHotKeyUI*>(m_PaintManager.FindControl(f.pszField));
        if (p && p->GetNativeWindow())
            ::SendMessageW(p->GetNativeWindow(), HKM_SETHOTKEY, 0, 0);
        if (p)
            p->SetHotKey(0, 0);
    }
    return true;
}

// Replaces only the keys that differ, and does it as a whole: if one can't be registered, the old
// ones are put back and false is returned. If just the capture key changes and another program
// holds the new one, its old key is registered again and the other two are never touched.
bool CConfigWnd::RegisterHotKeys(const THotKeySettings& tOld, const THotKeySettings& tNew, int anState[HOTKEY_COUNT])
{
    HWND hMain = m_pHost ? m_pHost->MainWindow() : nullptr;
    bool abTried[HOTKEY_COUNT] = {};
    bool bOk = true;
    for (int i = 0; i < HOTKEY_COUNT && bOk; ++i)
    {
        const THotKey& k = tNew.aKeys[i];
        // -1 marks a key that was not tried, either because it is unchanged or because there is no
        // main window to register it for.
        anState[i] = -1;
        if (tOld.aKeys[i] == k)
            continue;
        // Without the main window the main program registers the keys, and
        // notes how it went, at its next login.
        if (!hMain)
            continue;
        // 0 stands for a key that is being registered and 2 for one left empty. The 0 is set in
        // advance, but it reaches the ini file only if all registrations succeed, as OnOk stops
        // otherwise.
        anState[i] = k.wVk ? 0 : 2;
        abTried[i] = true;
        ::UnregisterHotKey(hMain, HotKeyId(i));
        if (k.wVk && !::RegisterHotKey(hMain, HotKeyId(i), HotKeyModifiers(k.wMods), k.wVk))
            bOk = false;
    }
    if (bOk)
        return true;
    // Undoes only what was tried. The unregister call comes first because an earlier key in the
    // loop may already hold its new combination under the same id; an old entry without a key
    // needs nothing more.
    for (int i = 0; i < HOTKEY_COUNT; ++i)
    {
        if (!abTried[i])
            continue;
        ::UnregisterHotKey(hMain, HotKeyId(i));
        const THotKey& k = tOld.aKeys[i];
        if (k.wVk)
            ::RegisterHotKey(hMain, HotKeyId(i), HotKeyModifiers(k.wMods), k.wVk);
    }
    return false;
}
