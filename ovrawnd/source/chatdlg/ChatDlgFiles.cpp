// Files and folders offered to the peer of a one-to-one chat: the send-file
// button and menu, the folder browser, files copied in the shell and files
// dropped on the pane. The pane shows nothing for an offer: its row comes
// with the chat module's acknowledgement.
#include "chatdlg/ChatDlg.h"

#include <shellapi.h>
#include <shlobj.h>

#include "IMtcChat.h"
#include "IMtcConfig.h"
#include "RichEditUI.h"
#include "IGifAnimator.h"
#include "chat/RichEditUINotify.h"
#include "chatdlg/ChatMsgFields.h"
#include "conference/ConfModules.h"
#include "log/AppLog.h"
#include "mainframe/MtcSeam.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "system/AppPaths.h"
#include "system/FileHelpers.h"
#include "system/ImageHelpers.h"
#include "system/TextHelpers.h"

using namespace LumoraCore;

namespace {

// Takes paths from the open dialog, the folder browser, the clipboard or a drop, checks them and
// offers the accepted ones to the peer through the chat module. Chosen paths go through
// CheckAndOfferChosen, while the paste and drop loops run their own order of the same checks; all
// of them end in OfferPath. A drop is first copied into m_vecDroppedPaths, which SendDropFiles and
// the picture rows of the menu read afterwards. Each refusal with a message goes through Tip. The
// dialogs and the tip box are called through replaceable function pointers shared by all panes.
// The last methods deal with the receive folder, the folders whose file links may open, and
// picture viewing.
const int kMaxFilesAtOnce = 50;
const int kMaxQueuedFiles = 50;
// This is 2 GiB, and CheckSendSize refuses only what is larger, so a file of exactly 2147483648
// bytes passes and one of 2147483649 does not.
const ULONGLONG kMaxOfferBytes = 2147483648ull;
// A path's UTF-8 form with its terminator must fit the offer's path field less one byte.
const int kMaxPathUtf8Bytes = 1023;
const DWORD kOpenDialogChars = 13051;
// Despite its name this also matters in a one-to-one chat: OnDropFiles treats up to three pictures
// as pictures there too, and a fourth turns the drop into a file offer.
const int kMaxGroupDropPics = 3;

bool DefaultOpenFilesDialog(HWND hOwner, const wchar_t* pszFilter, std::vector<std::wstring>& vecFiles,
                            bool& bOverflow)
{
    return CChatDlg::RunOpenDialog(hOwner, pszFilter, kOpenDialogChars, vecFiles, bOverflow);
}

// Returns true only when the chosen item has a file system path. On a cancel strFolder is left as
// it came.
bool DefaultBrowseFolder(HWND hOwner, const wchar_t* pszTitle, std::wstring& strFolder)
{
    // S_FALSE, meaning COM was already initialised on this thread, counts as success and still
    // needs its own CoUninitialize. A failure such as a different threading mode must not be
    // balanced, hence the SUCCEEDED test at the end.
    const HRESULT hrInit = ::CoInitialize(nullptr);
    IMalloc* pMalloc = nullptr;
    bool bChosen = false;
    if (SUCCEEDED(::SHGetMalloc(&pMalloc)) && pMalloc)
    {
        BROWSEINFOW bi = {};
        bi.hwndOwner = hOwner;
        bi.lpszTitle = pszTitle;
        bi.ulFlags = BIF_RETURNONLYFSDIRS;
        if (LPITEMIDLIST pidl = ::SHBrowseForFolderW(&bi))
        {
            wchar_t szPath[MAX_PATH] = {};
            bChosen = ::SHGetPathFromIDListW(pidl, szPath) != FALSE;
            strFolder = szPath;
            // The item list belongs to the caller and has to go back to the shell's allocator, so
            // it is freed before the allocator is released.
            pMalloc->Free(pidl);
        }
        pMalloc->Release();
    }
    if (SUCCEEDED(hrInit))
        ::CoUninitialize();
    return bChosen;
}

void DefaultTipBox(const wchar_t* pszText, HWND hOwner) { ShowTipMsgBox(pszText, hOwner); }

// These pointers are global to the process, so a replacement set through the setters below applies
// to every pane. They are never null, because a setter given null restores the default.
CChatDlg::TOpenPicDialog g_pfnOpenFilesDialog = DefaultOpenFilesDialog;
CChatDlg::TBrowseFolder g_pfnBrowseFolder = DefaultBrowseFolder;
CChatDlg::TTipBox g_pfnTipBox = DefaultTipBox;

// A dropped or pasted path whole, however long: a cut one could name another file.
std::wstring DroppedPath(HDROP hDrop, UINT uIndex)
{
    // With no buffer the call returns the length without the terminator, which is why the buffer
    // gets one more. A path of 10 characters gives nChars 10, a buffer of 11 and nGot 10.
    const UINT nChars = ::DragQueryFileW(hDrop, uIndex, nullptr, 0);
    std::wstring s(nChars + 1, L'\0');
    const UINT nGot = ::DragQueryFileW(hDrop, uIndex, &s[0], nChars + 1);
    // Cuts off the terminator. If the two calls disagree the result is empty, and the paste and
    // drop loops treat an empty path as unreadable.
    s.resize(nGot == nChars ? nChars : 0);
    return s;
}

}  // namespace

