/*
 * Runs one row of the transfer list from offer to answer. InitFromRecord takes id, size, kind and
 * names from the chat module's record and must come before BuildRow, which makes the controls and
 * the icon from them; UpdateProgress then refreshes the row while bytes move. The user's answers
 * leave through the object GetFileTransferRequests returns, either the chat module's or a
 * replacement. The icon is looked up through the extension's entry in the classes root, extracted
 * in BuildRow and painted by DoDrawEvent. Controls the layout lacks stay null, so the updates
 * check each pointer.
 */
#include "filetransfer/FileTransferItem.h"

#include <shellapi.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include <wctype.h>

#include <algorithm>
#include <string>

#include "DialogBuilder.h"
#include "IMtcChat.h"
#include "IMtcConfig.h"
#include "StrConv.h"
#include "Tarsk.h"
#include "VerAde.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "system/AppPaths.h"
#include "system/FileHelpers.h"
#include "system/FolderSizeTable.h"
#include "system/SysHelpers.h"

using namespace LumoraCore;

namespace {

const UINT kRowLayout = 1500;
// ReceiveToDefault allows 256 characters in all: a folder of 200 and an offered path of 56 pass,
// one character more is refused.
const int kMaxSavePath = 256;
const size_t kMaxExtension = 16;

// Looks the chat module up anew at each call, so no pointer to it is kept here. Without a module
// the two requests return 0 and the delete does nothing.
class CChatModuleRequests : public IFileTransferRequests
{
public:
    int AcceptFileReq(int32_t nId, int32_t nAccept, int32_t nWithPath, const char* pszPath) override
    {
        IMtcChat* pChat = GetChatPtr();
        return pChat ? pChat->AcceptFileReq(nId, nAccept, nWithPath, pszPath) : 0;
    }
    int CancelFileReq(int32_t nId) override
    {
        IMtcChat* pChat = GetChatPtr();
        return pChat ? pChat->CancelFileReq(nId) : 0;
    }
    void DelFileTransInfo(int32_t nId) override
    {
        if (IMtcChat* pChat = GetChatPtr())
            pChat->DelFileTransInfo(nId);
    }
};

CChatModuleRequests g_chatModuleRequests;
// Null selects g_chatModuleRequests. The pointer is borrowed, so whoever sets a replacement must
// put null back before the replacement dies.
IFileTransferRequests* g_pRequests = nullptr;

// "." and 1 to 16 letters or digits: a peer's name may carry anything after its
// last dot, and only such a text names a key of the classes root.
bool IsPlainExtension(const CStdString& strExt)
{
    const int n = strExt.GetLength();
    // The length includes the dot: a lone "." has 1 and fails, and 17 is the longest that passes.
    if (n < 2 || static_cast<size_t>(n) > kMaxExtension + 1 || strExt.GetData()[0] != L'.')
        return false;
    for (int i = 1; i < n; ++i)
    {
        const wchar_t c = strExt.GetData()[i];
        if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z')))
            return false;
    }
    return true;
}

// Reads the unnamed value of a classes-root key. RegQueryValueW counts bytes, so cb starts at 520,
// the size of the whole array, and not at 260. The last element is set to zero afterwards because
// a stored value need not end in one.
bool ReadDefaultValue(const wchar_t* pszKey, wchar_t (&buf)[260])
{
    LONG cb = sizeof(buf);
    buf[0] = 0;
    if (RegQueryValueW(HKEY_CLASSES_ROOT, pszKey, buf, &cb) != ERROR_SUCCESS)
        return false;
    buf[259] = 0;
    return true;
}

// Drops every quote, not just an outer pair, since ExtractIconExW takes a bare path.
CStdString Unquoted(const CStdString& s)
{
    CStdString out;
    for (int i = 0; i < s.GetLength(); ++i)
        if (s.GetData()[i] != L'"')
            out += s.GetData()[i];
    return out;
}

}  // namespace

IFileTransferRequests* GetFileTransferRequests() { return g_pRequests ? g_pRequests : &g_chatModuleRequests; }

void SetFileTransferRequests(IFileTransferRequests* pRequests) { g_pRequests = pRequests; }

