/*
 * Drives a four-page setup wizard: welcome, folder choice, installing and finish. Init binds a
 * helper object to each page's controls by name, and ShowPage switches pages and does the work
 * that belongs to entering one. Choices are handed to the shared object behind GetProcessLogic,
 * which runs the installation on its own thread once page 3 is visible. Progress, status and
 * completion come back as window messages; the installing page handles the first two, and
 * completion moves the wizard to page 4. What the user ticked there is carried out when the wizard
 * is closed.
 */
#include "InstallerDlg.h"

#include <shlobj.h>

#include <cstdio>

#include "ButtonUI.h"
#include "ControlUI.h"
#include "LangSelDlg.h"
#include "MessageBoxDlg.h"
#include "OptionUI.h"
#include "ProcessLogic.h"
#include "ProgressUI.h"
#include "SetupFiles.h"
#include "SetupText.h"

using namespace LumoraCore;

namespace {
// The upper end of the progress bar. Values arriving in WM_INSTALL_PROGRESS are on this same
// scale, not percentages.
const int kProgressMax = 247;
const UINT kPictureTimer = 1;

// Like the three helpers after it, does nothing when the layout has no control of that name, so a
// changed layout loses a text or a state instead of failing on a null pointer.
void SetTextOf(CPaintManagerUI& pm, const wchar_t* pszName, const wchar_t* pszText)
{
    if (CControlUI* p = pm.FindControl(pszName))
        p->SetText(pszText);
}
void SetTipOf(CPaintManagerUI& pm, const wchar_t* pszName, const wchar_t* pszText)
{
    if (CControlUI* p = pm.FindControl(pszName))
        p->SetToolTip(pszText);
}
void ShowControl(CPaintManagerUI& pm, const wchar_t* pszName, bool bShow)
{
    if (CControlUI* p = pm.FindControl(pszName))
        p->SetVisible(bShow);
}
void EnableControl(CPaintManagerUI& pm, const wchar_t* pszName, bool bEnable)
{
    if (CControlUI* p = pm.FindControl(pszName))
        p->SetEnabled(bEnable);
}
}  // namespace

// ---- welcome ----------------------------------------------------------------

void CWelcomeImpl::Init(CPaintManagerUI* pManager, CInstallerDlg*, CControlUI*)
{
    // The localized name is used for one language alone. It fills both the heading and the
    // placeholder in the first line of the tips.
    const wchar_t* pszName = g_emLangID == emLangIDCHN ? L"维尔莫拉" : kProductName;
    SetTextOf(*pManager, L"ProductName", pszName);
    wchar_t sz[512];
    swprintf(sz, 512, SetupText(ST_WELCOME_LINE1_FMT), pszName);
    std::wstring tips = sz;
    tips += L"\n";  // the text control draws a carriage return as a glyph
    tips += SetupText(ST_WELCOME_LINE2);
    SetTextOf(*pManager, L"InstallTips", tips.c_str());
}

// ---- folder -------------------------------------------------------------------

LUMORA_BEGIN_MESSAGE_MAP(CPathSelImpl, CNotifyUIImpl)
LUMORA_ON_NOTIFY(CPathSelImpl, L"click", L"BtnSelPath", OnBrowse)
LUMORA_ON_NOTIFY(CPathSelImpl, L"textchanged", L"PathEdit", OnTextChanged)
LUMORA_END_MESSAGE_MAP()

void CPathSelImpl::Init(CPaintManagerUI* pManager, CInstallerDlg* pDlg, CControlUI*)
{
    m_pManager = pManager;
    m_pDlg = pDlg;
    // Both controls have to be found before SetFolder at the end of this method, which writes the
    // folder into one and the free space into the other.
    m_pEdit = pManager->FindControl(L"PathEdit");
    m_pSpace = pManager->FindControl(L"InstallSpace");
    SetTextOf(*pManager, L"InstallLoc", SetupText(ST_INSTALL_PATH));
    SetTipOf(*pManager, L"BtnSelPath", SetupText(ST_BROWSE));
    wchar_t sz[260] = {};
    GetProcessLogic().GetWinProgPath(sz);
    wchar_t szDefault[600];
    swprintf(szDefault, 600, L"%ls\\%ls\\", sz, kProductName);
    m_strDefault = szDefault;
    SetFolder(m_strDefault, true);
}

