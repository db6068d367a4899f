/*
 * Sets up the whiteboard library when it is first needed and sees to unsaved drawings before the
 * user leaves a data conference. Until the library is set up, a relay window takes its middleware
 * messages; the first one in range triggers the set-up and is then passed on to the engine's
 * window. The leaving functions ask about unsaved tabs, save through a file or folder dialog,
 * switch auto-save off and only then end or quit. They reach the library and the dialogs through
 * two tables of function pointers, which tests can replace.
 */
#include "whiteboard/WbSaveConfirm.h"

#include <commdlg.h>
#include <shlobj.h>

#include <cwctype>
#include <string>
#include <vector>

#include "IMtcConf.h"
#include "IMtcRecoder.h"
#include "IMtcWhiteBoard.h"
#include "InkPanel.h"
#include "VerAde.h"
#include "VerAdeMsg.h"
#include "VerAdeWbMsg.h"
#include "conference/ConfLogic.h"
#include "conference/ConfModules.h"
#include "log/AppLog.h"
#include "popup/LangText.h"
#include "popup/MessageBoxDlg.h"
#include "popup/TipMsgBox.h"
#include "video/RecordLogic.h"
#include "video/VideoCtrlLogic.h"
#include "whiteboard/InkPanelLibrary.h"

namespace {

// ---- inkpanel.dll, loaded when first needed ----

HMODULE g_hInkPanel = nullptr;

// Beside the middleware: the whiteboard engine imports it, so they always
// share a folder, in the installed program as in a test's.
std::wstring InkPanelFolder()
{
    wchar_t szPath[MAX_PATH] = {};
    HMODULE hBeside = GetModuleHandleW(L"ovra_verade.dll");
    // A null module handle names the running program, so its folder is used when the middleware is
    // not loaded. A result of MAX_PATH means the path was truncated, and it is not used.
    const DWORD n = GetModuleFileNameW(hBeside, szPath, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return std::wstring();
    std::wstring strFolder(szPath, n);
    // Keeps the trailing backslash, so a file name can be appended directly:
    // "C:\App\ovra_verade.dll" becomes "C:\App\".
    strFolder.resize(strFolder.find_last_of(L'\\') + 1);
    return strFolder;
}

HMODULE LoadInkPanel()
{
    if (g_hInkPanel)
        return g_hInkPanel;
    // Another module may have loaded the library already, and that copy is then used. A failed
    // load leaves the handle null, so a later call tries again.
    g_hInkPanel = GetModuleHandleW(L"inkpanel.dll");
    if (g_hInkPanel)
        return g_hInkPanel;
    // By its full path: the library is never looked for along the search path.
    const std::wstring strPath = InkPanelFolder() + L"inkpanel.dll";
    // The flag makes Windows look for the library's own imports in its folder; it requires the
    // full path.
    g_hInkPanel = LoadLibraryExW(strPath.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!g_hInkPanel)
        UiLogW(L"[InkPanelLibrary] %s not loaded, error %lu", strPath.c_str(), GetLastError());
    return g_hInkPanel;
}

// Gives null for a missing library as well as a missing function, so callers test one pointer. The
// compiler cannot check T against the export; it has to match its signature and calling
// convention.
template <typename T>
T InkPanelExport(HMODULE hLib, const char* pszName)
{
    return hLib ? reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(hLib, pszName))) : nullptr;
}

// The window that receives the engine's messages until the set-up, and which Init hands to the
// library for its notifications.
HWND g_hWbRelay = nullptr;
// Says that the set-up was attempted, not that it worked; IsInited therefore looks at the library
// handle too.
bool g_bWbInited = false;
// -1 means nothing is waiting; 0 and 1 are the value to hand over.
int g_nManagerPending = -1;  // a chair set before the library was

// The middleware's ids for the engine: the data conference's login ids, then
// the data conference's own.
const UINT kEngineMsgFirst = 12370;
const UINT kEngineMsgLast = MTC_UI_DCS_PIC_CAN_DOWNLOAD_NTF;

}  // namespace