void CChatDlg::SetOpenFilesDialog(TOpenPicDialog pfn) { g_pfnOpenFilesDialog = pfn ? pfn : DefaultOpenFilesDialog; }
void CChatDlg::SetBrowseFolder(TBrowseFolder pfn) { g_pfnBrowseFolder = pfn ? pfn : DefaultBrowseFolder; }
void CChatDlg::SetTipBox(TTipBox pfn) { g_pfnTipBox = pfn ? pfn : DefaultTipBox; }

void CChatDlg::Tip(const CUIString& strText) { g_pfnTipBox(strText, m_hHost); }

// The text behind the key is used as the format string, so it must take exactly one string
// argument; the overload below needs a text with one integer.
void CChatDlg::TipFormatted(const wchar_t* pszKey, const wchar_t* pszArg)
{
    CUIString s;
    s.Format(LangText(pszKey), pszArg);
    Tip(s);
}

void CChatDlg::TipFormatted(const wchar_t* pszKey, int nArg)
{
    CUIString s;
    s.Format(LangText(pszKey), nArg);
    Tip(s);
}

// ---------------------------------------------------------------- checks

bool CChatDlg::RefuseFileEntry(EFileEntry eEntry)
{
    // Each entry point asks in its own order; the first that fails is told. The paste asks the IM link
    // first too: an offer with the link down could only fail.
    static const char kChoose[] = "acdefg";
    // Each letter names a case of the switch below, so changing the order of the letters changes
    // which message wins when several checks fail.
    static const char kPaste[] = "abedcfg";
    // The group check 'b' is left out here because SendDropFiles has already turned a group chat
    // away with texts of its own.
    static const char kDrop[] = "acedfg";
    const char* pszOrder = eEntry == FILE_ENTRY_CHOOSE ? kChoose : eEntry == FILE_ENTRY_PASTE ? kPaste : kDrop;
    // The devices that can take a file: the first five for the dialogs, the first, second and fourth else.
    static const int kChooseDevices[] = {0, 1, 2, 3, 4};
    // These are indexes into atTerminal. The counts in nDevices must follow the lengths of the two
    // arrays.
    static const int kOtherDevices[] = {0, 1, 3};
    const int* pDevices = eEntry == FILE_ENTRY_CHOOSE ? kChooseDevices : kOtherDevices;
    const size_t nDevices = eEntry == FILE_ENTRY_CHOOSE ? 5 : 3;
    // States 0 and 1 both count as offline, for the peer as a whole and for each device.
    const auto offline = [](uint32_t dwState) { return dwState == 0 || dwState == 1; };
    for (const char* p = pszOrder; *p; ++p)
    {
        const wchar_t* pszRefusal = nullptr;
        switch (*p)
        {
        case 'a':
            if (!GetMtcSeam().IsImConnected())
                pszRefusal = L"STRING_CANNOT_SEND_FILE_FOR_SERVER_UNAVAILABLE";
            break;
        case 'b':
            if (m_bMultiChat)
                pszRefusal = L"STRING_CANNOT_SEND_FILE_FOR_MULTICHAT";
            break;
        case 'c':
            if (GetTerminalType() == L"statelliteVL")
                pszRefusal = L"STRING_CANNOT_SEND_FILE_FOR_MTTYPE_NONSUPPORT";
            break;
        case 'd':
            if (offline(m_tPeerState.dwState))
                pszRefusal = L"STRING_CANNOT_SEND_FILE_FOR_PEER_OFFLINE";
            break;
        case 'e':
            // Trims the member itself, so a jid made of spaces becomes empty and is refused, and
            // OfferPath later sends the trimmed jid.
            m_strPeerJid.Trim();
            if (m_strPeerJid.IsEmpty())
                pszRefusal = L"STRING_CANNOT_SEND_FILE_FOR_PEER_JID_NULL";
            break;
        case 'f':
            if (m_tContact.tAccount.bEnableSatellite)
                pszRefusal = L"STRING_CANNOT_SEND_FILE_FOR_PEER_MTTYPE";
            break;
        case 'g':
        {
            bool bAny = false;
            // One reachable device from the list is enough. If only device 2 is online, the
            // dialogs pass this check, but a paste or a drop is refused because index 2 is not in
            // its list.
            for (size_t i = 0; i < nDevices; ++i)
                bAny = bAny || !offline(m_tPeerState.atTerminal[pDevices[i]].dwState);
            if (!bAny)
                pszRefusal = L"STRING_CANNOT_SEND_FILE_FOR_PEER_MTTYPE";
            break;
        }
        default:
            break;
        }
        if (pszRefusal)
        {
            Tip(LangText(pszRefusal));
            return true;
        }
    }
    return false;
}

