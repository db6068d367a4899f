/*
 * Prepares the path for a snapshot, previews the picture once its file exists, and then keeps,
 * copies or deletes that file. TakeSnapshot captures nothing itself: it makes the folder and sets
 * m_strPicPath, and ShowPicture succeeds only when a file has appeared there. OnSave and OnSaveAs
 * settle where the picture goes, and both finish through OnCancel, which hides the dialog and lets
 * Forget clean up. A non-empty m_strPicPath means a snapshot is pending, and m_bKeepPic tells
 * whether its file must outlive the dialog.
 */
#include "confdlg/SnapShotDlg.h"

#include <ctime>
#include <cwchar>
#include <new>
#include <shlobj.h>

#include "IMtcConf.h"
#include "IMtcConfig.h"
#include "UIImage.h"
#include "confdlg/LocalTimeStamp.h"
#include "conference/ConfLogicText.h"
#include "conference/ConfModules.h"
#include "conference/ConfNoticeLog.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "system/AppPaths.h"
#include "system/SidecarDialog.h"

using namespace LumoraCore;

namespace {
const UINT kSnapShotSkin = 1591;
const wchar_t kJpg[] = L".jpg";

bool FileExists(const CUIString& strPath)
{
    const wchar_t* psz = strPath;
    const DWORD dw = ::GetFileAttributesW(psz);
    return dw != INVALID_FILE_ATTRIBUTES && !(dw & FILE_ATTRIBUTE_DIRECTORY);
}

// The comparison is exact, case included: "a.jpg" ends with ".jpg", "a.JPG" does not.
bool EndsWith(const std::wstring& s, const wchar_t* pszTail)
{
    const size_t n = wcslen(pszTail);
    return s.size() >= n && s.compare(s.size() - n, n, pszTail) == 0;
}
}  // namespace

CSnapPictureUI::CSnapPictureUI() : m_pImage(nullptr) {}

CSnapPictureUI::~CSnapPictureUI() { Clear(); }

bool CSnapPictureUI::LoadPicture(const wchar_t* pszPath)
{
    // The old picture goes first, so after a failed load the control is empty instead of showing
    // an earlier snapshot.
    Clear();
    CUIImage* p = new (std::nothrow) CUIImage;
    if (!p)
        return false;
    if (FAILED(p->Load(pszPath)) || p->IsNull())
    {
        delete p;
        return false;
    }
    m_pImage = p;
    Invalidate();
    return true;
}

void CSnapPictureUI::Clear()
{
    delete m_pImage;
    m_pImage = nullptr;
    Invalidate();
}

int CSnapPictureUI::PictureWidth() const { return m_pImage ? m_pImage->GetWidth() : 0; }
int CSnapPictureUI::PictureHeight() const { return m_pImage ? m_pImage->GetHeight() : 0; }

// Scales by the full width first and falls back to the full height when that is too tall, then
// centres the result. In a control of 200 x 100, a picture of 400 x 100 is drawn 200 x 50 with 25
// free above, and one of 100 x 100 is drawn 100 x 100 with 50 free at the left. The products are
// taken in 64 bits so large pictures cannot overflow them, and the early return keeps zero sizes
// out of the divisions.
void CSnapPictureUI::PaintStatusImage(HDC hDC)
{
    if (!m_pImage || PictureWidth() <= 0 || PictureHeight() <= 0)
        return;
    const int w = m_rcItem.right - m_rcItem.left, h = m_rcItem.bottom - m_rcItem.top;
    // Fitted whole into the control: the wider side decides.
    int dw = w, dh = static_cast<int>(static_cast<long long>(w) * PictureHeight() / PictureWidth());
    if (dh > h)
    {
        dh = h;
        dw = static_cast<int>(static_cast<long long>(h) * PictureWidth() / PictureHeight());
    }
    const RECT rc = {m_rcItem.left + (w - dw) / 2, m_rcItem.top + (h - dh) / 2, m_rcItem.left + (w - dw) / 2 + dw,
                     m_rcItem.top + (h - dh) / 2 + dh};
    m_pImage->Draw(hDC, rc, Gdiplus::InterpolationModeHighQuality);
}

CSnapShotDlg* CSnapShotDlg::s_pInstance = nullptr;
CSnapShotDlg::PFN_FileDialog CSnapShotDlg::s_pfnFileDialog = nullptr;
CUIString CSnapShotDlg::s_strTestUserDir;

LUMORA_BEGIN_MESSAGE_MAP(CSnapShotDlg, CAppWindow)
LUMORA_ON_NOTIFY(CSnapShotDlg, L"click", L"BtnClose", OnCancel)
LUMORA_ON_NOTIFY(CSnapShotDlg, L"click", L"BtnSave", OnSave)
LUMORA_ON_NOTIFY(CSnapShotDlg, L"click", L"BtnSaveAs", OnSaveAs)
LUMORA_ON_NOTIFY(CSnapShotDlg, L"click", L"BtnCancel", OnCancel)
LUMORA_END_MESSAGE_MAP()