namespace InkPanelLibrary {

bool Init(HWND hNotifyWnd)
{
    HMODULE hLib = LoadInkPanel();
    auto pfnInit = InkPanelExport<void(__cdecl*)()>(hLib, "InitWb");
    auto pfnNotify = InkPanelExport<HWND(__cdecl*)(HWND)>(hLib, "SetWbNotifyWnd");
    // Both functions must exist before either is called, so a library lacking one is not left half
    // set up.
    if (!pfnInit || !pfnNotify)
        return false;
    pfnInit();
    pfnNotify(hNotifyWnd);
    return true;
}

bool IsInited() { return g_bWbInited && g_hInkPanel; }

// Registers the relay for the whiteboard's messages only before the set-up; afterwards the
// registration is left alone. Null just forgets the relay.
void StandIn(HWND hRelay)
{
    g_hWbRelay = hRelay;
    if (hRelay && !g_bWbInited)
        SetNotifyWnd(VERADE_WND_WHITEBOARD, hRelay);
}

// Only the first call can report a failure. Later ones return true without trying again, so
// IsInited is the test for a loaded library.
bool EnsureInit()
{
    if (g_bWbInited)
        return true;
    // Set once, also after a failed load: a missing library stays missing.
    g_bWbInited = true;
    if (!Init(g_hWbRelay))
    {
        UiLogW(L"[InkPanelLibrary::EnsureInit] the whiteboard library is not set up");
        return false;
    }
    // g_bWbInited is already set here, so this call reaches the library instead of storing the
    // value as pending once more.
    if (g_nManagerPending >= 0)
        SetVideoConfManager(g_nManagerPending ? TRUE : FALSE);
    g_nManagerPending = -1;
    return true;
}

// Returns true for each message in the engine's range, even when no engine window could take it;
// plResult is then 0. Messages outside the range leave plResult untouched.
bool RelayToEngine(HWND hRelay, UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT* plResult)
{
    if (uMsg < kEngineMsgFirst || uMsg > kEngineMsgLast)
        return false;
    *plResult = 0;
    EnsureInit();
    // Sent, as the middleware sent it: the bodies live only for the call.
    HWND hEngine = GetNotifyWnd(VERADE_WND_WHITEBOARD);
    // The registered window is read after the set-up, which may have changed it. If it is still
    // the relay, sending would bring the message straight back here.
    if (hEngine && hEngine != hRelay && IsWindow(hEngine))
        *plResult = SendMessageW(hEngine, uMsg, wParam, lParam);
    return true;
}

// A library not set up yet has no data conference to end or quit.
int EndWbConf(const char* pszDcsConfId, int bForce)
{
    auto pfn = InkPanelExport<int(__cdecl*)(const char*, int)>(IsInited() ? g_hInkPanel : nullptr, "EndWbConf");
    return pfn ? pfn(pszDcsConfId, bForce) : 0;
}

int QuitWbConf(const char* pszDcsConfId, unsigned nReason, int bForce)
{
    auto pfn =
        InkPanelExport<int(__cdecl*)(const char*, unsigned, int)>(IsInited() ? g_hInkPanel : nullptr, "QuitWbConf");
    return pfn ? pfn(pszDcsConfId, nReason, bForce) : 0;
}

void SetVideoConfManager(BOOL bManager)
{
    // Kept for the library's set-up until it is: the chair of a conference need not open a whiteboard.
    if (!IsInited())
    {
        // Repeated calls overwrite each other, so the library later gets the latest value.
        g_nManagerPending = bManager ? 1 : 0;
        return;
    }
    if (auto pfn = InkPanelExport<void(__cdecl*)(BOOL)>(g_hInkPanel, "SetVideoConfManager"))
        pfn(bManager);
}

// Needs no set-up test: if the library was not loaded through here, the handle is null and nothing
// happens.
void QuitWb()
{
    if (auto pfn = InkPanelExport<void(__cdecl*)()>(g_hInkPanel, "QuitWb"))
        pfn();
}

}  // namespace InkPanelLibrary