// nOffered counts the offers already made in the running loop, which may not show in
// GetTransferCount yet. With 48 transfers listed, the checks see 48, then 49, then 50, so two more
// paths pass and the third is refused.
bool CChatDlg::IsFileQueueFull(int nOffered) const { return GetTransferCount() + nOffered >= kMaxQueuedFiles; }

bool CChatDlg::IsPathTooLong(const std::wstring& strPath) const
{
    // The length of -1 makes the result include the terminator, and a failed conversion returns 0
    // and is refused as well. A path of 1022 ASCII characters needs 1023 bytes and passes. With
    // characters of three bytes each, 340 need 1021 and pass, while 341 need 1024 and do not.
    const int nBytes = ::WideCharToMultiByte(CP_UTF8, 0, strPath.c_str(), -1, nullptr, 0, nullptr, nullptr);
    return nBytes <= 0 || nBytes > kMaxPathUtf8Bytes;
}

// Returns true when the path may be offered, with its size in ullSize. A kind that is neither file
// nor folder is refused without a message, while the other refusals tell the user why.
bool CChatDlg::CheckSendSize(const CUIString& strPath, int nKind, ULONGLONG& ullSize)
{
    ullSize = 0;
    if (nKind != PATH_KIND_FILE && nKind != PATH_KIND_DIR)
        return false;
    GetPathSize(strPath, nKind, ullSize);
    const bool bFile = nKind == PATH_KIND_FILE;
    if (ullSize == 0)
    {
        TipFormatted(bFile ? L"STRING_SELED_FILE_EMPTY" : L"STRING_SELED_FOLDER_EMPTY", strPath);
        return false;
    }
    if (ullSize > kMaxOfferBytes)
    {
        CUIString s;
        // The limit is printed by FormatFileSize, so the message follows the constant and
        // currently shows 2GB.
        s.Format(LangText(bFile ? L"STRING_SELED_FILE_EXCEED_SIZE_LIMIT" : L"STRING_SELED_FOLDER_EXCEED_SIZE_LIMIT"),
                 static_cast<const wchar_t*>(strPath), static_cast<const wchar_t*>(FormatFileSize(kMaxOfferBytes)));
        Tip(s);
        return false;
    }
    return true;
}

