/*
 * Shows a message with a set of buttons chosen by type and turns the way it ends into a result
 * code. SetMessage and the optional countdown settings must come before Create, since Init reads
 * them when it fills the controls, disables the parent and starts the timer. Each tick raises
 * m_nElapsed until it reaches m_nCountdown, and the box then answers by itself. Buttons stop the
 * timer before closing; WM_CLOSE and the final message both enable the parent again.
 */
#include "popup/MessageBoxDlg.h"

#include "ControlUI.h"
#include "LabelUI.h"
#include "mainframe/DialogList.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {
// Word breaking and the ellipses, added to the note's own style.
const UINT kNoteStyle = DT_WORDBREAK | DT_EDITCONTROL | DT_PATH_ELLIPSIS | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS;
const int kNoteTipWidth = 300;
}  // namespace

LUMORA_BEGIN_MESSAGE_MAP(CMessageBoxDlg, CAppWindow)
LUMORA_ON_NOTIFY(CMessageBoxDlg, L"click", L"Close", OnClose)
LUMORA_ON_NOTIFY(CMessageBoxDlg, L"click", L"OK", OnOk)
LUMORA_ON_NOTIFY(CMessageBoxDlg, L"click", L"OK_Center", OnOkCenter)
LUMORA_ON_NOTIFY(CMessageBoxDlg, L"click", L"Cancel", OnCancel)
LUMORA_ON_NOTIFY(CMessageBoxDlg, L"timer", L"NotifyMsgDlg", OnTimer)
LUMORA_END_MESSAGE_MAP()

CMessageBoxDlg::CMessageBoxDlg(bool bDeleteOnFinalMessage, UINT nSkin)
    : CAppWindow(nSkin, 255, bDeleteOnFinalMessage), m_hOwner(nullptr), m_nButtonType(1), m_nCountdown(10),
      m_nElapsed(0), m_bAutoClose(0), m_bShowCountdown(0), m_bNotInDialogList(0), m_hParent(nullptr),
      m_pRoot(nullptr), m_pTitle(nullptr), m_pClose(nullptr), m_pOk(nullptr), m_pOkCenter(nullptr),
      m_pCancel(nullptr), m_pNote(nullptr), m_pTimer(nullptr)
{
}

CMessageBoxDlg::~CMessageBoxDlg() {}

LPCWSTR CMessageBoxDlg::GetWindowClassName() const { return L"CMessageBoxDlg"; }

void CMessageBoxDlg::SetMessage(LPCWSTR pszText, LPCWSTR pszTitle, HWND hOwner, int nButtonType)
{
    m_strText = pszText ? pszText : L"";
    m_strTitle = pszTitle ? pszTitle : L"";
    m_hOwner = hOwner;
    m_nButtonType = nButtonType;
}

void CMessageBoxDlg::SetCountdown(UINT nSeconds)
{
    // Zero is ignored, so it neither shows a countdown nor replaces the default length of 10.
    if (nSeconds == 0)
        return;
    m_nCountdown = nSeconds;
    m_bShowCountdown = 1;
}

void CMessageBoxDlg::ShowButton(CControlUI* pButton, LPCWSTR pszTextKey)
{
    if (!pButton)
        return;
    // A null key means that this button type does not use the button: it is hidden and its text is
    // left alone.
    pButton->SetVisible(pszTextKey != nullptr);
    if (pszTextKey)
        pButton->SetTextKey(pszTextKey);
}

void CMessageBoxDlg::ShowCountdownText()
{
    if (!m_pTimer)
        return;
    CStdString strText;
    // Both counters are unsigned, so the test keeps the difference from wrapping round. With 10
    // seconds and 3 elapsed it shows 7; at 10 or beyond it shows 0.
    const UINT nLeft = m_nElapsed < m_nCountdown ? m_nCountdown - m_nElapsed : 0;
    strText.Format(LangText(L"STRING_TIP_TIMER_AUTO_CLOSE"), static_cast<int>(nLeft));
    m_pTimer->SetText(strText);
}

