/*
 * Runs the self check as a sequence driven by a timer and shows each result as a list row. Each
 * tick calls DoNextStep, which runs the check for m_nStep in CSelfCheckLogic, passes its record to
 * an Add function and moves on. Ping and speed differ: they are started here and report back
 * through window messages. The V4 platform has no firewall, port or speed row, and a logged-out
 * run ends before the ping. Export writes the rows in list order, so GetItemText has to agree with
 * the positions used when adding.
 */
#include "selfcheck/SelfCheckDlg.h"

#include <cstdarg>
#include <new>

#include "ContainerUI.h"
#include "ListUI.h"
#include "ProgressUI.h"
#include "app/OvrawndApp.h"
#include "mainframe/MainLogic.h"
#include "popup/TipMsgBox.h"
#include "selfcheck/CheckContainerUI.h"
#include "selfcheck/SelfCheckLogic.h"

using namespace LumoraCore;

namespace {

const wchar_t* const kHeadingTags[] = {L"<f 1>", L"<b>", L"<c #323232>", L"</c>", L"</b>", L"</f>"};
const wchar_t* const kExportTags[] = {L"<f 1>", L"<b>", L"<c #323232>", L"<c #e3170d>",
                                      L"</c>",  L"</b>", L"</f>",        L"<n>"};
const int kMeasureWidth = 280;

// Only n is passed, so the format may hold no more than one integer conversion. _snwprintf leaves
// a full buffer unterminated, hence the explicit zero.
CStdString FormatText(const wchar_t* pszFormat, int n)
{
    wchar_t sz[512];
    _snwprintf(sz, 511, pszFormat, n);
    sz[511] = 0;
    return sz;
}

// Only exact spellings are removed: a colour tag that is not in the list stays in the text.
template <size_t N> void RemoveTags(CStdString& s, const wchar_t* const (&tags)[N])
{
    for (const wchar_t* tag : tags)
        s.Replace(tag, L"");
}

bool WriteAll(HANDLE hFile, const void* p, DWORD cb)
{
    DWORD dwWritten = 0;
    // A short write, as on a full disk, counts as a failure even when WriteFile succeeds.
    return WriteFile(hFile, p, cb, &dwWritten, nullptr) && dwWritten == cb;
}

}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CSelfCheckDlg, CNotifyUIImpl)
LUMORA_ON_NOTIFY(CSelfCheckDlg, L"click", L"IDC_BTN_RTEST", OnStartTestClick)
LUMORA_ON_NOTIFY(CSelfCheckDlg, L"click", L"IDC_BTN_EXPORT", OnExport)
LUMORA_ON_NOTIFY(CSelfCheckDlg, L"timer", L"resultlist", OnTimer)
LUMORA_ON_MESSAGE(CSelfCheckDlg, WM_SELFCHECK_PING_RESULT, OnPingDone)
LUMORA_ON_MESSAGE(CSelfCheckDlg, WM_SELFCHECK_SPEED_RESULT, OnSpeedDone)
LUMORA_ON_MESSAGE(CSelfCheckDlg, WM_EXPORT_SELFCHECK_PATH, OnExportFile)
LUMORA_ON_MESSAGE(CSelfCheckDlg, WM_EXPORT_SELFCHECK_CANCEL, OnExportCancelled)
LUMORA_END_MESSAGE_MAP()

CSelfCheckDlg::CSelfCheckDlg()
    : m_hOwner(nullptr), m_pManager(nullptr), m_pResultList(nullptr), m_pList(nullptr), m_pStepLabel(nullptr),
      m_pCpuItem(nullptr), m_pNicItem(nullptr), m_pFirewallItem(nullptr), m_pSoftwareItem(nullptr),
      m_pPortItem(nullptr), m_pPingItem(nullptr), m_pSpeedItem(nullptr), m_pProgress(nullptr), m_nItemCount(0),
      m_nStep(1), m_bSpeedAwaited(false)
{
}

// Stops the step timer, which is set on a control that does not belong to this page.
CSelfCheckDlg::~CSelfCheckDlg()
{
    if (m_pManager && m_pResultList)
        m_pManager->KillTimer(m_pResultList, SELFCHECK_STEP_TIMER);
}

bool CSelfCheckDlg::Notify(TNotifyUI& msg)
{
    // Accepted from any sender, unlike the message map entries, which also name the control.
    if (msg.sType == L"starttest")
    {
        OnStartTest();
        return true;
    }
    return CNotifyUIImpl::Notify(msg);
}