// The list holds the row and may keep it longer than this item lives, so the draw callback has to
// be cut or the next paint would call a deleted object. If the controls went first, DetachRow must
// have cleared m_pRow by now, or this would touch freed memory.
CFileTransferItem::~CFileTransferItem()
{
    if (m_pRow)
        m_pRow->SetDrawEvent(nullptr);
    if (m_hIcon)
        DestroyIcon(m_hIcon);
}

void CFileTransferItem::InitFromRecord(int nTransferId, const TFileTransInfo& tInfo, bool bSend)
{
    m_bSend = bSend;
    m_nTransferId = nTransferId;
    m_dwSize = tInfo.dwFileSize;
    // Every kind other than 0 counts as a file.
    m_nKind = tInfo.nKind != 0 ? 1 : 0;
    wchar_t szPath[ZQVMT_CHAT_PATH_LEN + 1] = {};
    // strnlen bounds the length because the record's array may be full to its last byte, with no
    // terminator.
    CopyUtf8ToTChar(tInfo.achFilePath, szPath, ZQVMT_CHAT_PATH_LEN + 1,
                    static_cast<int>(strnlen(tInfo.achFilePath, sizeof(tInfo.achFilePath))));
    m_strFullPath = szPath;
    // An outgoing path is this side's own and is just cut at the last backslash. An offered name
    // is the peer's text and goes through SafeBaseName, while m_strFullPath keeps it as it was
    // sent.
    if (bSend)
    {
        // A path without a backslash is a name already: it shows whole.
        const int nCut = m_strFullPath.ReverseFind(L'\\');
        m_strDisplayName = nCut >= 0 ? m_strFullPath.Mid(nCut + 1) : m_strFullPath;
    }
    else
        m_strDisplayName = SafeBaseName(m_strFullPath);
}

// The order of steps matters: folders go first, then forbidden characters, then dots and spaces at
// the ends, and the device names are compared last, because dropping a character can uncover one.
// "n?ul.txt" becomes "nul.txt" and so ends as "received-file", while "..\..\Windows\evil.txt"
// gives "evil.txt".
CStdString CFileTransferItem::SafeBaseName(const CStdString& strOffered)
{
    CStdString strName = strOffered;
    const int nSlash = (std::max)(strName.ReverseFind(L'\\'), strName.ReverseFind(L'/'));
    if (nSlash >= 0)
        strName = strName.Mid(nSlash + 1);
    std::wstring clean;
    for (int i = 0; i < strName.GetLength(); ++i)
    {
        const wchar_t c = strName.GetData()[i];
        if (c >= 32 && !wcschr(L"<>:\"|?*", c))
            clean += c;
    }
    while (!clean.empty() && (clean.front() == L'.' || clean.front() == L' '))
        clean.erase(0, 1);
    // Windows drops dots and spaces at the end of a name, so keeping them would give a name that
    // differs from the one on disk. A name of dots alone, such as "..", is empty by now and gets
    // the substitute below.
    while (!clean.empty() && (clean.back() == L'.' || clean.back() == L' '))
        clean.pop_back();
    // A device name counts with an extension too, so the stem ends at the first dot: "com1.tar.gz"
    // gives "COM1". Without a dot the stem is the whole name.
    std::wstring stem = clean.substr(0, clean.find(L'.'));
    for (wchar_t& c : stem)
        c = towupper(c);
    static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CLOCK$"};
    bool bDevice = stem.size() == 4 && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0) &&
                   iswdigit(stem[3]);
    for (const wchar_t* d : kDevices)
        bDevice = bDevice || stem == d;
    if (clean.empty() || bDevice)
        return L"received-file";
    return clean.c_str();
}

