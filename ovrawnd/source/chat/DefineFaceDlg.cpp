/*
 * Runs a page of faces in a container: either the program's numbered GIFs or the pictures a user
 * has added, which are listed in an ini file. Init finds the folder and the face count, StartLoad
 * arms a timer, and OnTimer builds the controls through LoadAllFaces and LoadFace. After that the
 * container's order is the list: a face's position gives its id, its ini key and its shortcut tip.
 * Deleting or moving a face therefore changes the container first, then calls RenumberFaces and
 * last SaveFaceIni, which writes out what the other two left. The ini stores paths relative to the
 * application data folder, while a control's name holds the full path.
 */
#include "chat/DefineFaceDlg.h"

#include <gdiplus.h>

#include <new>
#include <string>

#include "ContainerUI.h"
#include "CorvaneString.h"
#include "IMtcContact.h"
#include "MenuWnd.h"
#include "PaintManagerUI.h"
#include "VerAde.h"
#include "chat/Face.h"
#include "chat/RecentFaceDlg.h"
#include "log/AppLog.h"
#include "popup/LangText.h"
#include "system/AppPaths.h"
#include "system/ImageHelpers.h"

namespace {
// The grid is 14 columns by 5 rows: 14 * 41 = 574 wide and 5 * 41 = 205 high. That makes 70 cells,
// the same number as kCustomMax, so a change to the cell or to the limit has to be carried through
// to the others.
const int kCell = 41;
const int kGridWidth = 574;
const int kGridHeight = 205;
const COLORREF kGridColour = RGB(239, 239, 239);

// The own jid names the stored copies; a character that cannot stand in a file name leaves it out.
CUIString OwnJidForFileName()
{
    IMtcContact* pContact = GetContactPtr();
    const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    if (!pSelf)
        return CUIString();
    // The buffer is one byte longer than the field and zeroed, so the text is terminated even when
    // the jid fills the whole field.
    char sz[sizeof(pSelf->achJid) + 1] = {};
    memcpy(sz, pSelf->achJid, sizeof(pSelf->achJid));
    // The same count is enough in wide characters, as UTF-8 text never needs more UTF-16 units
    // than it has bytes.
    wchar_t wsz[sizeof(sz)] = {};
    ::MultiByteToWideChar(CP_UTF8, 0, sz, -1, wsz, static_cast<int>(sizeof(sz)));
    // The result becomes part of a path in AddFace, so a separator, a wildcard or ".." makes it
    // empty. The copy is then named by its MD5, an underscore and the extension alone.
    if (wcspbrk(wsz, L"\\/:*?\"<>|") || wcsstr(wsz, L".."))
        return CUIString();
    return wsz;
}
}  // namespace

// The item names here must match those in the kItems table of Notify, because a menu click is
// routed back by the name of its item.
LUMORA_BEGIN_MESSAGE_MAP(CDefineFaceDlg, LumoraCore::CNotifyUIImpl)
LUMORA_ON_NOTIFY(CDefineFaceDlg, L"itemclick", L"DelFace", OnDelFace)
LUMORA_ON_NOTIFY(CDefineFaceDlg, L"itemclick", L"FirstPlace", OnFirstPlace)
LUMORA_END_MESSAGE_MAP()

CDefineFaceDlg::CDefineFaceDlg()
    : m_hOwner(nullptr), m_pMenu(nullptr), m_pContainer(nullptr), m_pManager(nullptr), m_nFaceCount(0),
      m_bLoaded(0), m_bCustom(0), m_pRightClicked(nullptr)
{
}

CDefineFaceDlg::~CDefineFaceDlg() = default;

// SetCustom has to come before this call, since ReadFolder picks the folder, the ini file and the
// count by that flag. The faces themselves are not created until the timer fires.
void CDefineFaceDlg::Init(LumoraCore::CPaintManagerUI* pManager, LumoraCore::CContainerUI* pContainer, HWND hOwner)
{
    m_pManager = pManager;
    m_pContainer = pContainer;
    m_hOwner = hOwner;
    if (m_pContainer)
        m_pContainer->SetDrawEvent(this);
    ReadFolder();
}