void CSelfCheckDlg::Init(CPaintManagerUI* pManager, HWND hOwner)
{
    m_pManager = pManager;
    m_hOwner = hOwner;
    CSelfCheckLogic& logic = CSelfCheckLogic::Instance();
    // Results go to the dialog's window; this page sees them because the dialog registers it as a
    // message filter.
    logic.SetResultWnd(hOwner);
    if (pManager)
    {
        m_pResultList = static_cast<CContainerUI*>(pManager->FindControl(L"resultlist"));
        m_pProgress = static_cast<CProgressUI*>(pManager->FindControl(L"IDC_PGS_CK"));
        m_pStepLabel = pManager->FindControl(L"testnum");
        CControlUI* pList = pManager->FindControl(L"IDC_LIST_CHECK");
        // Null when the control is no list; AddItem then discards every row.
        m_pList = pList ? static_cast<CListUI*>(pList->GetInterface(L"List")) : nullptr;
    }
    const bool bV4 = logic.GetPlatformType() == emPlatformV4;
    // Ten units for each row of a full run: V4 has three local checks and the ping, 40; otherwise
    // five local checks, ping and speed make 70. Logged out, only the local checks count, 30 or
    // 50.
    int nMax = logic.IsLoggedIn() ? (bV4 ? 40 : 70) : (bV4 ? 30 : 50);
    if (m_pProgress)
        m_pProgress->SetMaxValue(nMax);
    m_nItemCount = 0;
}

int CSelfCheckDlg::GetLineHeight()
{
    CUIString strLang = CSelfCheckLogic::Instance().GetSystem().langType();
    return strLang.CompareNoCase(L"chinese") == 0 ? 20 : 18;
}

// Estimates how many lines a text takes, for use as a row height: one line to begin with, one more
// for each CR LF, and extra ones for parts wider than kMeasureWidth. Without a device context
// every width is 0 and only the line breaks count.
int CSelfCheckDlg::CountTextLines(const wchar_t* pszText)
{
    CStdString s = pszText ? pszText : L"";
    RemoveTags(s, kHeadingTags);
    HDC hDC = m_pManager ? m_pManager->GetPaintDC() : nullptr;
    HFONT hFont = m_pManager ? m_pManager->GetFont(0) : nullptr;
    HGDIOBJ hOld = hDC && hFont ? SelectObject(hDC, hFont) : nullptr;
    auto measure = [hDC](const wchar_t* p, int n) {
        // The rectangle is far wider than a row, so DrawTextW reports the width of the part before
        // wrapping.
        RECT rc = {0, 0, 9999, 20};
        if (hDC && n > 0)
            DrawTextW(hDC, p, n, &rc, DT_WORDBREAK | DT_CENTER | DT_NOPREFIX | DT_EDITCONTROL | DT_CALCRECT);
        else
            rc.right = 0;
        return static_cast<int>(rc.right - rc.left);
    };
    int nLines = 1;
    const wchar_t* p = s;
    const int nLen = s.GetLength();
    int nStart = 0;
    for (int i = 0; i + 1 < nLen; ++i)
    {
        if (p[i] != L'\r' || p[i + 1] != L'\n')
            continue;
        int nWidth = measure(p + nStart, i + 2 - nStart);
        // A part 600 wide adds 600 / 280 = 2 lines, three with its own; one of exactly 280 adds
        // none.
        if (nWidth > kMeasureWidth)
            nLines += nWidth / kMeasureWidth;
        ++nLines;
        nStart = i + 2;
        // Steps over the LF as well, so the next pass starts at nStart.
        ++i;
    }
    // The last part has no line break of its own. A text ending in CR LF skips this, but its empty
    // last line is already counted, so it gives 2 for one line of text.
    if (nStart < nLen)
    {
        int nWidth = measure(p + nStart, nLen - nStart);
        if (nWidth > kMeasureWidth)
            nLines += nWidth / kMeasureWidth;
    }
    // The device context belongs to the paint manager, so its former font is put back.
    if (hOld)
        SelectObject(hDC, hOld);
    return nLines;
}

void CSelfCheckDlg::SetProgress(int nValue)
{
    if (m_pProgress)
        m_pProgress->SetValue(nValue);
}

