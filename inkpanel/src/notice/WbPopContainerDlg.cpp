/*
 * Replaces, slides and closes the notices, holding one per slot in a file-wide pointer array. Show
 * empties the slot, creates the window, fills it through Apply and calls Start, which arms a slide
 * timer. OnTimer passes those ticks to OnSlideTick, which raises the window into place and then
 * swaps that timer for the stay timer served by OnStayTick. The stay tick, the close button and
 * the close event end in CloseNotice, which hides the window, gives up the slot and posts
 * WM_CLOSE. The slot is given up first because the object is deleted only later, when a successor
 * may already hold it.
 */
#include "notice/WbPopContainerDlg.h"

#include "ControlUI.h"
#include "RichEditUI.h"
#include "WbLanguage.h"
#include "WbShell.h"

using namespace LumoraCore;

namespace
{
CWbPopContainerDlg* g_apNotice[2] = {nullptr, nullptr};

int SlotOf(int nMode) { return nMode == 1 ? 1 : 0; }
}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CWbPopContainerDlg, CAppWindow)
LUMORA_ON_NOTIFY(CWbPopContainerDlg, L"timer", L"WbAnimeTipLayout", OnTimer)
LUMORA_ON_NOTIFY(CWbPopContainerDlg, L"click", L"BtnClose", OnBtnClose)
LUMORA_ON_NOTIFY(CWbPopContainerDlg, L"click", L"BtnMid", OnBtnMid)
LUMORA_END_MESSAGE_MAP()

CWbPopContainerDlg::CWbPopContainerDlg(int nSlot) : CAppWindow(2406, 255, true), m_nSlot(nSlot) {}

CWbPopContainerDlg::~CWbPopContainerDlg()
{
    // A replaced notice can be deleted after Show has put its successor in the slot, so the slot
    // is cleared only if it still points here.
    if (g_apNotice[m_nSlot] == this)
        g_apNotice[m_nSlot] = nullptr;
}

LPCWSTR CWbPopContainerDlg::GetWindowClassName() const { return L"CWbPopContainerDlg"; }

CWbPopContainerDlg* CWbPopContainerDlg::Current(int nMode) { return g_apNotice[SlotOf(nMode)]; }

CWbPopContainerDlg* CWbPopContainerDlg::Show(const TWbNoticeRequest& req)
{
    const int nSlot = SlotOf(req.nMode);
    Destroy(req.nMode);
    CWbPopContainerDlg* p = new CWbPopContainerDlg(nSlot);
    g_apNotice[nSlot] = p;
    if (!p->Create(nullptr, L"pop", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                   WS_EX_TOOLWINDOW | WS_EX_WINDOWEDGE | WS_EX_TOPMOST))
    {
        g_apNotice[nSlot] = nullptr;
        delete p;
        return nullptr;
    }
    p->Apply(req);
    p->StopAndHide();
    p->Start();
    return p;
}

void CWbPopContainerDlg::Destroy(int nMode)
{
    CWbPopContainerDlg* p = g_apNotice[SlotOf(nMode)];
    if (!p)
        return;
    g_apNotice[SlotOf(nMode)] = nullptr;
    // Without a window no close message can trigger the deletion, so that case deletes the object
    // directly.
    if (::IsWindow(p->GetHWND()))
    {
        p->StopAndHide();
        ::PostMessageW(p->GetHWND(), WM_CLOSE, 1, 0);   // deletes itself with its window
    }
    else
        delete p;
}

void CWbPopContainerDlg::Init()
{
    // Both timers are set on this control and the message map matches timer events by its name;
    // without it Start does nothing.
    m_pRoot = m_PaintManager.FindControl(L"WbAnimeTipLayout");
    if (auto* p = dynamic_cast<CRichEditUI*>(m_PaintManager.FindControl(L"TipTxt")))
        p->SetWordWrap(true);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
}

void CWbPopContainerDlg::Apply(const TWbNoticeRequest& req)
{
    m_strFolder = req.strFolder;
    m_nStayMs = req.nStayMs;
    m_nMode = req.nMode;
    m_strText = req.strText;
    if (CControlUI* p = m_PaintManager.FindControl(L"LbTitle"))
    {
        p->SetText(req.strTitle.c_str());
        p->SetToolTip(req.strTitle.c_str());
    }
    if (CControlUI* p = m_PaintManager.FindControl(L"TipTxt"))
        p->SetText(req.strText.c_str());
    if (CControlUI* p = m_PaintManager.FindControl(L"WbAnimeBtnLayout"))
        p->SetVisible(req.nMode == 1);
    if (CControlUI* p = m_PaintManager.FindControl(L"BtnMid"))
        if (req.nMode == 1)
            p->SetText(WbText(L"STRING_WB_OPEN_DIR").c_str());
}

