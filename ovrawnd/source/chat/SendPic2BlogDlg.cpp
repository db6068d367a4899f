/*
 * Runs a dialog that shows a picture scaled to fit a 116 pixel square beside a comment box with a
 * count of the characters left. Init blocks the owner window, looks up the controls and puts a
 * hint text into the box, and OnClose frees the owner again. No flag records that the hint is
 * showing: the focus and change handlers tell it by comparing the text with the same language
 * string. SetPicture loads and measures the preview, which DoDrawEvent paints when the root
 * container is drawn.
 */
#include "chat/SendPic2BlogDlg.h"

#include <math.h>

#include "ContainerUI.h"
#include "ControlUI.h"
#include "RichEditUI.h"
#include "UIImage.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"

using namespace LumoraCore;

namespace {

const DWORD kPlaceholderColour = 0xFFA69E91;
const DWORD kTypedColour = 0xFF000000;
const DWORD kEmptyColour = 0xFFF5F5F5;

void DefaultTipBox(const wchar_t* pszText, HWND hOwner) { ShowTipMsgBox(pszText, hOwner); }

// Never null, as SetTipBox puts the default back when given null, so OnShare calls it without a
// test. It is shared by all dialogs of this class.
CSendPic2BlogDlg::TTipBox g_pfnTipBox = DefaultTipBox;

}  // namespace

// Handlers are chosen by event and control name, so the names here must stay the same as those
// Init looks up.
LUMORA_BEGIN_MESSAGE_MAP(CSendPic2BlogDlg, LumoraCore::CAppWindow)
LUMORA_ON_NOTIFY(CSendPic2BlogDlg, L"click", L"BtnShare", OnShare)
LUMORA_ON_NOTIFY(CSendPic2BlogDlg, L"click", L"BtnClose", OnClickClose)
LUMORA_ON_NOTIFY(CSendPic2BlogDlg, L"textchanged", L"EditBrief", OnBriefChanged)
LUMORA_ON_NOTIFY(CSendPic2BlogDlg, L"setfocus", L"EditBrief", OnBriefSetFocus)
LUMORA_ON_NOTIFY(CSendPic2BlogDlg, L"killfocus", L"EditBrief", OnBriefKillFocus)
LUMORA_END_MESSAGE_MAP()

CSendPic2BlogDlg::CSendPic2BlogDlg() : CAppWindow(STRINGorID(static_cast<UINT>(kLayout)), 255, true) {}

CSendPic2BlogDlg::~CSendPic2BlogDlg() { delete m_pPreview; }

LPCWSTR CSendPic2BlogDlg::GetWindowClassName() const { return L"CSendPic2BlogDlg"; }

void CSendPic2BlogDlg::SetTipBox(TTipBox pfn) { g_pfnTipBox = pfn ? pfn : DefaultTipBox; }

void CSendPic2BlogDlg::Init()
{
    // OnClose must undo this, or the owner would stay dead to input after the dialog is gone.
    if (HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER))
        ::EnableWindow(hOwner, FALSE);
    // A control that is missing or of another type leaves a null pointer, and each later use tests
    // for that.
    m_pRoot = dynamic_cast<CContainerUI*>(m_PaintManager.FindControl(L"sendpic2blog"));
    m_pBrief = dynamic_cast<CRichEditUI*>(m_PaintManager.FindControl(L"EditBrief"));
    m_pRemain = m_PaintManager.FindControl(L"TxRemainWord");
    m_pShare = m_PaintManager.FindControl(L"BtnShare");
    if (m_pRoot)
        m_pRoot->SetDrawEvent(this);
    if (m_pBrief)
    {
        m_pBrief->SetFont(L"微软雅黑", 14, false, false, false);
        m_pBrief->SetLimitText(kMaxBriefChars);
        m_pBrief->SetText(LangText(L"STRING_SAY_SOMETHING"));
        m_pBrief->SetTextColor(kPlaceholderColour);
        m_pBrief->SetFocus();
    }
    if (m_pRemain)
        m_pRemain->SetText(LangText(L"STRING_REMAIN_140_WORDS"));
    // The focus on Send keeps the placeholder in the box.
    if (m_pShare)
        m_pShare->SetFocus();
    // Adds the change notices to the mask and keeps the other events. It comes after the hint is
    // set, so Init does not ask for notices of its own text.
    if (m_pBrief)
        m_pBrief->SetEventMask(m_pBrief->GetEventMask() | ENM_CHANGE);
}

CUIString CSendPic2BlogDlg::TrimmedBrief() const
{
    CUIString s = m_pBrief ? static_cast<const wchar_t*>(m_pBrief->GetText()) : L"";
    s.Trim();
    return s;
}

bool CSendPic2BlogDlg::OnBriefSetFocus(TNotifyUI&)
{
    // Emptying the box is itself a change: OnBriefChanged may set the colour for an empty box, so
    // the typing colour has to be set after SetText.
    if (m_pBrief && TrimmedBrief() == LangText(L"STRING_SAY_SOMETHING"))
    {
        m_pBrief->SetText(L"");
        m_pBrief->SetTextColor(kTypedColour);
    }
    return true;
}

bool CSendPic2BlogDlg::OnBriefKillFocus(TNotifyUI&)
{
    if (m_pBrief && TrimmedBrief().IsEmpty())
    {
        m_pBrief->SetText(LangText(L"STRING_SAY_SOMETHING"));
        m_pBrief->SetTextColor(kPlaceholderColour);
    }
    return true;
}