void CDefineFaceDlg::ReadFolder()
{
    if (m_bCustom)
    {
        // No user folder (no login yet): no faces, and nothing is written.
        const CUIString strUser = GetUserDir();
        m_strFolder = strUser.IsEmpty() ? CUIString() : strUser + L"DefineFace\\";
        m_strIniPath = strUser.IsEmpty() ? CUIString() : m_strFolder + L"Face.ini";
        // A missing key counts as 0. The cast to int turns a huge stored number negative, so the
        // clamp below covers both ends: -3 gives 0 and 500 gives 70.
        int n = m_strIniPath.IsEmpty() ? 0 : static_cast<int>(::GetPrivateProfileIntW(L"Face", L"FaceCount", 0, m_strIniPath));
        m_nFaceCount = n < 0 ? 0 : (n > kCustomMax ? kCustomMax : n);
    }
    else
    {
        m_strFolder = GetProgramDir() + L"Face\\";
        m_strIniPath = m_strFolder + L"FaceTips.ini";
        m_nFaceCount = kBuiltinCount;
    }
}

void CDefineFaceDlg::StartLoad()
{
    // A repeated call leaves loaded built-in faces alone. On the custom page it empties the
    // container, clears the loaded flag and reads folder and count again, since the user folder
    // may now be another one. Without the cleared flag OnTimer would return before loading.
    if (m_bLoaded)
    {
        // The built-in faces are the same for every login; the user's own follow the account.
        if (!m_bCustom)
            return;
        if (m_pContainer)
            m_pContainer->RemoveAll();
        m_bLoaded = 0;
        ReadFolder();
    }
    // The two pages wait different times, 3 seconds for the custom one and 4 for the built-in one,
    // so they do not both load on the same tick. Nothing is armed before Init has supplied the
    // manager and the container.
    if (m_pManager && m_pContainer)
        m_bPending = m_pManager->SetTimer(m_pContainer, kLoadTimer, m_bCustom ? 3000 : 4000);
}

void CDefineFaceDlg::OnTimer(UINT nTimerId)
{
    if (nTimerId != kLoadTimer)
        return;
    // The timer is stopped before loading, which makes it a single shot: the next load needs
    // another StartLoad.
    if (m_pManager && m_pContainer)
        m_pManager->KillTimer(m_pContainer);
    m_bPending = false;
    if (m_bLoaded)
        return;
    LoadAllFaces();
    m_bLoaded = 1;
}

void CDefineFaceDlg::LoadAllFaces()
{
    // The list's ini file is read once for all the faces: a read a key costs an open of the file.
    TFaceIni ini;
    // The last argument is a buffer size with its terminator, so 33 keeps 32 characters, the
    // length of an MD5 in hex. With no ini path the maps stay empty, and the count from ReadFolder
    // is 0, so the loop below does not run.
    if (m_bCustom)
    {
        if (!m_strIniPath.IsEmpty())
        {
            ini.paths = ReadFaceIniSection(m_strIniPath, L"FacePath", MAX_PATH);
            ini.md5s = ReadFaceIniSection(m_strIniPath, L"FaceMd5", 33);
        }
    }
    else
        ini.tips = ReadFaceIniSection(m_strIniPath, L"FaceTips", 33);
    for (int i = 0; i < m_nFaceCount; ++i)
    {
        bool bLoaded = false;
        // A face gets up to three tries, for instance when another program holds the file for a
        // moment. One that still fails is logged and skipped, while m_nFaceCount goes on counting
        // its entry.
        for (int nTry = 0; nTry < 3 && !bLoaded; ++nTry)
            bLoaded = LoadFace(i, ini);
        if (!bLoaded)
            UiLogW(L"[CDefineFaceDlg::LoadAllFaces] face %d left out: %s", i,
                   static_cast<const wchar_t*>(FacePathOf(i, ini)));
    }
    if (m_pContainer)
        m_pContainer->NeedUpdate();
}