// The step moves on before the ping starts. Ticks that come while the answer is awaited then land
// on a step that does nothing, 5 on V4 and 7 otherwise, and do not start a second ping.
void CSelfCheckDlg::StartPingOrStop(CSelfCheckLogic& logic)
{
    if (!logic.IsLoggedIn())
    {
        SetStepTimer(false);
        return;
    }
    ++m_nStep;
    logic.StartPing();
}

void CSelfCheckDlg::SetStepTimer(bool bOn)
{
    if (!m_pManager || !m_pResultList)
        return;
    if (bOn)
        m_pManager->SetTimer(m_pResultList, SELFCHECK_STEP_TIMER, SELFCHECK_STEP_MS);
    else
        m_pManager->KillTimer(m_pResultList, SELFCHECK_STEP_TIMER);
}

// While the run goes on, the label names the check after the finished one: n 2 shows 3. With
// bFinal it shows n itself as the total.
void CSelfCheckDlg::UpdateProgressText(int n, bool bFinal)
{
    if (!m_pStepLabel)
        return;
    m_pStepLabel->SetVisible(true);
    m_pStepLabel->SetText(bFinal ? FormatText(SelfCheckText(L"STRING_NET_TEST_TOTAL"), n)
                                 : FormatText(SelfCheckText(L"STRING_NET_TEST"), n + 1));
}

// Returns the new row, or null if it could not be created or placed; the row is counted only once
// the list has accepted it. Callers keep the pointer for the export.
CheckContainerUI* CSelfCheckDlg::AddItem(const TCheckResult& rec, int nHeight, int nPosition)
{
    CheckContainerUI* pItem = new (std::nothrow) CheckContainerUI();
    if (!pItem)
        return nullptr;
    pItem->Init(m_pManager);
    pItem->SetFixedHeight(nHeight);
    // The list refuses a position beyond its items; such an item is not shown.
    if (!m_pList || !m_pList->AddAt(pItem, nPosition))
    {
        delete pItem;
        return nullptr;
    }
    // The state goes first, since SetResult picks its colour from it.
    pItem->SetState(rec.nState);
    pItem->SetTitle(rec.szTitle);
    pItem->SetResult(rec.szResult);
    ++m_nItemCount;
    return pItem;
}

void CSelfCheckDlg::AddCpuItem(TCheckResult rec)
{
    m_pCpuItem = AddItem(rec, 85, 0);
    UpdateProgressText(m_nStep, false);
}

void CSelfCheckDlg::AddNicItem(TCheckResult rec)
{
    const int nLine = GetLineHeight();
    int nHeight = nLine * CountTextLines(rec.szTitle);
    // With no adapter the row gets one extra line: at line height 18, a title of two lines gives
    // 36 + 18 = 54.
    if (CSelfCheckLogic::Instance().GetAdapterCount() == 0)
        nHeight += nLine;
    m_pNicItem = AddItem(rec, nHeight, 1);
    if (m_pNicItem)
        m_pNicItem->SetItemHeight(nHeight);
    // Restarts the timer that DoNextStep stopped before the adapter check; without this the run
    // would end at step 2.
    SetStepTimer(true);
    UpdateProgressText(m_nStep, false);
}

void CSelfCheckDlg::AddSoftwareItem(TCheckResult rec)
{
    m_pSoftwareItem = AddItem(rec, (CountTextLines(rec.szTitle) + 1) * 20, 2);
    CSelfCheckLogic& logic = CSelfCheckLogic::Instance();
    // For a logged-out V4 run this is the last check, so the label shows the total, 3.
    UpdateProgressText(m_nStep, logic.GetPlatformType() == emPlatformV4 && !logic.IsLoggedIn());
}

void CSelfCheckDlg::AddFirewallItem(TCheckResult rec)
{
    m_pFirewallItem = AddItem(rec, CountTextLines(rec.szTitle) * 20 + 5, 3);
    UpdateProgressText(m_nStep, false);
}

void CSelfCheckDlg::AddPortItem(TCheckResult rec)
{
    int nTitle = CountTextLines(rec.szTitle), nResult = CountTextLines(rec.szResult);
    // Title and verdict stand side by side, so the longer of the two sets the height.
    m_pPortItem = AddItem(rec, GetLineHeight() * (nTitle > nResult ? nTitle : nResult), 4);
    UpdateProgressText(m_nStep, !CSelfCheckLogic::Instance().IsLoggedIn());
}