namespace {

const int kWbTabIdLen = 260;
const int kWbTabNameLen = 260;
// Counted in characters, terminator included, and larger than MAX_PATH to leave room for long
// paths.
const DWORD kWbFileBufferLen = 520;
const wchar_t kWbFallbackBase[] = L"whiteboard";

// The whiteboard library's tab and saving calls are looked up by name: a library without them has no engine,
// and then nothing needs saving and nothing is saved.
template <typename T>
T InkPanelProc(const char* pszName)
{
    // Looks only for a library that is already loaded. Asking about unsaved tabs therefore does
    // not load it, and the answer is then that there are none.
    return InkPanelExport<T>(::GetModuleHandleW(L"inkpanel.dll"), pszName);
}

// The one wrapper here that triggers the set-up, since creating a conference is where the library
// is really needed. Returns 0 without the library or without ptConf.
int LibCreateWbConf(const tagTDCSCreateConf_Api* ptConf)
{
    InkPanelLibrary::EnsureInit();
    auto pfn = InkPanelProc<int(__cdecl*)(const tagTDCSCreateConf_Api*)>("CreateWbConf");
    return pfn && ptConf ? pfn(ptConf) : 0;
}

BOOL LibIsWbWndExsit()
{
    auto pfn = InkPanelProc<int(__cdecl*)()>("IsWbWndExsit");
    return pfn && pfn() ? TRUE : FALSE;
}

void LibBringWbWndToTop()
{
    if (auto pfn = InkPanelProc<int(__cdecl*)()>("BringWbWndToTop"))
        pfn();
}

// Returns nonzero when something is unsaved; pbSeveral tells one tab from several, and pszTabId
// receives the id. Both outputs are set even without a library. nIdLen must be at least 1.
int LibIsDcsWbNeedSave(BOOL* pbSeveral, wchar_t* pszTabId, int nIdLen)
{
    *pbSeveral = FALSE;
    pszTabId[0] = 0;
    auto pfn = InkPanelProc<int(__cdecl*)(int*, CUIString*)>("IsDcsWbNeedSave");
    if (!pfn)
        return 0;
    int bMore = 0;
    CUIString strTab;
    const int nRet = pfn(&bMore, &strTab);
    *pbSeveral = bMore ? TRUE : FALSE;
    // wcsncpy writes no terminator when the id fills the space, so the last place is set
    // separately.
    wcsncpy(pszTabId, strTab, static_cast<size_t>(nIdLen) - 1);
    pszTabId[nIdLen - 1] = 0;
    return nRet;
}

// The name stays empty when the library is missing or knows no name; SafeWbFileBase later turns
// that into the fallback name.
void LibGetWbTabName(const wchar_t* pszTabId, wchar_t* pszName, int nNameLen)
{
    pszName[0] = 0;
    auto pfn = InkPanelProc<const wchar_t*(__cdecl*)(const CUIString*)>("GetWbTabName");
    const CUIString strTab(pszTabId);
    const wchar_t* psz = pfn ? pfn(&strTab) : nullptr;
    if (psz)
    {
        wcsncpy(pszName, psz, static_cast<size_t>(nNameLen) - 1);
        pszName[nNameLen - 1] = 0;
    }
}

// A missing library gives 0, which callers treat as a failed save, so the user is not led to
// believe the drawing was stored.
int LibSaveWbTabToImage(const wchar_t* pszTabId, const wchar_t* pszPath)
{
    auto pfn = InkPanelProc<int(__cdecl*)(const CUIString*, const CUIString*)>("SaveWbTabToImage");
    const CUIString strTab(pszTabId), strPath(pszPath);
    return pfn ? pfn(&strTab, &strPath) : 0;
}

int LibSaveAllWbTabToImage(const wchar_t* pszFolder)
{
    auto pfn = InkPanelProc<int(__cdecl*)(const CUIString*)>("SaveAllWbTabToImage");
    const CUIString strFolder(pszFolder);
    return pfn ? pfn(&strFolder) : 0;
}

void LibSetWbNeedAutoSave(BOOL bAutoSave)
{
    if (auto pfn = InkPanelProc<void(__cdecl*)(int)>("SetWbNeedAutoSave"))
        pfn(bAutoSave ? 1 : 0);
}

void LibEndWbConf(const char* pszDcsConfId, int bForce) { InkPanelLibrary::EndWbConf(pszDcsConfId, bForce); }

void LibQuitWbConf(const char* pszDcsConfId, int nReason, int bForce) { InkPanelLibrary::QuitWbConf(pszDcsConfId, nReason, bForce); }

// Filled by position: the entries have to follow the order of the members in TWbLibrary.
const TWbLibrary kInkPanel = {&LibCreateWbConf,      &LibIsWbWndExsit,        &LibBringWbWndToTop,
                              &LibIsDcsWbNeedSave,   &LibGetWbTabName,        &LibSaveWbTabToImage,
                              &LibSaveAllWbTabToImage, &LibSetWbNeedAutoSave, &LibEndWbConf,
                              &LibQuitWbConf};
const TWbLibrary* g_pTestLib = nullptr;

HWND WbSaveOwner() { return CVideoCtrlLogic::Instance().GetMainWnd(); }

// The types used in this code are 0 for a plain notice, 2 for the question about leaving, 3 for
// one unsaved tab and 4 for several.
UINT WbAskBox(const wchar_t* pszText, int nType) { return ShowModalMsgBox(pszText, LangText(L"STRING_TIP"), nType); }

// Returns false both for a cancelled dialog and for a failed one; bError tells them apart, so that
// cancelling brings no error message.
bool WbChooseSaveFile(const wchar_t* pszProposed, std::wstring& strPath, bool& bError)
{
    bError = false;
    std::vector<wchar_t> buf(kWbFileBufferLen, L'\0');
    wcsncpy(buf.data(), pszProposed, kWbFileBufferLen - 1);
    // Pairs of label and pattern separated by null characters. The list ends with two nulls, the
    // second being the literal's own terminator.
    static const wchar_t kFilter[] = L"png(*.png)\0*.png\0jpg(*.jpg)\0*.jpg\0bmp(*.bmp)\0*.bmp\0";
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = WbSaveOwner();
    ofn.lpstrFilter = kFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = buf.data();
    ofn.nMaxFile = kWbFileBufferLen;
    ofn.lpstrDefExt = L"png";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    if (::GetSaveFileNameW(&ofn))
    {
        strPath = buf.data();
        return true;
    }
    // The extended error is 0 when the user merely cancelled.
    bError = ::CommDlgExtendedError() != 0;
    return false;
}

// Returns 1 with a folder, 0 when the user cancelled or the choice has no file system path, and -1
// when the shell's allocator is not available.
int WbChooseSaveFolder(std::wstring& strFolder)
{
    // The result is kept because only a successful call, S_FALSE included, may be paired with
    // CoUninitialize. If the thread already runs in another mode, the call fails and must not be
    // undone.
    const HRESULT hrInit = ::CoInitialize(nullptr);
    IMalloc* pMalloc = nullptr;
    if (::SHGetMalloc(&pMalloc) == E_FAIL || !pMalloc)
    {
        if (SUCCEEDED(hrInit))
            ::CoUninitialize();
        return -1;
    }
    // Held in a variable because the dialog's structure only points to the text.
    const CUIString strTitle = LangText(L"STRING_FILE_SAVE_PATH");
    BROWSEINFOW bi = {};
    bi.hwndOwner = WbSaveOwner();
    bi.lpszTitle = strTitle;
    bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    PIDLIST_ABSOLUTE pidl = ::SHBrowseForFolderW(&bi);
    int nRet = 0;
    if (pidl)
    {
        wchar_t szPath[MAX_PATH] = {};
        if (::SHGetPathFromIDListW(pidl, szPath))
        {
            strFolder = szPath;
            nRet = 1;
        }
        // The item list belongs to the caller and has to go back to the shell's allocator, whether
        // or not it gave a path.
        pMalloc->Free(pidl);
    }
    pMalloc->Release();
    if (SUCCEEDED(hrInit))
        ::CoUninitialize();
    return nRet;
}

const TWbSaveUi kDefaultUi = {&GetWhiteBoardPtr, &WbAskBox, &WbChooseSaveFile, &WbChooseSaveFolder};
const TWbSaveUi* g_pTestUi = nullptr;

bool WbInDcsConf()
{
    IMtcWhiteBoard* pWb = WbSaveUi().pfnModule();
    return pWb && pWb->IsInDcsConf();
}

// Returns an empty string instead of null, so the result can be passed on directly. Any other text
// stays the module's own.
const char* WbDcsConfId()
{
    IMtcWhiteBoard* pWb = WbSaveUi().pfnModule();
    const char* psz = pWb ? pWb->GetDcsConfId() : nullptr;
    return psz ? psz : "";
}

// Keeps the current directory of the process across a file or folder dialog.
class CWbKeepCurrentDir
{
public:
    // Placed first in a saving function, the object restores the directory on each return path,
    // after the dialog and the writing are done.
    CWbKeepCurrentDir() { ::GetCurrentDirectoryW(MAX_PATH, m_szDir); }
    ~CWbKeepCurrentDir() { ::SetCurrentDirectoryW(m_szDir); }

private:
    wchar_t m_szDir[MAX_PATH] = {};
};

void WbTellSaveFailed() { WbSaveUi().pfnAsk(LangText(L"STRING_WB_SAVE_FAIL"), 0); }

// The question over the unsaved tabs; false when the leaving is abandoned.
bool WbAskToSave()
{
    // Asks the library itself, whatever the caller has already found out. With nothing unsaved it
    // returns true without a question.
    BOOL bSeveral = FALSE;
    wchar_t szTab[kWbTabIdLen] = {};
    if (!WbLibrary().pfnIsDcsWbNeedSave(&bSeveral, szTab, kWbTabIdLen))
        return true;
    szTab[kWbTabIdLen - 1] = 0;
    if (!bSeveral)
    {
        wchar_t szName[kWbTabNameLen] = {};
        WbLibrary().pfnGetWbTabName(szTab, szName, kWbTabNameLen);
        szName[kWbTabNameLen - 1] = 0;
        CUIString strText;
        strText.Format(LangText(L"STRING_WB_SAVE_CONFIRM"), szName);
        const UINT nRet = WbSaveUi().pfnAsk(strText, 3);
        // Cancelling the file dialog or a failed save counts as not leaving, so the drawing is
        // still there for another try.
        if (nRet == MSGBOX_RESULT_WB_SAVE)
            return SaveWbTabWithDialog(szTab) != 0;
        // Leaving without saving takes the explicit answer; any other result, such as a closed
        // box, abandons it.
        return nRet == MSGBOX_RESULT_WB_NOT_SAVE;
    }
    const UINT nRet = WbSaveUi().pfnAsk(LangText(L"STRING_WB_SAVE_ALL_CONFIRM"), 4);
    if (nRet == MSGBOX_RESULT_WB_SAVE_ALL)
        return ovrawnd::SaveAllTabToImage() != 0;
    return nRet == MSGBOX_RESULT_WB_NOT_SAVE;
}

// Windows treats these names as devices in any case and even with an extension, so only the part
// before the first dot counts. "com5.x" gives COM5 and matches; "COM10" has five characters and
// does not.
bool WbIsDeviceName(const std::wstring& s)
{
    std::wstring u;
    for (wchar_t c : s)
        u += static_cast<wchar_t>(std::towupper(c));
    const size_t nDot = u.find(L'.');
    const std::wstring base = u.substr(0, nDot);
    for (const wchar_t* psz : {L"CON", L"PRN", L"AUX", L"NUL", L"CLOCK$"})
        if (base == psz)
            return true;
    return base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0) &&
           base[3] >= L'0' && base[3] <= L'9';
}

}  // namespace