// Reads the ini file at the time of the call, for a single face; the bulk load uses FacePathOf
// with sections read beforehand. Both leave the rules for a path to FacePathFromRel, so they must
// pass it the same kind of value.
CUIString CDefineFaceDlg::GetFacePath(int i) const
{
    if (!m_bCustom || i < 0 || i >= kCustomMax || m_strIniPath.IsEmpty())
        return FacePathFromRel(i, std::wstring());
    wchar_t szNum[16];
    swprintf(szNum, 16, L"%d", i);
    return FacePathFromRel(i, static_cast<const wchar_t*>(
                                  ReadFaceIniText(m_strIniPath, L"FacePath", std::wstring(L"Face") + szNum, MAX_PATH)));
}

CUIString CDefineFaceDlg::FacePathOf(int i, const TFaceIni& ini) const
{
    if (!m_bCustom || i < 0 || i >= kCustomMax || m_strIniPath.IsEmpty())
        return FacePathFromRel(i, std::wstring());
    return FacePathFromRel(i, static_cast<const wchar_t*>(FaceIniValue(ini.paths, L"Face" + std::to_wstring(i))));
}

// A built-in face ignores the relative path: index 7 is "7.gif" in the program's Face folder. A
// custom entry is joined to the application data folder, not to m_strFolder, because that is the
// base AddFace and SaveFaceIni write against. An index out of range, no ini file or a refused
// entry gives an empty path, which LoadFace takes as a failure.
CUIString CDefineFaceDlg::FacePathFromRel(int i, const std::wstring& strRel) const
{
    wchar_t szNum[16];
    swprintf(szNum, 16, L"%d", i);
    if (!m_bCustom)
        return m_strFolder + szNum + L".gif";
    if (i < 0 || i >= kCustomMax || m_strIniPath.IsEmpty())
        return L"";
    if (!IsSafeFaceRelPath(strRel))
        return L"";
    return GetAppDataDir() + strRel.c_str();
}

CUIString CDefineFaceDlg::BuiltinTip(int i, const TFaceIni& ini) const
{
    const CUIString strValue = FaceIniValue(ini.tips, L"Face" + std::to_wstring(i));
    // A tip that contains "STRING_" is a key into the language texts and is looked up; other text
    // is shown as it stands.
    if (std::wstring(static_cast<const wchar_t*>(strValue)).find(L"STRING_") != std::wstring::npos)
        return LangText(strValue);
    return strValue;
}

bool CDefineFaceDlg::LoadFace(int i, const TFaceIni& ini)
{
    const CUIString strPath = FacePathOf(i, ini);
    if (strPath.IsEmpty())
        return false;
    bool bGif = false;
    // The control is already in the container when this returns, so the steps after it only fill
    // in its data and do not fail.
    Face* pFace = CreateFaceControl(strPath, &bGif);
    if (!pFace)
        return false;
    pFace->SetAnimated(bGif);
    if (m_bCustom)
    {
        pFace->SetMd5(FaceIniValue(ini.md5s, L"Face" + std::to_wstring(i)));
        // The id comes from the entry number, not from the place in the container. If entry 2
        // cannot be loaded, the faces get 200, 201 and 203, and the gap closes at the next
        // RenumberFaces.
        pFace->SetFaceId(i + kCustomBase);
        CUIString strTip;
        strTip.Format(LangText(L"STRING_FACE_SHORTCUT"), i + kCustomBase);
        pFace->SetToolTip(strTip);
    }
    else
    {
        pFace->SetFaceId(i);
        pFace->SetToolTip(BuiltinTip(i, ini));
    }
    return true;
}