void CMessageBoxDlg::Init()
{
    if (!m_bNotInDialogList)
        if (CDialogList* pList = GetDialogList())
            pList->AddDialog(this);
    // GetParent yields the owner only for a popup window, so the owner is asked for separately
    // when it returns null.
    m_hParent = ::GetParent(m_hWnd);
    if (!m_hParent)
        m_hParent = ::GetWindow(m_hWnd, GW_OWNER);
    if (m_hParent)
        ::EnableWindow(m_hParent, FALSE);

    m_pRoot = m_PaintManager.FindControl(L"NotifyMsgDlg");
    m_pTitle = m_PaintManager.FindControl(L"title");
    m_pClose = m_PaintManager.FindControl(L"Close");
    m_pOk = m_PaintManager.FindControl(L"OK");
    m_pOkCenter = m_PaintManager.FindControl(L"OK_Center");
    m_pCancel = m_PaintManager.FindControl(L"Cancel");
    m_pNote = m_PaintManager.FindControl(L"note");
    m_pTimer = m_PaintManager.FindControl(L"timer");
    if (m_pTitle)
        m_pTitle->SetText(m_strTitle);
    if (m_pNote)
        m_pNote->SetText(m_strText);

    if (m_bShowCountdown && m_pTimer)
    {
        ShowCountdownText();
        m_pTimer->SetVisible(true);
    }
    else if (m_pTimer)
        m_pTimer->SetVisible(false);

    // The keys chosen here must match the results in OnOk, OnOkCenter and OnCancel: types 3 and 4
    // use all three buttons, and the middle one then means not saving.
    switch (m_nButtonType)
    {
    case 0:
        ShowButton(m_pOk, nullptr);
        ShowButton(m_pOkCenter, L"STRING_OK_WITH_SPACE");
        ShowButton(m_pCancel, nullptr);
        break;
    case 1:
        ShowButton(m_pOk, L"STRING_OK_WITH_SPACE");
        ShowButton(m_pOkCenter, nullptr);
        ShowButton(m_pCancel, L"STRING_CANCEL_WITH_SPACE");
        break;
    case 2:
        ShowButton(m_pOk, L"STRING_YES");
        ShowButton(m_pOkCenter, nullptr);
        ShowButton(m_pCancel, L"STRING_NO");
        break;
    case 3:
        ShowButton(m_pOk, L"STRING_WB_SAVE");
        ShowButton(m_pOkCenter, L"STRING_WB_NOT_SAVE");
        ShowButton(m_pCancel, L"STRING_CANCEL_WITH_SPACE");
        break;
    case 4:
        ShowButton(m_pOk, L"STRING_WB_SAVE_ALL");
        ShowButton(m_pOkCenter, L"STRING_WB_NOT_SAVE");
        ShowButton(m_pCancel, L"STRING_CANCEL_WITH_SPACE");
        break;
    // An unknown type shows each button found with its layout text; OK and the middle button then
    // both return MSGBOX_RESULT_OK.
    default:
        for (CControlUI* p : {m_pOk, m_pOkCenter, m_pCancel})
            if (p)
                p->SetVisible(true);
        break;
    }

    // One tick per second. With only automatic closing set, the length is the default 10 and the
    // timer control stays hidden. The timer belongs to the root control, so without it no
    // countdown runs.
    if ((m_bAutoClose || m_bShowCountdown) && m_pRoot)
        m_PaintManager.SetTimer(m_pRoot, MSGBOX_TIMER_COUNTDOWN, 1000);
    FitNote();
    if (m_pOk)
        m_pOk->SetFocus();
}