void CSelfCheckDlg::AddPingItem(TCheckResult rec)
{
    const bool bV4 = CSelfCheckLogic::Instance().GetPlatformType() == emPlatformV4;
    // V4 has no firewall or port row, so the ping takes position 3; position 5 would lie beyond
    // the end of its list and be refused.
    m_pPingItem = AddItem(rec, GetLineHeight() * CountTextLines(rec.szTitle), bV4 ? 3 : 5);
    if (bV4)
        UpdateProgressText(4, true);
    else
        UpdateProgressText(6, false);
}

void CSelfCheckDlg::AddSpeedItem(TCheckResult rec)
{
    m_pSpeedItem = AddItem(rec, 85, 6);
    UpdateProgressText(7, true);
}

bool CSelfCheckDlg::OnStartTestClick(TNotifyUI&)
{
    OnStartTest();
    return true;
}

// Resets everything a run leaves behind, then starts the timer; the first check runs on the first
// tick and not in this call.
void CSelfCheckDlg::OnStartTest()
{
    CSelfCheckLogic& logic = CSelfCheckLogic::Instance();
    if (logic.GetSystem().refreshPortInfo)
        logic.GetSystem().refreshPortInfo();
    if (m_pList && m_pList->GetCount() > 0)
    {
        m_pList->RemoveAll();
        m_nItemCount = 0;
    }
    // The rows have been taken out of the list, so the kept pointers must not be used again.
    m_pCpuItem = m_pNicItem = m_pFirewallItem = m_pSoftwareItem = m_pPortItem = m_pPingItem = m_pSpeedItem = nullptr;
    m_nItemCount = 0;
    // A speed result left over from an earlier run is ignored until a ping result sets this flag
    // again.
    m_bSpeedAwaited = false;
    m_nStep = 1;
    SetProgress(0);
    if (m_pStepLabel)
        m_pStepLabel->SetVisible(false);
    SetStepTimer(true);
}

bool CSelfCheckDlg::OnTimer(TNotifyUI& msg)
{
    if (msg.wParam == SELFCHECK_STEP_TIMER)
        DoNextStep();
    return true;
}

// Does one step per tick. The local checks run inside the call and advance m_nStep once their row
// is added; the ping step leaves the rest of the run to OnPingDone and OnSpeedDone.
void CSelfCheckDlg::DoNextStep()
{
    CSelfCheckLogic& logic = CSelfCheckLogic::Instance();
    const bool bV4 = logic.GetPlatformType() == emPlatformV4;
    switch (m_nStep)
    {
    case 1:
        logic.CheckCpuMemory();
        AddCpuItem(logic.GetCpuResult());
        SetProgress(10);
        ++m_nStep;
        break;
    case 2:
        // The adapter check runs a program and may take seconds.
        SetStepTimer(false);
        logic.CheckNetAdapters();
        AddNicItem(logic.GetNicResult());
        SetProgress(20);
        ++m_nStep;
        break;
    case 3:
        logic.CheckSoftConflict();
        AddSoftwareItem(logic.GetSoftwareResult());
        SetProgress(30);
        ++m_nStep;
        break;
    case 4:
        if (bV4)
        {
            // V4 goes straight from the software check to the ping.
            StartPingOrStop(logic);
            break;
        }
        logic.CheckFirewallProxy();
        AddFirewallItem(logic.GetFirewallResult());
        SetProgress(40);
        ++m_nStep;
        break;
    case 5:
        // V4 is waiting here for its ping result.
        if (bV4)
            break;
        logic.CheckLocalPorts();
        AddPortItem(logic.GetPortResult());
        SetProgress(50);
        ++m_nStep;
        break;
    case 6:
        StartPingOrStop(logic);
        break;
    default:
        break;
    }
}

LRESULT CSelfCheckDlg::OnPingDone(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    CSelfCheckLogic& logic = CSelfCheckLogic::Instance();
    const bool bV4 = logic.GetPlatformType() == emPlatformV4;
    if (!(m_nStep == 7 || !bV4 || m_nStep == 5))
        return 0;
    AddPingItem(logic.GetPingResult());
    SetProgress(bV4 ? 40 : 60);
    // Started only now because the speed row goes to position 6, behind the ping row.
    logic.StartSpeedTest();
    m_bSpeedAwaited = true;
    return 0;
}