CSnapShotDlg::CSnapShotDlg()
    : CAppWindow(kSnapShotSkin, 255, false), m_pPicture(nullptr), m_pEditPath(nullptr), m_bKeepPic(false)
{
}

CSnapShotDlg* CSnapShotDlg::Create(HWND hParent)
{
    // An existing dialog is returned as it is, and hParent is then ignored. A new one is centred
    // but not shown here.
    if (s_pInstance)
        return s_pInstance;
    CSnapShotDlg* p = new (std::nothrow) CSnapShotDlg();
    if (!p)
        return nullptr;
    if (!p->CAppWindow::Create(hParent, LangText(L"STRING_SNAPSHOT"), WS_POPUP | WS_CAPTION | WS_SYSMENU,
                               WS_EX_TOOLWINDOW))
    {
        delete p;
        return nullptr;
    }
    p->CenterWindow();
    s_pInstance = p;
    return p;
}

void CSnapShotDlg::Destroy()
{
    CSnapShotDlg* p = s_pInstance;
    // Cleared first, so GetInstance gives null while the dialog is being taken down.
    s_pInstance = nullptr;
    if (!p)
        return;
    // Must run while the window and its controls still exist, since it hides the one and clears
    // the picture in the other.
    p->Discard();
    if (::IsWindow(p->GetHWND()))
        ::DestroyWindow(p->GetHWND());
    delete p;
}

LPCWSTR CSnapShotDlg::GetWindowClassName() const { return L"CSnapShotDlg"; }

void CSnapShotDlg::Init()
{
    m_pPicture = dynamic_cast<CSnapPictureUI*>(m_PaintManager.FindControl(L"SnapShot"));
    m_pEditPath = m_PaintManager.FindControl(L"EditFilePath");
}

CControlUI* CSnapShotDlg::CreateControl(LPCWSTR pstrClass)
{
    // The skin asks for "SnapPicture", while the control's own GetClass says "SnapPictureUI".
    // Without this match Init would find no CSnapPictureUI and ShowPicture would return false.
    if (pstrClass && wcscmp(pstrClass, L"SnapPicture") == 0)
        return new CSnapPictureUI;
    return nullptr;
}

// A configured "D:\Pics" gives "D:\Pics\"; with nothing configured, a user folder "D:\U" gives
// "D:\U\ZQCCap\". TakeSnapshot relies on the trailing backslash when it appends the file name.
CUIString CSnapShotDlg::SnapshotFolder(const CUIString& strConfigured, const CUIString& strUserDir)
{
    std::wstring s = static_cast<const wchar_t*>(strConfigured);
    if (s.empty())
    {
        // The older platform's shared data folder would mix every Windows user's pictures: each user keeps
        // his own, on either platform.
        s = static_cast<const wchar_t*>(strUserDir);
        if (s.empty())
            return CUIString();
        if (s.back() != L'\\')
            s += L'\\';
        s += L"ZQCCap";
    }
    if (s.back() != L'\\')
        s += L'\\';
    return s.c_str();
}

// "a" becomes "a.jpg" and "a.jpg" stays, but "a.JPG" becomes "a.JPG.jpg".
CUIString CSnapShotDlg::SaveTarget(const CUIString& strTyped)
{
    std::wstring s = static_cast<const wchar_t*>(strTyped);
    if (!EndsWith(s, kJpg))
        s += kJpg;
    return s.c_str();
}

// Outside a conference the bare file name is proposed: "D:\Pics\1.jpg" gives "1.jpg". Inside one,
// the extension is taken off, the prefix put in front and the extension added again, so it appears
// once.
CUIString CSnapShotDlg::SuggestedName(const CUIString& strPicPath, bool bInConf)
{
    std::wstring s = static_cast<const wchar_t*>(strPicPath);
    const size_t nSlash = s.find_last_of(L'\\');
    if (nSlash != std::wstring::npos)
        s.erase(0, nSlash + 1);
    if (!bInConf)
        return s.c_str();
    if (EndsWith(s, kJpg))
        s.erase(s.size() - 4);
    return (L"Velmora_" + s + kJpg).c_str();
}

