// The message manager's record pane: records of the three kinds written into
// it, and the picture toolbar, context menu, keys and file links around them.
#include <time.h>

#include <new>

#include "MenuWnd.h"
#include "RichEditUI.h"
#include "chat/RichEditUINotify.h"
#include "chatdlg/ChatDlg.h"
#include "chatdlg/ChatDlgTagPane.h"
#include "chathistory/ChatRecordRenderer.h"
#include "chathistory/RecordPanePictures.h"
#include "msgmgr/MsgMgrDlg.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "system/AppPaths.h"

using namespace LumoraCore;

namespace {

const UINT kMsgMgrMenuLayout = 1465;
const COLORREF kSystemTimeColour = 0x969696;
const COLORREF kSystemTextColour = 0xB18024;
const LONG kSystemDateIndent = 2000;
const LONG kSystemTitleIndent = 3;
const LONG kSystemBodyIndent = 700;
const wchar_t kSystemIcon[] = L"res\\MEETING_MANAGE_MSG_ICON.png";

// The local calendar day of the last system message drawn; 0 for none.
int64_t s_nLastSystemDay = 0;

// A time that localtime cannot convert gives an empty string, so the caller appends no text for
// it.
std::wstring LocalTimeText(int64_t nTime, const wchar_t* pszFormat)
{
    const time_t t = static_cast<time_t>(nTime);
    wchar_t buf[64] = {};
    if (const struct tm* p = localtime(&t))
        wcsftime(buf, 64, pszFormat, p);
    return buf;
}

// The day as the date line prints it: the computer's local day.
int64_t LocalDay(int64_t nTime)
{
    const time_t t = static_cast<time_t>(nTime);
    const struct tm* p = localtime(&t);
    // Year times 1000 plus the day of the year, counted from 1, so days of different years stay
    // apart: 1 February 2024 is 2024 * 1000 + 31 + 1 = 2024032. A failed conversion gives 0, the
    // same as no day.
    return p ? (static_cast<int64_t>(p->tm_year) + 1900) * 1000 + p->tm_yday + 1 : 0;
}

LOGFONTW SizedFont(const LOGFONTW& lf, LONG nHeight)
{
    LOGFONTW out = lf;
    out.lfHeight = nHeight;
    return out;
}

void AppendIndented(CRichEditUI* pPane, const std::wstring& strText, const LOGFONTW& lf, COLORREF cr, LONG nIndent)
{
    // The length before the append marks where the new text starts, so the indent is applied to
    // that stretch and not to earlier records.
    const long nFrom = pPane->GetTextLength();
    AppendChatStyled(pPane, strText, lf, cr);
    SetChatParaIndent(pPane, nFrom, pPane->GetTextLength(), nIndent);
}

void TrimTrailing(std::wstring& s, const wchar_t* pszChars)
{
    const size_t n = s.find_last_not_of(pszChars);
    // A string made up of nothing but the given characters is emptied; otherwise the cut falls
    // just behind the last one to keep.
    s.erase(n == std::wstring::npos ? 0 : n + 1);
}

void TrimLeadingSpace(std::wstring& s)
{
    const size_t n = s.find_first_not_of(L" \t\r\n\f\v");
    s.erase(0, n == std::wstring::npos ? s.size() : n);
}

}  // namespace

TSystemMessageParts SplitSystemMessage(const std::wstring& strText)
{
    TSystemMessageParts parts;
    std::wstring t = strText;
    // Trailing newlines go first, or a one-line message ending in one would be cut there and lose
    // the colon split.
    TrimTrailing(t, L"\n");
    size_t nCut = t.find(L'\n');
    // A newline wins over a colon and is dropped by the cut. When none is found this wraps to 0,
    // and the colon branch sets it anew.
    size_t nRest = nCut + 1;
    if (nCut == std::wstring::npos)
    {
        nCut = t.find(L':');
        // Both positions move past the colon, so it stays with the title: "Notice: room 4" has it
        // at 6, and the cut at 7 gives "Notice:" and " room 4".
        if (nCut != std::wstring::npos)
            nRest = ++nCut;
    }
    if (nCut == std::wstring::npos)
    {
        parts.strTitle = t;
        return parts;
    }
    parts.strTitle = t.substr(0, nCut);
    TrimLeadingSpace(parts.strTitle);
    parts.strRest = t.substr(nRest);
    return parts;
}

