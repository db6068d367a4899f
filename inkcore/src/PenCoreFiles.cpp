// The engine and the file system: opening a picture file onto a page, saving
// sub-pages as pictures, and the names of the folders those go to.
#include "ElectronicPenCore.h"

#include <cmath>
#include <ctime>
#include <memory>
#include <set>
#include <string>
#include "IMtcWhiteBoard.h"
#include "Inkdocs.h"
#include "WbEnv.h"

namespace
{
// Expects the extension without its dot, in any case; it is taken by value, so lowering it leaves
// the caller's text alone. Null makes SaveToImage refuse the path.
const wchar_t* MimeForExtension(CUIString strExt)
{
    strExt.MakeLower();
    if (strExt == L"bmp")
        return L"image/bmp";
    if (strExt == L"jpg" || strExt == L"jpeg")
        return L"image/jpeg";
    if (strExt == L"png")
        return L"image/png";
    return nullptr;
}

// Searches the encoders GDI+ offers for the given MIME type. On false, clsid has not been written.
bool EncoderFor(const wchar_t* pszMime, CLSID& clsid)
{
    UINT nCount = 0, cb = 0;
    if (Gdiplus::GetImageEncodersSize(&nCount, &cb) != Gdiplus::Ok || !nCount || !cb)
        return false;
    // The buffer is larger than the structures alone, since the texts they point to lie in it as
    // well; it must live until the loop is done.
    std::vector<BYTE> buf(cb);
    Gdiplus::ImageCodecInfo* pCodecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buf.data());
    if (Gdiplus::GetImageEncoders(nCount, cb, pCodecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < nCount; ++i)
        if (pCodecs[i].MimeType && wcscmp(pCodecs[i].MimeType, pszMime) == 0)
        {
            clsid = pCodecs[i].Clsid;
            return true;
        }
    return false;
}

std::wstring Lower(std::wstring s)
{
    if (!s.empty())
        CharLowerBuffW(&s[0], static_cast<DWORD>(s.size()));
    return s;
}
}  // namespace

// nResult carries the reason: 2 for a missing file, a folder or an empty file, 3 for an unknown
// type, otherwise what InsertImageFromFile answers. The return value is 0 for 2, 3 and 7. On an
// empty path nResult is only read, so the caller must have set it.
int CElectronicPenCore::OpenDocFile(const CUIString& strPath, int& nResult, const CUIString& strTab, unsigned nPage)
{
    if (strPath.IsEmpty())
        return nResult != 7 ? 1 : 0;
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW(strPath, &fd);
    if (hFind == INVALID_HANDLE_VALUE)
    {
        nResult = 2;
        return 0;
    }
    FindClose(hFind);
    if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || fd.nFileSizeLow == 0)
    {
        nResult = 2;
        return 0;
    }
    CInkdocs docs;
    const OFC_ENUM_EXT eType = docs.GetFileExtType(strPath, nullptr);
    if (eType == OFC_EXT_UNKNOWN)
    {
        nResult = 3;
        return 0;
    }

    CUIString strName = strPath;
    // With one kind of separator, the last one is found for both C:/a/cat.png and C:\a\cat.png.
    strName.Replace(L'/', L'\\');
    const int nSlash = strName.ReverseFind(L'\\');
    if (nSlash >= 0)
        strName = strName.Mid(nSlash + 1);
    CUIString strTick;
    strTick.Format(L"%d", static_cast<int>(GetTickCount()));
    const int nDot = strName.ReverseFind(L'.');
    // The tick count goes before the extension, so that stays valid: cat.png at tick 123456
    // becomes cat123456.png. A name without a dot gets it in front.
    strName = nDot >= 0 ? strName.Left(nDot) + strTick + strName.Mid(nDot) : strTick + strName;
    CUIString strCopy;
    strCopy.Format(L"%s\\%s", static_cast<const wchar_t*>(WbTempFolder()), static_cast<const wchar_t*>(strName));
    CopyFileW(strPath, strCopy, FALSE);

    // A range test: it relies on the picture types lying side by side in the enum, from GIF to
    // BMP.
    if (eType >= OFC_EXT_GIF && eType <= OFC_EXT_BMP)
        nResult = InsertImageFromFile(strCopy, strTab, nPage);
    return nResult != 7 ? 1 : 0;
}