// The result is the reverse of CheckSendSize: true means the path is in use, the user has been
// told and it must not be offered.
bool CChatDlg::CheckFileUsed(const CUIString& strPath, int nKind)
{
    if (nKind == PATH_KIND_FILE)
    {
        if (!IsFileLocked(strPath))
            return false;
        TipFormatted(L"STRING_SELED_FILE_USED", strPath);
        return true;
    }
    if (nKind != PATH_KIND_DIR)
        return false;
    BOOL bFound = FALSE;
    CUIString strName;
    // For a folder the search reports the file in use, and the message names both that file and
    // the folder.
    FindLockedFile(strPath, bFound, strName);
    if (!bFound)
        return false;
    CUIString s;
    s.Format(LangText(L"STRING_SELED_FOLDER_USED"), static_cast<const wchar_t*>(strName),
             static_cast<const wchar_t*>(strPath));
    Tip(s);
    return true;
}

CUIString CChatDlg::FormatFileSize(ULONGLONG ullSize)
{
    static const wchar_t* const kUnits[] = {L"B", L"KB", L"MB", L"GB", L"TB"};
    size_t nUnit = 0;
    // Divides down to whole units and drops the remainder, so 1536 gives 1KB. 2147483648 becomes
    // 2097152, then 2048, then 2, which gives 2GB. The second condition stops at TB and keeps the
    // index inside the table.
    while (ullSize >= 1024 && nUnit + 1 < sizeof(kUnits) / sizeof(kUnits[0]))
    {
        ullSize /= 1024;
        ++nUnit;
    }
    CUIString s;
    s.Format(L"%u%s", static_cast<unsigned>(ullSize), kUnits[nUnit]);
    return s;
}

// An empty list would count as all pictures; OnDropFiles returns before asking when nothing was
// dropped.
bool CChatDlg::IsDropAllPictures() const
{
    for (const std::wstring& f : m_vecDroppedPaths)
        if (GetImageFileType(f.c_str()) == IMAGE_TYPE_NONE)
            return false;
    return true;
}

bool CChatDlg::PassesSizeAndUse(const wchar_t* pszPath, int nKind, ULONGLONG& ullSize)
{
    // The size comes first, and a path refused for it is not tested for locks, so the user gets at
    // most one message per path from here.
    return CheckSendSize(pszPath, nKind, ullSize) && !CheckFileUsed(pszPath, nKind);
}

void CChatDlg::OfferPath(const std::wstring& strPath, int nKind, ULONGLONG ullSize)
{
    IMtcChat* pChat = ConfLogicChat();
    if (!pChat)
        return;
    TFileTransInfo tInfo;
    // Zeroing the record first gives every field not set below a defined value.
    memset(&tInfo, 0, sizeof(tInfo));
    PutUtf8Field(tInfo.achPeerJid, static_cast<const wchar_t*>(m_strPeerJid));
    PutUtf8Field(tInfo.achFilePath, strPath);
    // The record has its own numbering for the kind, 0 for a folder and 1 for a file, so the
    // PATH_KIND values must not be copied into it.
    tInfo.nKind = nKind == PATH_KIND_DIR ? 0 : 1;
    // The record carries the low 32 bits; 2 GiB, the largest offer, still fits.
    tInfo.dwFileSize = static_cast<uint32_t>(ullSize & 0xFFFFFFFFull);
    pChat->SendFileReq(&tInfo);
}

// Runs the checks for one path from a dialog, shows the message for the first that fails and
// returns which one it was, so the caller can decide whether to go on. The size and lock checks
// come last because for a folder they have to look at its contents.
CChatDlg::EPathRefusal CChatDlg::CheckAndOfferChosen(const std::wstring& strPath, int nKind, int nOffered)
{
    if (IsPathTooLong(strPath))
    {
        Tip(LangText(L"STRING_FILE_NAME_TOO_LONG"));
        return PATH_TOO_LONG;
    }
    // A negative nOffered switches the queue check off; SendFolder passes -1 for that.
    if (nOffered >= 0 && IsFileQueueFull(nOffered))
    {
        TipFormatted(L"STRING_CANNOT_SEND_FILE_FOR_COUNT_LIMIT", kMaxQueuedFiles);
        return PATH_QUEUE_FULL;
    }
    if (m_fileTransfer.HasFile(strPath.c_str()))
    {
        TipFormatted(L"STRING_FILE_EXSITS_IN_LIST", strPath.c_str());
        return PATH_DUPLICATE;
    }
    ULONGLONG ullSize = 0;
    if (!PassesSizeAndUse(strPath.c_str(), nKind, ullSize))
        return PATH_SIZE_OR_USE;
    OfferPath(strPath, nKind, ullSize);
    return PATH_OFFERED;
}