// Used in both directions. With bIntoEdit true the program chose the folder and the edit box must
// follow; with false the user is typing and the box already shows the text. Either way the space
// figures and the status are worked out again.
void CPathSelImpl::SetFolder(const std::wstring& strFolder, bool bIntoEdit)
{
    m_strFolder = strFolder;
    if (bIntoEdit && m_pEdit)
    {
        // Setting the text can raise "textchanged" before SetText returns. The flag makes
        // OnTextChanged ignore that one, so the folder is not set a second time from inside this
        // call.
        m_bSetting = true;
        m_pEdit->SetText(strFolder.c_str());
        m_bSetting = false;
    }
    UpdateSpace();
}

// Besides the label this sets m_nStatus, which CheckFolder passes on: 0 for enough room, 1 when no
// free space was found, 2 when there is less than needed.
void CPathSelImpl::UpdateSpace()
{
    CProcessLogic& logic = GetProcessLogic();
    const int nNeed = logic.SpaceNeed();
    const size_t colon = m_strFolder.find(L':');
    // Takes what stands before the first colon, so "D:\Apps" gives "D:\". A text without a colon
    // is used whole, so a lone "D" also gives "D:\".
    const std::wstring drive = (colon == std::wstring::npos ? m_strFolder : m_strFolder.substr(0, colon)) + L":\\";
    // Without a callback the free space is 0, which ends in status 1 below.
    const uint64_t nFree = logic.Places().pfnFreeBytes ? logic.Places().pfnFreeBytes(drive) : 0;
    const uint64_t nWholeMb = nFree >> 20;
    wchar_t sz[256] = L"";
    if (nWholeMb > 1024)
    {
        // The division is between integers, so the figure shown is rounded down: 5000 MB gives 4.
        // Exactly 1024 MB still takes the other branch and is shown in megabytes.
        swprintf(sz, 256, SetupText(ST_SPACE_GB_FMT), nNeed, static_cast<double>(nWholeMb / 1024));
        m_nStatus = 0;
    }
    else
    {
        // Goes through whole kilobytes to keep a fraction: 1,572,864 bytes are 1536 KB, which
        // gives 1.5 MB.
        const float fMb = static_cast<float>(static_cast<double>(nFree >> 10) / 1024.0);
        // Anything below one kilobyte arrives here as zero, which is also what a drive that could
        // not be read gives. The label is then left blank.
        if (fMb < 0.000001f && fMb > -0.000001f)
            m_nStatus = 1;
        else
        {
            swprintf(sz, 256, SetupText(ST_SPACE_MB_FMT), nNeed, static_cast<double>(fMb));
            m_nStatus = static_cast<double>(static_cast<unsigned>(nNeed)) > fMb ? 2 : 0;
        }
    }
    if (m_pSpace)
        m_pSpace->SetText(sz);
}

// Judges the form of the path first and falls back on the status from UpdateSpace, so a badly
// formed path gives 1 even when the drive has room.
int CPathSelImpl::CheckFolder()
{
    const std::wstring& s = m_strFolder;
    // A folder too long for the installation's paths is refused, never cut.
    bool bBad = s.size() < 3 || s.find(L':') != 1 || s.find(L'\\') != 2 || SetupFiles::WithSlash(s).size() > 259;
    if (!bBad)
    {
        // Starts at the backslash after the drive, so the drive's own colon does not trip the test
        // for forbidden characters. The length test above guarantees at least one character here,
        // which back() needs. A space before a backslash is refused, as in "C:\My \App", and so is
        // white space at the end.
        const std::wstring rest = s.substr(2);
        bBad = rest.find_first_of(L":|*?<>/\";%'") != std::wstring::npos || rest.find(L" \\") != std::wstring::npos ||
               iswspace(rest.back());
    }
    return bBad ? 1 : m_nStatus;
}