// On false nothing was added to the list. The host window is stored even then, since the tips of
// ReceiveToDefault use it.
bool CFileTransferItem::BuildRow(HWND hHost, CContainerUI* pList)
{
    m_hHost = hHost;
    if (!pList || !pList->GetManager())
        return false;
    CDialogBuilder builder;
    m_pRow = dynamic_cast<CContainerUI*>(builder.Create(STRINGorID(kRowLayout), L"xml", nullptr, pList->GetManager()));
    if (!m_pRow)
        return false;
    pList->Add(m_pRow);
    m_pName = dynamic_cast<CLabelUI*>(m_pRow->FindSubControl(L"FileName"));
    m_pProgress = dynamic_cast<CProgressUI*>(m_pRow->FindSubControl(L"progress"));
    m_pSpeed = dynamic_cast<CLabelUI*>(m_pRow->FindSubControl(L"TransferSpeed"));
    m_pDone = dynamic_cast<CLabelUI*>(m_pRow->FindSubControl(L"TransferredSize"));
    m_pReceive = dynamic_cast<CButtonUI*>(m_pRow->FindSubControl(L"BtnFileReceive"));
    m_pSaveAs = dynamic_cast<CButtonUI*>(m_pRow->FindSubControl(L"BtnFileSaveAs"));
    m_pCancel = dynamic_cast<CButtonUI*>(m_pRow->FindSubControl(L"BtnFileCancel"));
    m_pRefuse = dynamic_cast<CButtonUI*>(m_pRow->FindSubControl(L"BtnFileRefuse"));
    m_pRow->SetDrawEvent(this);
    if (m_pDone)
        m_pDone->SetText(FormatSize(m_dwSize));
    // A second build replaces the icon, so the handle of the first has to be freed.
    if (m_hIcon)
        DestroyIcon(m_hIcon);
    m_hIcon = IsFile() ? GetFileIcon(m_strDisplayName, PATH_FILE) : GetFileIcon(m_strDisplayName, PATH_FOLDER);
    if (m_pName)
    {
        m_pName->SetText(m_strDisplayName);
        m_pName->SetToolTip(m_strDisplayName);
    }
    // An outgoing row can just be cancelled; an offer waits for receive, save as or refuse.
    if (m_bSend)
        ShowButtons(false, false, true, false);
    else
        ShowButtons(true, true, false, true);
    return true;
}

void CFileTransferItem::ShowButtons(bool bReceive, bool bSaveAs, bool bCancel, bool bRefuse)
{
    if (m_pReceive)
        m_pReceive->SetVisible(bReceive);
    if (m_pSaveAs)
        m_pSaveAs->SetVisible(bSaveAs);
    if (m_pCancel)
        m_pCancel->SetVisible(bCancel);
    if (m_pRefuse)
        m_pRefuse->SetVisible(bRefuse);
}

// The speed is the average since the first progress record, not a momentary rate: 3,000,000 bytes
// more after 1500 ms give 3,000,000 * 1000 / 1500 = 2,000,000 bytes per second. The first call has
// no elapsed time and shows 0.
void CFileTransferItem::UpdateProgress(const TImFileProgress& tProgress)
{
    if (m_pSpeed && !m_pSpeed->IsVisible())
        m_pSpeed->SetVisible(true);
    if (m_pProgress)
        m_pProgress->SetValue(static_cast<int>(tProgress.dwPercent > 100 ? 100 : tProgress.dwPercent));
    if (m_pDone)
    {
        CStdString s;
        s.Format(L"%s/%s", FormatSize(tProgress.dwDoneBytes).GetData(), FormatSize(m_dwSize).GetData());
        m_pDone->SetText(s);
    }
    const DWORD dwNow = GetTickCount();
    if (!m_dwFirstTick)
    {
        // 0 means that no record has come yet, so a tick count that happens to be 0 is stored as
        // 1.
        m_dwFirstTick = dwNow ? dwNow : 1;
        m_dwFirstBytes = tProgress.dwDoneBytes;
    }
    // Unsigned subtraction stays right when GetTickCount wraps after about 49.7 days.
    const DWORD dwElapsed = dwNow - m_dwFirstTick;
    // The difference is widened before the multiplication, as 4,294,968 bytes times 1000 already
    // overflow 32 bits. A count at or below the first one gives 0 instead of a wrapped difference.
    const uint64_t ullSpeed = dwElapsed && tProgress.dwDoneBytes > m_dwFirstBytes
                                  ? static_cast<uint64_t>(tProgress.dwDoneBytes - m_dwFirstBytes) * 1000 / dwElapsed
                                  : 0;
    if (m_pSpeed)
        m_pSpeed->SetText(FormatSize(ullSpeed) + L"/S");
}