// The day is kept per process, not per dialog. After this reset the next system message with a
// valid time gets its date line again, as a freshly emptied pane needs.
void CMsgMgrDlg::ForgetSystemMessageDay() { s_nLastSystemDay = 0; }

void CMsgMgrDlg::AppendMessageRecord(const TChatRecordItem& item)
{
    if (!m_pPane || !m_pRenderer)
        return;
    // Collapses the selection to the end of the text, wherever the user had left it, before the
    // renderer adds the record.
    const long n = m_pPane->GetTextLength();
    m_pPane->SetSel(n, n);
    // The mention handler's group test is the shown tab.
    m_pRenderer->SetChatKind(IsGroupTab() ? 2 : 1);
    m_pRenderer->ShowMessageRecord(item);
}

void CMsgMgrDlg::AppendTipRecord(const TChatRecordItem& item)
{
    if (m_pRenderer)
        m_pRenderer->ShowTipRecord(item);
}

void CMsgMgrDlg::AppendSystemRecord(const TChatRecordItem& item, bool bFirst)
{
    if (!m_pPane)
        return;
    const int64_t nDay = LocalDay(item.nSendTime);
    // The date line appears for the first record and whenever the day differs from the last one
    // drawn. A second message of the same day with bFirst false gets none.
    bool bDateLine = bFirst;
    if (nDay != s_nLastSystemDay)
    {
        s_nLastSystemDay = nDay;
        bDateLine = true;
    }
    const LOGFONTW lfTime = SizedFont(m_lfHeader, 10);
    if (bDateLine)
        AppendIndented(m_pPane, LocalTimeText(item.nSendTime, L"-%Y-%m-%d-\n"), lfTime, kSystemTimeColour,
                       kSystemDateIndent);

    // Taken after the date line and before the icon, so the title indent set below covers icon and
    // title but not the date.
    const long nTitle = m_pPane->GetTextLength();
    const CUIString strIcon = GetProgramDir() + kSystemIcon;
    // With the icon file missing, the message is drawn as text alone.
    if (GetFileAttributesW(strIcon) != INVALID_FILE_ATTRIBUTES)
    {
        m_pPane->SetSel(nTitle, nTitle);
        m_pPane->InsertPic(strIcon, CChatDlg::NextPicNumber(), 1, false);
    }
    const LOGFONTW lfText = SizedFont(m_lfHeader, 11);
    TSystemMessageParts parts = SplitSystemMessage(std::wstring(item.szText, wcsnlen(item.szText, 1600)));
    AppendChatStyled(m_pPane, L"   " + parts.strTitle, lfText, kSystemTextColour);
    SetChatParaIndent(m_pPane, nTitle, m_pPane->GetTextLength(), kSystemTitleIndent);
    if (!parts.strRest.empty())
    {
        AppendChatStyled(m_pPane, L"\r\n", lfText, kSystemTextColour);
        // Line breaks at the end are dropped so that the time, which opens with two spaces and no
        // break, follows on the message's last line.
        TrimTrailing(parts.strRest, L"\r\n");
        AppendIndented(m_pPane, parts.strRest, lfText, kSystemTextColour, kSystemBodyIndent);
    }
    AppendChatStyled(m_pPane, LocalTimeText(item.nSendTime, L"  %H:%M:%S\n") + L"\r\n", lfTime, kSystemTimeColour);
}

bool CMsgMgrDlg::PictureUnderMouse(CUIString* pPath, long* pnId, RECT* prcScreen)
{
    return ReadPictureUnderMouse(m_pPane, m_hWnd, pPath, pnId, prcScreen);
}

// Besides hiding the window and stopping its timer, this empties m_rcHot. An empty rectangle
// contains no point, so the next mouse move in PaneNotify looks for a picture again. m_strPicPath
// is kept.
void CMsgMgrDlg::HidePictureToolbar()
{
    if (m_pToolbar && m_pToolbar->GetHWND())
        ::ShowWindow(m_pToolbar->GetHWND(), SW_HIDE);
    if (m_pPane)
        m_PaintManager.KillTimer(m_pPane, MSGMGR_TIMER_TOOLBAR);
    ::SetRectEmpty(&m_rcHot);
}