Face* CDefineFaceDlg::CreateFaceControl(const CUIString& strPath, bool* pbGif)
{
    if (!m_pContainer)
        return nullptr;
    Face* pFace = NewFaceFromFile(strPath, pbGif);
    // Once Add succeeds this code no longer deletes the face; when Add refuses it, it is still
    // ours to free.
    if (pFace && !m_pContainer->Add(pFace))
    {
        delete pFace;
        return nullptr;
    }
    return pFace;
}

bool CDefineFaceDlg::IsMenuClosed() const { return !m_pMenu || !::IsWindow(m_pMenu->GetHWND()); }

void CDefineFaceDlg::DoDrawEvent(LPCWSTR, HDC hDC)
{
    if (!m_pContainer)
        return;
    const RECT& rc = m_pContainer->GetPos();
    HPEN hPen = ::CreatePen(PS_SOLID, 1, kGridColour);
    HGDIOBJ hOld = ::SelectObject(hDC, hPen);
    // Six horizontal lines bound five rows, and the fifteen vertical ones below bound fourteen
    // columns, hence the "<=" in both loops.
    for (int k = 0; k <= 5; ++k)
    {
        ::MoveToEx(hDC, rc.left, rc.top + kCell * k, nullptr);
        ::LineTo(hDC, rc.left + kGridWidth, rc.top + kCell * k);
    }
    for (int k = 0; k <= 14; ++k)
    {
        ::MoveToEx(hDC, rc.left + kCell * k, rc.top, nullptr);
        ::LineTo(hDC, rc.left + kCell * k, rc.top + kGridHeight);
    }
    ::SelectObject(hDC, hOld);
    ::DeleteObject(hPen);
}

CUIString CDefineFaceDlg::ShortcutTip(int nFaceId) const
{
    CUIString strTip;
    strTip.Format(LangText(L"STRING_FACE_SHORTCUT"), nFaceId);
    return strTip;
}

// Counts the controls on the page. This can be lower than m_nFaceCount, which also includes
// entries whose picture failed to load.
int CDefineFaceDlg::FaceControlCount() const { return m_pContainer ? m_pContainer->GetCount() : 0; }

Face* CDefineFaceDlg::FaceAt(int i) const
{
    return m_pContainer ? static_cast<Face*>(m_pContainer->GetItemAt(i)) : nullptr;
}

bool CDefineFaceDlg::IsMd5Exist(const CUIString& strMd5) const
{
    for (int i = 0; i < FaceControlCount(); ++i)
        if (Face* pFace = FaceAt(i))
            if (pFace->GetMd5() == static_cast<const wchar_t*>(strMd5))
                return true;
    return false;
}

