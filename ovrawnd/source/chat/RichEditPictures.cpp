// The picture side of the rich-edit handler: viewing and saving pictures and
// bringing pasted ones into the picture folder.
#include "chat/RichEditUINotify.h"

#include <commdlg.h>
#include <shellapi.h>
#include <shlwapi.h>
#include <wininet.h>

#include <cstring>
#include <ctime>

#include "IMtcContact.h"
#include "RichEditUI.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "chat/FaceContainerDlg.h"
#include "chat/WebPictureFetch.h"
#include "chatdlg/ChatDlg.h"
#include "chatdlg/ChatMsgFields.h"
#include "log/AppLog.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "system/AppPaths.h"
#include "system/ImageHelpers.h"
#include "system/TextHelpers.h"

namespace {

// Until a main logic object exists the folder is an empty string, which MakeLocalPicName answers
// with an empty name and IsBelow with false.
CUIString DefaultPicFolder() { return g_pMainLogic ? g_pMainLogic->GetUserPicDir() : CUIString(); }

// This hook and the two below start on their defaults, and their setters turn null back into the
// default, so callers invoke them without a null check.
CRichEditUINotify::TFolderSource g_pfnPicFolder = DefaultPicFolder;

// strName goes in as the suggested name and comes back as the chosen path; on cancel or failure it
// is left as it was.
bool DefaultSaveDialog(HWND hOwner, const wchar_t* pszFilter, const wchar_t* pszDefExt, std::wstring& strName)
{
    wchar_t szFile[MAX_PATH] = {};
    // Copying one character less than the zeroed buffer holds keeps the terminator even when the
    // suggested name is too long and gets cut.
    wcsncpy(szFile, strName.c_str(), MAX_PATH - 1);
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = hOwner;
    ofn.lpstrFilter = pszFilter;
    ofn.lpstrFile = szFile;
    ofn.nMaxFile = MAX_PATH;
    // An empty extension is passed as null, which tells the dialog to append nothing.
    ofn.lpstrDefExt = pszDefExt && *pszDefExt ? pszDefExt : nullptr;
    // OFN_NOCHANGEDIR restores the process's current directory after browsing, so relative paths
    // elsewhere keep their meaning.
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_EXPLORER;
    if (!::GetSaveFileNameW(&ofn))
        return false;
    strName = szFile;
    return true;
}

CRichEditUINotify::TSaveDialog g_pfnSaveDialog = DefaultSaveDialog;

bool DefaultShellOpen(const wchar_t* pszFile, const wchar_t* pszParams)
{
    const HINSTANCE h = ::ShellExecuteW(nullptr, L"open", pszFile, pszParams, nullptr, SW_SHOWNORMAL);
    // ShellExecute returns a number dressed as a handle: values above 32 mean success, anything
    // lower is an error code.
    return reinterpret_cast<INT_PTR>(h) > 32;
}

CRichEditUINotify::TShellOpen g_pfnShellOpen = DefaultShellOpen;

bool FileExists(const CUIString& path)
{
    const DWORD a = ::GetFileAttributesW(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Either slash counts in both places, since Windows accepts them mixed: "\\host\a", "//host/a" and
// "\/host/a" all match. Callers test this before opening the file, because merely touching such a
// path makes Windows contact the host.
bool IsUncPath(const wchar_t* p) { return p && (p[0] == L'\\' || p[0] == L'/') && (p[1] == L'\\' || p[1] == L'/'); }

// The first bytes of a local file (at most cb); 0 when it cannot be read.
size_t ReadHead(const CUIString& path, BYTE* pBuf, size_t cb, ULONGLONG* pSize)
{
    // Sharing for write lets the head be read while another program still has the file open for
    // writing. When the open fails, *pSize is not touched, so callers initialise it themselves.
    HANDLE h = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    LARGE_INTEGER li = {};
    ::GetFileSizeEx(h, &li);
    if (pSize)
        *pSize = static_cast<ULONGLONG>(li.QuadPart);
    DWORD dwRead = 0;
    if (!::ReadFile(h, pBuf, static_cast<DWORD>(cb), &dwRead, nullptr))
        dwRead = 0;
    ::CloseHandle(h);
    return dwRead;
}

// Resolves relative parts and "..", which a prefix comparison needs. The result is empty on
// failure and also when the path does not fit: the API then returns the needed size, which is not
// below the buffer's 520 characters.
CUIString FullPath(const CUIString& path)
{
    wchar_t szFull[MAX_PATH * 2] = {};
    const DWORD n = ::GetFullPathNameW(path, MAX_PATH * 2, szFull, nullptr);
    return (n > 0 && n < MAX_PATH * 2) ? CUIString(szFull) : CUIString();
}

// strFull must already have gone through FullPath; only the folder is resolved here. The
// comparison ignores case, and an empty folder contains nothing.
bool IsBelow(const CUIString& strFull, CUIString strFolder)
{
    strFolder = FullPath(strFolder);
    if (strFolder.IsEmpty())
        return false;
    // The closing backslash makes the prefix end at a folder boundary: "C:\Pic" becomes "C:\Pic\",
    // so "C:\Pictures\a.png" does not count as below it. The length test also excludes the folder
    // itself.
    if (strFolder.Right(1) != L"\\")
        strFolder += L"\\";
    return strFull.GetLength() > strFolder.GetLength() &&
           _wcsnicmp(strFull, strFolder, static_cast<size_t>(strFolder.GetLength())) == 0;
}

CUIString SelfJid()
{
    IMtcContact* pContact = GetContactPtr();
    const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    return pSelf ? CUIString(FieldText(pSelf->achJid).c_str()) : CUIString();
}

// A jid is a file-name part here: anything a name cannot hold becomes "_".
CUIString SafeNamePart(const CUIString& s)
{
    std::wstring out = static_cast<const wchar_t*>(s);
    for (wchar_t& c : out)
        if (c < 32 || wcschr(L"\\/:*?\"<>|", c))
            c = L'_';
    return CUIString(out.c_str());
}

// A "file:///" address as a path: slashes turned and escapes decoded.
CUIString PathFromFileUrl(const wchar_t* pszRest)
{
    std::wstring s = pszRest;
    for (wchar_t& c : s)
        if (c == L'/')
            c = L'\\';
    // UrlUnescapeW decodes in place and needs a writable, terminated buffer. Decoding only ever
    // shortens the text, so a buffer of the original length is enough.
    std::vector<wchar_t> buf(s.begin(), s.end());
    buf.push_back(0);
    ::UrlUnescapeW(buf.data(), nullptr, nullptr, URL_UNESCAPE_INPLACE);
    return CUIString(buf.data());
}

bool IsWebAddress(const wchar_t* p)
{
    return p && (_wcsnicmp(p, L"http://", 7) == 0 || _wcsnicmp(p, L"https://", 8) == 0);
}

}  // namespace

void CRichEditUINotify::SetPicFolderSource(TFolderSource pfn) { g_pfnPicFolder = pfn ? pfn : DefaultPicFolder; }
void CRichEditUINotify::SetSaveDialog(TSaveDialog pfn) { g_pfnSaveDialog = pfn ? pfn : DefaultSaveDialog; }
void CRichEditUINotify::SetShellOpen(TShellOpen pfn) { g_pfnShellOpen = pfn ? pfn : DefaultShellOpen; }
bool CRichEditUINotify::ShellOpen(const wchar_t* pszFile, const wchar_t* pszParams)
{
    return g_pfnShellOpen(pszFile, pszParams);
}

CUIString CRichEditUINotify::GetPicFolder() { return g_pfnPicFolder(); }

// True when the path, once resolved, lies below the picture folder, the program's Face folder or
// the user's DefineFace folder. It judges the path alone; whether the file exists or holds a
// picture is for the caller to check.
bool CRichEditUINotify::IsInsideOwnFolders(const CUIString& strPath)
{
    if (strPath.IsEmpty() || IsUncPath(strPath))
        return false;
    const CUIString strFull = FullPath(strPath);
    // Tested again after resolving, because a relative path becomes a UNC path when the current
    // directory is on a share.
    if (strFull.IsEmpty() || IsUncPath(strFull))
        return false;
    CUIString strFaces = GetProgramDir();
    strFaces += L"Face\\";
    CUIString strCustom = GetUserDir();
    // Without a user directory this stays empty and is skipped below; a bare "DefineFace\" would
    // resolve against the current directory instead.
    if (!strCustom.IsEmpty())
        strCustom += L"DefineFace\\";
    return IsBelow(strFull, GetPicFolder()) || IsBelow(strFull, strFaces) ||
           (!strCustom.IsEmpty() && IsBelow(strFull, strCustom));
}

// Names the format by its leading bytes, never by the file name, and returns an empty string for
// anything unknown. Each test checks cb first, so a short or unreadable file (cb 0) falls through
// to the empty string.
const wchar_t* CRichEditUINotify::PictureExtension(const BYTE* p, size_t cb)
{
    static const BYTE png[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    if (!p)
        return L"";
    if (cb >= 6 && (memcmp(p, "GIF89a", 6) == 0 || memcmp(p, "GIF87a", 6) == 0))
        return L"gif";
    if (cb >= 8 && memcmp(p, png, 8) == 0)
        return L"png";
    if (cb >= 2 && p[0] == 0xFF && p[1] == 0xD8)
        return L"jpg";
    if (cb >= 2 && p[0] == 'B' && p[1] == 'M')
        return L"bmp";
    return L"";
}

bool CRichEditUINotify::IsPictureData(const BYTE* pData, size_t cb) { return *PictureExtension(pData, cb) != 0; }

// Builds a fresh path of the form folder\guid_jid.ext and creates the folder if needed, but not
// the file. The result is empty when there is no picture folder or no GUID could be made, and
// callers must check for that.
CUIString CRichEditUINotify::MakeLocalPicName(const CUIString& strExt)
{
    CUIString strGuid;
    const CUIString strFolder = GetPicFolder();
    if (strFolder.IsEmpty() || !CreateGuidString(strGuid))
        return CUIString();
    ::CreateDirectoryW(strFolder, nullptr);
    CUIString strName;
    strName.Format(L"%s_%s.%s", static_cast<const wchar_t*>(strGuid),
                   static_cast<const wchar_t*>(SafeNamePart(SelfJid())), static_cast<const wchar_t*>(strExt));
    CUIString strPath = strFolder;
    if (strPath.Right(1) != L"\\")
        strPath += L"\\";
    strPath += strName;
    return strPath;
}

void CRichEditUINotify::InsertPicture(const CUIString& strPath, int nUserValue, bool bFlag)
{
    if (m_pEdit)
        m_pEdit->InsertPic(strPath, nUserValue, 1, bFlag);
}

// True for a file that lies in one of our own folders and starts like a picture. The answer is
// kept under the path exactly as spelled, so a file that changes afterwards keeps its first answer
// as long as the entry is in the map.
bool CRichEditUINotify::IsOwnPictureFile(const CUIString& strPath)
{
    // A copy of a full display names a few dozen faces a hundred times over.
    const std::wstring strKey = static_cast<const wchar_t*>(strPath);
    const auto it = m_mapPasteChecked.find(strKey);
    if (it != m_mapPasteChecked.end())
        return it->second;
    BYTE head[16] = {};
    // The folder test comes first, so a path outside our folders is never opened. ReadHead runs as
    // an argument and has therefore filled head by the time IsPictureData looks at it.
    const bool bOwn = IsInsideOwnFolders(strPath) && IsPictureData(head, ReadHead(strPath, head, sizeof(head), nullptr));
    m_mapPasteChecked[strKey] = bOwn;
    return bOwn;
}

// Turns one pasted image source into something to insert. With a face id the file is used where it
// lies; without one it is copied into the picture folder or, failing that, fetched from the web
// behind a placeholder. True means picture is filled in. bPicFailed is set only when both the
// plain-path copy and the start of the fetch fail; other refusals return false with it clear.
bool CRichEditUINotify::PrepareHtmlPicture(const CUIString& strSource, const CUIString& strSourceUrl, int nFaceId,
                                           bool& bPicFailed, TPastedPicture& picture)
{
    bPicFailed = false;
    const wchar_t* pszSource = strSource;
    const bool bFileUrl = wcsncmp(pszSource, L"file:///", 8) == 0;
    // -1 means the source carries no face id and is treated as a foreign picture.
    if (nFaceId != -1)
    {
        // An own copy names our own files only; anything else is left out.
        if (!bFileUrl)
            return false;
        const CUIString strPath = pszSource + 8;
        if (!IsOwnPictureFile(strPath))
        {
            CUIString strLine;
            strLine.Format(L"[CRichEditUINotify::InsertHtmlPicture]粘贴的图片不在本地图片目录中，已忽略: %s",
                           static_cast<const wchar_t*>(strPath));
            WriteChatLog(strLine);
            return false;
        }
        picture.strPath = strPath;
        picture.nUserValue = nFaceId;
        picture.bFlag = true;
        return true;
    }
    CUIString strLocal;
    if (bFileUrl)
    {
        if (!CopyLocalPicture(PathFromFileUrl(pszSource + 8), strLocal))
            return false;
    }
    else if (!CopyLocalPicture(strSource, strLocal))
    {
        // The fetch goes on without us; the fallback is its business from here.
        if (StartWebPicture(strSource, strSourceUrl, m_strPasteFallback, picture))
        {
            m_strPasteFallback.Empty();
            return true;
        }
        bPicFailed = true;
        return false;
    }
    picture.strPath = strLocal;
    picture.nUserValue = CChatDlg::NextPicNumber();
    picture.bFlag = false;
    return true;
}

bool CRichEditUINotify::StartWebPicture(const CUIString& strSource, const CUIString& strSourceUrl,
                                        const CUIString& strFallback, TPastedPicture& placeholder)
{
    CUIString strUrl = strSource;
    if (!IsWebAddress(strSource) && IsWebAddress(strSourceUrl))
    {
        strUrl = strSourceUrl;
        strUrl += strSource;
    }
    // Everything that can fail without the network is settled before Start, so no fetch is running
    // when this returns false.
    const CUIString strPlaceholder = PlaceholderPicture();
    const CUIString strPart = MakeLocalPicName(L"part");
    if (!IsWebAddress(strUrl) || strPart.IsEmpty() || strPlaceholder.IsEmpty())
        return false;
    const int nUser = CChatDlg::NextPicNumber();
    CWebPictureFetch* p = CWebPictureFetch::Start(m_hOwner, strUrl, strPart, nUser, strFallback);
    if (!p)
        return false;
    m_setFetches.insert(p);
    placeholder.strPath = strPlaceholder;
    placeholder.nUserValue = nUser;
    placeholder.bFlag = false;
    return true;
}

// Draws a 32 by 32 grey square with a darker edge into the temp folder once and reuses it. The
// remembered path is checked on each call, so the file is drawn again if the temp folder was
// cleaned meanwhile.
CUIString CRichEditUINotify::PlaceholderPicture()
{
    static CUIString s_strPath;
    if (!s_strPath.IsEmpty() && FileExists(s_strPath))
        return s_strPath;
    wchar_t szTemp[MAX_PATH] = {};
    if (!::GetTempPathW(MAX_PATH, szTemp))
        return CUIString();
    CUIString strPath = szTemp;
    strPath += L"velmora_picture_wait.png";
    HDC hScreen = ::GetDC(nullptr);
    HDC hDC = ::CreateCompatibleDC(hScreen);
    // Made compatible with the screen, not with the memory DC: a fresh memory DC holds a
    // monochrome bitmap, and one compatible with it would lose the greys.
    HBITMAP hBmp = ::CreateCompatibleBitmap(hScreen, 32, 32);
    ::ReleaseDC(nullptr, hScreen);
    HGDIOBJ hOld = ::SelectObject(hDC, hBmp);
    RECT rc = {0, 0, 32, 32};
    HBRUSH hFill = ::CreateSolidBrush(RGB(236, 236, 236));
    HBRUSH hEdge = ::CreateSolidBrush(RGB(180, 180, 180));
    ::FillRect(hDC, &rc, hFill);
    ::FrameRect(hDC, &rc, hEdge);
    ::DeleteObject(hFill);
    ::DeleteObject(hEdge);
    ::SelectObject(hDC, hOld);
    ::DeleteDC(hDC);
    // The bitmap was deselected above first, because GDI does not allow its bits to be read out
    // reliably while it is selected into a DC.
    SaveHBitmapToFile(hBmp, strPath);
    ::DeleteObject(hBmp);
    if (!FileExists(strPath))
        return CUIString();
    s_strPath = strPath;
    return s_strPath;
}

// Replaces the placeholder with the downloaded picture, or with the fallback when the fetch
// produced no file. If neither can be inserted, the placeholder is removed.
void CRichEditUINotify::PlaceFetchedPicture(CWebPictureFetch& fetch)
{
    CUIString strPath = fetch.GetLocalPath();
    if (strPath.IsEmpty())
        strPath = fetch.TakeFallback();
    if (!m_pEdit)
        return;
    IRichEditOle* pOle = m_pEdit->GetIRichEditOle();
    LONG cp = -1;
    // The search stops at the first object whose user value is the placeholder number. No
    // interfaces are requested, so there is nothing to release per object.
    for (LONG i = 0; pOle && i < pOle->GetObjectCount() && cp < 0; ++i)
    {
        REOBJECT reo = {};
        reo.cbStruct = sizeof(reo);
        if (SUCCEEDED(pOle->GetObject(i, &reo, REO_GETOBJ_NO_INTERFACES)) &&
            static_cast<long>(reo.dwUser) == fetch.GetPlaceholder())
            cp = reo.cp;
    }
    // The placeholder was deleted meanwhile: the picture is not wanted any more.
    if (cp < 0)
    {
        if (!strPath.IsEmpty())
            ::DeleteFileW(strPath);
        return;
    }
    // The user may be typing or selecting while the picture arrives, so the selection is saved,
    // moved onto the placeholder and put back afterwards.
    LONG nSelMin = 0, nSelMax = 0;
    m_pEdit->GetSel(nSelMin, nSelMax);
    m_pEdit->SetSel(cp, cp + 1);
    const bool bPlaced = !strPath.IsEmpty() && m_pEdit->InsertPic(strPath, fetch.GetPlaceholder(), 1, false) != 0;
    // An embedded object takes one character, so swapping it moves nothing, while removing it
    // pulls later text back by one. With the placeholder at 5 and a selection of 8 to 10, a
    // removal restores 7 to 9; positions up to 5 stay put.
    const LONG nShift = bPlaced ? 0 : 1;
    if (!bPlaced)
        m_pEdit->ReplaceSel(L"", false);
    m_pEdit->SetSel(nSelMin > cp ? nSelMin - nShift : nSelMin, nSelMax > cp ? nSelMax - nShift : nSelMax);
}

// Copies a local picture into the picture folder under a new name and hands that back in strLocal,
// which is untouched on failure. UNC paths, non-pictures and files above MAX_PICTURE_BYTES are
// refused.
bool CRichEditUINotify::CopyLocalPicture(const CUIString& strPath, CUIString& strLocal)
{
    if (strPath.IsEmpty() || IsUncPath(strPath) || !FileExists(strPath))
        return false;
    BYTE head[16] = {};
    ULONGLONG ullSize = 0;
    // The new name takes its extension from the content, so a PNG named "a.jpg" is stored as
    // ".png". ullSize is filled by the same read and only matters once the head was recognised.
    const wchar_t* pszExt = PictureExtension(head, ReadHead(strPath, head, sizeof(head), &ullSize));
    if (!*pszExt || ullSize > MAX_PICTURE_BYTES)
        return false;
    const CUIString strName = MakeLocalPicName(pszExt);
    if (strName.IsEmpty() || !::CopyFileW(strPath, strName, TRUE))
        return false;
    strLocal = strName;
    return true;
}

// Downloads into strPart and renames the file once its type is known. On every failure the part
// file is deleted, so strLocal is only set for a complete, recognised picture.
bool CRichEditUINotify::FetchWebPicture(const CUIString& strUrl, const CUIString& strPart, CUIString& strLocal)
{
    if (!DownloadFile(strUrl, strPart))
    {
        ::DeleteFileW(strPart);
        return false;
    }
    // The name's extension is what the bytes are, whatever the address says.
    BYTE head[16] = {};
    const wchar_t* pszExt = PictureExtension(head, ReadHead(strPart, head, sizeof(head), nullptr));
    // strPart must end in "part": cutting four characters keeps the dot, so "x.part" becomes "x."
    // and then "x.gif".
    CUIString strName = strPart.Left(strPart.GetLength() - 4);
    strName += pszExt;
    if (!*pszExt || !::MoveFileW(strPart, strName))
    {
        ::DeleteFileW(strPart);
        return false;
    }
    strLocal = strName;
    return true;
}

// Blocks until the transfer ends, so the time-outs below bound each wait. Returns true only when
// the whole body was received and written.
bool CRichEditUINotify::DownloadFile(const CUIString& strUrl, const CUIString& strFile)
{
    if (!IsWebAddress(strUrl))
        return false;
    HINTERNET hNet = ::InternetOpenW(L"DownFile", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!hNet)
        return false;
    // A host that does not answer costs the time-out, not the system's minutes.
    DWORD dwTimeout = CWebPictureFetch::GetTimeout();
    ::InternetSetOptionW(hNet, INTERNET_OPTION_CONNECT_TIMEOUT, &dwTimeout, sizeof(dwTimeout));
    ::InternetSetOptionW(hNet, INTERNET_OPTION_SEND_TIMEOUT, &dwTimeout, sizeof(dwTimeout));
    ::InternetSetOptionW(hNet, INTERNET_OPTION_RECEIVE_TIMEOUT, &dwTimeout, sizeof(dwTimeout));
    bool bOk = false;
    HINTERNET hUrl = ::InternetOpenUrlW(hNet, strUrl, nullptr, 0,
                                        INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_UI, 1);
    HANDLE hFile = INVALID_HANDLE_VALUE;
    // A loop that runs once, so that any failure can break out to the shared cleanup below it.
    do
    {
        if (!hUrl)
            break;
        DWORD dwStatus = 0;
        DWORD dwLen = sizeof(dwStatus);
        // When no status can be queried the download goes on; only a status that was read and is
        // not 200 stops it.
        if (::HttpQueryInfoW(hUrl, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &dwStatus, &dwLen, nullptr) &&
            dwStatus != 200)
            break;
        hFile = ::CreateFileW(strFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (hFile == INVALID_HANDLE_VALUE)
            break;
        std::vector<BYTE> block(40960);
        ULONGLONG ullTotal = 0;
        bool bFirst = true;
        for (;;)
        {
            DWORD dwRead = 0;
            if (!::InternetReadFile(hUrl, block.data(), static_cast<DWORD>(block.size()), &dwRead))
                break;
            if (dwRead == 0)
            {
                // A successful read of zero bytes is the end of the data. If it comes before any
                // block, the body was empty and the download counts as failed.
                bOk = !bFirst;
                break;
            }
            // Checking the first block before writing it ends the transfer early when the server
            // answers with something else, such as an HTML page.
            if (bFirst && !IsPictureData(block.data(), dwRead))
                break;
            bFirst = false;
            ullTotal += dwRead;
            DWORD dwWritten = 0;
            // The total already includes this block, so the file never grows past
            // MAX_PICTURE_BYTES; exactly that size is still accepted.
            if (ullTotal > MAX_PICTURE_BYTES || !::WriteFile(hFile, block.data(), dwRead, &dwWritten, nullptr) ||
                dwWritten != dwRead)
                break;
        }
    } while (false);
    // The file was opened without sharing, so it must be closed before it can be deleted here or
    // read again by FetchWebPicture.
    if (hFile != INVALID_HANDLE_VALUE)
        ::CloseHandle(hFile);
    if (!bOk)
        ::DeleteFileW(strFile);
    if (hUrl)
        ::InternetCloseHandle(hUrl);
    ::InternetCloseHandle(hNet);
    return bOk;
}

// Saves the clipboard's bitmap as a PNG in the picture folder. strPath is emptied first and is set
// only when the file is really there.
bool CRichEditUINotify::SaveClipboardBitmap(CUIString& strPath)
{
    strPath.Empty();
    if (!::OpenClipboard(nullptr))
        return false;
    // The handle stays the clipboard's property: it must not be deleted here, and it has to be
    // used before CloseClipboard.
    HBITMAP hBmp = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
    if (!hBmp)
    {
        UiLog("[CRichEditUINotify::PasteBitmap]GetClipboardData( CF_BITMAP )失败");
        ::CloseClipboard();
        return false;
    }
    CUIString strFile = MakeLocalPicName(L"png");
    if (!strFile.IsEmpty())
        SaveHBitmapToFile(hBmp, strFile);
    ::CloseClipboard();
    if (strFile.IsEmpty() || !FileExists(strFile))
    {
        CUIString strLine;
        strLine.Format(L"[CRichEditUINotify::PasteBitmap]目标图片文件%s不存在", static_cast<const wchar_t*>(strFile));
        UiWriteErrLog(strLine);
        return false;
    }
    strPath = strFile;
    return true;
}

bool CRichEditUINotify::PasteBitmap()
{
    CUIString strPath;
    if (!SaveClipboardBitmap(strPath))
        return false;
    InsertPicture(strPath, CChatDlg::NextPicNumber(), true);
    return true;
}

void CRichEditUINotify::Tip(const wchar_t* pszKey) { ShowTipMsgBox(LangText(pszKey), m_hOwner); }

// Opens the picture with the user's default program, and with the Windows picture viewer through
// rundll32 when that fails. A missing file gives n = 0, which leaves the kind empty and ends in
// the tip.
void CRichEditUINotify::ViewPic(const CUIString& strPath)
{
    BYTE head[16] = {};
    const size_t n = FileExists(strPath) ? ReadHead(strPath, head, sizeof(head), nullptr) : 0;
    const wchar_t* pszKind = PictureExtension(head, n);
    // Only a picture opens, by an extension that says what it is: a picture
    // named ".hta" would otherwise run.
    const int nByExt = GetImageTypeByExtension(strPath);
    const int nBySig = GetImageFileType(strPath);
    // Content and name must agree: the head is a known picture, the extension is a picture
    // extension, and both give the same type. A PNG renamed to "a.gif" is therefore refused.
    if (!*pszKind || nByExt == IMAGE_TYPE_NONE || nByExt != nBySig)
    {
        Tip(L"STRING_FAIL_TO_VIEW_PIC");
        return;
    }
    if (g_pfnShellOpen(strPath, nullptr))
        return;
    WriteChatLog(L"[CRichEditUINotify::ViewPic]启动系统默认图片查看工具失败，尝试启动系统自带的图片查看器来打开！");
    CUIString strParams;
    strParams.Format(L"shimgvw.dll imageview_fullscreen \"%s\"", static_cast<const wchar_t*>(strPath));
    g_pfnShellOpen(L"rundll32.exe", strParams);
}

// Offers a name made of a localised prefix and the current time, then copies a GIF as it is or
// converts any other picture through SaveImageFileToAnother.
void CRichEditUINotify::SavePicAs(const CUIString& strPath)
{
    if (!FileExists(strPath))
    {
        Tip(L"STRING_FAIL_TO_SAVE_PIC");
        return;
    }
    wchar_t szStamp[32] = {};
    const time_t now = time(nullptr);
    struct tm tmNow = {};
    localtime_s(&tmNow, &now);
    wcsftime(szStamp, 32, L"%Y%m%d%H%M%S", &tmNow);
    std::wstring strName = std::wstring(LangText(L"STRING_VL_PIC")) + szStamp;
    const bool bGif = IsGifFile(strPath);
    std::wstring strFilter = LangText(bGif ? L"STRING_SAVE_PIC_FILE_TYPE_GIF" : L"STRING_SAVE_PIC_FILE_TYPE_PNG");
    // The dialog wants its filter as strings separated by null characters. The language text uses
    // "|", so "A|*.a|" becomes two terminated strings, and the terminator of c_str() supplies the
    // closing extra null.
    for (wchar_t& c : strFilter)
        if (c == L'|')
            c = 0;
    CUIString strDefExt = L"png";
    if (bGif)
    {
        const int nDot = strPath.ReverseFind(L'.');
        strDefExt = nDot >= 0 ? strPath.Mid(nDot + 1) : CUIString();
    }
    if (!g_pfnSaveDialog(m_hOwner, strFilter.c_str(), strDefExt, strName))
        return;
    const size_t nDot = strName.rfind(L'.');
    // The last dot may sit in a folder name: for "C:\v1.2\pic" this yields "2\pic", which is no
    // known extension, so the default one is appended.
    const std::wstring ext = nDot == std::wstring::npos ? std::wstring() : strName.substr(nDot + 1);
    if (ext != L"bmp" && ext != L"png" && ext != L"jpg" && ext != L"gif")
        strName += bGif ? L".gif" : L".png";
    // A GIF keeps its bytes (and its frames) under any name.
    const bool bOk = bGif ? ::CopyFileW(strPath, strName.c_str(), FALSE) != 0
                          : SaveImageFileToAnother(strPath, strName.c_str()) != 0;
    if (!bOk)
        Tip(L"STRING_FAIL_TO_SAVE_PIC");
}

// Adds the picture to the custom faces and shows the tip that belongs to the result code. A code
// that is not in the table shows no tip.
void CRichEditUINotify::AddPicToFace(const CUIString& strPath)
{
    if (!FileExists(strPath))
    {
        Tip(L"STRING_FAIL_TO_ADD_FACE");
        return;
    }
    static const struct
    {
        int nResult;
        const wchar_t* pszKey;
    } results[] = {
        {2, L"STRING_FACE_FILE_NO_POSTFIX"}, {3, L"STRING_NO_EXISTING_FACE"},   {5, L"STRING_REACH_FACE_NUM_LIMIT"},
        {6, L"STRING_FACE_ALREADY_EXIST"},   {7, L"STRING_FACE_REACH_SIZE_LIMT"},   {4, L"STRING_FAIL_TO_LOAD_IMAGE"},
        {8, L"STRING_FAIL_TO_ADD_FACE"},
    };
    CFaceContainerDlg* pFaces = CFaceContainerDlg::Instance();
    // Without a face container the result is 3, so the user sees the same tip as when
    // AddCustomFace returns 3.
    const int nResult = pFaces ? pFaces->AddCustomFace(strPath) : 3;
    for (const auto& r : results)
        if (r.nResult == nResult)
            Tip(r.pszKey);
}
