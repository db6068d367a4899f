#include "Inkdocs.h"

#include <cwchar>

namespace
{
struct TExtType
{
    const wchar_t* pszExt;
    OFC_ENUM_EXT eType;
};

// Extensions are held in lower case with their dot, because GetFileExtType lowers its text before
// it compares the whole of it.
const TExtType kExtTypes[] = {
    {L".ppt", OFC_EXT_PPT},  {L".pptx", OFC_EXT_PPT}, {L".pot", OFC_EXT_PPT},  {L".pps", OFC_EXT_PPT},
    {L".doc", OFC_EXT_DOC},  {L".docx", OFC_EXT_DOC}, {L".xls", OFC_EXT_XLS},  {L".xlsx", OFC_EXT_XLS},
    {L".pdf", OFC_EXT_PDF},  {L".xps", OFC_EXT_XPS},  {L".txt", OFC_EXT_TXT},  {L".bat", OFC_EXT_TXT},
    {L".ini", OFC_EXT_TXT},  {L".h", OFC_EXT_TXT},    {L".cpp", OFC_EXT_TXT},  {L".html", OFC_EXT_HTML},
    {L".htm", OFC_EXT_HTML}, {L".gif", OFC_EXT_GIF},  {L".jpg", OFC_EXT_JPG},  {L".jpeg", OFC_EXT_JPG},
    {L".png", OFC_EXT_PNG},  {L".bmp", OFC_EXT_BMP},  {L".url", OFC_EXT_URL},
};

// The system's temporary folder with its closing separator; "c:\temp\" when
// the system names none.
CStringW TempRoot(bool bCreate)
{
    wchar_t sz[MAX_PATH + 1] = {};
    DWORD n = GetTempPathW(MAX_PATH, sz);
    // On success n is the length without the terminator; a value beyond the buffer is the size
    // needed, and then sz holds no usable path.
    if (n > 0 && n < MAX_PATH)
        return CStringW(sz);
    if (bCreate)
        CreateDirectoryW(L"c:\\temp\\", nullptr);
    return CStringW(L"c:\\temp\\");
}

// A name becomes one folder below Send or Recv: nothing that climbs out of it,
// names a drive or a stream, or that Windows would shorten to "." or "..".
bool IsPlainFolderName(const wchar_t* psz)
{
    // Null and empty are refused here, which also keeps the index n - 1 below from wrapping round.
    if (!psz || !*psz)
        return false;
    for (const wchar_t* p = psz; *p; ++p)
        if (*p < 32 || *p == L'\\' || *p == L'/' || *p == L':')
            return false;
    const size_t n = wcslen(psz);
    return psz[n - 1] != L'.' && psz[n - 1] != L' ';
}

bool HasParentStep(const CStringW& strPath)
{
    CStringW s = strPath;
    s.Replace(L'/', L'\\');
    // The added separators let one search find the step at either end too: "a\.." becomes "\a\..\"
    // and matches, while "a..b" does not.
    s = L"\\" + s + L"\\";
    return s.Find(L"\\..\\") >= 0;
}

bool FileExists(const wchar_t* psz)
{
    DWORD a = GetFileAttributesW(psz);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool LastWriteTime(const wchar_t* psz, FILETIME& ft)
{
    WIN32_FILE_ATTRIBUTE_DATA d;
    if (!GetFileAttributesExW(psz, GetFileExInfoStandard, &d))
        return false;
    ft = d.ftLastWriteTime;
    return true;
}
}  // namespace

// The tick names this instance's staging folder, so two instances made within the same tick share
// one.
CInkdocs::CInkdocs() : m_dwInstanceTick(GetTickCount())
{
}

CInkdocs::~CInkdocs()
{
    CloseDocument(OFC_EXT_ANY);
}

// A given pszExt replaces the extension taken from the path, but a path without a dot ends the
// search before pszExt is looked at. The last dot counts even in a folder name: "C:\v1.2\README"
// yields ".2\readme", which matches no entry and is unknown.
OFC_ENUM_EXT CInkdocs::GetFileExtType(const wchar_t* pszPath, const wchar_t* pszExt)
{
    CStringW strExt;
    if (pszPath)
    {
        CStringW strPath(pszPath);
        int nDot = strPath.ReverseFind(L'.');
        if (nDot < 0)
            return OFC_EXT_UNKNOWN;
        strExt = strPath.Mid(nDot);
    }
    if (pszExt)
        strExt = pszExt;
    strExt.MakeLower();
    for (const TExtType& t : kExtTypes)
        if (strExt == t.pszExt)
            return t.eType;
    return OFC_EXT_UNKNOWN;
}

int CInkdocs::OpenDocument(const wchar_t* pszPath)
{
    if (!pszPath || !*pszPath)
        return INKDOCS_NO_FILE;
    m_strPagePicPath.Empty();
    const OFC_ENUM_EXT eType = GetFileExtType(pszPath, nullptr);
    if (eType == OFC_EXT_UNKNOWN)
        return INKDOCS_UNKNOWN_TYPE;
    if (eType > 100)
        return INKDOCS_BAD_TYPE;
    if (!FileExists(pszPath))
        return INKDOCS_NO_FILE;

    // Must run before the type and staged path are overwritten, since it compares the old type and
    // deletes the old path. A document of the same type leaves the earlier copy, whose time is
    // compared below.
    CloseDocument(eType);
    m_dwOpenTick = GetTickCount();
    m_strSourcePath = pszPath;
    GetFileNameFromPath(pszPath, m_strFileName);
    m_eDocType = eType;
    m_nCurPage = 1;

    CStringW strFolder;
    GetTempDir(strFolder, nullptr, 0);
    m_strStagedPath.Format(L"%s\\%s", static_cast<const wchar_t*>(strFolder),
                           static_cast<const wchar_t*>(m_strFileName));
    FILETIME ftStaged, ftSource;
    // CopyFileW carries the write time over, so equal times mean the source is unchanged. Any
    // difference counts, an older source included; with no staged copy yet the test fails and
    // nothing is dropped.
    if (LastWriteTime(m_strStagedPath, ftStaged) && LastWriteTime(pszPath, ftSource) &&
        CompareFileTime(&ftStaged, &ftSource) != 0)
    {
        // An edited document: its old copy and page pictures are stale.
        CloseDocument(OFC_EXT_ANY);
        DeleteTempDir(m_strFileName);
    }
    CopyFileW(pszPath, m_strStagedPath, FALSE);
    return eType == OFC_EXT_HTML ? INKDOCS_HTML : INKDOCS_OK;
}

// Deletes the staged copy unless eType is the type now open. OFC_EXT_ANY is never a document's own
// type, so it deletes in every case; the fields stay as they are.
void CInkdocs::CloseDocument(OFC_ENUM_EXT eType)
{
    if (eType != m_eDocType && !m_strStagedPath.IsEmpty())
        DeleteFileW(m_strStagedPath);
}

// Flag 1 asks for an existing picture to be reported through m_strSecondPicPath as well; flag 2
// treats the picture as absent and overrides flag 1. With open tick 5000, page 2 and folder
// "D:\pics\" the path is "D:\pics\5000_2.jpg".
int CInkdocs::DocumentToGif(int nPage, uint32_t dwFlags, const wchar_t* pszFolder)
{
    if (nPage < 1 || nPage > m_nPageCount)
        return INKDOCS_BAD_PAGE;
    m_nCurPage = nPage;
    m_strSecondPicPath.Empty();

    CStringW strFolder;
    if (pszFolder && *pszFolder)
        strFolder = pszFolder;
    else
        GetTempDir(strFolder, m_strFileName, 1);
    // Format adds its own separator, so a closing one is cut to avoid a doubled one.
    if (!strFolder.IsEmpty() && strFolder[strFolder.GetLength() - 1] == L'\\')
        strFolder = strFolder.Left(strFolder.GetLength() - 1);

    CStringW strPicture;
    strPicture.Format(L"%s\\%d_%d.%s", static_cast<const wchar_t*>(strFolder), static_cast<int>(m_dwOpenTick), nPage,
                      L"jpg");
    const bool bExists = FileExists(strPicture);
    // Set whether or not the file exists, so the caller learns where the picture is expected.
    m_strPagePicPath = strPicture;
    if ((dwFlags & 1) && !(dwFlags & 2) && bExists)
    {
        m_strSecondPicPath = strPicture;
        return INKDOCS_PIC_EXISTS_SECOND;
    }
    if ((dwFlags & 2) || !bExists)
        return m_eDocType != OFC_EXT_UNKNOWN ? INKDOCS_OK : INKDOCS_UNKNOWN_TYPE;
    return INKDOCS_PIC_EXISTS;
}

void CInkdocs::GetTempDir(CStringW& strOut, const wchar_t* pszName, int bSend)
{
    const bool bNamed = pszName && *pszName;
    if (bNamed && !IsPlainFolderName(pszName))
    {
        strOut.Empty();
        return;
    }
    const CStringW strRoot = TempRoot(true);
    // The cast makes ticks from 2^31 up negative: 3000000000 gives the folder "-1294967296".
    // DeleteTempDir must use the same cast to reach the same folder.
    const int nTick = static_cast<int>(m_dwInstanceTick);
    if (bNamed)
        strOut.Format(L"%sWhiteBoard\\%d\\%s\\%s", static_cast<const wchar_t*>(strRoot), nTick,
                      bSend ? L"Send" : L"Recv", pszName);
    else
        strOut.Format(L"%sWhiteBoard\\%d", static_cast<const wchar_t*>(strRoot), nTick);
    strOut.TrimRight(L"\\/");
    CreateFolder(strOut);
}

// Removes only the Send folder of the name; the Recv folder stays. TempRoot(false) keeps a
// deletion from creating the fallback folder.
void CInkdocs::DeleteTempDir(const wchar_t* pszName)
{
    if (!IsPlainFolderName(pszName))
        return;
    CStringW strFolder;
    strFolder.Format(L"%sWhiteBoard\\%d\\%s\\%s", static_cast<const wchar_t*>(TempRoot(false)),
                     static_cast<int>(m_dwInstanceTick), L"Send", pszName);
    DeleteFolder(strFolder);
}

void CInkdocs::GetFileNameFromPath(const wchar_t* pszPath, CStringW& strOut)
{
    CStringW strPath(pszPath);
    strPath.Replace(L'/', L'\\');
    int nSlash = strPath.ReverseFind(L'\\');
    strOut = nSlash >= 0 ? strPath.Mid(nSlash + 1) : strPath;
}

// Creates the path one level at a time, as CreateDirectoryW makes only the last folder: "C:\t\a"
// is tried as "C:\", "C:\t\" and "C:\t\a\". Levels that already exist just fail, so the result is
// not looked at.
void CInkdocs::CreateFolder(const wchar_t* pszPath)
{
    CStringW strPath(pszPath);
    strPath.Replace(L'/', L'\\');
    CStringW strGrowing;
    int nStart = 0;
    for (;;)
    {
        int nSlash = strPath.Find(L'\\', nStart);
        CStringW strPart = nSlash >= 0 ? strPath.Mid(nStart, nSlash - nStart) : strPath.Mid(nStart);
        if (strPart.IsEmpty())
            break;
        strGrowing += strPart;
        strGrowing += L'\\';
        CreateDirectoryW(strGrowing, nullptr);
        if (nSlash < 0)
            break;
        nStart = nSlash + 1;
    }
}

void CInkdocs::DeleteFolder(const wchar_t* pszPath)
{
    CStringW strPath(pszPath);
    strPath.TrimRight(L"\\/");
    // An empty path would turn the search pattern into "\*.*", the root of the current drive.
    if (strPath.IsEmpty() || HasParentStep(strPath))
        return;
    const DWORD dwAttr = GetFileAttributesW(strPath);
    if (dwAttr == INVALID_FILE_ATTRIBUTES || !(dwAttr & FILE_ATTRIBUTE_DIRECTORY))
        return;
    // A link or junction is removed itself; what it points at is not ours.
    if (!(dwAttr & FILE_ATTRIBUTE_REPARSE_POINT))
    {
        CFileFind find;
        BOOL bMore = find.FindFile(strPath + L"\\*.*");
        while (bMore)
        {
            // FindNextFile loads the next entry and tells whether more follow, so the entry is
            // handled after the call, the last one included.
            bMore = find.FindNextFile();
            if (find.IsDots())
                continue;
            const CStringW strEntry = strPath + L"\\" + find.GetFileName();
            if (find.IsDirectory())
                DeleteFolder(strEntry);
            else
                DeleteFileW(strEntry);
        }
    }
    // Works only on an empty folder. The search object has gone out of scope by now, and its open
    // handle no longer holds the folder.
    RemoveDirectoryW(strPath);
}