// The cheap checks come first, then the file is hashed, decoded, copied, put in the container and
// entered in the ini file. A failure on the way undoes what was done before it, so the list gains
// an entry only when control and copy both exist. The result tells the caller which step refused
// the picture.
int CDefineFaceDlg::AddFace(const CUIString& strPath, bool bFromShortcut)
{
    // The extension comes from the file's own name: a dot in a folder name is no extension.
    const int nSlash = strPath.ReverseFind(L'\\') > strPath.ReverseFind(L'/') ? strPath.ReverseFind(L'\\')
                                                                              : strPath.ReverseFind(L'/');
    const int nDot = strPath.ReverseFind(L'.');
    // In "C:\a.b\pic" the last dot is at 4 and the last slash at 6, so the name has no extension.
    // Coming from a shortcut, such a path is reported as a folder.
    if (nDot < 0 || nDot < nSlash)
        return bFromShortcut ? emAddFolderShortcut : emAddNoExtension;
    if (m_strFolder.IsEmpty())
        return emAddNotCopied;
    const CUIString strExt = strPath.Mid(nDot);
    const DWORD dwAttr = ::GetFileAttributesW(strPath);
    if (dwAttr == INVALID_FILE_ATTRIBUTES)
        return emAddMissing;
    if (m_nFaceCount >= kCustomMax)
        return emAddLimit;
    // A directory gets no hash and so ends as emAddNotLoaded, like a file that cannot be hashed.
    const CUIString strMd5 = (dwAttr & FILE_ATTRIBUTE_DIRECTORY) ? CUIString() : MD5File(strPath);
    if (strMd5.IsEmpty())
        return emAddNotLoaded;
    if (IsMd5Exist(strMd5))
        return emAddExisting;
    Face* pFace = nullptr;
    bool bGif = false;
    for (int nTry = 0; nTry < 3 && !pFace; ++nTry)
        pFace = NewFaceFromFile(strPath, &bGif);
    if (!pFace)
        return emAddNotLoaded;
    const SIZE sz = pFace->GetImageSize();
    // The product is taken in 64 bits so that large sides cannot overflow it. 2000 by 2000 is
    // exactly the limit and passes; 2001 by 2000 is refused.
    if (static_cast<long long>(sz.cx) * sz.cy > kMaxPixels)
    {
        delete pFace;
        return emAddTooLarge;
    }
    // The copy is what the entry names: without it nothing is added.
    const CUIString strTarget = m_strFolder + strMd5 + L"_" + OwnJidForFileName() + strExt;
    // The path is empty when the target does not lie under the application data folder. The check
    // below then stops before the copy, as such an entry could not be found again on loading.
    const std::wstring strRel = FaceRelPath(GetAppDataDir(), strTarget);
    ::CreateDirectoryW(m_strFolder, nullptr);
    if (!IsSafeFaceRelPath(strRel) || !::CopyFileW(strPath, strTarget, FALSE))
    {
        UiLogW(L"[CDefineFaceDlg::AddFace] could not copy %s to %s", static_cast<const wchar_t*>(strPath),
               static_cast<const wchar_t*>(strTarget));
        delete pFace;
        return emAddNotCopied;
    }
    // The copy was made for this entry alone, so it is removed again when the control cannot be
    // added.
    if (!m_pContainer || !m_pContainer->Add(pFace))
    {
        delete pFace;
        ::DeleteFileW(strTarget);
        return emAddNotLoaded;
    }
    pFace->SetAnimated(bGif);
    // The name changes from the picked file to the stored copy, since DeleteFace and SaveFaceIni
    // take the path from it.
    pFace->SetName(strTarget);
    pFace->SetMd5(strMd5);
    // The old count is the new entry's number: with 3 entries the key is "Face3", the id 203 and
    // the count becomes 4. The count is written after the path and the MD5, so it does not cover
    // an entry that is not there yet.
    const std::wstring strKey = L"Face" + std::to_wstring(m_nFaceCount);
    ::WritePrivateProfileStringW(L"FacePath", strKey.c_str(), strRel.c_str(), m_strIniPath);
    ::WritePrivateProfileStringW(L"FaceMd5", strKey.c_str(), strMd5, m_strIniPath);
    pFace->SetToolTip(ShortcutTip(m_nFaceCount + kCustomBase));
    pFace->SetFaceId(m_nFaceCount + kCustomBase);
    ++m_nFaceCount;
    ::WritePrivateProfileStringW(L"Face", L"FaceCount", std::to_wstring(m_nFaceCount).c_str(), m_strIniPath);
    return emAddOk;
}

bool CDefineFaceDlg::Notify(LumoraCore::TNotifyUI& msg)
{
    // The original sender is preferred, as a notification may have been passed on by another
    // control. The interface check must precede the cast to Face, and the parent check keeps out
    // faces of other pages.
    LumoraCore::CControlUI* pSender = msg.pOrigSender ? msg.pOrigSender : msg.pSender;
    if (msg.sType == L"rbuttonup" && pSender && pSender->GetInterface(L"Face") && m_pContainer &&
        pSender->GetParent() == m_pContainer)
    {
        static const wchar_t* const kItems[][2] = {{L"DelFace", L"STRING_DEL_FACE"},
                                                   {L"FirstPlace", L"STRING_FACE_FIRST_PLACE"}};
        // The menu reports its choice later, in a separate itemclick that does not name the face.
        // This pointer carries the face over to OnDelFace or OnFirstPlace, which clear it after
        // use.
        m_pRightClicked = static_cast<Face*>(pSender);
        m_pMenu = OpenFaceMenu(m_pManager, m_hOwner, kItems, 2);
        return true;
    }
    return CNotifyUIImpl::Notify(msg);
}