// The note is cut with ellipses; a text taller than the note is shown whole
// as its tooltip.
void CMessageBoxDlg::FitNote()
{
    CLabelUI* pNote = dynamic_cast<CLabelUI*>(m_pNote);
    if (!pNote)
        return;
    pNote->SetTextStyle(pNote->GetTextStyle() | kNoteStyle);
    const RECT rcPos = pNote->GetPos();
    // A fixed size from the layout is preferred; the current position serves when none is set. If
    // neither gives a positive size, there is nothing to measure against.
    const int nWidth = pNote->GetFixedWidth() > 0 ? pNote->GetFixedWidth() : rcPos.right - rcPos.left;
    const int nHeight = pNote->GetFixedHeight() > 0 ? pNote->GetFixedHeight() : rcPos.bottom - rcPos.top;
    if (nWidth <= 0 || nHeight <= 0)
        return;
    HDC hDC = GetDC(m_hWnd);
    if (!hDC)
        return;
    // Measuring needs the note's own font, because the device context's default font would give
    // another height.
    HFONT hFont = m_PaintManager.GetFont(pNote->GetFont());
    HGDIOBJ hOld = hFont ? SelectObject(hDC, hFont) : nullptr;
    RECT rcCalc = {0, 0, nWidth, 0};
    // DT_CALCRECT draws nothing; it keeps the width and extends the bottom to the height of the
    // wrapped text. The ellipsis flags are left out, since the full height is wanted.
    DrawTextW(hDC, m_strText, -1, &rcCalc, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
    // The old font goes back before the device context is released, so the context does not keep
    // the note's font selected.
    if (hOld)
        SelectObject(hDC, hOld);
    ReleaseDC(m_hWnd, hDC);
    // With a note 60 high, text measuring 60 gets no tooltip and text measuring 75 does.
    if (rcCalc.bottom - rcCalc.top > nHeight)
    {
        pNote->SetToolTip(m_strText);
        pNote->SetMaxTipWidth(kNoteTipWidth);
    }
}

bool CMessageBoxDlg::OnTimer(TNotifyUI& msg)
{
    // Returns false for a timer that is not the countdown, marking the notification as not handled
    // here.
    if (msg.wParam != MSGBOX_TIMER_COUNTDOWN)
        return false;
    ++m_nElapsed;
    ShowCountdownText();
    if (m_nElapsed >= m_nCountdown)
    {
        TNotifyUI click = msg;
        // OK is the only answer type 0 offers, so running out counts as OK. For other types it
        // counts as Cancel, so nothing is confirmed or saved without the user.
        if (m_nButtonType == 0)
        {
            if (m_pRoot)
                m_PaintManager.KillTimer(m_pRoot, MSGBOX_TIMER_COUNTDOWN);
            Close(MSGBOX_RESULT_OK);
        }
        else
            OnCancel(click);
    }
    return true;
}

bool CMessageBoxDlg::OnOk(TNotifyUI&)
{
    // Stopped before closing so that a late tick cannot answer a second time.
    if (m_pRoot)
        m_PaintManager.KillTimer(m_pRoot, MSGBOX_TIMER_COUNTDOWN);
    // Type 3 returns save, type 4 save all, and the others plain OK, so callers can tell them
    // apart.
    Close(m_nButtonType == 3 ? MSGBOX_RESULT_WB_SAVE : m_nButtonType == 4 ? MSGBOX_RESULT_WB_SAVE_ALL : MSGBOX_RESULT_OK);
    return true;
}

bool CMessageBoxDlg::OnOkCenter(TNotifyUI&)
{
    if (m_pRoot)
        m_PaintManager.KillTimer(m_pRoot, MSGBOX_TIMER_COUNTDOWN);
    Close(m_nButtonType == 3 || m_nButtonType == 4 ? MSGBOX_RESULT_WB_NOT_SAVE : MSGBOX_RESULT_OK);
    return true;
}

bool CMessageBoxDlg::OnCancel(TNotifyUI&)
{
    if (m_pRoot)
        m_PaintManager.KillTimer(m_pRoot, MSGBOX_TIMER_COUNTDOWN);
    Close(MSGBOX_RESULT_CANCEL);
    return true;
}

bool CMessageBoxDlg::OnClose(TNotifyUI&)
{
    if (m_pRoot)
        m_PaintManager.KillTimer(m_pRoot, MSGBOX_TIMER_COUNTDOWN);
    Close(MSGBOX_RESULT_CANCEL);
    return true;
}

void CMessageBoxDlg::EnableParent()
{
    if (m_hParent && ::IsWindow(m_hParent))
        ::EnableWindow(m_hParent, TRUE);
}

// The parent comes back before the box goes, so that the system hands it
// the activation.
LRESULT CMessageBoxDlg::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // Must precede the base call: while the parent is disabled, Windows would activate some other
    // window when the box disappears.
    EnableParent();
    return CAppWindow::OnClose(uMsg, wParam, lParam, bHandled);
}

void CMessageBoxDlg::OnFinalMessage(HWND hWnd)
{
    if (!m_bNotInDialogList)
        if (CDialogList* pList = GetDialogList())
            pList->RemoveDialog(this);
    // Repeated here for a window destroyed without passing through WM_CLOSE. The owner from
    // SetMessage is enabled as well, since it may differ from the parent given to Create.
    EnableParent();
    if (m_hOwner && ::IsWindow(m_hOwner))
        ::EnableWindow(m_hOwner, TRUE);
    // Last, because the base may delete the object here when it was constructed with
    // bDeleteOnFinalMessage.
    CAppWindow::OnFinalMessage(hWnd);
}

UINT ShowStartupBox(LPCWSTR pszTextKey)
{
    // On the stack, which works because the default constructor argument turns off self-deletion
    // and ShowModal returns only after the answer.
    CMessageBoxDlg dlg;
    const wchar_t* pszTitle = LangText(L"STRING_TIP");
    dlg.SetNotInDialogList(1);
    dlg.SetMessage(LangText(pszTextKey), pszTitle, nullptr, 0);
    if (!dlg.Create(nullptr, pszTitle, WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, WS_EX_TOOLWINDOW))
        return MSGBOX_RESULT_NONE;
    dlg.CenterWindow();
    ::SetWindowPos(dlg.GetHWND(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
    return dlg.ShowModal();
}