// A failed check shows a tip and returns with the offer unanswered and its buttons in place, so
// the user can still save it elsewhere or refuse it. The folder serves the checks alone:
// AcceptDefault sends no path.
void CFileTransferItem::ReceiveToDefault()
{
    IMtcConfig* pConfig = GetConfigPtr();
    CStdString strFolder = pConfig ? CStdString(static_cast<const wchar_t*>(pConfig->GetRecvPath())) : CStdString();
    // Before login there is no user folder to fall back on: the module's own choice stands.
    const CUIString strUserDir = GetUserDir();
    // The name is joined without a separator, so this counts on GetUserDir ending in a backslash.
    if (strFolder.IsEmpty() && !strUserDir.IsEmpty())
        strFolder = CStdString(static_cast<const wchar_t*>(strUserDir)) + L"ZQCRecv";
    if (!strFolder.IsEmpty())
    {
        if (!IsDirExist(strFolder.GetData()))
        {
            ShowTipMsgBox(LangText(L"STRING_FILE_RECV_PATH_NO_EXSIT"), m_hHost);
            return;
        }
        const CStdString strDrive = strFolder.Left(2);
        ULONGLONG ullFree = 0;
        // Just a known shortage refuses the file. When the free space cannot be read the transfer
        // goes on, and an exact fit passes.
        if (GetFreeDiskSpace(strDrive.GetData(), ullFree) && ullFree < m_dwSize)
        {
            CStdString strTip;
            strTip.Format(LangText(L"STRING_NO_ENOUGH_DISK_SPACE"), strDrive.GetData());
            ShowTipMsgBox(strTip, m_hHost);
            return;
        }
    }
    if (strFolder.GetLength() + m_strFullPath.GetLength() > kMaxSavePath)
    {
        ShowTipMsgBox(LangText(L"STRING_FILE_SAVE_PATH_TOO_LONG"), m_hHost);
        return;
    }
    AcceptDefault();
}

// The third argument 0 goes with an empty path and leaves the place to the chat module;
// AcceptWithPath sends 1 and the path.
void CFileTransferItem::AcceptDefault()
{
    ShowButtons(false, false, true, false);
    m_bAnswered = true;
    char achPath[1024] = {};
    GetFileTransferRequests()->AcceptFileReq(m_nTransferId, 1, 0, achPath);
}

void CFileTransferItem::AcceptWithPath(const CStdString& strPath)
{
    ShowButtons(false, false, true, false);
    m_bAnswered = true;
    char achPath[1024] = {};
    // A path of 256 UTF-16 units needs at most 768 bytes of UTF-8, so it fits the buffer.
    CopyTCharToUtf8(strPath.GetData(), achPath, sizeof(achPath));
    GetFileTransferRequests()->AcceptFileReq(m_nTransferId, 1, 1, achPath);
}

// The same request as an acceptance, with nAccept 0. The row stays listed without buttons until
// the panel removes it.
void CFileTransferItem::Refuse()
{
    m_bAnswered = true;
    char achPath[1024] = {};
    GetFileTransferRequests()->AcceptFileReq(m_nTransferId, 0, 0, achPath);
    ShowButtons(false, false, false, false);
}

void CFileTransferItem::Cancel()
{
    m_bAnswered = true;
    GetFileTransferRequests()->CancelFileReq(m_nTransferId);
    ShowButtons(false, false, false, false);
}

// The text from the last dot decides: "a.tar.gz" asks for ".gz", a name without a dot for the
// empty extension. The caller owns the icon and must destroy it.
HICON CFileTransferItem::GetFileIcon(const CStdString& strName, int nType)
{
    if (nType == PATH_FOLDER)
        return GetRegisterIcon(CStdString(), PATH_FOLDER);
    const int nDot = strName.ReverseFind(L'.');
    return GetRegisterIcon(nDot >= 0 ? strName.Mid(nDot) : CStdString(), PATH_FILE);
}

