/*
 * Keeps two flags, selected and hovered, which events change and painting reads; each change
 * invalidates the control so that the next paint shows it. Outside local-file mode the base draws
 * the picture and one overlay goes on top. In local-file mode LocalFileFor picks a file and GDI+
 * draws it, with no overlay. The hook that asks for an unreadable portrait again is shared by all
 * instances.
 */
#include "confctrl/ViewAvatarUI.h"

#include <objidl.h>
#include <gdiplus.h>

#include <memory>

#include "IMtcPicManager.h"
#include "LumoraImage.h"
#include "PaintManagerUI.h"
#include "VerAde.h"
#include "system/AppPaths.h"

using namespace LumoraCore;

namespace {
void RefreshFromModule(const CUIString& strId)
{
    if (IMtcPicManager* p = GetPicManagerPtr())
        p->UpdatePortraitFlag(strId);
}
// Never null, since SetPortraitRefresh swaps null for the module's function; PaintLocalPicture
// calls it without a test.
void (*g_pfnRefresh)(const CUIString&) = RefreshFromModule;

// A folder of that name counts as no file.
bool FileThere(const CUIString& strPath)
{
    const DWORD dw = GetFileAttributesW(strPath);
    return dw != INVALID_FILE_ATTRIBUTES && !(dw & FILE_ATTRIBUTE_DIRECTORY);
}
}  // namespace

void CViewAvatarUI::SetPortraitRefresh(void (*pfnRefresh)(const CUIString&))
{
    g_pfnRefresh = pfnRefresh ? pfnRefresh : RefreshFromModule;
}

LPVOID CViewAvatarUI::GetInterface(LPCWSTR pstrName)
{
    if (pstrName && wcscmp(pstrName, L"ViewAvatar") == 0)
        return this;
    return CPictureUI::GetInterface(pstrName);
}

// Null keeps the image set before, so an overlay cannot be taken away this way. The pointer is
// stored and not freed here: the image has to outlive the control.
void CViewAvatarUI::SetHoverImage(CLumoraImage* pImage)
{
    if (!pImage)
        return;
    m_pHoverImage = pImage;
    Invalidate();
}

void CViewAvatarUI::SetSelectedImage(CLumoraImage* pImage)
{
    if (!pImage)
        return;
    m_pSelectedImage = pImage;
    Invalidate();
}

// Sends no notice, so code may set the mark without setting off the handler of a click.
void CViewAvatarUI::SetSelected(bool bSelected)
{
    m_bSelected = bSelected;
    Invalidate();
}

void CViewAvatarUI::DoEvent(TEventUI& event)
{
    // A disabled picture drops the event altogether; the parent does not get it either.
    if (!IsEnabled())
        return;
    if (event.Type == EVT_SETFOCUS || event.Type == EVT_KILLFOCUS)
    {
        m_bFocused = event.Type == EVT_SETFOCUS;
        return;
    }
    if (event.Type == EVT_MOUSEENTER)
    {
        m_bHover = true;
        Invalidate();
    }
    else if (event.Type == EVT_MOUSELEAVE)
    {
        m_bHover = false;
        Invalidate();
    }
    else if (event.Type == EVT_BUTTONUP)
    {
        // Toggled before the notice, so a listener that asks IsSelected gets the new state: the
        // first click on an unchosen picture reports true.
        SetSelected(!m_bSelected);
        if (m_pManager)
            m_pManager->SendNotify(this, L"buttonup", 0, 0);
    }
    // Past the picture's own handling: it would raise its click and hover notices too.
    CControlUI::DoEvent(event);
}

void CViewAvatarUI::PaintStatusImage(HDC hDC)
{
    if (IsLocalFileMode())
    {
        CControlUI::PaintStatusImage(hDC);
        PaintLocalPicture(hDC);
        return;
    }
    CPictureUI::PaintStatusImage(hDC);
    // Selection wins over hover: a chosen picture under the mouse keeps the selected overlay.
    CLumoraImage* pOverlay = m_bSelected ? m_pSelectedImage : (m_bHover ? m_pHoverImage : nullptr);
    if (pOverlay)
        pOverlay->Draw(hDC, m_rcItem, true);
}

CUIString CViewAvatarUI::LocalFileFor(const CUIString& strDataDir, const CUIString& strName, int nUserType,
                                      bool* pbDefault)
{
    CUIString strBase = strDataDir;
    // Strips every trailing backslash, since the formats below add their own: "D:\data\" and the
    // name "demo1" give "D:\data\pic\demo1.jpg".
    while (!strBase.IsEmpty() && strBase.Right(1) == L"\\")
        strBase = strBase.Left(strBase.GetLength() - 1);
    CUIString strFile;
    // The name comes from the server: only one plain file name is looked up.
    if (!strName.IsEmpty() && IsSafeUserFolderName(strName))
    {
        strFile.Format(L"%s\\pic\\%s.jpg", static_cast<const wchar_t*>(strBase), static_cast<const wchar_t*>(strName));
        if (FileThere(strFile))
        {
            if (pbDefault)
                *pbDefault = false;
            return strFile;
        }
    }
    if (pbDefault)
        *pbDefault = true;
    // The default's path is returned without a look at the disk; the caller finds out when it
    // loads it.
    strFile.Format(nUserType == 2 ? L"%s\\pic\\audio_phonedefault.png" : L"%s\\pic\\audio_default.png",
                   static_cast<const wchar_t*>(strBase));
    return strFile;
}

void CViewAvatarUI::PaintLocalPicture(HDC hDC)
{
    const LPCWSTR pstrBkImage = GetBkImage();
    const CStdString strName = GetPicName();
    if (pstrBkImage && pstrBkImage[0] && m_bPainted && strName == m_strPaintedName)
        return;
    m_bPainted = true;
    m_strPaintedName = strName;
    bool bDefault = true;
    CUIString strFile = LocalFileFor(GetAppDataDir(), CUIString(strName.GetData()), GetUserType(), &bDefault);
    std::unique_ptr<Gdiplus::Bitmap> pBitmap(new Gdiplus::Bitmap(static_cast<const wchar_t*>(strFile)));
    // GDI+ reports a bad file through the status and does not throw. The flag keeps a broken
    // default from asking for a portrait.
    if (pBitmap->GetLastStatus() != Gdiplus::Ok && !bDefault)
    {
        // A file that cannot be read: the portrait is fetched again, the default drawn meanwhile.
        g_pfnRefresh(CUIString(strName.GetData()));
        // An empty name skips the portrait lookup and so always yields the default.
        strFile = LocalFileFor(GetAppDataDir(), CUIString(), GetUserType());
        pBitmap.reset(new Gdiplus::Bitmap(static_cast<const wchar_t*>(strFile)));
    }
    if (pBitmap->GetLastStatus() != Gdiplus::Ok)
        return;
    Gdiplus::Graphics graphics(hDC);
    const Gdiplus::RectF rcDest(static_cast<Gdiplus::REAL>(m_rcItem.left), static_cast<Gdiplus::REAL>(m_rcItem.top),
                                static_cast<Gdiplus::REAL>(m_rcItem.right - m_rcItem.left),
                                static_cast<Gdiplus::REAL>(m_rcItem.bottom - m_rcItem.top));
    // The whole picture is stretched over the item without keeping its proportions: a 200 x 100
    // file is squeezed into a 64 x 64 square.
    graphics.DrawImage(pBitmap.get(), rcDest, 0.0f, 0.0f, static_cast<Gdiplus::REAL>(pBitmap->GetWidth()),
                       static_cast<Gdiplus::REAL>(pBitmap->GetHeight()), Gdiplus::UnitPixel);
}
