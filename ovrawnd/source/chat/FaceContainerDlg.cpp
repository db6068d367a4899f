/*
 * Runs the one shared face picker: two pages of faces, an animated preview over the hovered cell
 * and the adding of picture files. Instance() makes the object, Init() finds the controls and sets
 * up both pages, and LoadFaces() starts their loading. Face events reach Notify(), which hands a
 * pressed face to the receiver set with SetFaceEvent() or starts the preview, whose frames
 * OnTimer() draws. Face numbers are split between the pages by range, so GetFacePath() knows from
 * the number which page to ask. Losing the activation posts a close, which OnClose() turns into a
 * hide.
 */
#include "chat/FaceContainerDlg.h"

#include <new>

#include "ButtonUI.h"
#include "ContainerUI.h"
#include "PaintManagerUI.h"
#include "chat/AnimatedImage.h"
#include "chat/Face.h"
#include "log/AppLog.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "system/FileHelpers.h"
#include "system/SidecarDialog.h"
#include "receiver/RecverInstance.h"
#include "system/ImageHelpers.h"

CFaceContainerDlg* CFaceContainerDlg::s_pInstance = nullptr;
void (*CFaceContainerDlg::s_pfnPendingMaker)() = nullptr;

void CFaceContainerDlg::MakePendingWindows()
{
    // The pointer is cleared before the call: a maker that comes back here through Instance() then
    // finds nothing pending, where it would otherwise be run again without end.
    if (void (*pfnMake)() = s_pfnPendingMaker)
    {
        s_pfnPendingMaker = nullptr;
        pfnMake();
    }
}

namespace {
CFaceContainerDlg::PickFilesFn g_pfnPickFiles = nullptr;
void (*g_pfnTipSink)(const wchar_t*) = nullptr;

CUIString LangFormat(const wchar_t* pszKey, int a, int b = 0, int c = 0)
{
    CUIString s;
    s.Format(LangText(pszKey), a, b, c);
    return s;
}
}  // namespace

void CFaceContainerDlg::SetFilePicker(PickFilesFn pfnPick) { g_pfnPickFiles = pfnPick; }
void CFaceContainerDlg::SetTipSink(void (*pfnShow)(const wchar_t*)) { g_pfnTipSink = pfnShow; }

LUMORA_BEGIN_MESSAGE_MAP(CFaceContainerDlg, LumoraCore::CAppWindow)
LUMORA_ON_NOTIFY(CFaceContainerDlg, L"click", L"btnNomalFace", OnBtnNomalFace)
LUMORA_ON_NOTIFY(CFaceContainerDlg, L"click", L"btnDefineFace", OnBtnDefineFace)
LUMORA_ON_NOTIFY(CFaceContainerDlg, L"click", L"btnAddFace", OnBtnAddFace)
LUMORA_ON_NOTIFY(CFaceContainerDlg, L"timer", L"NomalFace", OnNomalFaceTimer)
LUMORA_ON_NOTIFY(CFaceContainerDlg, L"timer", L"DefineFace", OnDefineFaceTimer)
LUMORA_ON_MESSAGE(CFaceContainerDlg, WM_TIMER, OnTimer)
LUMORA_ON_MESSAGE(CFaceContainerDlg, WM_ACTIVATE, OnActivate)
LUMORA_END_MESSAGE_MAP()

CFaceContainerDlg::CFaceContainerDlg()
    : CAppWindow(kSkin, 255, true), m_pFaceEvent(nullptr), m_pBtnNomalFace(nullptr), m_pBtnDefineFace(nullptr),
      m_pNomalFace(nullptr), m_pDefineFace(nullptr), m_pPreview(nullptr)
{
    m_custom.SetCustom(true);
}

