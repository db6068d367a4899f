/*
 * Shows up to four folders with their sizes and empties those the user ticks and then confirms.
 * Refresh starts a worker that adds up the sizes, stores them in a shared TSizeJob and posts
 * kSizesCounted; HandleMessage then copies them under the job's lock and fills the rows. Each
 * Refresh puts a new job in m_pJob, so sizes from an earlier count are not shown. Clearing runs
 * inside the OnYes handler and ends with a fresh count.
 */
#include "ClearFolderDlg.h"

#include <mutex>

#include "FolderCleaner.h"
#include "IMtcConfig.h"
#include "ToolTexts.h"
#include "OptionUI.h"
#include "VerAde.h"

using namespace LumoraCore;

namespace {
const UINT kClearFolderSkin = 2603;
const DWORD kClearFolderStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
const int kRows = 4;
// Posted by the worker when the sizes are counted.
const UINT kSizesCounted = WM_APP + 0x2603;
// The index ties things together: key i labels the control CheckFolder i and belongs to entry i of
// m_vecFolders.
const wchar_t* const kFolderKeys[kRows] = {L"STRING_CFG_RECV_PATH", L"STRING_CFG_RECORD_PATH",
                                           L"STRING_CFG_SNAPSHOT_PATH", L"STRING_CLRDIR_PICTURES"};

std::wstring RowName(const wchar_t* pszWord, int i) { return pszWord + std::to_wstring(i); }

std::vector<std::wstring> ConfiguredFolders()
{
    std::vector<std::wstring> vec;
    IMtcConfig* p = GetConfigPtr();
    if (!p)
        return vec;
    // The order must match kFolderKeys. A null path is kept as an empty entry, so that the later
    // ones do not move up a row.
    for (const CUIString& s : {p->GetRecvPath(), p->GetRecordPath(), p->GetSnapShortPath(), p->GetPicPath()})
    {
        const wchar_t* psz = s;
        vec.push_back(psz ? psz : L"");
    }
    return vec;
}
}  // namespace

// What a count hands back; the worker and the window share it, so neither
// outlives what it needs.
struct CClearFolderDlg::TSizeJob
{
    // Guards both fields below, which the worker writes and the window reads.
    std::mutex lock;
    bool bDone = false;
    std::vector<uint64_t> vecSizes;
};

LUMORA_BEGIN_MESSAGE_MAP(CClearFolderDlg, CAppWindow)
LUMORA_ON_NOTIFY(CClearFolderDlg, L"click", L"BtnClose", OnClose)
LUMORA_ON_NOTIFY(CClearFolderDlg, L"click", L"BtnCancel", OnClose)
LUMORA_ON_NOTIFY(CClearFolderDlg, L"click", L"BtnClear", OnClear)
LUMORA_ON_NOTIFY(CClearFolderDlg, L"click", L"BtnYes", OnYes)
LUMORA_ON_NOTIFY(CClearFolderDlg, L"click", L"BtnNo", OnNo)
LUMORA_END_MESSAGE_MAP()

CClearFolderDlg::CClearFolderDlg(const std::vector<std::wstring>& vecFolders)
    : CAppWindow(kClearFolderSkin, 255, true), m_vecFolders(vecFolders), m_bAsking(false)
{
}

LPCWSTR CClearFolderDlg::GetWindowClassName() const { return L"MirvoClearFolder"; }

HWND CClearFolderDlg::Open()
{
    // Folders given to the constructor win; the configured ones only fill an empty list.
    if (m_vecFolders.empty())
        m_vecFolders = ConfiguredFolders();
    if (!Create(nullptr, Tr(L"STRING_CLRDIR_TITLE").c_str(), kClearFolderStyle, WS_EX_WINDOWEDGE))
        return nullptr;
    CenterWindow();
    ShowWindow(SW_SHOW);
    return GetHWND();
}

void CClearFolderDlg::Init() { Refresh(); }

namespace {
// Handed over to CountProc, which deletes it. It carries copies and a share of the job, so the
// worker never touches the dialog object.
struct TCountTask
{
    std::shared_ptr<CClearFolderDlg::TSizeJob> pJob;
    std::vector<std::wstring> vecFolders;
    HWND hWnd;
    HMODULE hSelf;
};
}  // namespace

// The worker holds this library while it runs, so that a FreeLibrary meanwhile
// never takes its code away.
DWORD WINAPI CClearFolderDlg::CountProc(void* p)
{
    TCountTask* pTask = static_cast<TCountTask*>(p);
    // Counted into a local list without the lock, since walking large folders may take long and
    // the window must not wait for it.
    std::vector<uint64_t> vec;
    for (const std::wstring& s : pTask->vecFolders)
        vec.push_back(FolderSize(s));
    {
        std::lock_guard<std::mutex> guard(pTask->pJob->lock);
        pTask->pJob->vecSizes.swap(vec);
        pTask->pJob->bDone = true;
    }
    // A window gone meanwhile drops the post; the job frees itself.
    ::PostMessageW(pTask->hWnd, kSizesCounted, 0, 0);
    // Saved before the delete. The task must be freed first because FreeLibraryAndExitThread does
    // not return.
    const HMODULE hSelf = pTask->hSelf;
    delete pTask;
    if (hSelf)
        FreeLibraryAndExitThread(hSelf, 0);
    return 0;
}