bool CSnapShotDlg::TakeSnapshot()
{
    IMtcConfig* pConfig = ConfLogicConfig();
    const CUIString strConfigured = pConfig ? pConfig->GetSnapShortPath() : CUIString();
    const CUIString strFolder =
        SnapshotFolder(strConfigured, s_strTestUserDir.IsEmpty() ? GetUserDir() : s_strTestUserDir);
    if (strFolder.IsEmpty())
        return false;
    const wchar_t* pszFolder = strFolder;
    const int nMade = ::SHCreateDirectoryExW(nullptr, pszFolder, nullptr);
    // A folder that is already there is no failure; the other codes stop the snapshot before a
    // path is set.
    if (nMade != ERROR_SUCCESS && nMade != ERROR_ALREADY_EXISTS && nMade != ERROR_FILE_EXISTS)
    {
        ShowTipMsgBox(LangText(L"STRING_CREATE_SNAPSHORT_PATH_FAILED"), m_hWnd);
        return false;
    }
    m_strPicPath = (std::wstring(pszFolder) + LocalTimeStamp() + kJpg).c_str();
    // A new path starts as not kept, so cancelling deletes its file unless OnSave decides
    // otherwise.
    m_bKeepPic = false;
    if (m_pEditPath)
        m_pEditPath->SetText(m_strPicPath);
    return true;
}

// Can be called again until it gives true. A file that exists but cannot be loaded also gives
// false.
bool CSnapShotDlg::ShowPicture()
{
    if (m_strPicPath.IsEmpty() || !FileExists(m_strPicPath) || !m_pPicture)
        return false;
    return m_pPicture->LoadPicture(m_strPicPath);
}

void CSnapShotDlg::Forget(bool bDeleteFile)
{
    // The control drops its image before the file is deleted, in case the image still has it open.
    if (m_pPicture)
        m_pPicture->Clear();
    if (bDeleteFile && !m_strPicPath.IsEmpty() && FileExists(m_strPicPath))
        ::DeleteFileW(static_cast<const wchar_t*>(m_strPicPath));
    m_bKeepPic = false;
    // The empty path marks that nothing is pending: OnSave and OnSaveAs then do nothing, and
    // Discard has no file to delete.
    m_strPicPath.Empty();
}

void CSnapShotDlg::Discard()
{
    if (m_hWnd)
        ::ShowWindow(m_hWnd, SW_HIDE);
    // Deletes without asking m_bKeepPic. A picture that was saved in place is spared because
    // OnCancel has already emptied the path.
    if (!m_strPicPath.IsEmpty())
        Forget(true);
}

bool CSnapShotDlg::OnCancel(TNotifyUI&)
{
    ::ShowWindow(m_hWnd, SW_HIDE);
    // Also the last step of a save: the captured file is deleted after a copy, and stays when
    // OnSave marked it as kept.
    Forget(!m_bKeepPic);
    return true;
}

bool CSnapShotDlg::OnSave(TNotifyUI& msg)
{
    if (m_strPicPath.IsEmpty())
        return true;
    // SaveTarget runs before the comparison, so a captured "D:\Pics\1.jpg" typed as "D:\Pics\1" is
    // still recognised as the same file: it is marked as kept and not copied. Any other target
    // gets a copy, and FALSE lets that copy replace an existing file.
    const CUIString strTarget = SaveTarget(m_pEditPath ? CUIString(m_pEditPath->GetText().GetData()) : m_strPicPath);
    bool bSaved = true;
    if (strTarget != m_strPicPath)
        bSaved = ::CopyFileW(static_cast<const wchar_t*>(m_strPicPath), static_cast<const wchar_t*>(strTarget),
                             FALSE) != FALSE;
    else
        m_bKeepPic = true;
    if (!bSaved)
    {
        // The picture stays, and so does the dialog, so another place can be chosen.
        ConfLogF(L"[CSnapShotDlg::OnSave] copy failed: %u", static_cast<unsigned>(::GetLastError()));
        ShowTipMsgBox(LangText(L"STRING_FAIL_TO_SAVE_PIC"), m_hWnd);
        return true;
    }
    CConfNoticeLog::Instance().AddNotice(
        LangFormat(L"STRING_SAVE_SNAPSHOT_TO_PATH", static_cast<const wchar_t*>(strTarget)));
    ShowTipMsgBox(LangText(L"STRING_SAVE_SNAPSHORT_SUCCESS"), m_hWnd);
    return OnCancel(msg);
}

bool CSnapShotDlg::OnSaveAs(TNotifyUI& msg)
{
    if (m_strPicPath.IsEmpty())
        return true;
    IMtcConf* pConf = ConfLogicConf();
    CUIString strFile = SuggestedName(m_strPicPath, pConf && pConf->IsInConf());
    PFN_FileDialog pfn = s_pfnFileDialog ? s_pfnFileDialog : RunSidecarFileDialog;
    // Any answer but 1 leaves the path field, the picture and the dialog as they were.
    if (pfn(FALSE, L"jpeg file(*.jpg)|*.jpg||", strFile) != 1)
        return true;
    // The chosen file is passed on through the path field, because OnSave reads its target from
    // there.
    if (m_pEditPath)
        m_pEditPath->SetText(strFile);
    return OnSave(msg);
}