LRESULT CSelfCheckDlg::OnSpeedDone(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    // Six rows means that all rows before the speed row are there. A V4 run has four at most, so a
    // speed result adds nothing to it.
    if (!IsWindowVisible(m_hOwner) || !m_bSpeedAwaited || m_nItemCount != 6)
        return 0;
    AddSpeedItem(CSelfCheckLogic::Instance().GetSpeedResult());
    m_bSpeedAwaited = false;
    SetProgress(70);
    SetStepTimer(false);
    return 0;
}

// Nothing is written here: the main window is asked for a path, and the reply arrives as a message
// for OnExportFile or OnExportCancelled.
bool CSelfCheckDlg::OnExport(TNotifyUI&)
{
    if (m_nItemCount >= 1)
    {
        HWND hMain = g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
        PostMessageW(hMain, WM_EXPORT_SELFCHECK, reinterpret_cast<WPARAM>(m_hOwner), 0);
    }
    else
        ShowTipMsgBox(SelfCheckText(L"STRING_NO_DATA_EXPORT"), m_hOwner);
    return true;
}

LRESULT CSelfCheckDlg::OnExportCancelled(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    ShowTipMsgBox(SelfCheckText(L"STRING_HAVE_CANCELLED_EXPORT"), m_hOwner);
    return 0;
}

LRESULT CSelfCheckDlg::OnExportFile(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    // Any process can post this number: only a path registered here is read and freed.
    wchar_t* pszPath = TakeSelfCheckExportPath(wParam);
    if (!pszPath)
        return 0;
    wchar_t szPath[MAX_PATH];
    wcsncpy(szPath, pszPath, MAX_PATH - 1);
    // wcsncpy adds no terminator when the path fills all 259 units.
    szPath[MAX_PATH - 1] = 0;
    // The path is a heap array that this handler owns once it has been taken, so it is freed here,
    // after the copy.
    delete[] pszPath;
    // A file that could not be written whole must not pass for the result.
    if (!WriteExport(szPath))
        ShowTipMsgBox(SelfCheckText(L"STRING_EXPORT_FAILED"), m_hOwner);
    return 0;
}

bool CSelfCheckDlg::WriteExport(const wchar_t* pszPath)
{
    HANDLE hFile = CreateFileW(pszPath, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    // OPEN_ALWAYS keeps the old content of an existing file. Cutting it to zero length stops a
    // shorter export from leaving the tail of a longer one behind.
    bool ok = SetFilePointer(hFile, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER && SetEndOfFile(hFile);
    // The byte order mark for UTF-16 little endian, which is how wchar_t text is stored on
    // Windows.
    static const BYTE s_abyBom[2] = {0xFF, 0xFE};
    ok = ok && WriteAll(hFile, s_abyBom, sizeof(s_abyBom));
    static const wchar_t s_szGap[] = L"\r\n\r\n\r\n";
    // The first failed write ends the loop; the file is still closed below.
    for (int i = 0; ok && i < m_nItemCount; ++i)
    {
        CStdString strLine = GetItemText(i, 0);
        strLine += L"\r\n";
        strLine += GetItemText(i, 1);
        strLine += L"\r\n";
        // Removed before the write, so that GetLength gives the length of the plain text.
        RemoveTags(strLine, kExportTags);
        ok = WriteAll(hFile, static_cast<LPCWSTR>(strLine), strLine.GetLength() * sizeof(wchar_t)) &&
             WriteAll(hFile, s_szGap, 6 * sizeof(wchar_t));
    }
    CloseHandle(hFile);
    return ok;
}

// Maps a list position to its kept row and must follow the positions passed to AddItem: index 3 is
// the ping on V4 and the firewall elsewhere. A missing row gives empty text.
CStdString CSelfCheckDlg::GetItemText(int nIndex, int nWhich)
{
    const bool bV4 = CSelfCheckLogic::Instance().GetPlatformType() == emPlatformV4;
    CheckContainerUI* pItem = nullptr;
    switch (nIndex)
    {
    case 0: pItem = m_pCpuItem; break;
    case 1: pItem = m_pNicItem; break;
    case 2: pItem = m_pSoftwareItem; break;
    case 3: pItem = bV4 ? m_pPingItem : m_pFirewallItem; break;
    case 4: pItem = m_pPortItem; break;
    case 5: pItem = m_pPingItem; break;
    case 6: pItem = m_pSpeedItem; break;
    default: break;
    }
    if (!pItem)
        return CStdString();
    return nWhich == 0 ? pItem->GetTitle() : pItem->GetResult();
}