CFaceContainerDlg::~CFaceContainerDlg()
{
    delete m_pPreview;
    // Only the registered object clears the pointer, so that Instance() makes a new picker
    // afterwards instead of returning a dead address.
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

CFaceContainerDlg* CFaceContainerDlg::Instance()
{
    // The pending maker goes first since it may itself create the picker; the test below then
    // finds it. The result is null when memory runs out.
    MakePendingWindows();
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CFaceContainerDlg();
    return s_pInstance;
}

void CFaceContainerDlg::DestroyInstance() { DestroyRecver(s_pInstance); }

void CFaceContainerDlg::Init()
{
    m_pPreview = new CAnimatedImage(GetHWND());
    LumoraCore::CPaintManagerUI* pm = GetPaintManagerPtr();
    m_pBtnNomalFace = dynamic_cast<LumoraCore::CButtonUI*>(pm->FindControl(L"btnNomalFace"));
    m_pBtnDefineFace = dynamic_cast<LumoraCore::CButtonUI*>(pm->FindControl(L"btnDefineFace"));
    m_pNomalFace = dynamic_cast<LumoraCore::CContainerUI*>(pm->FindControl(L"NomalFace"));
    m_pDefineFace = dynamic_cast<LumoraCore::CContainerUI*>(pm->FindControl(L"DefineFace"));
    m_builtin.Init(pm, m_pNomalFace, GetHWND());
    m_custom.Init(pm, m_pDefineFace, GetHWND());
    // The custom page sees the picker's notifications: its faces' right clicks and its menu's commands.
    pm->AddNotifier(&m_custom);
    SelectTab(false);
}

void CFaceContainerDlg::LoadFaces()
{
    m_builtin.StartLoad();
    m_custom.StartLoad();
}

CUIString CFaceContainerDlg::GetFacePath(unsigned int nFaceId)
{
    // Numbers below kBuiltinCount are indexes of built-in faces. While that page has no folder,
    // only the bare file name can be given: 12 becomes 12.gif.
    if (nFaceId < CDefineFaceDlg::kBuiltinCount)
    {
        if (m_builtin.GetFolder().IsEmpty())
        {
            CUIString s;
            s.Format(L"%u.gif", nFaceId);
            return s;
        }
        return m_builtin.GetFacePath(static_cast<int>(nFaceId));
    }
    // A custom number is kCustomBase plus the index in the custom page, so kCustomBase + 5 asks it
    // for face 5. Numbers in neither range, and custom ones while that page has no folder, give an
    // empty path.
    if (nFaceId >= CDefineFaceDlg::kCustomBase && nFaceId < CDefineFaceDlg::kCustomBase + CDefineFaceDlg::kCustomMax &&
        !m_custom.GetFolder().IsEmpty())
        return m_custom.GetFacePath(static_cast<int>(nFaceId - CDefineFaceDlg::kCustomBase));
    return L"";
}

bool CFaceContainerDlg::IsCustomTab() const { return m_pDefineFace && m_pDefineFace->IsVisible(); }

void CFaceContainerDlg::SelectTab(bool bCustom)
{
    if (m_pBtnNomalFace)
        m_pBtnNomalFace->SetEnabled(bCustom);
    if (m_pBtnDefineFace)
        m_pBtnDefineFace->SetEnabled(!bCustom);
    if (m_pNomalFace)
        m_pNomalFace->SetVisible(!bCustom);
    if (m_pDefineFace)
        m_pDefineFace->SetVisible(bCustom);
}

bool CFaceContainerDlg::OnBtnNomalFace(LumoraCore::TNotifyUI&)
{
    SelectTab(false);
    return true;
}

bool CFaceContainerDlg::OnBtnDefineFace(LumoraCore::TNotifyUI&)
{
    SelectTab(true);
    return true;
}

bool CFaceContainerDlg::OnBtnAddFace(LumoraCore::TNotifyUI&)
{
    AddFacesFromDialog();
    return true;
}

bool CFaceContainerDlg::OnNomalFaceTimer(LumoraCore::TNotifyUI& msg)
{
    m_builtin.OnTimer(static_cast<UINT>(msg.wParam));
    return true;
}

bool CFaceContainerDlg::OnDefineFaceTimer(LumoraCore::TNotifyUI& msg)
{
    m_custom.OnTimer(static_cast<UINT>(msg.wParam));
    return true;
}

bool CFaceContainerDlg::Notify(LumoraCore::TNotifyUI& msg)
{
    // The record's sender is a copy: the face itself is the original.
    Face* pFace = msg.pOrigSender && _wcsicmp(msg.pOrigSender->GetClass(), L"FaceUI") == 0
                      ? static_cast<Face*>(msg.pOrigSender)
                      : nullptr;
    if (pFace)
    {
        // The press itself chooses the face, not the release. HandFaceOver() also closes the
        // window, so nothing more is done after it.
        if (msg.sType == L"buttondown")
        {
            HandFaceOver(pFace, m_pFaceEvent, GetHWND());
            return true;
        }
        if (msg.sType == L"mouseenter")
        {
            // A still face, or a file that does not load, starts no preview, but its event still
            // ends here. The preview keeps 2 pixels off each edge: a cell from 10 to 50 gives one
            // from 12 to 48.
            if (pFace->IsAnimated() && m_pPreview && m_pPreview->LoadFromFile(pFace->GetName().GetData()))
            {
                RECT rc = pFace->GetPos();
                ::InflateRect(&rc, -2, -2);
                m_pPreview->SetRect(rc.left, rc.top, rc.right, rc.bottom);
                m_pPreview->Play(rc.left, rc.top);
            }
            return true;
        }
        if (msg.sType == L"mouseleave")
        {
            if (m_pPreview && m_pPreview->IsLoaded())
            {
                // The cell paints its own face again over the last preview frame.
                m_pPreview->Clear();
                pFace->Invalidate();
            }
            return true;
        }
    }
    return CAppWindow::Notify(msg);
}

LRESULT CFaceContainerDlg::OnTimer(WPARAM wParam, LPARAM, bool& bHandled)
{
    if (wParam == kPreviewTimer && m_pPreview)
    {
        m_pPreview->DrawNextFrame();
        bHandled = true;
    }
    return 0;
}

LRESULT CFaceContainerDlg::OnActivate(WPARAM wParam, LPARAM, bool& bHandled)
{
    // The picker closes when another window is activated, except while the custom page's menu is
    // open. The visibility test keeps the deactivation that hiding brings from posting a second
    // close, and posting lets the activation change finish before the window is hidden.
    if (LOWORD(wParam) == WA_INACTIVE && ::IsWindowVisible(GetHWND()) && m_custom.IsMenuClosed())
        ::PostMessageW(GetHWND(), WM_CLOSE, 0, 0);
    bHandled = true;
    return 0;
}

LRESULT CFaceContainerDlg::OnClose(UINT, WPARAM, LPARAM, BOOL& bHandled)
{
    // Only hidden: the picker lives as long as the process.
    bHandled = TRUE;
    m_custom.ClearMenu();
    // A hidden picker gets no mouseleave: its preview stops here.
    if (m_pPreview)
        m_pPreview->Clear();
    ShowWindow(SW_HIDE);
    return 0;
}

int CFaceContainerDlg::AddCustomFace(const CUIString& strPath) { return m_custom.AddFace(strPath, false); }

void CFaceContainerDlg::ShowNote(const wchar_t* pszText)
{
    if (g_pfnTipSink)
        g_pfnTipSink(pszText);
    else
        ShowTipMsgBox(pszText, GetHWND());
}

CUIString CFaceContainerDlg::AddSummary(int a, int e, int t)
{
    // The tests run from the fuller cases to the plainer ones, since a > 0 alone would lose the
    // count e. With a = 2, e = 1, t = 0 the text gets 2 and 1; with 0, 1, 0 the e == 1 test picks
    // a text without a number.
    if (a > 0 && e > 0)
        return t > 0 ? LangFormat(L"STRING_FACE_SUCC_EXSIT_REACH_SIZE_LIMT", a, e, t)
                     : LangFormat(L"STRING_ADD_FACE_SUCC_EXCEPT", a, e);
    if (a > 0)
        return t > 0 ? LangFormat(L"STRING_FACE_SUCC_REACH_SIZE_LIMT", a, t) : LangFormat(L"STRING_ADD_FACE_SUCC", a);
    if (e > 0 && t > 0)
        return LangFormat(L"STRING_FACE_EXSIT_REACH_SIZE_LIMT", e, t);
    if (e >= 2)
        return LangFormat(L"STRING_EXISTING_FACE_NUM", e);
    if (e == 1)
        return LangText(L"STRING_FACE_ALREADY_EXIST");
    if (t > 0)
        return LangFormat(L"STRING_FACE_MULTI_REACH_SIZE_LIMT", t);
    return CUIString();
}

void CFaceContainerDlg::AddFacesFromDialog()
{
    // The handle is kept in a local, so that the check after the dialog needs nothing of the
    // object, which may be gone by then.
    const HWND hWnd = GetHWND();
    const CUIString strFilter = LangText(L"STRING_SEND_PIC_FILE_TYPE");
    ::SetWindowPos(hWnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    LumoraCore::CControlUI* pBtn = GetPaintManagerPtr()->FindControl(L"btnAddFace");
    // The button stays disabled while the dialog runs, so a second click on it cannot open another
    // one.
    if (pBtn)
        pBtn->SetEnabled(false);
    std::vector<CUIString> vecPaths;
    const int nPicked = g_pfnPickFiles ? g_pfnPickFiles(CDefineFaceDlg::kCustomMax, strFilter, vecPaths)
                                       : RunSidecarMultiFileOpen(CDefineFaceDlg::kCustomMax, strFilter, vecPaths);
    // The picker may have gone while the dialog was open.
    if (!::IsWindow(hWnd))
        return;
    if (pBtn)
        pBtn->SetEnabled(true);
    if (!nPicked || vecPaths.empty())
    {
        // No files came back. A flag of -1 in the login ini tells that too many were chosen, and
        // only then is there a note; a plain cancel stays silent.
        wchar_t szFlag[64] = {};
        ::GetPrivateProfileStringW(L"fileopen", L"flag", L"0", szFlag, 64, GetLoginIniPath());
        if (wcscmp(szFlag, L"-1") == 0)
            ShowNote(LangFormat(L"STRING_SEL_TOO_MANNY_FACE_FILE", CDefineFaceDlg::kCustomMax));
        ::SetWindowPos(hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return;
    }
    ::SetFocus(hWnd);
    // These failures get their own note only when a single file was chosen. A code not listed,
    // such as emAddExisting or emAddLimit, goes on to the counting below.
    static const struct
    {
        int nCode;
        const wchar_t* pszKey;
    } kSingle[] = {
        {CDefineFaceDlg::emAddFolderShortcut, L"STRING_ADD_FOLDER_SHORTCUT_FAIL"},
        {CDefineFaceDlg::emAddNoExtension, L"STRING_FACE_FILE_NO_POSTFIX"},
        {CDefineFaceDlg::emAddMissing, L"STRING_NO_EXISTING_FACE"},
        {CDefineFaceDlg::emAddTooLarge, L"STRING_FACE_REACH_SIZE_LIMT"},
        {CDefineFaceDlg::emAddNotLoaded, L"STRING_FAIL_TO_LOAD_IMAGE"},
        {CDefineFaceDlg::emAddNotCopied, L"STRING_FAIL_TO_ADD_FACE"},
    };
    int nAdded = 0, nExisting = 0, nTooLarge = 0;
    bool bLimit = false;
    for (CUIString strPath : vecPaths)
    {
        bool bShortcut = false;
        CUIString strLower = strPath;
        strLower.MakeLower();
        if (strLower.Find(L".lnk") >= 0)
        {
            strPath = ResolveShortcut(strPath);
            strPath.TrimRight();
            bShortcut = true;
        }
        const int nCode = m_custom.AddFace(strPath, bShortcut);
        if (vecPaths.size() == 1)
            for (const auto& s : kSingle)
                if (s.nCode == nCode)
                {
                    ShowNote(LangText(s.pszKey));
                    return;
                }
        // At the limit the remaining files are not tried, and the limit note takes the place of
        // the summary: when the third of five files hits it, the last two are left out.
        if (nCode == CDefineFaceDlg::emAddLimit)
        {
            bLimit = true;
            break;
        }
        // Among the other failures only files that are too large are counted for the note; the
        // rest are just logged, so a batch made up of those alone shows no note.
        if (nCode == CDefineFaceDlg::emAddOk)
            ++nAdded;
        else if (nCode == CDefineFaceDlg::emAddExisting)
            ++nExisting;
        else if (nCode == CDefineFaceDlg::emAddTooLarge)
            ++nTooLarge;
        else if (nCode != CDefineFaceDlg::emAddOk)
            UiLogW(L"[CFaceContainerDlg::AddFacesFromDialog] %s skipped (%d)", static_cast<const wchar_t*>(strPath),
                   nCode);
    }
    if (bLimit)
        ShowNote(LangText(L"STRING_FACE_REACH_NUM_LIMT"));
    else if (nAdded + nExisting + nTooLarge > 0)
        ShowNote(AddSummary(nAdded, nExisting, nTooLarge));
    if (m_pDefineFace)
        m_pDefineFace->NeedUpdate();
}