// Draws one sub-page into a bitmap of its own, using neither the layers nor the frame, and encodes
// it by the path's extension. The size is the union of canvas and contents, so strokes beyond the
// visible area are saved too.
int CElectronicPenCore::SaveToImage(const CUIString& strTab, unsigned nPage, const CUIString& strPath)
{
    const SubPage* pPage = m_document.GetSubPage(strTab, nPage);
    const TabInfo* pTab = m_document.FindTab(strTab);
    const int nDot = strPath.ReverseFind(L'.');
    const wchar_t* pszMime = nDot >= 0 ? MimeForExtension(strPath.Mid(nDot + 1)) : nullptr;
    CLSID clsid;
    if (!pPage || !pTab || !pszMime || !EncoderFor(pszMime, clsid))
        return 0;

    Gdiplus::RectF rc = PageBounds(strTab, nPage);
    const Gdiplus::RectF rcCanvas(0, 0, float(m_nCanvasWidth), float(m_nCanvasHeight));
    if (WbRectIsEmpty(rc))
        rc = rcCanvas;
    else
        Gdiplus::RectF::Union(rc, rc, rcCanvas);
    const int w = static_cast<int>(std::ceil(rc.Width)), h = static_cast<int>(std::ceil(rc.Height));
    if (w <= 0 || h <= 0)
        return 0;

    // Set only after the checks above, which return early, and cleared before the next return;
    // DrawEnv passes it on to the entities.
    m_bSaving = 1;
    HDC hWndDC = GetDC(m_hCanvasWnd);
    HDC hMem = CreateCompatibleDC(hWndDC);
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* pBits = nullptr;
    HBITMAP hBitmap = hMem ? CreateDIBSection(hWndDC, &bi, DIB_RGB_COLORS, &pBits, nullptr, 0) : nullptr;
    if (hBitmap)
    {
        HGDIOBJ hOld = SelectObject(hMem, hBitmap);
        DrawTiles(hMem, w, h);
        const TWbDrawEnv env = DrawEnv();
        for (CEntity* p : pPage->lstEntity)
        {
            // A copy: the shift on the next line must not move the entity or the view.
            CWbMatrix m = p->GetType() == emDcsWbImage ? static_cast<CEntityImage*>(p)->m_matrix : pTab->matrix;
            // Brings the top left of the bounds to 0, 0: bounds starting at X -40 move everything
            // right by 40.
            m.Translate(-rc.X, -rc.Y);
            p->Draw(hMem, &m, env);
        }
        GdiFlush();
        // GDI+ may not wrap a bitmap that is still selected into a DC, so it is taken out before
        // the Bitmap below is made.
        SelectObject(hMem, hOld);
    }
    if (hMem)
        DeleteDC(hMem);
    ReleaseDC(m_hCanvasWnd, hWndDC);
    m_bSaving = 0;
    if (!hBitmap)
        return 0;

    // The answer is the write's: a file that could not be written is no success.
    Gdiplus::Status status = Gdiplus::GenericError;
    {
        Gdiplus::Bitmap bmp(hBitmap, nullptr);
        if (bmp.GetLastStatus() == Gdiplus::Ok)
            status = bmp.Save(strPath, &clsid, nullptr);
    }
    // The inner block has ended the GDI+ object by now; the HBITMAP must outlive it.
    DeleteObject(hBitmap);
    return status == Gdiplus::Ok ? 1 : 0;
}

int CElectronicPenCore::SaveTabToImage(const CUIString& strTab, const CUIString& strPath)
{
    const TabInfo* pTab = m_document.FindTab(strTab);
    return pTab ? SaveToImage(strTab, pTab->dwCurPage, strPath) : 0;
}

// Writes the current sub-page of each tab that needs saving, one PNG a tab. A failed tab is traced
// and the rest go on. The answer is 1 only if at least one tab needed saving and all of those were
// written.
int CElectronicPenCore::SaveAllTabToImage(const CUIString& strFolder)
{
    int nNeeded = 0, nSaved = 0;
    std::set<std::wstring> used;
    for (const CUIString& strTab : m_document.TabIds())
    {
        if (IsNeedSaveTabPage(strTab) != 1)
            continue;
        ++nNeeded;
        CUIString strBase = GetTabPageName(strTab);
        const int nDot = strBase.ReverseFind(L'.');
        if (nDot >= 0)
            strBase = strBase.Left(nDot);
        // A tab's name is the user's text: it names one file in the folder, nothing more.
        strBase = WbSafeFileName(strBase);
        CUIString strName = strBase + L".png";
        // Compared in lower case because Windows file names ignore case: tabs Plan and plan become
        // Plan.png and plan (2).png.
        for (int n = 2; used.count(Lower(static_cast<const wchar_t*>(strName))); ++n)
            strName.Format(L"%s (%d).png", static_cast<const wchar_t*>(strBase), n);
        used.insert(Lower(static_cast<const wchar_t*>(strName)));
        if (SaveTabToImage(strTab, strFolder + L"\\" + strName))
            ++nSaved;
        else
            WbTrace(L"[SaveAllTabToImage]: %s not written\n", static_cast<const wchar_t*>(strName));
    }
    return nNeeded > 0 && nSaved == nNeeded ? 1 : 0;
}

// The name is kept once it is known. While the module or its conference data is absent the text
// stays empty, so the next call asks again.
CUIString CElectronicPenCore::GetWbConfName()
{
    if (m_strConfName.IsEmpty())
        if (IMtcWhiteBoard* pModule = WbModule())
            if (const tagTDCSConfInfo_Api* pInfo = pModule->GetDcsConfInfo())
                m_strConfName = WbGetText(pInfo->achConfName, sizeof(pInfo->achConfName));
    return m_strConfName;
}

// Built once and kept, so later saves go to the same folder although its name holds the time.
// Without a data folder nothing is kept and the next call tries again. The folder is only named
// here, not created.
CUIString CElectronicPenCore::GetWbImageSavePath()
{
    if (m_strImageSavePath.IsEmpty())
    {
        const CUIString strDataDir = WbDataDir();
        if (strDataDir.IsEmpty())
            return CUIString();
        // The conference's name is a peer's text and becomes one folder name.
        CUIString strConf = GetWbConfName();
        if (!strConf.IsEmpty())
            strConf = WbSafeFileName(strConf);
        wchar_t szStamp[32] = {};
        const time_t now = time(nullptr);
        struct tm tmNow = {};
        localtime_s(&tmNow, &now);
        wcsftime(szStamp, 32, L"_%Y%m%d%H%M%S", &tmNow);
        // The data folder's text is joined without a separator, so it has to end in one itself.
        // Without a conference name the folder's name starts at the stamp's underscore.
        m_strImageSavePath = strDataDir + L"whiteboard\\" + strConf + szStamp;
    }
    return m_strImageSavePath;
}