// ---------------------------------------------------------------- entry points

bool CChatDlg::OnClickSendFile(TNotifyUI&)
{
    SendFiles();
    return true;
}

void CChatDlg::SendFiles()
{
    if (RefuseFileEntry(FILE_ENTRY_CHOOSE))
        return;
    // The filter holds embedded nulls, so its length is given: built from the bare literal, the
    // string would end after the first 14 characters. The 21 are 14 for the label, 1 null, 3 for
    // the pattern, the 2 closing nulls and the literal's own terminator.
    const std::wstring strFilter(L"All Files(*.*)\0*.*\0\0", 21);
    std::vector<std::wstring> vecFiles;
    bool bOverflow = false;
    if (!g_pfnOpenFilesDialog(m_hHost, strFilter.c_str(), vecFiles, bOverflow))
    {
        // A false result without the overflow flag means that nothing was chosen, which needs no
        // message.
        if (bOverflow)
            TipFormatted(L"STRING_SELED_FILE_EXCEED_COUNT_LIMIT", kMaxFilesAtOnce);
        return;
    }
    // Too many files refuse the whole selection before the first offer, so no part of it is sent.
    if (vecFiles.size() > static_cast<size_t>(kMaxFilesAtOnce))
    {
        TipFormatted(L"STRING_SELED_FILE_EXCEED_COUNT_LIMIT", kMaxFilesAtOnce);
        return;
    }
    int nOffered = 0;
    for (const std::wstring& f : vecFiles)
    {
        const EPathRefusal eRefusal = CheckAndOfferChosen(f, PATH_KIND_FILE, nOffered);
        // Only a real offer raises the count used for the queue check. A file with a wrong size or
        // in use costs just that file, and the loop goes on.
        if (eRefusal == PATH_OFFERED)
            ++nOffered;
        else if (eRefusal != PATH_SIZE_OR_USE)
            return;  // a long name, a full queue or a duplicate stops the rest of the selection
    }
}

void CChatDlg::SendFolder()
{
    if (RefuseFileEntry(FILE_ENTRY_CHOOSE))
        return;
    std::wstring strFolder;
    if (!g_pfnBrowseFolder(m_hHost, LangText(L"STRING_SEL_FOLDER_TO_SEND"), strFolder) || strFolder.empty())
        return;
    // A path of three characters is taken as a drive root, such as C:\, and is not offered.
    if (strFolder.size() == 3)
    {
        Tip(LangText(L"STRING_CANNOT_SEL_ROOT_DIR"));
        return;
    }
    // A folder is not held to the queue limit.
    CheckAndOfferChosen(strFolder, PATH_KIND_DIR, -1);
}

void CChatDlg::SendClipboardFiles()
{
    if (!::OpenClipboard(m_hHost))
        return;
    // The handle belongs to the clipboard, so it is not freed here and may be used only while the
    // clipboard is open. That is why closing waits until after the loop.
    HDROP hDrop = static_cast<HDROP>(::GetClipboardData(CF_HDROP));
    if (!hDrop)
    {
        ::CloseClipboard();
        return;
    }
    const UINT nCount = ::DragQueryFileW(hDrop, 0xFFFFFFFF, nullptr, 0);
    if (nCount > static_cast<UINT>(kMaxFilesAtOnce))
    {
        ::CloseClipboard();
        TipFormatted(L"STRING_SELED_FILE_EXCEED_COUNT_LIMIT", kMaxFilesAtOnce);
        return;
    }
    int nOffered = 0;
    for (UINT i = 0; i < nCount; ++i)
    {
        const std::wstring f = DroppedPath(hDrop, i);
        const int nKind = GetPathKind(f.c_str());
        if (f.empty() || nKind == PATH_KIND_NONE)
        {
            WriteChatLog(L"[CChatDlg::SendClipboardFiles] a pasted path is missing or unreadable");
            continue;
        }
        if (IsFileQueueFull(nOffered))
        {
            // Leaves the loop rather than the method, so that the clipboard is still closed below.
            TipFormatted(L"STRING_CANNOT_SEND_FILE_FOR_COUNT_LIMIT", kMaxQueuedFiles);
            break;
        }
        ULONGLONG ullSize = 0;
        if (!PassesSizeAndUse(f.c_str(), nKind, ullSize))
            continue;
        // Here a path already listed is skipped and the rest go on, whereas in SendFiles it ends
        // the selection. The size is checked earlier, so a listed file that is now empty is
        // reported as empty.
        if (m_fileTransfer.HasFile(f.c_str()))
        {
            TipFormatted(nKind == PATH_KIND_FILE ? L"STRING_FILE_EXSITS_IN_LIST" : L"STRING_FOLDER_EXSITS_IN_LIST",
                         f.c_str());
            continue;
        }
        ++nOffered;
        OfferPath(f, nKind, ullSize);
    }
    ::CloseClipboard();
}