void CClearFolderDlg::Refresh()
{
    // A worker still running keeps its own job alive and writes there, not into this one.
    m_pJob = std::make_shared<TSizeJob>();
    ShowRows(nullptr);
    TCountTask* pTask = new TCountTask{m_pJob, m_vecFolders, m_hWnd, nullptr};
    // Adds a reference to this library, which the worker gives back when it ends. Without a handle
    // CountProc simply returns.
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&CountProc), &pTask->hSelf);
    HANDLE hThread = CreateThread(nullptr, 0, &CountProc, pTask, 0, nullptr);
    if (hThread)
    {
        // Closing the handle does not stop the thread; nobody waits for it.
        CloseHandle(hThread);
        return;
    }
    // No thread: counted here, as a last resort.
    const HMODULE hSelf = pTask->hSelf;
    // With the handle left in place, CountProc would end the calling thread. The reference is
    // given back below instead, through the copy, as the task is deleted by then.
    pTask->hSelf = nullptr;
    CountProc(pTask);
    if (hSelf)
        FreeLibrary(hSelf);
}

bool CClearFolderDlg::IsCounting() const
{
    if (!m_pJob)
        return false;
    std::lock_guard<std::mutex> guard(m_pJob->lock);
    return !m_pJob->bDone;
}

LRESULT CClearFolderDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg == kSizesCounted)
    {
        // Only the last count started is shown.
        std::vector<uint64_t> vec;
        bool bDone = false;
        // A message from an older worker finds the new job unfinished and is dropped. If that job
        // is done as well, its own sizes are shown.
        if (m_pJob)
        {
            std::lock_guard<std::mutex> guard(m_pJob->lock);
            bDone = m_pJob->bDone;
            // Copied, so that the rows are filled after the lock is released.
            vec = m_pJob->vecSizes;
        }
        if (bDone)
            ShowRows(&vec);
        return 0;
    }
    return CAppWindow::HandleMessage(uMsg, wParam, lParam);
}

// The rows with their sizes, or with the counting note while there are none.
void CClearFolderDlg::ShowRows(const std::vector<uint64_t>* pSizes)
{
    for (int i = 0; i < kRows; ++i)
    {
        COptionUI* pCheck = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(RowName(L"CheckFolder", i).c_str()));
        CControlUI* pLabel = m_PaintManager.FindControl(RowName(L"LabelFolder", i).c_str());
        const size_t n = static_cast<size_t>(i);
        // A missing or empty path hides the row, and OnClear and OnYes pass over hidden rows.
        const bool bUsed = n < m_vecFolders.size() && !m_vecFolders[n].empty();
        if (pCheck)
            pCheck->SetVisible(bUsed);
        if (pLabel)
            pLabel->SetVisible(bUsed);
        if (!bUsed || !pCheck)
            continue;
        const std::wstring strSize =
            pSizes && n < pSizes->size() ? SizeText((*pSizes)[n]) : Tr(L"STRING_CLRDIR_COUNTING");
        pCheck->SetText((Tr(kFolderKeys[i]) + L"  (" + strSize + L")").c_str());
        if (pLabel)
            pLabel->SetText(m_vecFolders[n].c_str());
    }
}

// Swaps the button pairs: Yes and No show during the question, Clear and Cancel otherwise.
void CClearFolderDlg::Ask(bool bAsking)
{
    m_bAsking = bAsking;
    for (const wchar_t* psz : {L"BtnYes", L"BtnNo"})
        if (CControlUI* p = m_PaintManager.FindControl(psz))
            p->SetVisible(bAsking);
    for (const wchar_t* psz : {L"BtnClear", L"BtnCancel"})
        if (CControlUI* p = m_PaintManager.FindControl(psz))
            p->SetVisible(!bAsking);
}

void CClearFolderDlg::SetState(const std::wstring& strText)
{
    if (CControlUI* p = m_PaintManager.FindControl(L"TextState"))
        p->SetText(strText.c_str());
}

bool CClearFolderDlg::OnClear(TNotifyUI&)
{
    // Deletes nothing yet; it only makes sure that a visible row is ticked before asking.
    bool bAny = false;
    for (int i = 0; i < kRows; ++i)
        if (COptionUI* p = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(RowName(L"CheckFolder", i).c_str())))
            bAny = bAny || (p->IsVisible() && p->IsSelected());
    if (!bAny)
    {
        SetState(Tr(L"STRING_CLRDIR_NONE"));
        return true;
    }
    SetState(Tr(L"STRING_CLRDIR_ASK"));
    Ask(true);
    return true;
}

bool CClearFolderDlg::OnYes(TNotifyUI&)
{
    int nKept = 0;
    for (int i = 0; i < kRows && i < static_cast<int>(m_vecFolders.size()); ++i)
    {
        // The ticks are read again here, so a change made during the question counts.
        COptionUI* p = dynamic_cast<COptionUI*>(m_PaintManager.FindControl(RowName(L"CheckFolder", i).c_str()));
        if (p && p->IsVisible() && p->IsSelected())
        {
            // The results are added up over the folders; a sum other than zero chooses the
            // DONE_KEPT text.
            nKept += ClearFolder(m_vecFolders[static_cast<size_t>(i)]);
            p->Selected(false);
        }
    }
    Ask(false);
    // Sets the rows back to the counting note until the new sizes arrive.
    Refresh();
    SetState(Tr(nKept ? L"STRING_CLRDIR_DONE_KEPT" : L"STRING_CLRDIR_DONE"));
    return true;
}

bool CClearFolderDlg::OnNo(TNotifyUI&)
{
    Ask(false);
    SetState(std::wstring());
    return true;
}

// Posted rather than sent, so this handler returns before the window handles the close.
bool CClearFolderDlg::OnClose(TNotifyUI&)
{
    ::PostMessageW(m_hWnd, WM_CLOSE, 0, 0);
    return true;
}