void CMsgMgrDlg::ShowPictureToolbar()
{
    if (!m_pPane || !m_pToolbar)
        return;
    CUIString strPath;
    long nId = -1;
    RECT rcPic = {};
    if (!PictureUnderMouse(&strPath, &nId, &rcPic))
        return;
    // Ids below this count are built-in faces, which get no toolbar; one left showing for an
    // earlier picture is hidden.
    if (nId < CHAT_BUILTIN_FACE_COUNT)
    {
        HidePictureToolbar();
        return;
    }
    // The path is remembered because toolbar commands, menu commands and a double click work from
    // it later, when the mouse may have left the picture.
    m_strPicPath = strPath;
    m_rcHot = PictureToolbarRect(rcPic, RecordPaneScreenRect(m_pPane, m_hWnd));
    m_pToolbar->SetEventSink(this);
    ::MoveWindow(m_pToolbar->GetHWND(), m_rcHot.left, m_rcHot.top, 64, 30, TRUE);
    // Shown without activation, so the message manager's window stays the active one.
    m_pToolbar->ShowWindow(SW_SHOWNOACTIVATE);
    m_PaintManager.SetTimer(m_pPane, MSGMGR_TIMER_TOOLBAR, 50);
}

void CMsgMgrDlg::OnFaceToolBarEvent(int nCommand)
{
    // Hiding first does not disturb the command, since the path it needs outlasts the hide.
    if (m_pToolbar && m_pToolbar->GetHWND())
        HidePictureToolbar();
    RunPictureToolbarCommand(m_pClipboard, nCommand, m_strPicPath);
}

CMenuWnd* CMsgMgrDlg::ShowContextMenu()
{
    CMenuWnd* pMenu = new (std::nothrow) CMenuWnd(STRINGorID(kMsgMgrMenuLayout), L"xml", &m_PaintManager);
    if (!pMenu)
        return nullptr;
    POINT pt = {};
    ::GetCursorPos(&pt);
    pMenu->TrackPopupMenu(MENU_ALIGN_LEFT | MENU_ALIGN_TOP, pt, m_hWnd);
    CUIString strPath;
    long nId = -1;
    RECT rcPic = {};
    const bool bPicture = PictureUnderMouse(&strPath, &nId, &rcPic);
    // The picture entries are added after TrackPopupMenu, so this order matters to a change here.
    // The address of m_strPicPath goes along because OnMenuCommand reads that member when an entry
    // is chosen.
    AddRecordPictureMenu(pMenu, m_pPane, bPicture, nId, strPath, &m_strPicPath);
    return pMenu;
}

bool CMsgMgrDlg::OnMenuCommand(const CUIString& strItem)
{
    RunRecordMenuCommand(m_pClipboard, strItem, m_strPicPath);
    return true;
}

void CMsgMgrDlg::KeyDown(WPARAM wKey)
{
    if (!m_pPane)
        return;
    switch (wKey)
    {
    case VK_END:
        m_pPane->EndDown();
        break;
    case VK_HOME:
        m_pPane->HomeUp();
        break;
    case 'C':
        // A negative GetKeyState means the key is down. The pane must also hold the focus, so
        // Ctrl+C in another control does not copy records.
        if (::GetKeyState(VK_CONTROL) < 0 && m_PaintManager.GetFocus() == m_pPane && m_pClipboard)
            m_pClipboard->Copy();
        break;
    default:
        break;
    }
}

bool CMsgMgrDlg::PaneNotify(TNotifyUI& msg)
{
    const CStdString& type = msg.sType;
    if (type == L"rbuttonup")
        ShowContextMenu();
    else if (type == L"dbclick")
    {
        if (m_pClipboard)
            m_pClipboard->ViewPic(m_strPicPath);
    }
    else if (type == L"mousemove")
    {
        POINT pt = {};
        ::GetCursorPos(&pt);
        // While the mouse is over the toolbar's own rectangle nothing is looked up, so the toolbar
        // stays put for clicking instead of moving to a picture beneath it.
        if (!::PtInRect(&m_rcHot, pt))
            ShowPictureToolbar();
    }
    else if (type == L"filelinkerr")
        ::PostMessageW(m_hWnd, WM_MSGMGR_FILELINK_ERR, msg.wParam, 0);
    else
        return false;
    // True marks the four handled kinds as consumed, even when a missing clipboard or picture
    // meant nothing was done; others return false above.
    return true;
}
