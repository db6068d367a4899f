#include "chat/FaceContainerDlg.h"

#include <new>

#include "ButtonUI.h"
#include "ContainerUI.h"
#include "PaintManagerUI.h"
#include "chat/AnimatedImage.h"
#include "chat/Face.h"
#include "log/StandInLog.h"
#include "receiver/RecverInstance.h"
#include "system/ImageHelpers.h"

CFaceContainerDlg* CFaceContainerDlg::s_pInstance = nullptr;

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
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

CFaceContainerDlg* CFaceContainerDlg::Instance()
{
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
    SelectTab(false);
}

void CFaceContainerDlg::LoadFaces()
{
    m_builtin.StartLoad();
    m_custom.StartLoad();
}

CUIString CFaceContainerDlg::GetFacePath(unsigned int nFaceId)
{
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
    NoteStandInCall("CFaceContainerDlg::OnBtnAddFace");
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
        if (msg.sType == L"buttondown")
        {
            const CUIString strPath = pFace->GetName().GetData();
            if (m_pFaceEvent)
                m_pFaceEvent->OnFaceSelected(pFace->GetFaceId(), strPath);
            ::PostMessageW(GetHWND(), WM_CLOSE, 0, 0);
            return true;
        }
        if (msg.sType == L"mouseenter")
        {
            if (pFace->IsAnimated() && m_pPreview && m_pPreview->LoadFromFile(pFace->GetName().GetData()))
            {
                RECT rc = pFace->GetPos();
                ::InflateRect(&rc, -2, -2);
                m_pPreview->SetRect(rc);
                m_pPreview->Play(rc.left, rc.top);
            }
            return true;
        }
        if (msg.sType == L"mouseleave")
        {
            if (m_pPreview)
                ::KillTimer(GetHWND(), kPreviewTimer);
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
    ShowWindow(SW_HIDE);
    return 0;
}

int CFaceContainerDlg::AddCustomFace(const CUIString& strPath, bool)
{
    const DWORD dwAttr = ::GetFileAttributesW(strPath);
    if (dwAttr == INVALID_FILE_ATTRIBUTES || (dwAttr & FILE_ATTRIBUTE_DIRECTORY))
        return 3;
    const int nDot = strPath.ReverseFind(L'.');
    if (nDot < 0 || nDot < strPath.ReverseFind(L'\\') || nDot + 1 == strPath.GetLength())
        return 2;
    if (GetImageFileType(strPath) == IMAGE_TYPE_NONE)
        return 4;
    HBITMAP hBmp = LoadImageAsBitmap(strPath);
    if (!hBmp)
        return 4;
    BITMAP bm = {};
    ::GetObjectW(hBmp, sizeof(bm), &bm);
    ::DeleteObject(hBmp);
    if (static_cast<long long>(bm.bmWidth) * bm.bmHeight > 4000000LL)
        return 7;
    NoteStandInCall("CFaceContainerDlg::AddCustomFace");
    return 0;
}