// Adds a product folder unless the path already names one: "D:\Apps" becomes "D:\Apps\Velmora\",
// while "D:\Velmora" just gains its backslash. The name may be part of a longer one, but only
// these two spellings are recognised. An empty result means the path is too long to use.
std::wstring CPathSelImpl::BrowseResult(const std::wstring& strChosen)
{
    std::wstring s = SetupFiles::WithSlash(strChosen);
    if (s.find(L"Velmora") == std::wstring::npos && s.find(L"velmora") == std::wstring::npos)
        s += L"Velmora\\";
    return s.size() > 255 ? std::wstring() : s;
}

bool CPathSelImpl::OnBrowse(TNotifyUI&)
{
    BROWSEINFOW bi = {};
    bi.hwndOwner = m_pDlg ? m_pDlg->GetHWND() : nullptr;
    wchar_t szTitle[128];
    wcscpy(szTitle, SetupText(ST_SELECT_PATH));
    bi.lpszTitle = szTitle;
    bi.ulFlags = BIF_NEWDIALOGSTYLE | BIF_EDITBOX | BIF_RETURNONLYFSDIRS;
    LPITEMIDLIST pRoot = nullptr;
    // Limits the tree to the drives. If the call fails, pRoot stays null and the dialog starts
    // from the desktop instead.
    SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &pRoot);
    bi.pidlRoot = pRoot;
    LPITEMIDLIST pItem = SHBrowseForFolderW(&bi);
    if (pItem)
    {
        wchar_t sz[MAX_PATH] = {};
        // Fails for an item that is no file system folder; the folder chosen before then stays.
        if (SHGetPathFromIDListW(pItem, sz))
        {
            const std::wstring s = BrowseResult(sz);
            // A choice that would not fit keeps the folder shown before.
            if (!s.empty())
                SetFolder(s, true);
        }
        // The shell allocates both item lists with the task allocator, and the caller has to free
        // them with the matching function.
        CoTaskMemFree(pItem);
    }
    if (pRoot)
        CoTaskMemFree(pRoot);
    if (m_pDlg)
        ::InvalidateRect(m_pDlg->GetHWND(), nullptr, TRUE);
    return true;
}

// Passes false so that the box is not rewritten under the user's cursor while they type.
bool CPathSelImpl::OnTextChanged(TNotifyUI& msg)
{
    if (!m_bSetting)
        SetFolder(static_cast<const wchar_t*>(msg.pSender->GetText()), false);
    return true;
}

// ---- installing -----------------------------------------------------------------

LUMORA_BEGIN_MESSAGE_MAP(CInstallingImpl, CNotifyUIImpl)
LUMORA_ON_NOTIFY(CInstallingImpl, L"timer", L"InstallingLayout", OnTimer)
LUMORA_ON_MESSAGE(CInstallingImpl, WM_INSTALL_PROGRESS, OnProgress)
LUMORA_ON_MESSAGE(CInstallingImpl, WM_INSTALL_STATUS, OnStatus)
LUMORA_END_MESSAGE_MAP()

void CInstallingImpl::Init(CPaintManagerUI* pManager, CInstallerDlg*, CControlUI*)
{
    m_pPic = pManager->FindControl(L"InstallingPic");
    m_pText = pManager->FindControl(L"InstallingText");
    m_pProgress = pManager->FindControl(L"InstallingProgress");
    // GetInterface may give null when the control is of another kind, and the bar is then left
    // alone.
    if (CProgressUI* p = m_pProgress ? static_cast<CProgressUI*>(m_pProgress->GetInterface(L"Progress")) : nullptr)
        p->SetMaxValue(kProgressMax);
    // Picture resource numbers, one row for each language id from 0 to 2. The rows follow the ids,
    // not the numbers, so they must not be sorted. An id outside that range uses the last row.
    static const int kSets[3][4] = {{135, 136, 137, 138}, {143, 144, 145, 146}, {139, 140, 141, 142}};
    const int nSet = g_emLangID >= 0 && g_emLangID <= 2 ? g_emLangID : 2;
    for (int i = 0; i < 4; ++i)
        m_anPictures[i] = kSets[nSet][i];
    if (m_pPic)
    {
        wchar_t sz[64];
        swprintf(sz, 64, L"res='%d' restype='png'", m_anPictures[0]);
        m_pPic->SetBkImage(sz);
    }
}

