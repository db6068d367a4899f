// Pictures into the input (the send-picture dialog, drops, browser images,
// chosen faces) and received pictures out of their placeholders.
#include "chatdlg/ChatDlg.h"

#include <commdlg.h>
#include <shellapi.h>

#include <new>

#include "ContainerUI.h"
#include "app/OvrawndApp.h"
#include "IGifAnimator.h"
#include "IMtcChat.h"
#include "IMtcContact.h"
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "PicembedIds.h"
#include "PaintManagerUI.h"
#include "RichEditUI.h"
#include "VerAde.h"
#include "chat/FaceContainerDlg.h"
#include "chat/RecentFaceDlg.h"
#include "chat/RichEditUINotify.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatdlg/ChatTextParser.h"
#include "log/AppLog.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MainFrameWnd.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "setting/IniSettings.h"
#include "system/AppPaths.h"
#include "system/FileHelpers.h"
#include "system/ImageHelpers.h"
#include "system/TextHelpers.h"

using namespace LumoraCore;

extern CMainLogic* g_pMainLogic;

namespace {

// Applies to files picked in the dialog; dropped files go to InsertPicFiles without this check.
const int kMaxChosenPics = 3;
// Counted in characters. The folder and all chosen names share this one buffer, so a large choice
// can overflow it.
const DWORD kPicNameBuffer = 784;
// A one-to-one picture of exactly this size still goes into the input; only a larger one is set
// aside. The same bound holds for showing a received picture.
const ULONGLONG kMaxP2PPicBytes = 16ull * 1024 * 1024;
// This bound is exclusive: a group picture of exactly 4 MB is already refused.
const ULONGLONG kMaxGroupPicBytes = 4ull * 1024 * 1024;
// Three minutes, counted from the moment the placeholder was recorded.
const DWORD kRecvPicWaitMs = 180000;

bool DefaultOpenPicDialog(HWND hOwner, const wchar_t* pszFilter, std::vector<std::wstring>& vecFiles, bool& bOverflow)
{
    return CChatDlg::RunOpenDialog(hOwner, pszFilter, kPicNameBuffer, vecFiles, bOverflow);
}

UINT DefaultAskBox(const wchar_t* pszText, const wchar_t* pszTitle, HWND hOwner)
{
    return ShowModalMsgBox(pszText, pszTitle, MB_OKCANCEL, hOwner);
}

// These function pointers are shared by all panes. Passing null to the matching setter brings the
// default back, so they can be called without a test.
CChatDlg::TOpenPicDialog g_pfnOpenPicDialog = DefaultOpenPicDialog;
CChatDlg::TAskBox g_pfnAskBox = DefaultAskBox;
// GetTickCount is a WINAPI function: the seam takes a plain one.
DWORD SystemTicks() { return ::GetTickCount(); }

CChatDlg::TTickSource g_pfnTicks = SystemTicks;

// Empty while the contact module or the user's own record is not available; SendPicByInsert then
// builds its file name with that part left blank.
CUIString SelfJidText()
{
    IMtcContact* pContact = GetContactPtr();
    const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    return pSelf ? CUIString(FieldText(pSelf->achJid).c_str()) : CUIString();
}

// The result ends in a backslash, so callers can append a file name directly. An empty folder
// stays empty instead of becoming "\", which would point at the root of the drive; callers test
// for it.
CUIString PicFolder()
{
    CUIString s = CRichEditUINotify::GetPicFolder();
    if (!s.IsEmpty() && s.Right(1) != L"\\")
        s += L"\\";
    return s;
}

// A directory of that name does not count as a file.
bool Exists(const CUIString& path)
{
    const DWORD a = ::GetFileAttributesW(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// The dot belongs to the text, because it is compared with extensions cut out from their dot
// onwards.
const wchar_t* KindExtension(int nKind)
{
    switch (nKind)
    {
    case IMAGE_TYPE_BMP: return L".bmp";
    case IMAGE_TYPE_JPG: return L".jpg";
    case IMAGE_TYPE_PNG: return L".png";
    case IMAGE_TYPE_GIF: return L".gif";
    default: return L"";
    }
}

// The picture's own kind names its copy: ".jpeg" stays for a JPEG.
bool ExtensionFitsKind(const std::wstring& ext, int nKind)
{
    if (nKind == IMAGE_TYPE_JPG && _wcsicmp(ext.c_str(), L".jpeg") == 0)
        return true;
    // Case is ignored, so ".PNG" fits a PNG.
    return _wcsicmp(ext.c_str(), KindExtension(nKind)) == 0;
}

}  // namespace

// False means that no files were chosen, be it by cancelling or by an error. bOverflow is true
// only when the names did not fit into nChars characters, which lets the caller explain that one
// case.
bool CChatDlg::RunOpenDialog(HWND hOwner, const wchar_t* pszFilter, DWORD nChars, std::vector<std::wstring>& vecFiles,
                             bool& bOverflow)
{
    // The buffer starts zeroed because the dialog reads it too: text in it would be taken as the
    // initial file name.
    std::vector<wchar_t> buf(nChars, 0);
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = hOwner;
    ofn.lpstrFilter = pszFilter;
    ofn.lpstrFile = buf.data();
    ofn.nMaxFile = nChars;
    ofn.Flags = OFN_ALLOWMULTISELECT | OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    bOverflow = false;
    if (!::GetOpenFileNameW(&ofn))
    {
        bOverflow = ::CommDlgExtendedError() == FNERR_BUFFERTOOSMALL;
        return false;
    }
    // GetNextPathName moves pos along the returned list, and the loop ends once pos is null. This
    // gives full paths for one file as well as for several.
    for (const wchar_t* pos = buf.data(); pos;)
    {
        const CUIString strPath = GetNextPathName(pos, ofn);
        if (!strPath.IsEmpty())
            vecFiles.push_back(static_cast<const wchar_t*>(strPath));
    }
    return true;
}

void CChatDlg::SetOpenPicDialog(TOpenPicDialog pfn) { g_pfnOpenPicDialog = pfn ? pfn : DefaultOpenPicDialog; }
void CChatDlg::SetAskBox(TAskBox pfn) { g_pfnAskBox = pfn ? pfn : DefaultAskBox; }
void CChatDlg::SetTickSource(TTickSource pfn) { g_pfnTicks = pfn ? pfn : SystemTicks; }
UINT CChatDlg::AskBox(const wchar_t* pszText, const wchar_t* pszTitle, HWND hOwner)
{
    return g_pfnAskBox(pszText, pszTitle, hOwner);
}
DWORD CChatDlg::Ticks() { return g_pfnTicks(); }

// Puts a copy of the picture, under a fresh name in the picture folder, into the input, so the
// original may change or vanish afterwards. PIC_FAILED leaves the message to the caller, while
// PIC_REFUSED means the user has already been told why.
int CChatDlg::SendPicByInsert(const CUIString& strPath)
{
    if (!m_pInput)
        return PIC_FAILED;
    // The selection is remembered now and set again just before the insertion, so the picture
    // lands where the caret was at the start.
    long nSelStart = 0, nSelEnd = 0;
    m_pInput->GetSel(nSelStart, nSelEnd);
    CUIString strGuid;
    if (!CreateGuidString(strGuid))
    {
        WriteChatLog(L"[CChatDlg::SendPicByInsert] Guid生成失败!\n");
        return PIC_FAILED;
    }
    const std::wstring src = static_cast<const wchar_t*>(strPath);
    const size_t nDot = src.find_last_of(L'.');
    const size_t nSlash = src.find_last_of(L"\\/");
    // The last dot must come after the last slash. In "C:\a.b\pic" it belongs to the folder, so
    // the file has no extension and is turned down.
    if (nDot == std::wstring::npos || (nSlash != std::wstring::npos && nDot < nSlash))
    {
        WriteChatLog(L"[CChatDlg::SendPicByInsert] 文件名参数错误!\n");
        return PIC_FAILED;
    }
    const int nKind = GetImageFileType(strPath);
    if (nKind == IMAGE_TYPE_NONE)
    {
        // Only pictures go into the input; anything else would be offered to the peer as one.
        WriteChatLog(L"[CChatDlg::SendPicByInsert] 不是图片文件\n");
        return PIC_FAILED;
    }
    std::wstring ext = src.substr(nDot);
    bool bConvert = false;
    // A bitmap is always stored as PNG, whatever its extension says.
    if (nKind == IMAGE_TYPE_BMP)
    {
        ext = L".png";
        bConvert = true;
    }
    else if (!ExtensionFitsKind(ext, nKind))
    {
        // The content wins over the name: a PNG called "x.jpg" gets ".png" and is saved again in
        // that kind.
        ext = KindExtension(nKind);
        bConvert = true;
    }
    const CUIString strFolder = PicFolder();
    if (strFolder.IsEmpty())
        return PIC_FAILED;
    ::CreateDirectoryW(strFolder, nullptr);
    std::wstring jid = static_cast<const wchar_t*>(SelfJidText());
    // The jid becomes part of a file name, so control characters and those Windows forbids there
    // turn into underscores: "a/b" gives "a_b".
    for (wchar_t& c : jid)
        if (c < 32 || wcschr(L"\\/:*?\"<>|", c))
            c = L'_';
    CUIString strName;
    strName.Format(L"sendpic_%s_%s%s", static_cast<const wchar_t*>(strGuid), jid.c_str(), ext.c_str());
    const CUIString strNew = strFolder + strName;
    // A picture that needs no conversion is copied as it is, and a failed conversion falls back to
    // the same plain copy.
    if (!bConvert || !SaveImageFileToAnother(strPath, strNew))
    {
        if (bConvert)
            WriteChatLog(L"[CChatDlg::SendPicByInsert] SaveImageFileToAnother fail \n");
        ::CopyFileW(strPath, strNew, FALSE);
    }
    // This one test covers both the conversion and the copy, whose own result is not looked at.
    if (!Exists(strNew))
    {
        CUIString strLine;
        strLine.Format(L"[CChatDlg::SendPicByInsert] _taccess return -1, strNewPath: %s \n",
                       static_cast<const wchar_t*>(strNew));
        WriteChatLog(strLine);
        return PIC_FAILED;
    }
    // The group limit is measured on the copy, because conversion changes the size: a bitmap above
    // 4 MB may well be below it as PNG. From here on each failure also deletes the copy, since
    // nothing in the input refers to it.
    if (m_bMultiChat)
    {
        ULONGLONG ullSize = 0;
        if (!GetFileSize64(strNew, ullSize))
        {
            ::DeleteFileW(strNew);
            UiWriteErrLog(L"[CChatDlg::SendPicByInsert] 文件大小计算失败\n");
            return PIC_FAILED;
        }
        if (ullSize >= kMaxGroupPicBytes)
        {
            ::DeleteFileW(strNew);
            Tip(LangText(L"STRING_PIC_SIZE_OVER_PLEASE_COMPRESS"));
            // Not PIC_FAILED, so InsertPicFiles does not add a second message to the tip just
            // shown.
            return PIC_REFUSED;
        }
    }
    m_pInput->SetSel(nSelStart, nSelEnd);
    if (!m_pInput->InsertPic(strNew, NextPicNumber(), 1, true))
    {
        ::DeleteFileW(strNew);
        WriteChatLog(L"[CChatDlg::SendPicByInsert] m_ChatEdit->InsertPic fail\n");
        return PIC_FAILED;
    }
    m_pInput->SetFocus();
    return PIC_INSERTED;
}

void CChatDlg::OnBtnSendPic()
{
    // The dialog wants its filter parts separated by nulls and the list closed by two.
    // "Pictures|*.png" becomes "Pictures", null, "*.png", null, and the terminator of the string
    // itself is the second closing null.
    std::wstring filter = static_cast<const wchar_t*>(LangText(L"STRING_SEND_PIC_FILE_TYPE"));
    for (wchar_t& c : filter)
        if (c == L'|')
            c = 0;
    filter.push_back(0);
    std::vector<std::wstring> vecFiles;
    bool bOverflow = false;
    if (!g_pfnOpenPicDialog(m_hHost, filter.c_str(), vecFiles, bOverflow))
    {
        // A cancelled dialog ends without a word. Names that overflow the buffer are reported as
        // too many pictures.
        if (bOverflow)
            TipPicCountLimit();
        return;
    }
    // The whole choice is checked before anything is inserted, so a single file that is no picture
    // stops it all and the input stays as it was.
    for (const std::wstring& f : vecFiles)
        if (GetImageFileType(f.c_str()) == IMAGE_TYPE_NONE)
        {
            CUIString strTip;
            strTip.Format(LangText(L"STRING_PIC_CANNOT_SEND_FOR_NOT_PIC"), f.c_str());
            Tip(strTip);
            return;
        }
    if (vecFiles.size() > static_cast<size_t>(kMaxChosenPics))
    {
        TipPicCountLimit();
        return;
    }
    InsertPicFiles(vecFiles, vecFiles.size() == 1);
}

void CChatDlg::TipPicCountLimit()
{
    CUIString strTip;
    strTip.Format(LangText(L"STRING_PIC_SEND_COUNT_LIMIT"), kMaxChosenPics);
    Tip(strTip);
}

// Files within the limit go into the input at once. In a one-to-one chat the larger ones are
// collected and the user is asked a single time whether to send them as files. Failures are
// counted and reported together at the end.
void CChatDlg::InsertPicFiles(const std::vector<std::wstring>& vecFiles, bool bSingleQuestion)
{
    std::vector<std::wstring> vecLarge;
    int nFailed = 0;
    for (const std::wstring& f : vecFiles)
    {
        ULONGLONG ullSize = 0;
        // Groups skip this test because SendPicByInsert has its own limit for them. A file whose
        // size cannot be read also goes on to SendPicByInsert.
        if (!m_bMultiChat && GetFileSize64(f.c_str(), ullSize) && ullSize > kMaxP2PPicBytes)
        {
            vecLarge.push_back(f);
            continue;
        }
        if (SendPicByInsert(f.c_str()) == PIC_FAILED)
            ++nFailed;
    }
    if (!vecLarge.empty())
    {
        CUIString strAsk;
        // The limit is put into the question in megabytes: 16777216 / 1048576 = 16.
        strAsk.Format(LangText(bSingleQuestion ? L"STRING_SEND_PIC_REACH_SIZE_LIMIT"
                                               : L"STRING_SEND_PIC_INLCUDE_REACH_SIZE_LIMIT"),
                      static_cast<int>(kMaxP2PPicBytes / (1024 * 1024)));
        if (g_pfnAskBox(strAsk, LangText(L"STRING_TIP"), m_hHost) == IDOK)
        {
            // The member is the way the paths reach SendDropFiles. It is emptied afterwards so
            // that the same files are not picked up again.
            m_vecDroppedPaths = vecLarge;
            SendDropFiles();
            m_vecDroppedPaths.clear();
        }
    }
    if (nFailed == 1)
        Tip(LangText(L"STRING_FAIL_TO_INSERT_PIC"));
    else if (nFailed > 1)
    {
        CUIString strTip;
        strTip.Format(LangText(L"STRING_FAIL_TO_INSERT_PIC_MORE"), nFailed);
        Tip(strTip);
    }
}

void CChatDlg::InsertDroppedPics()
{
    // A copy is needed because InsertPicFiles may refill and clear m_vecDroppedPaths while it
    // still holds a reference to the list it was given.
    const std::vector<std::wstring> vecFiles = m_vecDroppedPaths;
    std::vector<std::wstring> vecLarge;
    // This pass only counts. Its test must stay the same as the one in InsertPicFiles, or the
    // question would not fit the files. With three drops, one of them 20 MB, the count is 1 and
    // the question speaks of a single file.
    for (const std::wstring& f : vecFiles)
    {
        ULONGLONG ullSize = 0;
        if (!m_bMultiChat && GetFileSize64(f.c_str(), ullSize) && ullSize > kMaxP2PPicBytes)
            vecLarge.push_back(f);
    }
    // The question speaks of one file when exactly one was set aside.
    InsertPicFiles(vecFiles, vecLarge.size() == 1);
    m_vecDroppedPaths.clear();
}

// Replaces what an earlier drop left behind; InsertDroppedPics takes the paths from here and
// clears them.
void CChatDlg::SetDroppedPaths(const std::vector<std::wstring>& vecPaths) { m_vecDroppedPaths = vecPaths; }

void CChatDlg::ShowDropPicMenu()
{
    if (!m_pManager)
        return;
    POINT pt = {};
    ::GetCursorPos(&pt);
    CMenuWnd* pMenu = NewPaneMenu(pt);
    if (!pMenu)
        return;
    AddMenuItem(pMenu, L"SendPicByInsert", L"STRING_SEND_BY_PIC");
    AddMenuItem(pMenu, L"SendPicByFile", L"STRING_SEND_BY_FILE");
}

// Returns the menu already opened but still empty; callers add their items afterwards. Null means
// it could not be allocated, and its window is kept in m_hLastMenu.
CMenuWnd* CChatDlg::NewPaneMenu(POINT pt)
{
    CMenuWnd* pMenu = new (std::nothrow) CMenuWnd(STRINGorID(1465), L"xml", m_pManager);
    if (!pMenu)
        return nullptr;
    pMenu->TrackPopupMenu(MENU_ALIGN_LEFT | MENU_ALIGN_TOP, pt, m_hHost);
    pMenu->SetItemTextPadding({38, 0, 14, 0});
    m_hLastMenu = pMenu->GetHWND();
    return pMenu;
}

// The name identifies the item, as CheckMenuItem in ShowCutScreenMenu shows, while the visible
// text comes from the language key. The item is handed to the menu and not touched again here.
void CChatDlg::AddMenuItem(CMenuWnd* pMenu, const wchar_t* pszName, const wchar_t* pszKey)
{
    CMenuElementUI* pItem = new CMenuElementUI();
    pItem->SetName(pszName);
    pItem->SetText(LangText(pszKey));
    pItem->SetFixedHeight(32);
    pMenu->AddMenuItem(pItem);
}

void CChatDlg::OnBtnCutScreen()
{
    // The main window runs the capture for the pane it was told of.
    CMainFrameWnd* pFrame = g_pMainLogic ? g_pMainLogic->GetMainFrame() : nullptr;
    HWND hMain = g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr;
    if (!pFrame || !hMain)
        return;
    // This has to come before the message is posted, because the message carries no parameters
    // that say which pane asked. A group is known by its room id, a single chat by the peer's jid.
    pFrame->SetSnapgrabPeer(m_bMultiChat ? GetRoomId() : m_strPeerJid);
    ::PostMessageW(hMain, WM_SNAPGRAB_FROM_CHAT, 0, 0);
}

void CChatDlg::ShowCutScreenMenu()
{
    if (!m_pBtnCutScreen || !m_pManager)
        return;
    // The button's rectangle is in client coordinates of the host window, so it is converted
    // before the menu is placed. The menu opens one pixel below the button.
    const RECT rc = m_pBtnCutScreen->GetPos();
    POINT pt = {rc.left, rc.bottom + 1};
    ::ClientToScreen(m_hHost, &pt);
    CMenuWnd* pMenu = NewPaneMenu(pt);
    if (!pMenu)
        return;
    AddMenuItem(pMenu, L"CutScreenHide", L"STRING_HIDE_CHATWND_WHEN_CATCHING");
    AddMenuItem(pMenu, L"CutScreenSet", L"STRING_CATCH_HOTKEY_SET");
    pMenu->CheckMenuItem(L"CutScreenHide", CIniSettings::Instance().GetCutScreenHideChatDlg());
}

bool CChatDlg::IsFileListInClipboard()
{
    // The format is registered on the first call only; registering a name that is already known
    // returns its existing number.
    static const UINT uDataObject = ::RegisterClipboardFormatW(L"DataObject");
    return ::IsClipboardFormatAvailable(CF_HDROP) && ::IsClipboardFormatAvailable(uDataObject);
}

// A picture copied in a browser is recognised by a bitmap and a file list lying on the clipboard
// together; either alone is not enough.
bool CChatDlg::IsBrowserImageInClipboard()
{
    return ::IsClipboardFormatAvailable(CF_BITMAP) && ::IsClipboardFormatAvailable(CF_HDROP);
}

// The clipboard stays open only while the path is copied out and is closed before the picture is
// inserted, so other programs are not locked out during the conversion and copying.
bool CChatDlg::ProcessBrowserImgPaste()
{
    if (!IsBrowserImageInClipboard())
        return false;
    if (!::OpenClipboard(m_hHost))
        return true;
    std::wstring path;
    bool bResult = false;
    HDROP hDrop = static_cast<HDROP>(::GetClipboardData(CF_HDROP));
    if (hDrop)
    {
        // The index 0xFFFFFFFF asks for the number of files instead of a name.
        if (::DragQueryFileW(hDrop, 0xFFFFFFFF, nullptr, 0) == 0)
            WriteChatLog(L"[CChatDlg::ProcessBrowserImgPaste] DragQueryFile return file count is 0.");
        else
        {
            // Only the first file is taken. Its path must be copied here, because the handle
            // belongs to the clipboard and must not be used after CloseClipboard.
            wchar_t sz[520] = {};
            if (::DragQueryFileW(hDrop, 0, sz, 520) > 0)
                path = sz;
        }
    }
    ::CloseClipboard();
    if (path.empty())
        return false;
    if (!Exists(path.c_str()))
    {
        CUIString strLine;
        strLine.Format(L"[CChatDlg::ProcessBrowserImgPaste] image doesn't exist: %s", path.c_str());
        WriteChatLog(strLine);
        return false;
    }
    WriteChatLog(L"[CChatDlg::ProcessBrowserImgPaste] call SendPicByInsert.\n");
    // A refusal for size counts as handled, since the user has already had a tip.
    bResult = SendPicByInsert(path.c_str()) != PIC_FAILED;
    if (!bResult)
        WriteChatLog(L"[CChatDlg::ProcessBrowserImgPaste] SendPicByInsert failed.\n");
    return bResult;
}

bool CChatDlg::PasteBitmap() { return m_pInputNotify && m_pInputNotify->PasteBitmap(); }

// The number decides the kind of face: below kBuiltinCount it is built in, from kCustomBase to 499
// it is the user's own, and anything else is refused.
bool InsertFaceToInput(CChatDlg* pPane, int n)
{
    CRichEditUI* pInput = pPane ? pPane->GetInput() : nullptr;
    CFaceContainerDlg* pPicker = CFaceContainerDlg::Instance();
    if (!pInput || !pPicker || n < 0)
        return false;
    if (n < CDefineFaceDlg::kBuiltinCount)
    {
        const CUIString strPath = pPicker->GetFacePath(static_cast<unsigned int>(n));
        // A built-in face is inserted from its own path, without a copy in the picture folder.
        const bool bOk = pInput->InsertPic(strPath, n, 1, false) != 0;
        if (CRecentFaceDlg* pRecent = CRecentFaceDlg::Existing())
            pRecent->AddFace(strPath, n);
        return bOk;
    }
    if (n < CDefineFaceDlg::kCustomBase || n >= 500)
        return false;
    // Read anew: another pane may have added or deleted faces.
    const CUIString strIni = GetUserDir() + L"DefineFace\\Face.ini";
    // Custom faces are numbered upwards from kCustomBase. With a FaceCount of 3 the last valid
    // number is kCustomBase + 2, and kCustomBase + 3 is refused.
    const int nCount = static_cast<int>(::GetPrivateProfileIntW(L"Face", L"FaceCount", 0, strIni));
    if (n >= nCount + CDefineFaceDlg::kCustomBase)
        return false;
    const CUIString strPath = pPicker->GetFacePath(static_cast<unsigned int>(n));
    if (strPath.IsEmpty())
        return false;
    // The face travels from the picture folder under its own name.
    CUIString strUse = strPath;
    const std::wstring src = static_cast<const wchar_t*>(strPath);
    const size_t nSlash = src.find_last_of(L'\\');
    const CUIString strFolder = PicFolder();
    if (nSlash != std::wstring::npos && !strFolder.IsEmpty())
    {
        ::CreateDirectoryW(strFolder, nullptr);
        const CUIString strLocal = strFolder + src.substr(nSlash + 1).c_str();
        // A file of that name already in the folder is used as it is; TRUE keeps CopyFile from
        // overwriting one. If the copy fails, the original path is inserted instead.
        if (Exists(strLocal) || ::CopyFileW(strPath, strLocal, TRUE))
            strUse = strLocal;
    }
    const bool bOk = pInput->InsertPic(strUse, n, 1, false) != 0;
    // The recent list gets the original path, not that of the copy in the picture folder.
    if (CRecentFaceDlg* pRecent = CRecentFaceDlg::Existing())
        pRecent->AddFace(strPath, n);
    return bOk;
}

LRESULT CChatDlg::OnShowFaceDlg(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    ShowFacePicker();
    return 0;
}

// Opens the picker at the face button, creating its window only if there is none yet.
void CChatDlg::ShowFacePicker()
{
    CFaceContainerDlg* pPicker = CFaceContainerDlg::Instance();
    if (!pPicker || !m_pBtnFace)
        return;
    if (!::IsWindow(pPicker->GetHWND()) &&
        !pPicker->Create(m_hHost, L"CFaceContainerDlg", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                         WS_EX_TOOLWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT))
        return;
    // Set on each opening, so that the choice comes to the pane that opened the picker last.
    pPicker->SetFaceEvent(this);
    // The small panel of recent faces is hidden, so the two do not stand over the same button.
    if (CRecentFaceDlg::HasInstance() && ::IsWindowVisible(CRecentFaceDlg::Instance()->GetHWND()))
        CRecentFaceDlg::Instance()->ShowWindow(SW_HIDE);
    RECT rcPicker = {};
    ::GetWindowRect(pPicker->GetHWND(), &rcPicker);
    const int cx = rcPicker.right - rcPicker.left, cy = rcPicker.bottom - rcPicker.top;
    const RECT& rcBtn = m_pBtnFace->GetPos();
    POINT pt = {rcBtn.left, rcBtn.top};
    ::ClientToScreen(m_hHost, &pt);
    // The picker is centred on the button's left edge and then kept on the screen. On a screen
    // 1920 wide, a picker 400 wide for a button at 1900 would start at 1700 and is moved back to
    // 1520. The left limit is applied last and wins if both are exceeded.
    int x = pt.x - cx / 2;
    const int nLeftMost = GetLeftTaskbarWidth(), nRightMost = ::GetSystemMetrics(SM_CXSCREEN) - cx;
    if (x > nRightMost)
        x = nRightMost;
    if (x < nLeftMost)
        x = nLeftMost;
    // The picker goes above the button with a gap of 5 if its height fits there, otherwise it
    // starts level with the button's top. With a height of 300, a button at 600 gives 295 and one
    // at 200 gives 200.
    const int y = pt.y - cy >= 0 ? pt.y - cy - 5 : pt.y;
    const HWND hTop = m_hHost ? ::GetAncestor(m_hHost, GA_ROOT) : nullptr;
    // If the pane's top window is topmost, the picker must be too, or it would open behind it.
    const bool bTopmost = hTop && (::GetWindowLongPtrW(hTop, GWL_EXSTYLE) & WS_EX_TOPMOST);
    ::SetWindowPos(pPicker->GetHWND(), bTopmost ? HWND_TOPMOST : HWND_TOP, x, y, 0, 0, SWP_NOSIZE);
    pPicker->ShowWindow(SW_SHOW);
}

bool CChatDlg::IsPointerOnFaceButton() const
{
    if (!m_pBtnFace || !m_hHost)
        return false;
    // The cursor position comes in screen coordinates and the button's rectangle in client ones,
    // so the point is converted first.
    POINT pt = {};
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_hHost, &pt);
    // A little wider than the button, so that a move towards the panel above it keeps it open.
    RECT rc = m_pBtnFace->GetPos();
    rc.left -= 2;
    rc.top -= 2;
    rc.right += 2;
    rc.bottom -= 2;
    return ::PtInRect(&rc, pt) != FALSE;
}

// The pointer is tested again here, so a call that comes after it has left the button opens
// nothing. An open recent panel or full picker also ends the call.
void CChatDlg::ShowRecentFaceDlg()
{
    CRecentFaceDlg* pRecent = CRecentFaceDlg::Instance();
    if (!pRecent || !m_pBtnFace || !m_hHost || !IsPointerOnFaceButton())
        return;
    if (::IsWindowVisible(pRecent->GetHWND()))
        return;
    if (CFaceContainerDlg::HasInstance() && ::IsWindowVisible(CFaceContainerDlg::Instance()->GetHWND()))
        return;
    const RECT& rcBtn = m_pBtnFace->GetPos();
    pRecent->SetButtonRect(rcBtn.left, rcBtn.top, rcBtn.right, rcBtn.bottom);
    if (!::IsWindow(pRecent->GetHWND()) &&
        !pRecent->Create(m_hHost, L"CRecentFaceDlg", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                         WS_EX_TOOLWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT))
        return;
    pRecent->SetFaceEvent(this);
    POINT pt = {rcBtn.left, rcBtn.top};
    ::ClientToScreen(m_hHost, &pt);
    // The panel is taken as 164 wide, with 82 on each side of the button's left edge. On a screen
    // 1920 wide, a button at 1900 would need room up to 1982, so the panel starts at 1920 - 164 =
    // 1756.
    int x = pt.x - 82;
    const int nLeftMost = GetLeftTaskbarWidth();
    if (x < nLeftMost)
        x = nLeftMost;
    else if (pt.x + 82 > ::GetSystemMetrics(SM_CXSCREEN))
        x = ::GetSystemMetrics(SM_CXSCREEN) - 164;
    // The panel follows the topmost state of the pane's window. It is both placed and shown
    // without activation, so the keyboard stays with the input while the pointer rests on the
    // button.
    const HWND hTop = ::GetAncestor(m_hHost, GA_ROOT);
    const bool bTopmost = hTop && (::GetWindowLongPtrW(hTop, GWL_EXSTYLE) & WS_EX_TOPMOST);
    ::SetWindowPos(pRecent->GetHWND(), bTopmost ? HWND_TOPMOST : HWND_TOP, x, pt.y - 165, 0, 0,
                   SWP_NOSIZE | SWP_NOACTIVATE);
    pRecent->SetOwnerWnd(m_hHost);
    ::ShowWindow(pRecent->GetHWND(), SW_SHOWNOACTIVATE);
}

// The face windows get WM_CLOSE by post, so they close only after the current message is done,
// even if that message came from one of them.
void CChatDlg::ClosePopups()
{
    CRecentFaceDlg* pRecent = CRecentFaceDlg::Existing();
    if (pRecent && ::IsWindowVisible(pRecent->GetHWND()))
        ::PostMessageW(pRecent->GetHWND(), WM_CLOSE, 0, 0);
    if (CFaceContainerDlg::HasInstance() && ::IsWindowVisible(CFaceContainerDlg::Instance()->GetHWND()))
        ::PostMessageW(CFaceContainerDlg::Instance()->GetHWND(), WM_CLOSE, 0, 0);
    if (m_fontSet.IsVisible())
        m_fontSet.SetVisible(false);
    HidePicToolbar();
}

void CChatDlg::OnFaceSelected(int nNumber, const CUIString& strPath)
{
    // The file may have gone since the panel listed it, so it is looked for before anything is
    // inserted or remembered.
    if (!Exists(strPath))
    {
        Tip(LangText(L"STRING_FACE_FILE_DONOT_EXIST"));
        return;
    }
    InsertChosenFace(nNumber, strPath);
    if (CRecentFaceDlg* pRecent = CRecentFaceDlg::Existing())
        pRecent->AddFace(strPath, nNumber);
}

// Returns whether the face went into the input, and has already shown a tip for a face that is too
// large or could not be inserted.
bool CChatDlg::InsertChosenFace(int nNumber, const CUIString& strPath)
{
    if (!m_pInput)
        return false;
    ULONGLONG ullSize = 0;
    // The group limit is the one for pictures: 4 MB or more is refused. If the size cannot be
    // read, the face goes on and InsertPic decides.
    if (m_bMultiChat && GetFileSize64(strPath, ullSize) && ullSize >= kMaxGroupPicBytes)
    {
        Tip(LangText(L"STRING_PIC_SIZE_OVER_PLEASE_COMPRESS"));
        return false;
    }
    CUIString strUse = strPath;
    // Only custom numbers, 200 to 499, are copied to the picture folder; other faces are inserted
    // from where they are.
    if (nNumber >= 200 && nNumber < 500)
    {
        // A custom face travels from the picture folder under its own name.
        const std::wstring src = static_cast<const wchar_t*>(strPath);
        const size_t nSlash = src.find_last_of(L"\\/");
        const CUIString strFolder = PicFolder();
        if (!strFolder.IsEmpty())
        {
            ::CreateDirectoryW(strFolder, nullptr);
            const CUIString strLocal =
                strFolder + (nSlash == std::wstring::npos ? src : src.substr(nSlash + 1)).c_str();
            // An existing file of that name is taken without copying, and if the copy fails strUse
            // keeps the original path.
            if (Exists(strLocal) || ::CopyFileW(strPath, strLocal, TRUE))
                strUse = strLocal;
        }
    }
    const bool bOk = m_pInput->InsertPic(strUse, nNumber, 1, true) != 0;
    if (!bOk)
        Tip(LangText(L"STRING_FAIL_TO_INSERT_PIC"));
    m_pInput->SetFocus();
    return bOk;
}

// ---------------------------------------------------------------- received pictures

Picembed::IGifAnimator* CChatDlg::FindPicObject(CRichEditUI* pEdit, int nNumber)
{
    // The result carries a reference that the caller must release. Null means that no such picture
    // is in the control, for instance because its placeholder has been removed.
    IRichEditOle* pOle = pEdit ? pEdit->GetIRichEditOle() : nullptr;
    if (!pOle)
        return nullptr;
    const LONG nCount = pOle->GetObjectCount();
    for (LONG i = 0; i < nCount; ++i)
    {
        REOBJECT ro = {};
        ro.cbStruct = sizeof(ro);
        if (FAILED(pOle->GetObject(i, &ro, REO_GETOBJ_POLEOBJ)) || !ro.poleobj)
            continue;
        Picembed::IGifAnimator* pGif = nullptr;
        // A picture is known by the number stored with the object in dwUser. The class is checked
        // too, since another kind of object might carry the same number.
        if (ro.dwUser == static_cast<DWORD>(nNumber) && IsEqualCLSID(ro.clsid, Picembed::CLSID_GifAnimator))
            ro.poleobj->QueryInterface(Picembed::IID_IGifAnimator, reinterpret_cast<void**>(&pGif));
        ro.poleobj->Release();
        if (pGif)
            return pGif;
    }
    return nullptr;
}

void CChatDlg::AddPendingRecvPic(int nNumber, const std::wstring& strOfferedName, long nPos)
{
    TRecvPicItem t;
    t.nNumber = nNumber;
    // Only the part after the last slash is kept, as TakePictureOffer does with its name, so the
    // two can be compared.
    std::wstring name = strOfferedName;
    const size_t nSlash = name.find_last_of(L"\\/");
    if (nSlash != std::wstring::npos)
        name = name.substr(nSlash + 1);
    t.strOfferedName = name.substr(0, 260);
    t.nPos = nPos;
    t.dwTick = g_pfnTicks();
    m_vecRecvPics.push_back(t);
    // The first waiting picture starts the one-second timer and later ones share it.
    // CheckPendingRecvPics stops it and clears the flag when the list is empty.
    if (!m_bPicsPending)
    {
        m_bPicsPending = true;
        SetTimerFlagged(CHAT_TIMER_RECV_PIC, 1000);
    }
}

// Matches a transfer offered by the peer to a placeholder that waits for it, and returns the local
// path to save to. False means that no placeholder waits for that name, or that no folder or GUID
// could be had.
bool CChatDlg::TakePictureOffer(const std::wstring& strOfferedName, uint32_t dwSize, std::wstring& strLocalPath)
{
    std::wstring name = strOfferedName;
    const size_t nSlash = name.find_last_of(L"\\/");
    if (nSlash != std::wstring::npos)
        name = name.substr(nSlash + 1);
    const CUIString strFolder = PicFolder();
    if (name.empty() || strFolder.IsEmpty())
        return false;
    for (TRecvPicItem& t : m_vecRecvPics)
    {
        // A local name marks an entry that already has its offer. If two pictures are both called
        // "a.png", the first offer takes the first entry and the second offer the next one.
        if (!t.strLocalName.empty() || _wcsicmp(t.strOfferedName.c_str(), name.c_str()) != 0)
            continue;
        // Our own name: the peer's text never reaches a path.
        CUIString strGuid;
        if (!CreateGuidString(strGuid))
            return false;
        // The extension stays neutral until the content is known; NamePictureByContent then gives
        // the file its proper one.
        t.strLocalName = std::wstring(L"recvpic_") + static_cast<const wchar_t*>(strGuid) + L".pic";
        // The offered size is kept because CheckPendingRecvPics recognises a finished transfer by
        // it.
        t.dwSize = dwSize;
        ::CreateDirectoryW(strFolder, nullptr);
        strLocalPath = std::wstring(static_cast<const wchar_t*>(strFolder)) + t.strLocalName;
        return true;
    }
    return false;
}

// Runs through the waiting list once: an entry leaves it when its picture has arrived, its time is
// up or its placeholder is gone. The others stay for the next call.
void CChatDlg::CheckPendingRecvPics()
{
    const CUIString strFolder = PicFolder();
    const std::wstring strError = std::wstring(static_cast<const wchar_t*>(GetProgramDir())) + L"Face\\PicRecvErr.gif";
    // Whether the reader is at the end is measured before any picture loads, because loading may
    // change the height of the text. A distance of 25 still counts: with a range of 1000, position
    // 980 gives 1005 and is at the end.
    bool bAtEnd = true;
    if (m_pDisplay)
    {
        SIZE szRange = m_pDisplay->GetScrollRange();
        SIZE szPos = m_pDisplay->GetScrollPos();
        bAtEnd = szRange.cy == 0 || szPos.cy + 25 >= szRange.cy;
    }
    // A missing error picture leaves the placeholder as it is.
    auto showError = [&](Picembed::IGifAnimator* pGif) {
        if (!Exists(strError.c_str()))
            return;
        BSTR e = ::SysAllocString(strError.c_str());
        pGif->LoadFromFile(e, 1);
        ::SysFreeString(e);
    };
    bool bArrived = false;
    // Ages are unsigned differences, so they stay right when the tick counter wraps: from
    // 0xFFFFFF00 to 0x00000100 is 0x200, which is 512 ms.
    const DWORD dwNow = g_pfnTicks();
    // The index moves on only when an entry stays, since erasing one shifts the next into its
    // place.
    for (size_t i = 0; i < m_vecRecvPics.size();)
    {
        TRecvPicItem& t = m_vecRecvPics[i];
        Picembed::IGifAnimator* pGif = FindPicObject(m_pDisplay, t.nNumber);
        // Without its placeholder there is nowhere to show the picture, so the entry is dropped.
        if (!pGif)
        {
            m_vecRecvPics.erase(m_vecRecvPics.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        std::wstring path;
        // The path stays empty until an offer has been taken for this entry; until then it can
        // only run out of time.
        if (!t.strLocalName.empty() && !strFolder.IsEmpty())
            path = std::wstring(static_cast<const wchar_t*>(strFolder)) + t.strLocalName;
        // Pictures are not reported when their transfer ends: one is here once it has its offered size.
        ULONGLONG ullHave = 0;
        // A file shorter than offered counts as still on its way, and one whose size cannot be
        // read is treated the same.
        const bool bHere = !path.empty() && GetFileSize64(path.c_str(), ullHave) && ullHave == t.dwSize;
        bool bDone = false;
        if (bHere)
        {
            // Named by its content once it is here; only a picture is shown.
            if (NamePictureByContent(path))
                t.strLocalName = path.substr(path.find_last_of(L'\\') + 1);
            // The text is made after the renaming, so the picture is loaded under its final name.
            BSTR b = ::SysAllocString(path.c_str());
            ULONGLONG ullSize = 0;
            // All of these must hold: the content is a picture, it is no larger than 16 MB and the
            // object can load it. If one fails, the error picture takes its place and the entry is
            // finished all the same.
            const bool bLoaded = GetImageFileType(path.c_str()) != IMAGE_TYPE_NONE &&
                                 GetFileSize64(path.c_str(), ullSize) && ullSize <= kMaxP2PPicBytes &&
                                 SUCCEEDED(pGif->LoadFromFile(b, 1));
            ::SysFreeString(b);
            if (!bLoaded)
                showError(pGif);
            bArrived = true;
            bDone = true;
        }
        else if (dwNow - t.dwTick >= kRecvPicWaitMs)
        {
            // What came short of its size is no picture to keep.
            if (!path.empty())
                ::DeleteFileW(path.c_str());
            showError(pGif);
            bDone = true;
        }
        // Gives back the reference from FindPicObject, whether the entry is finished or not.
        pGif->Release();
        if (bDone)
            m_vecRecvPics.erase(m_vecRecvPics.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
    // The view follows new pictures only if the reader was at the end already; someone reading
    // further up is not moved.
    if (bArrived && bAtEnd && m_pDisplay)
    {
        m_pDisplay->EndDown();
        m_pDisplay->Invalidate();
    }
    // With the flag cleared, the next AddPendingRecvPic starts the timer again.
    if (m_vecRecvPics.empty())
    {
        KillPaneTimer(CHAT_TIMER_RECV_PIC);
        m_bPicsPending = false;
    }
}

// Renames the file so that its extension fits its content and puts the new name into path. It
// returns true only if the file was moved; an unknown kind or a fitting extension leaves both
// untouched.
bool CChatDlg::NamePictureByContent(std::wstring& path)
{
    const int nKind = GetImageFileType(path.c_str());
    const size_t nDot = path.find_last_of(L'.');
    const std::wstring ext = nDot == std::wstring::npos ? std::wstring() : path.substr(nDot);
    if (nKind == IMAGE_TYPE_NONE || ExtensionFitsKind(ext, nKind))
        return false;
    // A PNG received as "recvpic_1.pic" becomes "recvpic_1.png"; a name without a dot simply gets
    // the extension added.
    const std::wstring target = (nDot == std::wstring::npos ? path : path.substr(0, nDot)) + KindExtension(nKind);
    // If the move fails, path still names the existing file, so the caller can go on with it.
    if (!::MoveFileExW(path.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
        return false;
    path = target;
    return true;
}