void CWbPopContainerDlg::StopAndHide()
{
    if (m_pRoot)
    {
        m_PaintManager.KillTimer(m_pRoot, IDT_POP_SLIDE);
        m_PaintManager.KillTimer(m_pRoot, IDT_POP_STAY);
    }
    if (::IsWindow(m_hWnd))
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
    m_nState = STATE_HIDDEN;
}

void CWbPopContainerDlg::Start()
{
    // Returning here leaves the notice hidden with no timer, still in its slot until Show or
    // Destroy for that mode.
    if (WbShell().pfnScreenSaverRunning() || !m_pRoot)
        return;
    RECT rcWork = {};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &rcWork, 0);
    if (m_nState == STATE_HIDDEN)
    {
        m_nX = rcWork.right - WIDTH;
        m_nBottom = rcWork.bottom;
        m_nTop = m_nBottom;
        // 180 / 20 gives 9 pixels a tick, so 20 ticks of 25 ms, about half a second, lift the
        // window by its full height.
        m_nStep = HEIGHT / SLIDE_STEPS;
        m_nState = STATE_SLIDING;
        m_PaintManager.SetTimer(m_pRoot, IDT_POP_SLIDE, SLIDE_MS);
    }
    else if (m_nState == STATE_SHOWN)
    {
        m_PaintManager.KillTimer(m_pRoot, IDT_POP_STAY);
        m_PaintManager.SetTimer(m_pRoot, IDT_POP_STAY, static_cast<UINT>(m_nStayMs));
    }
}

void CWbPopContainerDlg::OnSlideTick()
{
    if (m_nState != STATE_SLIDING)
        return;
    const int nFinal = m_nBottom - HEIGHT;
    if (m_nTop > nFinal)
    {
        m_nTop -= m_nStep;
        // Also ends when the next step would overshoot. With the bottom at 1040 the target is 860:
        // tick 19 leaves the top at 869, from which a step reaches exactly 860, so tick 20
        // finishes.
        if (m_nTop <= nFinal || m_nTop - m_nStep < nFinal)
        {
            m_PaintManager.KillTimer(m_pRoot, IDT_POP_SLIDE);
            m_nTop = nFinal;
            m_PaintManager.SetTimer(m_pRoot, IDT_POP_STAY, static_cast<UINT>(m_nStayMs));
            m_nState = STATE_SHOWN;
        }
    }
    else
    {
        m_PaintManager.KillTimer(m_pRoot, IDT_POP_SLIDE);
        m_PaintManager.SetTimer(m_pRoot, IDT_POP_STAY, static_cast<UINT>(m_nStayMs));
        m_nState = STATE_SHOWN;
    }
    ::SetWindowPos(m_hWnd, nullptr, m_nX, m_nTop, WIDTH, HEIGHT, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CWbPopContainerDlg::OnStayTick()
{
    POINT pt = {};
    RECT rc = {};
    ::GetCursorPos(&pt);
    ::GetWindowRect(m_hWnd, &rc);
    // The stay timer is left running, so a pointer over the notice only puts the close off to a
    // later tick, 3 seconds on by default.
    if (::PtInRect(&rc, pt))
        return;
    CloseNotice();
}

void CWbPopContainerDlg::CloseNotice()
{
    StopAndHide();
    if (g_apNotice[m_nSlot] == this)
        g_apNotice[m_nSlot] = nullptr;
    if (::IsWindow(m_hWnd))
        ::PostMessageW(m_hWnd, WM_CLOSE, 1, 0);
}

void CWbPopContainerDlg::OpenFolder()
{
    // Unlike CloseNotice this only hides: the object keeps its slot until Show or Destroy for its
    // mode takes it.
    StopAndHide();
    if (!m_strFolder.empty())
        WbShell().pfnOpenFolder(m_strFolder.c_str());
}

bool CWbPopContainerDlg::OnTimer(TNotifyUI& msg)
{
    if (msg.wParam == IDT_POP_SLIDE)
        OnSlideTick();
    else if (msg.wParam == IDT_POP_STAY)
        OnStayTick();
    return true;
}

bool CWbPopContainerDlg::OnBtnClose(TNotifyUI&)
{
    CloseNotice();
    return true;
}

bool CWbPopContainerDlg::OnBtnMid(TNotifyUI&)
{
    OpenFolder();
    return true;
}

bool CWbPopContainerDlg::OnClose(TNotifyUI&)
{
    CloseNotice();
    return true;
}