bool CInstallingImpl::OnTimer(TNotifyUI&)
{
    // Runs 0, 1, 2, 3 and then back to 0, in step with the timer that ShowPage starts on the
    // layout.
    m_nPicture = (m_nPicture + 1) % 4;
    if (m_pPic)
    {
        wchar_t sz[64];
        swprintf(sz, 64, L"res='%d' restype='png'", m_anPictures[m_nPicture]);
        m_pPic->SetBkImage(sz);
    }
    return true;
}

// Limits the value to the bar's range before showing it: 300 becomes 247 and -5 becomes 0.
LRESULT CInstallingImpl::OnProgress(WPARAM, LPARAM lParam, bool& bHandled)
{
    m_nProgress = static_cast<int>(lParam);
    if (m_nProgress > kProgressMax)
        m_nProgress = kProgressMax;
    if (m_nProgress < 0)
        m_nProgress = 0;
    if (CProgressUI* p = m_pProgress ? static_cast<CProgressUI*>(m_pProgress->GetInterface(L"Progress")) : nullptr)
        p->SetValue(m_nProgress);
    bHandled = true;
    return 0;
}

LRESULT CInstallingImpl::OnStatus(WPARAM wParam, LPARAM, bool& bHandled)
{
    // 0 stands for uninstalling and 1 for moving; any other value shows the installing text.
    if (m_pText)
        m_pText->SetText(SetupText(wParam == 0 ? ST_UNINSTALLING : wParam == 1 ? ST_MOVING : ST_INSTALLING));
    bHandled = true;
    return 0;
}

// ---- finish ---------------------------------------------------------------------

void CFinishImpl::Init(CPaintManagerUI* pManager, CInstallerDlg*, CControlUI*)
{
    SetTextOf(*pManager, L"InstallComplete", SetupText(ST_COMPLETE));
    SetTextOf(*pManager, L"BtnExperience", SetupText(ST_OPEN_NOW));
    SetTextOf(*pManager, L"BtnWebsite", SetupText(ST_WEBSITE));
    // Despite its name this control is the autostart choice: OnClose turns autostart on or off by
    // it.
    SetTextOf(*pManager, L"BtnNewFeatures", SetupText(ST_AUTOSTART));
}

// ---- the wizard -----------------------------------------------------------------

LUMORA_BEGIN_MESSAGE_MAP(CInstallerDlg, CAppWindow)
LUMORA_ON_NOTIFY(CInstallerDlg, L"click", L"BtnMin", OnMin)
LUMORA_ON_NOTIFY(CInstallerDlg, L"click", L"BtnClose", OnClose)
LUMORA_ON_NOTIFY(CInstallerDlg, L"click", L"BtnPrevious", OnPrevious)
LUMORA_ON_NOTIFY(CInstallerDlg, L"click", L"BtnNext", OnNext)
LUMORA_ON_NOTIFY(CInstallerDlg, L"click", L"BtnCancelOrFinish", OnClose)
LUMORA_ON_MESSAGE(CInstallerDlg, WM_INSTALL_COMPLETE, OnInstallComplete)
LUMORA_END_MESSAGE_MAP()

CInstallerDlg::CInstallerDlg() : CAppWindow(IDR_SETUP_XML_WIZARD) {}
CInstallerDlg::~CInstallerDlg() {}

LRESULT CInstallerDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    // The system uses the low four bits of the command for itself, so they are masked off before
    // comparing.
    if (uMsg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE)
        return 0;  // Alt+F4 and the system menu do not close the wizard
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}