bool CSendPic2BlogDlg::OnBriefChanged(TNotifyUI&)
{
    if (!m_pBrief)
        return true;
    const CStdString strText = m_pBrief->GetText();
    // The hint is not a comment: returning here keeps its length out of the counter and gives it
    // its grey colour.
    if (strText == LangText(L"STRING_SAY_SOMETHING"))
    {
        m_pBrief->SetTextColor(kPlaceholderColour);
        return true;
    }
    int n = strText.GetLength();
    if (n > kMaxBriefChars)
    {
        // The box's own limit does not hold for every way text comes in: the rest is cut.
        m_pBrief->SetSel(kMaxBriefChars, -1);
        m_pBrief->ReplaceSel(L"", false);
        n = kMaxBriefChars;
    }
    m_pBrief->SetTextColor(n == 0 ? kEmptyColour : kTypedColour);
    if (m_pShare)
        m_pShare->SetEnabled(n <= kMaxBriefChars);
    if (!m_pRemain)
        return true;
    if (n == 0)
        m_pRemain->SetText(LangText(L"STRING_REMAIN_140_WORDS"));
    else
    {
        CUIString s;
        // 30 characters typed leave 110. The language string must hold one place for an unsigned
        // number.
        s.Format(LangText(L"STRING_REMAIN_WORDS_NUM"), static_cast<unsigned>(n <= kMaxBriefChars ? kMaxBriefChars - n : 0));
        m_pRemain->SetText(s);
    }
    return true;
}

bool CSendPic2BlogDlg::OnShare(TNotifyUI&)
{
    // There is no sharing service to hand the picture to: say so rather than
    // close as if it had gone out, and keep the comment.
    g_pfnTipBox(LangText(L"STRING_SHARE_PIC_UNAVAILABLE"), m_hWnd);
    return true;
}

bool CSendPic2BlogDlg::OnClickClose(TNotifyUI&)
{
    Close(1);
    return true;
}

LRESULT CSendPic2BlogDlg::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // The owner comes back before this window goes, so that it gets the activation.
    if (HWND hOwner = ::GetWindow(m_hWnd, GW_OWNER))
        ::EnableWindow(hOwner, TRUE);
    return CAppWindow::OnClose(uMsg, wParam, lParam, bHandled);
}

// The larger of the two ratios shrinks both sides, which keeps the proportions: 232 x 100 gives
// factors 2 and about 0.86, so both are divided by 2 to 116 x 50. Fractions are cut off, so a very
// thin picture such as 2000 x 1 ends with height 0, which DoDrawEvent does not paint.
SIZE CSendPic2BlogDlg::CalcPreviewSize(int nWidth, int nHeight)
{
    if (nWidth <= kPreviewSide && nHeight <= kPreviewSide)
        return SIZE{nWidth, nHeight};
    // The factor and the quotients are 32-bit floats, as the sides are divided
    // by it: 117 x 117 gives 115. The stores round them to float on the x87
    // too, which would otherwise keep more bits and give 116.
    volatile float fX = static_cast<float>(nWidth) / kPreviewSide;
    volatile float fY = static_cast<float>(nHeight) / kPreviewSide;
    const float f = fX > fY ? fX : fY;
    volatile float fW = static_cast<float>(nWidth) / f;
    volatile float fH = static_cast<float>(nHeight) / f;
    return SIZE{static_cast<LONG>(fW), static_cast<LONG>(fH)};
}

void CSendPic2BlogDlg::SetPicture(const CUIString& strPath)
{
    if (strPath.IsEmpty() || ::GetFileAttributesW(strPath) == INVALID_FILE_ATTRIBUTES)
        return;
    // A missing file has returned above with the earlier picture untouched. From here on the path
    // is kept even when loading fails, so GetPicture can name a file that has no preview.
    m_strPicture = strPath;
    delete m_pPreview;
    m_pPreview = new CUIImage();
    // Cleared before loading, so that a failed load does not leave the size of the previous
    // picture behind.
    m_nPreviewWidth = m_nPreviewHeight = 0;
    if (FAILED(m_pPreview->Load(strPath)) || m_pPreview->IsNull())
    {
        delete m_pPreview;
        m_pPreview = nullptr;
        return;
    }
    const SIZE size = CalcPreviewSize(m_pPreview->GetWidth(), m_pPreview->GetHeight());
    m_nPreviewWidth = size.cx;
    m_nPreviewHeight = size.cy;
    // The picture may be set before the window exists; there is nothing to repaint then.
    if (m_hWnd)
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

// Called for drawn controls by name; anything but the root container is passed over, as is a
// preview with no area.
void CSendPic2BlogDlg::DoDrawEvent(LPCWSTR pstrName, HDC hDC)
{
    if (!pstrName || wcscmp(pstrName, L"sendpic2blog") != 0 || !m_pPreview || m_nPreviewWidth <= 0 ||
        m_nPreviewHeight <= 0)
        return;
    RECT rcClient = {};
    ::GetClientRect(m_hWnd, &rcClient);
    // Centres the preview across a square that starts 30 pixels in: a width of 50 gives (116 - 50)
    // / 2 + 30 = 63. The height is centred in the client area, then raised by 5.
    const int nLeft = (kPreviewSide - m_nPreviewWidth) / 2 + 30;
    const int nTop = (rcClient.bottom - rcClient.top - m_nPreviewHeight) / 2 - 5;
    // HALFTONE averages the source pixels when shrinking, and Windows asks for the brush origin to
    // be set after choosing it. The old mode goes back at the end because the device context
    // belongs to the caller.
    const int nOldMode = ::SetStretchBltMode(hDC, HALFTONE);
    ::SetBrushOrgEx(hDC, 0, 0, nullptr);
    m_pPreview->StretchBlt(hDC, nLeft, nTop, m_nPreviewWidth, m_nPreviewHeight, 0, 0, m_pPreview->GetWidth(),
                           m_pPreview->GetHeight(), SRCCOPY);
    ::SetStretchBltMode(hDC, nOldMode);
}