// The table is used by pointer, so one set for a test must live as long as it is set; null brings
// back the real one.
const TWbLibrary& WbLibrary() { return g_pTestLib ? *g_pTestLib : kInkPanel; }
void SetWbLibraryForTest(const TWbLibrary* pLib) { g_pTestLib = pLib; }
const TWbSaveUi& WbSaveUi() { return g_pTestUi ? *g_pTestUi : kDefaultUi; }
void SetWbSaveUiForTest(const TWbSaveUi* pUi) { g_pTestUi = pUi; }

// Gives a file name without folder or extension. "plan.v2.png" becomes "plan.v2"; "../../x" is cut
// to "../.", loses the slash and then its dots, and ends as "whiteboard".
std::wstring SafeWbFileBase(const std::wstring& strTabName)
{
    const size_t nDot = strTabName.rfind(L'.');
    std::wstring s = nDot == std::wstring::npos ? strTabName : strTabName.substr(0, nDot);
    // A peer names the tab: whatever would lead elsewhere is dropped.
    std::wstring out;
    for (wchar_t c : s)
        if (c >= 32 && c != 127 && !wcschr(L"<>:\"/\\|?*", c))
            out += c;
    // Windows ignores dots and spaces at the end of a name. They go before the device check, which
    // would otherwise miss "CON ".
    while (!out.empty() && (out.back() == L'.' || out.back() == L' '))
        out.pop_back();
    while (!out.empty() && (out.front() == L'.' || out.front() == L' '))
        out.erase(0, 1);
    if (out.empty() || WbIsDeviceName(out))
        return kWbFallbackBase;
    return out;
}