// Order matters here. The layouts are looked up first, because the page helpers receive them, and
// the first page is shown last, when the helpers are bound and the texts are set.
void CInstallerDlg::Init()
{
    static const wchar_t* const kLayouts[4] = {L"WelcomeLayout", L"PathSelectLayout", L"InstallingLayout", L"FinishLayout"};
    for (int i = 0; i < 4; ++i)
        m_apLayouts[i] = m_PaintManager.FindControl(kLayouts[i]);
    m_welcome.Init(&m_PaintManager, this, m_apLayouts[0]);
    m_pathSel.Init(&m_PaintManager, this, m_apLayouts[1]);
    m_installing.Init(&m_PaintManager, this, m_apLayouts[2]);
    m_finish.Init(&m_PaintManager, this, m_apLayouts[3]);
    AddNotifier(&m_welcome);
    AddNotifier(&m_pathSel);
    AddNotifier(&m_installing);
    AddNotifier(&m_finish);
    // Progress and status arrive as plain window messages rather than control notifications, so
    // this page has to be registered as a filter too.
    m_PaintManager.AddMessageFilter(&m_installing);
    SetTipOf(m_PaintManager, L"BtnMin", SetupText(ST_MINIMIZE));
    SetTipOf(m_PaintManager, L"BtnClose", SetupText(ST_CLOSE));
    SetTextOf(m_PaintManager, L"TitleText", SetupWindowTitle());
    SetTextOf(m_PaintManager, L"BtnPrevious", SetupText(ST_PREVIOUS));
    SetTextOf(m_PaintManager, L"BtnNext", SetupText(ST_NEXT));
    SetTextOf(m_PaintManager, L"BtnCancelOrFinish", SetupText(ST_CANCEL_U));
    ShowPage(1);
    m_PaintManager.SetTransparent(255);
}