LRESULT CChatDlg::OnDropFiles(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    HDROP hDrop = reinterpret_cast<HDROP>(wParam);
    if (!hDrop)
        return 0;
    // The paths are copied because DragFinish frees the handle, while the picture menu may need
    // them long after this message. Each drop replaces the list of the one before.
    m_vecDroppedPaths.clear();
    const UINT nCount = ::DragQueryFileW(hDrop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < nCount; ++i)
    {
        const std::wstring f = DroppedPath(hDrop, i);
        if (f.empty())
            WriteChatLog(L"[CChatDlg::OnDropFiles] a dropped path could not be read");
        else
            m_vecDroppedPaths.push_back(f);
    }
    ::DragFinish(hDrop);
    if (m_vecDroppedPaths.empty())
        return 0;
    // Three pictures go into the input of a group chat, or open the menu in a one-to-one chat.
    // Four pictures, or two pictures and a text file, go to SendDropFiles.
    if (m_vecDroppedPaths.size() > static_cast<size_t>(kMaxGroupDropPics) || !IsDropAllPictures())
        SendDropFiles();
    else if (m_bMultiChat)
        InsertDroppedPics();
    else
        ShowDropPicMenu();
    return 0;
}

// Works on m_vecDroppedPaths and leaves it filled. It is called straight from the drop and again
// from the menu row that sends pictures as files.
void CChatDlg::SendDropFiles()
{
    if (!GetMtcSeam().IsImConnected())
    {
        Tip(LangText(L"STRING_CANNOT_SEND_FILE_FOR_SERVER_UNAVAILABLE"));
        return;
    }
    if (m_bMultiChat)
    {
        // A group that gets four or more pictures is told the picture limit; a drop with anything
        // else in it is told that groups take no files.
        if (IsDropAllPictures() && m_vecDroppedPaths.size() > static_cast<size_t>(kMaxGroupDropPics))
            TipFormatted(L"STRING_PIC_SEND_COUNT_LIMIT", kMaxGroupDropPics);
        else
            Tip(LangText(L"STRING_CANNOT_SEND_FILE_FOR_MULTICHAT"));
        return;
    }
    if (RefuseFileEntry(FILE_ENTRY_DROP))
        return;
    if (m_vecDroppedPaths.size() > static_cast<size_t>(kMaxFilesAtOnce))
    {
        TipFormatted(L"STRING_SELED_FILE_EXCEED_COUNT_LIMIT", kMaxFilesAtOnce);
        return;
    }
    const bool bSingle = m_vecDroppedPaths.size() == 1;
    int nSameFiles = 0, nSameFolders = 0, nOffered = 0;
    for (const std::wstring& f : m_vecDroppedPaths)
    {
        if (IsPathTooLong(f))
        {
            // A name that is too long ends the loop but not the method, so duplicates counted up
            // to here are still reported below.
            Tip(LangText(L"STRING_FILE_NAME_TOO_LONG"));
            break;
        }
        const int nKind = GetPathKind(f.c_str());
        if (nKind == PATH_KIND_NONE)
            continue;
        if (IsFileQueueFull(nOffered))
        {
            TipFormatted(L"STRING_CANNOT_SEND_FILE_FOR_COUNT_LIMIT", kMaxQueuedFiles);
            break;
        }
        ULONGLONG ullSize = 0;
        if (!PassesSizeAndUse(f.c_str(), nKind, ullSize))
            continue;
        if (m_fileTransfer.HasFile(f.c_str()))
        {
            // Several paths are summed up at the end; a single one is named.
            if (!bSingle)
                ++(nKind == PATH_KIND_FILE ? nSameFiles : nSameFolders);
            else
                TipFormatted(nKind == PATH_KIND_FILE ? L"STRING_FILE_EXSITS_IN_LIST" : L"STRING_FOLDER_EXSITS_IN_LIST",
                             f.c_str());
            continue;
        }
        ++nOffered;
        OfferPath(f, nKind, ullSize);
    }
    // At most one summary is shown: two listed files and one listed folder give a single message
    // with 2 and 1. A single dropped path leaves both counters at 0 and gets none.
    if (nSameFiles && nSameFolders)
    {
        CUIString s;
        s.Format(LangText(L"STRING_FOLDER_AND_FILE_EXSITS_IN_LIST_COUNT"), nSameFiles, nSameFolders);
        Tip(s);
    }
    else if (nSameFiles)
        TipFormatted(L"STRING_FILE_EXSITS_IN_LIST_COUNT", nSameFiles);
    else if (nSameFolders)
        TipFormatted(L"STRING_FOLDER_EXSITS_IN_LIST_COUNT", nSameFolders);
}

