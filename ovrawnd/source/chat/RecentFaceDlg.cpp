/*
 * Keeps the panel of recently used faces and its copy in RecentFace.ini, oldest first and newest
 * last. Init reads the folder and the saved count; PreLoadFace starts a timer, and OnTimer then
 * builds the Face controls through LoadFace. AddFace, DelFace and SetFaceIndex change the
 * container and rewrite the file from it. m_dwFaceNum follows the container once the list is
 * loaded and chooses the background. Closing only hides the window, so the one instance and its
 * faces are used again.
 */
#include "chat/RecentFaceDlg.h"

#include <new>
#include <string>

#include "ContainerUI.h"
#include "MenuWnd.h"
#include "PaintManagerUI.h"
#include "chat/Face.h"
#include "chat/FaceContainerDlg.h"
#include "log/AppLog.h"
#include "popup/LangText.h"
#include "receiver/RecverInstance.h"
#include "system/AppPaths.h"

using LumoraCore::CMenuWnd;
using LumoraCore::TNotifyUI;

namespace {
const wchar_t kThreeRowsImage[] = L"res='IDB_RECENT_FACE_3' restype='png'";
const wchar_t kFourRowsImage[] = L"res='IDB_RECENT_FACE' restype='png'";

// Built-in faces are stored below the program folder, the user's own below the data folder.
CUIString FaceBaseFolder(int nFaceId) { return static_cast<unsigned int>(nFaceId) < 200 ? GetProgramDir() : GetAppDataDir(); }
}  // namespace

CRecentFaceDlg* CRecentFaceDlg::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CRecentFaceDlg, LumoraCore::CAppWindow)
LUMORA_ON_NOTIFY(CRecentFaceDlg, L"timer", L"RecentFace", OnTimer)
LUMORA_ON_NOTIFY(CRecentFaceDlg, L"itemclick", L"ClearAll", OnClearAll)
LUMORA_ON_MESSAGE(CRecentFaceDlg, WM_ACTIVATE, OnActivate)
LUMORA_ON_MESSAGE(CRecentFaceDlg, WM_MOUSELEAVE, OnMouseLeave)
LUMORA_END_MESSAGE_MAP()

CRecentFaceDlg::CRecentFaceDlg()
    : CAppWindow(kSkin, 255, true), m_dwFaceNum(0), m_rcButton(), m_hOwner(nullptr), m_bLoaded(0), m_pMenu(nullptr),
      m_pTip(nullptr), m_pRecentUsedFace(nullptr), m_pRecentFace(nullptr), m_pFaceEvent(nullptr)
{
}