// Hides all layouts, does the work of entering the page, reveals its layout and fades the window
// in. The installation and the restart question come after the fade, so the page they belong to is
// already on screen.
void CInstallerDlg::ShowPage(int nPage)
{
    for (CControlUI* p : m_apLayouts)
        if (p)
            p->SetVisible(false);
    CProcessLogic& logic = GetProcessLogic();
    // The page number is kept as it was, since m_nPage is assigned only below.
    if (nPage < 1 || nPage > 4)
    {
        wchar_t sz[128];
        swprintf(sz, 128, SetupText(ST_PAGE_ERROR_FMT), nPage);
        logic.ShowBox(nullptr, SETUP_BOX_OK_CANCEL, sz, SetupText(ST_NOTE));
        return;
    }
    m_nPage = nPage;
    switch (nPage)
    {
    case 1:
    {
        ShowControl(m_PaintManager, L"BtnPrevious", false);
        // The window to be notified has to be known before the installation thread can start, and
        // page 1 always comes before page 3.
        logic.m_hNotifyWnd = GetHWND();
        DWORD dwMajor = 0, dwMinor = 0;
        if (logic.m_bUpgrade && logic.GetInstalledVersion(dwMajor, dwMinor))
            m_nInstalledMajor = static_cast<int>(dwMajor);
        break;
    }
    case 2:
        ShowControl(m_PaintManager, L"BtnPrevious", true);
        if (logic.m_bUpgrade)
        {
            const std::wstring folder = logic.GetInstallPath();
            // Fills in the installed folder on the first visit alone. Someone who goes back to
            // page 1 and forward again keeps the folder they typed.
            if (!m_pathSel.m_bFilledOnce)
            {
                m_pathSel.SetFolder(folder, true);
                m_pathSel.m_bFilledOnce = true;
            }
            // Registers the existing folder as both the old and the current path. Page 3 replaces
            // the current one with the user's choice, while the old one stays on record.
            logic.SetInstallPath(folder);
            logic.m_strOldInstallPath = folder;
        }
        break;
    case 3:
    {
        ShowControl(m_PaintManager, L"BtnPrevious", false);
        ShowControl(m_PaintManager, L"BtnNext", false);
        // The work cannot be stopped half way, so every way back, forward or out is closed until
        // page 4 enables the exits again.
        EnableControl(m_PaintManager, L"BtnCancelOrFinish", false);
        EnableControl(m_PaintManager, L"BtnClose", false);
        // Every three seconds the layout raises "timer", which CInstallingImpl::OnTimer answers
        // with the next picture.
        if (m_apLayouts[2])
            m_PaintManager.SetTimer(m_apLayouts[2], kPictureTimer, 3000);
        logic.RemoveOldShortcuts();
        const std::wstring folder = SetupFiles::WithSlash(m_pathSel.Folder());
        logic.CreateDir(folder);
        logic.SetInstallPath(folder);
        // Decides whether user data is moved. Before Windows Vista that depends on whether the
        // path changed, so the question is asked after SetInstallPath above. From then on it is
        // set for an installed major version 2.
        if (!logic.Places().bNt6)
        {
            m_bMoveAnswer = logic.IsPathChanged();
            logic.m_bMoveUserFile = m_bMoveAnswer;
        }
        else if (m_nInstalledMajor == 2)
            logic.m_bMoveUserFile = 1;
        break;
    }
    case 4:
    {
        ShowControl(m_PaintManager, L"BtnPrevious", false);
        ShowControl(m_PaintManager, L"BtnNext", false);
        if (m_apLayouts[2])
            m_PaintManager.KillTimer(m_apLayouts[2]);
        // The program should not be started before the pending restart, so its option is cleared
        // as well as disabled; OnClose looks at the selection.
        if (logic.m_bNeedReboot)
        {
            if (COptionUI* p = static_cast<COptionUI*>(m_PaintManager.FindControl(L"BtnExperience")))
            {
                p->Selected(false);
                p->SetEnabled(false);
            }
        }
        // The same button serves as Cancel on the earlier pages and as Done here, so its text and
        // shortcut change and it is enabled again.
        if (CControlUI* p = m_PaintManager.FindControl(L"BtnCancelOrFinish"))
        {
            p->SetText(SetupText(ST_DONE_U));
            p->SetShortcut(L'D');
            p->SetEnabled(true);
        }
        EnableControl(m_PaintManager, L"BtnClose", true);
        break;
    }
    }
    if (m_apLayouts[nPage - 1])
        m_apLayouts[nPage - 1]->SetVisible(true);
    ::RedrawWindow(GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // Fifteen steps of 20 ms take about 0.3 seconds and raise the opacity from 102 to 244; the
    // call after the loop makes it fully opaque. The window handles no messages in that time.
    for (int i = 0; i < 15; ++i)
    {
        m_PaintManager.SetTransparent(static_cast<int>(102 + 10.2 * i));
        Sleep(20);
    }
    m_PaintManager.SetTransparent(255);
    // Started last, when the folder and the move flag are set and the page is visible.
    if (nPage == 3)
        logic.StartInstallThread(GetHWND());
    if (nPage == 4 && logic.m_bNeedReboot)
    {
        if (logic.ShowBox(GetHWND(), SETUP_BOX_OK_CANCEL, SetupText(ST_REBOOT_QUESTION), SetupText(ST_NOTE)) == 1)
        {
            // Tells OnClose not to start the program or open the web site while the system is
            // going down.
            m_bRestartAccepted = 1;
            logic.SysReboot();
        }
    }
}

void CInstallerDlg::PreviousPage()
{
    ShowPage(m_nPage == 2 ? 1 : m_nPage == 3 ? 2 : m_nPage == 4 ? 3 : 1);
}

// Page 1 leads on without checks, page 2 has to pass the checks below, and any other page leads to
// the last one. Each return before the final ShowPage leaves the user on page 2 to choose again.
void CInstallerDlg::NextPage()
{
    CProcessLogic& logic = GetProcessLogic();
    if (m_nPage == 1)
    {
        ShowPage(2);
        return;
    }
    if (m_nPage != 2)
    {
        ShowPage(4);
        return;
    }
    const int nStatus = m_pathSel.CheckFolder();
    if (nStatus == 1)
    {
        logic.ShowBox(GetHWND(), SETUP_BOX_OK, SetupText(ST_PATH_INVALID), SetupText(ST_NOTE));
        return;
    }
    if (nStatus == 2)
    {
        wchar_t sz[300];
        swprintf(sz, 300, SetupText(ST_NO_SPACE_FMT), logic.SpaceNeed());
        logic.ShowBox(GetHWND(), SETUP_BOX_OK, sz, SetupText(ST_NOTE));
        return;
    }
    const std::wstring previous = SetupFiles::WithoutSlash(logic.GetPreviousPath());
    // An upgrade with a Users folder may have to move that data, so the room for it is checked
    // before anything is changed.
    if (logic.m_bUpgrade && !previous.empty() && SetupFiles::Exists(previous + L"\\Users"))
    {
        // The target differs by system, as on page 3. Before Windows Vista the data follows the
        // program, so the chosen folder needs the room unless it is the old one. Later systems use
        // the data folder, and only for an installed major version 2.
        if (!logic.Places().bNt6)
        {
            if (!SetupFiles::SameFolder(previous, m_pathSel.Folder()) &&
                !logic.IsDiskSpaceSufficient(m_pathSel.Folder(), previous + L"\\Users", 0.0))
                return;
        }
        else if (m_nInstalledMajor == 2 && !logic.IsDiskSpaceSufficient(logic.Places().strDataDir, previous + L"\\Users", 0.8))
            return;
    }
    ShowPage(3);
}

bool CInstallerDlg::OnMin(TNotifyUI&)
{
    ::ShowWindow(GetHWND(), SW_MINIMIZE);
    return true;
}

bool CInstallerDlg::OnPrevious(TNotifyUI&)
{
    PreviousPage();
    return true;
}

bool CInstallerDlg::OnNext(TNotifyUI&)
{
    NextPage();
    return true;
}

LRESULT CInstallerDlg::OnInstallComplete(WPARAM, LPARAM, bool& bHandled)
{
    GetProcessLogic().WriteLog(L"[CInstallerDlg::InstallComplete]CInstallerDlg::InstallCompele!");
    // Makes NextPage take its branch to page 4 whatever page was recorded, and so skip the folder
    // checks of page 2.
    m_nPage = 3;
    NextPage();
    bHandled = true;
    return 0;
}

// An option missing from the layout counts as not selected.
bool CInstallerDlg::IsSelected(const wchar_t* pszName)
{
    COptionUI* p = static_cast<COptionUI*>(m_PaintManager.FindControl(pszName));
    return p && p->IsSelected();
}

// Serves both the close button and the Cancel or Done button, so the page decides the meaning:
// carry out the choices and leave on page 4, do nothing on page 3, ask first on the others.
bool CInstallerDlg::OnClose(TNotifyUI&)
{
    CProcessLogic& logic = GetProcessLogic();
    if (m_nPage == 4)
    {
        ::ShowWindow(GetHWND(), SW_HIDE);
        if (!m_bRestartAccepted)
        {
            if (IsSelected(L"BtnExperience"))
                logic.StartLauncher();
            if (IsSelected(L"BtnWebsite"))
                logic.OpenWebSite();
        }
        // Applied even when a restart was accepted, and in both directions, so clearing the option
        // removes an autostart entry set earlier.
        if (IsSelected(L"BtnNewFeatures"))
            logic.SetAutoStart();
        else
            logic.DeleteAutoStart();
        // Posted, so this handler returns before the window closes. HandleMessage blocks only the
        // system command, so WM_CLOSE gets through.
        PostMessage(WM_CLOSE, 1, 0);
        return true;
    }
    if (m_nPage == 3)
        return true;  // the work cannot be interrupted
    if (AskExit(GetHWND(), false))
        PostMessage(WM_CLOSE, 1, 0);
    return true;
}

// Ends the thread's message loop once the window is gone; without it the process would keep
// running with no window.
void CInstallerDlg::OnFinalMessage(HWND hWnd)
{
    CAppWindow::OnFinalMessage(hWnd);
    ::PostQuitMessage(0);
}