// Works in two stages. The extension's key names a class, and that class's DefaultIcon names a
// library and an index: "C:\App\a.dll,3" gives that library, index 3 and bRegistered. Whatever
// leads to no library falls to a system one, where nClass picks the index. The extension ".exe"
// and an empty extension skip the registry.
CFileTransferItem::TIconSource CFileTransferItem::ResolveIconSource(const CStdString& strExt, int nType)
{
    TIconSource src;
    if (nType == PATH_FOLDER)
        src.nClass = 8;
    if (!(strExt.IsEmpty() && nType == PATH_FILE))
    {
        if (strExt == L".exe")
            src.nClass = 4;
        else if (!strExt.IsEmpty() && !IsPlainExtension(strExt))
            src.nClass = 2;
        else
        {
            wchar_t szProgId[260] = {};
            if (strExt.IsEmpty() || !ReadDefaultValue(strExt.GetData(), szProgId) || szProgId[0] == 0x2F30)
            {
                if (nType == PATH_FILE)
                    src.nClass = 2;
            }
            else
            {
                wchar_t szIcon[260] = {};
                const CStdString strKey = CStdString(szProgId) + L"\\DefaultIcon";
                if (ReadDefaultValue(strKey.GetData(), szIcon) && szIcon[0])
                {
                    const CStdString strIcon = szIcon;
                    // The last comma splits off the index, so a comma inside the path survives. A
                    // minus sign is kept, as ExtractIconExW reads a negative index as a resource
                    // id and others as a position.
                    const int nComma = strIcon.ReverseFind(L',');
                    src.strLibrary = Unquoted(nComma >= 0 ? strIcon.Left(nComma) : strIcon);
                    src.nIndex = nComma >= 0 ? _wtoi(strIcon.Mid(nComma + 1).GetData()) : 0;
                    src.bRegistered = !src.strLibrary.IsEmpty();
                }
            }
        }
    }
    if (!src.bRegistered)
    {
        wchar_t szSystem[MAX_PATH] = {};
        GetSystemDirectoryW(szSystem, MAX_PATH);
        src.strLibrary = CStdString(szSystem) + (IsWin7OrLater() ? L"\\imageres.dll" : L"\\shell32.dll");
        switch (src.nClass)
        {
        case 8: src.nIndex = -4; break;
        case 4: src.nIndex = IsWin7OrLater() ? 11 : -3; break;
        default: src.nIndex = 2; break;
        }
    }
    return src;
}

// Returns the large icon, which the caller must destroy, or null when neither try yields one;
// DoDrawEvent then paints nothing.
HICON CFileTransferItem::GetRegisterIcon(const CStdString& strExt, int nType)
{
    char achExt[64] = {};
    CopyTCharToUtf8(strExt.GetData(), achExt, sizeof(achExt));
    TarskPrintf(1, 0, "[CFileTransferItem::GetRegisterIcon]strExt = %s,EmFilePathType = %d \n", achExt, nType);
    TIconSource src = ResolveIconSource(strExt, nType);
    HICON hLarge = nullptr;
    HICON hSmall = nullptr;
    ExtractIconExW(src.strLibrary.GetData(), src.nIndex, &hLarge, &hSmall, 1);
    if (hSmall)
        DestroyIcon(hSmall);
    if (!hLarge && src.bRegistered)
    {
        // The registered library gave nothing: the class's icon of the same library.
        src.nIndex = src.nClass == 8 ? -4 : src.nClass == 4 ? (IsWin7OrLater() ? 11 : -3) : 2;
        // Cleared so that the handle destroyed above is not destroyed again if the second call
        // leaves it untouched.
        hSmall = nullptr;
        ExtractIconExW(src.strLibrary.GetData(), src.nIndex, &hLarge, &hSmall, 1);
        if (hSmall)
            DestroyIcon(hSmall);
    }
    return hLarge;
}

CStdString CFileTransferItem::FormatSize(uint64_t ullBytes)
{
    return CStdString(static_cast<const wchar_t*>(CFolderSizeTable::FormatSize(ullBytes)));
}

void CFileTransferItem::DoDrawEvent(LPCWSTR pstrName, HDC hDC)
{
    if (!m_hIcon || !m_pRow || !pstrName || wcscmp(pstrName, L"fileitem") != 0)
        return;
    // The position is read at each paint, so the icon follows the row when it moves.
    const RECT rc = m_pRow->GetPos();
    DrawIconEx(hDC, rc.left + 7, rc.top + 7, m_hIcon, 17, 17, 0, nullptr, DI_NORMAL | DI_COMPAT);
}