CRecentFaceDlg::~CRecentFaceDlg()
{
    // Cleared only by the registered instance, so that Instance can create a new one afterwards.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

// Creates the panel on first use and can return null when memory runs out, so callers have to
// check. Existing never creates one.
CRecentFaceDlg* CRecentFaceDlg::Instance()
{
    CFaceContainerDlg::MakePendingWindows();
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CRecentFaceDlg();
    return s_pInstance;
}

CRecentFaceDlg* CRecentFaceDlg::Existing()
{
    CFaceContainerDlg::MakePendingWindows();
    return s_pInstance;
}

void CRecentFaceDlg::DestroyInstance() { DestroyRecver(s_pInstance); }

// The rectangle is in client coordinates of m_hOwner, which OnMouseLeave converts the cursor
// position to.
void CRecentFaceDlg::SetButtonRect(int left, int top, int right, int bottom)
{
    m_rcButton = {left, top, right, bottom};
}

void CRecentFaceDlg::LogCount(const wchar_t* pszWhere)
{
    wchar_t sz[128];
    swprintf(sz, 128, L"[CRecentFaceDlg::%ls]\xFF1Am_dwFaceNum=%lu\n", pszWhere, static_cast<unsigned long>(m_dwFaceNum));
    WriteUpdateLog(sz);
}

// Works out the paths and the saved count for the current user; it loads no faces.
void CRecentFaceDlg::ReadFolder()
{
    // No user folder (no login yet): nothing is read or written.
    const CUIString strUser = GetUserDir();
    m_strFolder = strUser.IsEmpty() ? CUIString() : strUser + L"DefineFace\\";
    m_strIniPath = strUser.IsEmpty() ? CUIString() : m_strFolder + L"RecentFace.ini";
    const UINT n = m_strIniPath.IsEmpty() ? 0 : ::GetPrivateProfileIntW(L"RecentFace", L"FaceCount", 0, m_strIniPath);
    // A larger number in the file is cut to kMaxFaces, which also bounds the loop in LoadFace.
    m_dwFaceNum = n > kMaxFaces ? static_cast<DWORD>(kMaxFaces) : n;
}

// ReadFolder comes before ShowRows, which needs the count. The rows therefore fit the saved list
// before any face is loaded.
void CRecentFaceDlg::Init()
{
    ReadFolder();
    LogCount(L"Init");
    LumoraCore::CPaintManagerUI* pm = GetPaintManagerPtr();
    m_pRecentFace = dynamic_cast<LumoraCore::CContainerUI*>(pm->FindControl(L"RecentFace"));
    m_pTip = pm->FindControl(L"tip");
    m_pRecentUsedFace = pm->FindControl(L"RecentUsedFace");
    ShowRows();
}

void CRecentFaceDlg::ShowRows()
{
    // Exactly kThreeRows faces still use the three-row picture with the tip; one more switches to
    // four rows and hides the tip.
    const bool bFour = m_dwFaceNum > kThreeRows;
    if (m_pTip)
        m_pTip->SetVisible(!bFour);
    if (m_pRecentUsedFace)
        m_pRecentUsedFace->SetBkImage(bFour ? kFourRowsImage : kThreeRowsImage);
}

void CRecentFaceDlg::PreLoadFace()
{
    if (m_bLoaded)
    {
        // A new login: the list follows the account.
        wchar_t sz[128];
        // The literal is split after \xFF1A because a hex escape takes every hex digit that
        // follows, and the "B" of "Before" or the "A" of "After" would become part of it.
        swprintf(sz, 128, L"[CRecentFaceDlg::PreLoadFace]\xFF1A" L"Before GetPrivatefileInt\xFF0Cm_dwFaceNum=%lu\n",
                 static_cast<unsigned long>(m_dwFaceNum));
        WriteUpdateLog(sz);
        if (m_pRecentFace)
            m_pRecentFace->RemoveAll();
        // Resetting the flag lets the timer load the list again for the new account.
        m_bLoaded = 0;
        ReadFolder();
        swprintf(sz, 128, L"[CRecentFaceDlg::PreLoadFace]\xFF1A" L"After GetPrivatefileInt\xFF0Cm_dwFaceNum=%lu\n",
                 static_cast<unsigned long>(m_dwFaceNum));
        WriteUpdateLog(sz);
        ShowRows();
    }
    // Loading is put off by two seconds; AddFace cancels the timer if it needs the list sooner.
    if (m_pRecentFace)
        m_bPending = GetPaintManagerPtr()->SetTimer(m_pRecentFace, kLoadTimer, 2000);
}

bool CRecentFaceDlg::OnTimer(TNotifyUI& msg)
{
    if (msg.wParam != kLoadTimer)
        return true;
    // Stopping the timer at once makes it fire a single time.
    if (m_pRecentFace)
        GetPaintManagerPtr()->KillTimer(m_pRecentFace);
    m_bPending = false;
    if (!m_bLoaded)
    {
        LoadFace();
        m_bLoaded = 1;
    }
    return true;
}

// Appends to the container, so that has to be empty beforehand. The file is not rewritten here, so
// entries left out stay in it until the next change.
void CRecentFaceDlg::LoadFace()
{
    LogCount(L"LoadFace");
    if (!m_pRecentFace)
        return;
    const DWORD dwSaved = m_dwFaceNum;
    for (DWORD i = 0; i < dwSaved; ++i)
    {
        bool bLoaded = false;
        for (int nTry = 0; nTry < 3 && !bLoaded; ++nTry)
            bLoaded = LoadEntry(static_cast<int>(i));
        if (!bLoaded)
            UiLogW(L"[CRecentFaceDlg::LoadFace] entry %lu left out", static_cast<unsigned long>(i));
    }
    // Entries left out are not counted: an empty panel is never offered.
    m_dwFaceNum = static_cast<DWORD>(m_pRecentFace->GetCount());
    ShowRows();
}

// Builds one face from its id and relative path. Until Add succeeds the face belongs to this
// method, which deletes it on failure.
bool CRecentFaceDlg::LoadEntry(int i)
{
    const std::wstring strKey = L"Face" + std::to_wstring(i);
    const int nId = static_cast<int>(::GetPrivateProfileIntW(L"RecentFaceIndex", strKey.c_str(), 0, m_strIniPath));
    const std::wstring strRel =
        static_cast<const wchar_t*>(ReadFaceIniText(m_strIniPath, L"RecentFacePath", strKey, MAX_PATH));
    // Ids 0 to 57 and from 200 up are accepted; 58 to 199 and negative ones are refused, as is a
    // path that fails the check. A missing id reads as 0.
    if (!IsSafeFaceRelPath(strRel) || (nId >= 58 && nId < 200) || nId < 0)
        return false;
    Face* pFace = NewFaceFromFile(FaceBaseFolder(nId) + strRel.c_str());
    if (!pFace)
        return false;
    pFace->SetFaceId(nId);
    if (!m_pRecentFace->Add(pFace))
    {
        delete pFace;
        return false;
    }
    return true;
}

// Relies on each control's name being the full path of its file, which UpdateCfgFile uses in the
// same way. Null before Init or when there is no match.
Face* CRecentFaceDlg::FindFace(const CUIString& strPath) const
{
    if (!m_pRecentFace)
        return nullptr;
    for (int i = 0; i < m_pRecentFace->GetCount(); ++i)
    {
        LumoraCore::CControlUI* p = m_pRecentFace->GetItemAt(i);
        if (p && p->GetName() == static_cast<const wchar_t*>(strPath))
            return static_cast<Face*>(p);
    }
    return nullptr;
}

// Puts the face at the end as the newest: a known one is moved there, a new one is built and
// appended.
void CRecentFaceDlg::AddFace(const CUIString& strPath, int nFaceId)
{
    if (!m_pRecentFace || strPath.IsEmpty())
        return;
    // Used before the saved list came in: load it first, or rewriting the file would lose it.
    if (!m_bLoaded)
    {
        GetPaintManagerPtr()->KillTimer(m_pRecentFace);
        m_bPending = false;
        LoadFace();
        m_bLoaded = 1;
    }
    Face* pFace = FindFace(strPath);
    if (pFace)
        m_pRecentFace->SetItemIndex(pFace, m_pRecentFace->GetCount() - 1);
    else
    {
        // The face is built before an old one is removed, so an unreadable file costs no entry.
        for (int nTry = 0; nTry < 3 && !pFace; ++nTry)
            pFace = NewFaceFromFile(strPath);
        if (!pFace)
            return;
        if (m_pRecentFace->GetCount() >= kMaxFaces)
        {
            // Index 0 is the least recently used face, because each use moves a face to the end.
            m_pRecentFace->RemoveAt(0);
            if (m_dwFaceNum > 0)
                --m_dwFaceNum;
        }
        if (!m_pRecentFace->Add(pFace))
        {
            delete pFace;
            return;
        }
        ++m_dwFaceNum;
    }
    // A known face gets the new id too. It has to be set before the file is written, as the id
    // also decides the base folder of the path.
    pFace->SetFaceId(nFaceId);
    LogCount(L"AddFace");
    UpdateCfgFile();
    ShowRows();
}

void CRecentFaceDlg::DelFace(const CUIString& strPath)
{
    Face* pFace = FindFace(strPath);
    if (!pFace)
        return;
    m_pRecentFace->Remove(pFace);
    if (m_dwFaceNum > 0)
        --m_dwFaceNum;
    LogCount(L"DelFace");
    UpdateCfgFile();
    ShowRows();
}

// The id decides the folder a path is stored relative to, so the file is written again with it.
void CRecentFaceDlg::SetFaceIndex(const CUIString& strPath, int nFaceId)
{
    if (Face* pFace = FindFace(strPath))
    {
        pFace->SetFaceId(nFaceId);
        UpdateCfgFile();
    }
}

// Writes the file afresh instead of updating it, so no FaceN keys of a longer list are left
// behind.
void CRecentFaceDlg::UpdateCfgFile()
{
    if (m_strIniPath.IsEmpty() || !m_pRecentFace)
        return;
    ::DeleteFileW(m_strIniPath);
    ::CreateDirectoryW(m_strFolder, nullptr);
    int nWritten = 0;
    for (int i = 0; i < m_pRecentFace->GetCount(); ++i)
    {
        Face* pFace = static_cast<Face*>(m_pRecentFace->GetItemAt(i));
        const CUIString strPath = pFace->GetName().GetData();
        // Paths are stored relative to the base folder that LoadEntry puts back in front, chosen
        // by the same id.
        const std::wstring strRel = FaceRelPath(FaceBaseFolder(pFace->GetFaceId()), strPath);
        if (!IsSafeFaceRelPath(strRel))
        {
            UiLogW(L"[CRecentFaceDlg::UpdateCfgFile] not kept, outside its folder: %s",
                   static_cast<const wchar_t*>(strPath));
            continue;
        }
        // The number advances only for entries kept: if the third of 5 is refused, the file holds
        // Face0 to Face3 and FaceCount 4, without the gap LoadEntry would fail on.
        const std::wstring strKey = L"Face" + std::to_wstring(nWritten++);
        ::WritePrivateProfileStringW(L"RecentFaceIndex", strKey.c_str(), std::to_wstring(pFace->GetFaceId()).c_str(),
                                     m_strIniPath);
        ::WritePrivateProfileStringW(L"RecentFacePath", strKey.c_str(), strRel.c_str(), m_strIniPath);
    }
    // The entries written, not a count kept apart from them.
    ::WritePrivateProfileStringW(L"RecentFace", L"FaceCount", std::to_wstring(nWritten).c_str(), m_strIniPath);
    LogCount(L"UpdateCfgFile");
}

// Deals with a press on a face and a right click before the message map; everything else goes to
// the base class.
bool CRecentFaceDlg::Notify(TNotifyUI& msg)
{
    LumoraCore::CControlUI* pSender = msg.pOrigSender ? msg.pOrigSender : msg.pSender;
    // The class name is what justifies the cast to Face in the next step.
    if (msg.sType == L"buttondown" && pSender && _wcsicmp(pSender->GetClass(), L"FaceUI") == 0)
    {
        HandFaceOver(static_cast<Face*>(pSender), m_pFaceEvent, GetHWND());
        return true;
    }
    if (msg.sType == L"rbuttonup")
    {
        static const wchar_t* const kItems[][2] = {{L"ClearAll", L"STRING_CLEAR_FACE_HISTORY"}};
        // The menu is remembered because OnMouseLeave and OnActivate leave the panel open while
        // its window exists.
        m_pMenu = OpenFaceMenu(GetPaintManagerPtr(), GetHWND(), kItems, 1);
        return true;
    }
    return CAppWindow::Notify(msg);
}

// The empty list is saved by deleting the file, since a missing FaceCount reads as 0.
bool CRecentFaceDlg::OnClearAll(TNotifyUI&)
{
    if (m_pRecentFace)
        m_pRecentFace->RemoveAll();
    m_dwFaceNum = 0;
    LogCount(L"OnClearAll");
    if (!m_strIniPath.IsEmpty())
        ::DeleteFileW(m_strIniPath);
    ShowRows();
    ShowWindow(SW_HIDE);
    return true;
}

bool CRecentFaceDlg::IsMenuClosed() const { return !m_pMenu || !::IsWindow(m_pMenu->GetHWND()); }

LRESULT CRecentFaceDlg::OnMouseLeave(WPARAM, LPARAM, bool& bHandled)
{
    // Left unhandled so that the base class sees the message as well.
    bHandled = false;
    if (!m_pRecentFace || !::IsWindowVisible(GetHWND()) || !IsMenuClosed())
        return 0;
    POINT pt = {};
    ::GetCursorPos(&pt);
    if (m_hOwner)
        ::ScreenToClient(m_hOwner, &pt);
    RECT rc = m_rcButton;
    // Two more pixels count as the button: with its top at 400, a cursor at 398 keeps the panel
    // and one at 397 closes it.
    rc.top -= 2;
    // Back on the face button the panel stays.
    if (!::PtInRect(&rc, pt))
        ::PostMessageW(GetHWND(), WM_CLOSE, 0, 0);
    return 0;
}

LRESULT CRecentFaceDlg::OnActivate(WPARAM wParam, LPARAM, bool& bHandled)
{
    // Posted, not sent, so the panel closes after the activation change has been dealt with.
    if (LOWORD(wParam) == WA_INACTIVE && ::IsWindowVisible(GetHWND()) && IsMenuClosed())
        ::PostMessageW(GetHWND(), WM_CLOSE, 0, 0);
    bHandled = true;
    return 0;
}

LRESULT CRecentFaceDlg::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    // Only hidden: the panel lives as long as the process.
    bHandled = TRUE;
    if (m_pMenu && ::IsWindowVisible(m_pMenu->GetHWND()))
        ::PostMessageW(m_pMenu->GetHWND(), WM_CLOSE, 0, 0);
    // Forgetting the menu makes IsMenuClosed true for the next time the panel is shown.
    m_pMenu = nullptr;
    ShowWindow(SW_HIDE);
    return 0;
}