bool CDefineFaceDlg::OnDelFace(LumoraCore::TNotifyUI&)
{
    DeleteFace(m_pRightClicked);
    m_pRightClicked = nullptr;
    return true;
}

bool CDefineFaceDlg::OnFirstPlace(LumoraCore::TNotifyUI&)
{
    MoveFaceFirst(m_pRightClicked);
    m_pRightClicked = nullptr;
    return true;
}

// Does nothing for null or for a face that is not in this container.
void CDefineFaceDlg::DeleteFace(Face* pFace)
{
    if (!pFace || !m_pContainer || m_pContainer->GetItemIndex(pFace) < 0)
        return;
    // The path is copied before the face leaves the container; pFace is not touched after Remove.
    const CUIString strPath = pFace->GetName().GetData();
    m_pContainer->Remove(pFace);
    if (m_nFaceCount > 0)
        --m_nFaceCount;
    if (CRecentFaceDlg* pRecent = CRecentFaceDlg::Existing())
        pRecent->DelFace(strPath);
    // Only a copy in the user's own folder is ever deleted.
    if (!FaceRelPath(m_strFolder, strPath).empty())
        ::DeleteFileW(strPath);
    RenumberFaces();
    SaveFaceIni();
}

void CDefineFaceDlg::MoveFaceFirst(Face* pFace)
{
    if (!pFace || !m_pContainer || m_pContainer->GetItemIndex(pFace) < 0)
        return;
    // The faces that stood before it move down one place. With ids 200, 201 and 202, moving the
    // last one makes it 200 and the others 201 and 202.
    m_pContainer->SetItemIndex(pFace, 0);
    RenumberFaces();
    SaveFaceIni();
}

// Makes ids follow positions again: the face at position i gets 200 + i. Faces whose id already
// fits are skipped, and for the others the recent list, if it exists, is told the new id by path.
void CDefineFaceDlg::RenumberFaces()
{
    for (int i = 0; i < FaceControlCount(); ++i)
    {
        Face* pFace = FaceAt(i);
        if (!pFace || pFace->GetFaceId() == i + kCustomBase)
            continue;
        if (CRecentFaceDlg* pRecent = CRecentFaceDlg::Existing())
            pRecent->SetFaceIndex(pFace->GetName().GetData(), i + kCustomBase);
        pFace->SetFaceId(i + kCustomBase);
    }
}

// Writes the list anew from the controls. The old file is deleted first, or keys beyond the new
// count would stay in it after a deletion. Call it after RenumberFaces, so that ids and entry
// numbers agree.
void CDefineFaceDlg::SaveFaceIni()
{
    if (m_strIniPath.IsEmpty())
        return;
    ::DeleteFileW(m_strIniPath);
    const int n = FaceControlCount();
    for (int i = 0; i < n; ++i)
    {
        Face* pFace = FaceAt(i);
        const std::wstring strKey = L"Face" + std::to_wstring(i);
        ::WritePrivateProfileStringW(L"FacePath", strKey.c_str(),
                                     FaceRelPath(GetAppDataDir(), pFace->GetName().GetData()).c_str(), m_strIniPath);
        ::WritePrivateProfileStringW(L"FaceMd5", strKey.c_str(), pFace->GetMd5(), m_strIniPath);
        pFace->SetToolTip(ShortcutTip(i + kCustomBase));
    }
    // The faces written, so that no entry number is left empty.
    m_nFaceCount = n;
    ::WritePrivateProfileStringW(L"Face", L"FaceCount", std::to_wstring(n).c_str(), m_strIniPath);
}