// The configured folder wins; without a config module or with an empty setting, a folder under the
// user directory is used instead.
CUIString CChatDlg::RecvFolder()
{
    IMtcConfig* pConfig = ConfLogicConfig();
    CUIString strFolder = pConfig ? pConfig->GetRecvPath() : CUIString();
    if (strFolder.IsEmpty())
        strFolder = GetUserDir() + L"ZQCRecv";
    return strFolder;
}

void CChatDlg::AllowFileLinksBeside(const CStdString& strPath)
{
    if (!m_pDisplay)
        return;
    const int nSlash = strPath.ReverseFind(L'\\');
    // For C:\a\b.txt the last backslash is at index 4, which leaves C:\a. A path without a
    // backslash gives an empty folder.
    const CStdString strFolder = nSlash > 0 ? strPath.Left(nSlash) : CStdString();
    // An empty folder counts as known from the start, so it is never added. The comparison ignores
    // case, as Windows paths do, which keeps one folder from being listed twice in different
    // spellings.
    bool bKnown = strFolder.IsEmpty();
    for (const CStdString& s : m_vecLinkFolders)
        bKnown = bKnown || _wcsicmp(s, strFolder) == 0;
    if (!bKnown)
        m_vecLinkFolders.push_back(strFolder);
    // The receive folder is read each time: the setting may have changed since.
    std::vector<CStdString> vecFolders(1, CStdString(static_cast<const wchar_t*>(RecvFolder())));
    // The display is handed the whole list on every call, with the receive folder first and then
    // all folders collected so far.
    vecFolders.insert(vecFolders.end(), m_vecLinkFolders.begin(), m_vecLinkFolders.end());
    m_pDisplay->SetFileLinkFolders(vecFolders);
}

void CChatDlg::OpenRecvFolder()
{
    const CUIString strFolder = RecvFolder();
    CUIString strParams;
    // The quotes keep a folder name with spaces together as one argument.
    strParams.Format(L"\"%s\"", static_cast<const wchar_t*>(strFolder));
    CRichEditUINotify::ShellOpen(L"explorer.exe", strParams);
}

LRESULT CChatDlg::OnViewPicture(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    // The picture the double click landed on, if the rich edit reports one.
    if (Picembed::IGifAnimator* pPic = m_pCurEdit ? m_pCurEdit->GetLastImageOle() : nullptr)
    {
        BSTR b = nullptr;
        pPic->GetFilePath(&b);
        // The string may still be null after the call, so it is tested before the assignment;
        // SysFreeString accepts null.
        m_strPicPath = b ? b : L"";
        ::SysFreeString(b);
    }
    // The local copy keeps the pointer given to ViewPic valid even if the member is assigned again
    // during the call.
    const std::wstring strPath = m_strPicPath;
    if (!strPath.empty() && m_pInputNotify)
        m_pInputNotify->ViewPic(strPath.c_str());
    return 0;
}