// Returns 1 only once the image is written. Cancelling returns 0 silently; a failed dialog or save
// tells the user first.
int SaveWbTabWithDialog(const wchar_t* pszTabId)
{
    CWbKeepCurrentDir keep;
    wchar_t szName[kWbTabNameLen] = {};
    WbLibrary().pfnGetWbTabName(pszTabId, szName, kWbTabNameLen);
    szName[kWbTabNameLen - 1] = 0;
    const std::wstring strProposed = SafeWbFileBase(szName) + L".png";
    std::wstring strPath;
    bool bError = false;
    if (!WbSaveUi().pfnChooseFile(strProposed.c_str(), strPath, bError))
    {
        if (bError)
            WbTellSaveFailed();
        return 0;
    }
    // A save that failed keeps the user where the drawings are.
    if (!WbLibrary().pfnSaveWbTabToImage(pszTabId, strPath.c_str()))
    {
        WbTellSaveFailed();
        return 0;
    }
    return 1;
}

int ovrawnd::SaveAllTabToImage()
{
    CWbKeepCurrentDir keep;
    std::wstring strFolder;
    // Negative is a failure that is only logged, 0 a cancel that needs no message; only a positive
    // result goes on to the folder check.
    const int nChosen = WbSaveUi().pfnChooseFolder(strFolder);
    if (nChosen < 0)
    {
        CUIString strLine;
        strLine.Format(L"[ovrawnd::SaveAllTabToImage：%s\n]", static_cast<const wchar_t*>(LangText(L"STRING_WB_SAVE_FAIL")));
        WriteWbLog(strLine);
        return 0;
    }
    if (nChosen == 0)
        return 0;
    const DWORD dwAttr = ::GetFileAttributesW(strFolder.c_str());
    // The error value has all bits set and would pass the directory test, so it is ruled out
    // first.
    if (dwAttr == INVALID_FILE_ATTRIBUTES || !(dwAttr & FILE_ATTRIBUTE_DIRECTORY))
    {
        WbSaveUi().pfnAsk(LangText(L"STRING_WB_SAVE_PATH_NOT_EXIST"), 0);
        return 0;
    }
    if (!WbLibrary().pfnSaveAllWbTabToImage(strFolder.c_str()))
    {
        WbTellSaveFailed();
        return 0;
    }
    return 1;
}

