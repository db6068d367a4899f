/*
 * Paints a user's picture, either from the picture manager or from a jpg file on disk, depending
 * on the local file mode. The setters store a name or flag and ask for a repaint; PaintStatusImage
 * then picks PaintPortrait or PaintLocalFile. Portraits come through a table of four functions
 * shared by all instances, which SetPictureSource can replace and ResetPictureSource restores.
 * Pictures obtained through that table are used but not freed here.
 */
#include "controls/PictureUI.h"

#include <objidl.h>
#include <gdiplus.h>

#include <cwchar>

#include "PaintManagerUI.h"
#include "Picture.h"
#include "IMtcPicManager.h"
#include "VerAde.h"
#include "system/AppPaths.h"

using namespace LumoraCore;

namespace {

// Like the three functions after it, this fetches the manager on each call and gives null when
// there is none, in which case no portrait is drawn.
CPicture* PortraitDefaultPic()
{
    IMtcPicManager* pManager = GetPicManagerPtr();
    return pManager ? pManager->GetDefaultPic() : nullptr;
}

CPicture* PortraitOfUser(const CUIString& strId)
{
    IMtcPicManager* pManager = GetPicManagerPtr();
    return pManager ? pManager->GetUserPortrait(strId) : nullptr;
}

CPicture* PortraitPhoneDefaultPic()
{
    IMtcPicManager* pManager = GetPicManagerPtr();
    return pManager ? pManager->GetPhoneDefaultPic() : nullptr;
}

CPicture* PortraitGrayDefaultPic()
{
    IMtcPicManager* pManager = GetPicManagerPtr();
    return pManager ? pManager->GetGrayDefaultPic() : nullptr;
}

const TPictureSource kPortraitSource = {PortraitDefaultPic, PortraitOfUser, PortraitPhoneDefaultPic,
                                        PortraitGrayDefaultPic};
// Set on the UI thread before any picture paints.
TPictureSource g_pictureSource = kPortraitSource;

bool PictureFileExists(const CUIString& strPath)
{
    const DWORD dwAttr = GetFileAttributesW(strPath);
    // A directory of the same name does not count as a picture.
    return dwAttr != INVALID_FILE_ATTRIBUTES && !(dwAttr & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

CPictureUI::CPictureUI()
    : m_bGray(false),
      m_bLocalFileMode(false),
      m_bShowDefault(true),
      m_nUserType(1),
      m_bEnableHandCursor(false),
      m_bPicNameChanged(false),
      m_bUseDefaultPic(false)
{
}

CPictureUI::~CPictureUI() = default;

LPCWSTR CPictureUI::GetClass() const { return L"PictureUI"; }

LPVOID CPictureUI::GetInterface(LPCWSTR pstrName)
{
    if (wcscmp(pstrName, L"Picture") == 0)
        return this;
    return CFlashCtrlUI::GetInterface(pstrName);
}

// One switch governs both this flag and the click notification in DoEvent.
UINT CPictureUI::GetControlFlags() const { return m_bEnableHandCursor ? FLAG_SETCURSOR : 0; }

void CPictureUI::DoEvent(TEventUI& event)
{
    // A release counts as a click only inside the control, while it is enabled and has the hand
    // cursor on. It then stops here and does not reach the base class.
    if (event.Type == EVT_BUTTONUP && ::PtInRect(&m_rcItem, event.ptMouse) && IsEnabled() && m_pManager &&
        m_bEnableHandCursor)
    {
        m_pManager->SendNotify(this, L"click");
        return;
    }
    // Enter and leave are reported to the window and still passed to the base class below.
    if (event.Type == EVT_MOUSEENTER && m_pManager)
        m_pManager->SendNotify(this, L"mouseenter");
    else if (event.Type == EVT_MOUSELEAVE && m_pManager)
        m_pManager->SendNotify(this, L"mouseleave");
    else if (event.Type == EVT_SETCURSOR)
    {
        ::SetCursor(::LoadCursorW(nullptr, IDC_HAND));
        return;
    }
    CFlashCtrlUI::DoEvent(event);
}

void CPictureUI::SetAttribute(LPCWSTR pstrName, LPCWSTR pstrValue)
{
    if (wcscmp(pstrName, L"enablehandcursor") == 0)
        m_bEnableHandCursor = wcscmp(pstrValue, L"true") == 0;
    else if (wcscmp(pstrName, L"headmask") == 0)
        SetHeadMask(pstrValue);
    else
        CControlUI::SetAttribute(pstrName, pstrValue);
}

void CPictureUI::SetPicName(const CStdString& strName) { SetPicName(strName.GetData()); }

void CPictureUI::SetPicName(LPCWSTR pstrName)
{
    // Null is stored as an empty name. The changed flag matters only to PaintLocalFile, which
    // clears it.
    m_strPicName = pstrName ? pstrName : L"";
    m_bPicNameChanged = true;
    Invalidate();
}

void CPictureUI::SetGray(bool bGray)
{
    m_bGray = bGray;
    Invalidate();
}

void CPictureUI::SetUseDefaultPic(bool bUseDefault)
{
    m_bUseDefaultPic = bUseDefault;
    Invalidate();
}

void CPictureUI::SetPictureSource(const TPictureSource& source)
{
    // An entry left null falls back to the built-in function, so a caller can replace just some of
    // them and the table never holds a null pointer.
    g_pictureSource.getDefaultPic = source.getDefaultPic ? source.getDefaultPic : kPortraitSource.getDefaultPic;
    g_pictureSource.getUserPortrait =
        source.getUserPortrait ? source.getUserPortrait : kPortraitSource.getUserPortrait;
    g_pictureSource.getPhoneDefaultPic =
        source.getPhoneDefaultPic ? source.getPhoneDefaultPic : kPortraitSource.getPhoneDefaultPic;
    g_pictureSource.getGrayDefaultPic =
        source.getGrayDefaultPic ? source.getGrayDefaultPic : kPortraitSource.getGrayDefaultPic;
}

void CPictureUI::ResetPictureSource() { g_pictureSource = kPortraitSource; }

// Called only for its effect on the picture source; the returned picture is not needed.
void CPictureUI::PreloadDefaultPictures() { g_pictureSource.getDefaultPic(); }

void CPictureUI::PaintStatusImage(HDC hDC)
{
    CControlUI::PaintStatusImage(hDC);
    if (m_bLocalFileMode)
        PaintLocalFile(hDC);
    else
        PaintPortrait(hDC);
}

void CPictureUI::PaintPortrait(HDC hDC)
{
    // Fetched even when a user's portrait is wanted, because the comparison below needs it to
    // recognise someone without one.
    CPicture* pDefault = g_pictureSource.getDefaultPic();
    CPicture* pPicture = pDefault;
    if (!m_bUseDefaultPic)
    {
        // Type 1 looks up the named user and type 2 takes the phone picture; any other type keeps
        // the default.
        if (m_nUserType == 1)
            pPicture = g_pictureSource.getUserPortrait(CUIString(m_strPicName.GetData()));
        else if (m_nUserType == 2)
            pPicture = g_pictureSource.getPhoneDefaultPic();
    }
    // The module hands out its default object for anyone without a portrait.
    if (pPicture == pDefault)
    {
        if (!m_bShowDefault)
            pPicture = nullptr;
        else if (m_bGray)
            pPicture = g_pictureSource.getGrayDefaultPic();
    }
    if (pPicture)
        pPicture->Render(hDC, m_rcItem, m_bGray ? 1 : 0, 255);
    // The mask goes over the portrait, and is drawn even when there is no portrait.
    if (!m_strHeadMask.IsEmpty())
        DrawImage(hDC, m_strHeadMask);
}

// Looks in the pic folder beside the data directory: with C:\Data\app and the name demo2 it tries
// C:\Data\pic\demo2.jpg, then the default file for the user type. An empty result means there is
// nothing to draw.
CUIString CPictureUI::LocalPictureFile(const CUIString& strDataDir, const CUIString& strName, int nUserType)
{
    CUIString strBase = strDataDir;
    const int nSlash = strBase.ReverseFind(L'\\');
    if (nSlash >= 0)
        strBase = strBase.Left(nSlash);
    CUIString strFile;
    // The name becomes part of a path, so one that fails this check is never put into it and goes
    // straight to the default file.
    if (IsSafeUserFolderName(strName))
    {
        strFile.Format(L"%s\\pic\\%s.jpg", static_cast<const wchar_t*>(strBase), static_cast<const wchar_t*>(strName));
        if (PictureFileExists(strFile))
            return strFile;
    }
    if (nUserType == 2)
        strFile.Format(L"%s\\pic\\phonedefault.jpg", static_cast<const wchar_t*>(strBase));
    else if (nUserType == 1)
        strFile.Format(L"%s\\pic\\default.jpg", static_cast<const wchar_t*>(strBase));
    else
        return CUIString();
    // The default file may be absent as well, so it is checked too.
    return PictureFileExists(strFile) ? strFile : CUIString();
}

void CPictureUI::PaintLocalFile(HDC hDC)
{
    // With a background image the base's painting stands until the name changes.
    const LPCWSTR pstrBkImage = GetBkImage();
    if (pstrBkImage && pstrBkImage[0] && !m_bPicNameChanged)
        return;
    // Cleared before the lookup, so a missing or unreadable file also uses up the change.
    m_bPicNameChanged = false;
    const CUIString strFile = LocalPictureFile(GetAppDataDir(), CUIString(m_strPicName.GetData()), m_nUserType);
    if (strFile.IsEmpty())
        return;
    // GDI+ keeps the file open while the bitmap exists; as a local object it releases the file on
    // return.
    Gdiplus::Bitmap bitmap(static_cast<const wchar_t*>(strFile));
    if (bitmap.GetLastStatus() != Gdiplus::Ok)
        return;
    Gdiplus::Graphics graphics(hDC);
    const Gdiplus::RectF rcDest(static_cast<Gdiplus::REAL>(m_rcItem.left), static_cast<Gdiplus::REAL>(m_rcItem.top),
                                static_cast<Gdiplus::REAL>(m_rcItem.right - m_rcItem.left),
                                static_cast<Gdiplus::REAL>(m_rcItem.bottom - m_rcItem.top));
    // The whole bitmap is stretched to the control's rectangle, without keeping its proportions.
    graphics.DrawImage(&bitmap, rcDest, 0.0f, 0.0f, static_cast<Gdiplus::REAL>(bitmap.GetWidth()),
                       static_cast<Gdiplus::REAL>(bitmap.GetHeight()), Gdiplus::UnitPixel);
}
