#include "chat/DefineFaceDlg.h"

#include <gdiplus.h>

#include <string>

#include "ContainerUI.h"
#include "MenuWnd.h"
#include "PaintManagerUI.h"
#include "chat/Face.h"
#include "log/AppLog.h"
#include "popup/LangText.h"
#include "system/AppPaths.h"
#include "system/ImageHelpers.h"

namespace {
const int kCell = 41;
const int kGridWidth = 574;
const int kGridHeight = 205;
const COLORREF kGridColour = RGB(239, 239, 239);

CUIString ReadIniText(const CUIString& strIni, LPCWSTR pszSection, const std::wstring& strKey, DWORD nChars)
{
    std::wstring buf(nChars, L'\0');
    const DWORD n = ::GetPrivateProfileStringW(pszSection, strKey.c_str(), L"", &buf[0], nChars, strIni);
    buf.resize(n);
    return buf.c_str();
}

// A stored face path is relative to the data folder and must stay inside it.
bool IsInsideRelativePath(const std::wstring& s)
{
    if (s.empty() || s[0] == L'\\' || s[0] == L'/' || s.find(L':') != std::wstring::npos)
        return false;
    return s.find(L"..") == std::wstring::npos;
}
}  // namespace

CDefineFaceDlg::CDefineFaceDlg()
    : m_hOwner(nullptr), m_pMenu(nullptr), m_pContainer(nullptr), m_pManager(nullptr), m_nFaceCount(0),
      m_bLoaded(0), m_bCustom(0), m_pRightClicked(nullptr)
{
}

CDefineFaceDlg::~CDefineFaceDlg() = default;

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
        m_strFolder = GetUserDir() + L"DefineFace\\";
        m_strIniPath = m_strFolder + L"Face.ini";
        int n = static_cast<int>(::GetPrivateProfileIntW(L"Face", L"FaceCount", 0, m_strIniPath));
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
    if (m_pManager && m_pContainer)
        m_bPending = m_pManager->SetTimer(m_pContainer, kLoadTimer, m_bCustom ? 3000 : 4000);
}

void CDefineFaceDlg::OnTimer(UINT nTimerId)
{
    if (nTimerId != kLoadTimer)
        return;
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
    for (int i = 0; i < m_nFaceCount; ++i)
    {
        bool bLoaded = false;
        for (int nTry = 0; nTry < 3 && !bLoaded; ++nTry)
            bLoaded = LoadFace(i);
        if (!bLoaded)
            UiLogW(L"[CDefineFaceDlg::LoadAllFaces] face %d left out: %s", i,
                   static_cast<const wchar_t*>(GetFacePath(i)));
    }
    if (m_pContainer)
        m_pContainer->NeedUpdate();
}

CUIString CDefineFaceDlg::GetFacePath(int i) const
{
    wchar_t szNum[16];
    swprintf(szNum, 16, L"%d", i);
    if (!m_bCustom)
        return m_strFolder + szNum + L".gif";
    if (i < 0 || i >= kCustomMax)
        return L"";
    const std::wstring strRel =
        static_cast<const wchar_t*>(ReadIniText(m_strIniPath, L"FacePath", std::wstring(L"Face") + szNum, MAX_PATH));
    if (!IsInsideRelativePath(strRel))
        return L"";
    return GetAppDataDir() + strRel.c_str();
}

CUIString CDefineFaceDlg::BuiltinTip(int i) const
{
    const CUIString strValue = ReadIniText(m_strIniPath, L"FaceTips", L"Face" + std::to_wstring(i), 33);
    if (std::wstring(static_cast<const wchar_t*>(strValue)).find(L"STRING_") != std::wstring::npos)
        return LangText(strValue);
    return strValue;
}

bool CDefineFaceDlg::LoadFace(int i)
{
    const CUIString strPath = GetFacePath(i);
    if (strPath.IsEmpty())
        return false;
    Face* pFace = CreateFaceControl(strPath);
    if (!pFace)
        return false;
    pFace->SetAnimated(IsGifFile(strPath));
    if (m_bCustom)
    {
        pFace->SetMd5(ReadIniText(m_strIniPath, L"FaceMd5", L"Face" + std::to_wstring(i), 33));
        pFace->SetFaceId(i + kCustomBase);
        CUIString strTip;
        strTip.Format(LangText(L"STRING_FACE_SHORTCUT"), i + kCustomBase);
        pFace->SetToolTip(strTip);
    }
    else
    {
        pFace->SetFaceId(i);
        pFace->SetToolTip(BuiltinTip(i));
    }
    return true;
}

Face* CDefineFaceDlg::CreateFaceControl(const CUIString& strPath)
{
    if (!m_pContainer)
        return nullptr;
    HANDLE hFile = ::CreateFileW(strPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return nullptr;
    LARGE_INTEGER size = {};
    HGLOBAL hMem = nullptr;
    if (::GetFileSizeEx(hFile, &size) && size.QuadPart > 0 && size.QuadPart < 64 * 1024 * 1024)
    {
        const DWORD cb = static_cast<DWORD>(size.QuadPart);
        hMem = ::GlobalAlloc(GMEM_MOVEABLE, cb);
        DWORD nRead = 0;
        void* p = hMem ? ::GlobalLock(hMem) : nullptr;
        const bool bRead = p && ::ReadFile(hFile, p, cb, &nRead, nullptr) && nRead == cb;
        if (p)
            ::GlobalUnlock(hMem);
        if (!bRead && hMem)
        {
            ::GlobalFree(hMem);
            hMem = nullptr;
        }
    }
    ::CloseHandle(hFile);
    if (!hMem)
        return nullptr;
    IStream* pStream = nullptr;
    if (FAILED(::CreateStreamOnHGlobal(hMem, TRUE, &pStream)))
    {
        ::GlobalFree(hMem);
        return nullptr;
    }
    Gdiplus::Image* pImage = Gdiplus::Image::FromStream(pStream);
    pStream->Release();
    if (!pImage || pImage->GetLastStatus() != Gdiplus::Ok || pImage->GetWidth() == 0)
    {
        delete pImage;
        return nullptr;
    }
    Face* pFace = new Face(pImage);
    if (!m_pContainer->Add(pFace))
    {
        delete pFace;
        return nullptr;
    }
    pFace->SetName(strPath);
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