// Leaves only the data conference. Unsaved tabs bring the save question; otherwise a plain
// confirmation is asked, so the user answers one kind of question, not both.
void ConfirmLeaveWbConf(bool bEnd)
{
    if (!WbInDcsConf())
        return;
    BOOL bSeveral = FALSE;
    wchar_t szTab[kWbTabIdLen] = {};
    if (WbLibrary().pfnIsDcsWbNeedSave(&bSeveral, szTab, kWbTabIdLen))
    {
        if (!WbAskToSave())
            return;
    }
    else
    {
        IMtcConf* pConf = ConfLogicConf();
        // A point-to-point call shows the text about ending even when bEnd is false. The choice
        // between ending and quitting below still follows bEnd alone.
        const bool bEndText = bEnd || (pConf && pConf->IsInP2PConf());
        if (WbSaveUi().pfnAsk(LangText(bEndText ? L"STRING_WB_END_CONFIRM" : L"STRING_WB_CONFIRM_QUIT_CONF"), 2) !=
            MSGBOX_RESULT_OK)
            return;
    }
    // Reached only when the leaving is settled; an abandoned one leaves the auto-save setting as
    // it was.
    WbLibrary().pfnSetWbNeedAutoSave(FALSE);
    if (bEnd)
        WbLibrary().pfnEndWbConf(WbDcsConfId(), 0);
    else
        WbLibrary().pfnQuitWbConf(WbDcsConfId(), 1, 0);
}

// Returns 0 when there was nothing to ask, and nothing has been done. 1 means the question was
// put: the leaving was either abandoned or carried out here, so the caller must not leave again on
// its own.
int ConfirmSaveWbBeforeLeaveConf(bool bEnd)
{
    if (!WbInDcsConf())
        return 0;
    BOOL bSeveral = FALSE;
    wchar_t szTab[kWbTabIdLen] = {};
    if (!WbLibrary().pfnIsDcsWbNeedSave(&bSeveral, szTab, kWbTabIdLen))
        return 0;
    if (!WbAskToSave())
        return 1;
    WbLibrary().pfnSetWbNeedAutoSave(FALSE);
    // Here the whole call or conference is left, not just its data conference as in
    // ConfirmLeaveWbConf.
    if (CConfLogic* pLogic = CConfLogic::Instance())
    {
        if (bEnd)
            pLogic->EndMultiConf();
        else
            pLogic->CallDown();
    }
    if (IMtcRecoder* pRec = CRecordLogic::Recoder())
        pRec->RestCloud();
    return 1;
}
