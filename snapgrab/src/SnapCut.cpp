/*
 * Turns the captured screen into a finished picture and brings it out, along with the logging and
 * resource loading the capture needs. CutBitmap draws the marks on a copy of the screen and cuts
 * out the selection; the resulting bitmap can go to SaveHBitmapToFile, under a name from
 * MakeGuidPicPath, or to CopyCatchImgToClipbrd. Failures show in the return value, and many are
 * also written through SnapLog. g_hSnapgrabInst has to be set before the functions that look
 * beside this library are called.
 */
#include "SnapCut.h"

#include <gdiplus.h>
#include <objbase.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "DataDir.h"
#include "PaintManagerUI.h"
#include "ResourceHandle.h"
#include "Shape.h"
#include "UIImage.h"

// While this is null, GetModuleFileNameW returns the path of the running program, so the folder of
// that program would be used instead.
HINSTANCE g_hSnapgrabInst = nullptr;

int SnapLog(const wchar_t* pszFormat, ...)
{
    if (!pszFormat)
        return 0;
    static std::wstring s_strPath;
    if (s_strPath.empty())
    {
        wchar_t szDir[260] = {};
        GetDataDir(szDir, 260);
        // GetDataDir's result has to end in a backslash, as "log" is joined straight on. The path
        // is worked out once and kept for later calls.
        s_strPath = std::wstring(szDir) + L"log";
        // The data folder itself may not exist yet on a fresh machine.
        if (!PathIsDirectoryW(s_strPath.c_str()))
            SHCreateDirectoryExW(nullptr, s_strPath.c_str(), nullptr);
        s_strPath += L"\\snapgrab.txt";
    }
    wchar_t szText[1024];
    va_list args;
    va_start(args, pszFormat);
    _vsnwprintf(szText, 1023, pszFormat, args);
    va_end(args);
    // _vsnwprintf writes no terminator when the text fills the whole count.
    szText[1023] = 0;
    FILE* f = _wfopen(s_strPath.c_str(), L"a");
    if (!f)
        return 0;
    SYSTEMTIME st;
    GetLocalTime(&st);
    // The first call, without a buffer, returns the bytes needed in the ANSI code page, terminator
    // included; one character may take more than one.
    std::vector<char> ansi(static_cast<size_t>(WideCharToMultiByte(CP_ACP, 0, szText, -1, nullptr, 0, nullptr, nullptr)) + 1);
    WideCharToMultiByte(CP_ACP, 0, szText, -1, ansi.data(), static_cast<int>(ansi.size()), nullptr, nullptr);
    fprintf(f, "%04d-%02d-%02d %02d:%02d:%02d:%03d   %s\n", st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute,
            st.wSecond, st.wMilliseconds, ansi.data());
    fclose(f);
    return 1;
}

RECT NormalizeRect(RECT rc)
{
    if (rc.left > rc.right)
        std::swap(rc.left, rc.right);
    if (rc.top > rc.bottom)
        std::swap(rc.top, rc.bottom);
    return rc;
}

HBITMAP CutBitmap(HBITMAP hLight, RECT rc, int nScreenW, int nScreenH, const std::vector<const CShape*>& shapes)
{
    if (!hLight || IsRectEmpty(&rc))
        return nullptr;
    rc = NormalizeRect(rc);
    rc.left = (std::max)(rc.left, 0L);
    rc.top = (std::max)(rc.top, 0L);
    // Only the part on the screen is cut: left -20 and right 300 give a start of 0 and a width of
    // 300. A selection wholly off the screen ends with a size of 0 or less.
    const int nW = (std::min)(static_cast<LONG>(nScreenW), rc.right) - rc.left;
    const int nH = (std::min)(static_cast<LONG>(nScreenH), rc.bottom) - rc.top;
    if (nW <= 0 || nH <= 0)
        return nullptr;
    HDC hScr = GetDC(nullptr);
    if (!hScr)
    {
        SnapLog(L"[CCatchScreenDlg::CopyCutRectToBitmap]::GetDC( NULL )失败, GetLastError: %d", GetLastError());
        return nullptr;
    }
    HDC hLightDC = nullptr, hSrcDC = nullptr, hDstDC = nullptr;
    HBITMAP hSrcBmp = nullptr, hDstBmp = nullptr;
    HGDIOBJ hOldLight = nullptr, hOldSrc = nullptr, hOldDst = nullptr;
    bool bOk = false;
    // The chain stops at the first failure. The handles all begin as null, so the clean-up below
    // frees just those that were made.
    if (!(hLightDC = CreateCompatibleDC(hScr)))
        SnapLog(L"[CCatchScreenDlg::CopyCutRectToBitmap]创建与hDC兼容hLightDC失败, GetLastError: %d", GetLastError());
    else if (!(hSrcDC = CreateCompatibleDC(hScr)))
        SnapLog(L"[CCatchScreenDlg::CopyCutRectToBitmap]创建与hDC兼容hSrcDC失败, GetLastError: %d", GetLastError());
    else if (!(hSrcBmp = CreateCompatibleBitmap(hScr, nScreenW, nScreenH)))
        SnapLog(L"[CCatchScreenDlg::CopyCutRectToBitmap]创建与hDC兼容hSrcBmp失败, GetLastError: %d", GetLastError());
    else if (!(hDstDC = CreateCompatibleDC(hScr)))
        SnapLog(L"[CCatchScreenDlg::CopyCutRectToBitmap]创建与hDC兼容hDstDC失败, GetLastError: %d", GetLastError());
    else if (!(hDstBmp = CreateCompatibleBitmap(hScr, nW, nH)))
        SnapLog(L"[CCatchScreenDlg::CopyCutRectToBitmap]创建与hDC兼容hDstBmp失败, GetLastError: %d", GetLastError());
    else
    {
        // GDI lets a bitmap be selected into one DC at a time, so hLight must not be selected
        // elsewhere during the call.
        hOldLight = SelectObject(hLightDC, hLight);
        hOldSrc = SelectObject(hSrcDC, hSrcBmp);
        hOldDst = SelectObject(hDstDC, hDstBmp);
        // The marks are in screen coordinates and must not alter hLight, so they go on a full-size
        // scratch copy; the cut below trims whatever crosses the selection's edge.
        BitBlt(hSrcDC, 0, 0, nScreenW, nScreenH, hLightDC, 0, 0, SRCCOPY);
        HPEN hPen = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
        HGDIOBJ hOldPen = SelectObject(hSrcDC, hPen);
        for (const CShape* p : shapes)
            p->Draw(hSrcDC);
        SelectObject(hSrcDC, hOldPen);
        DeleteObject(hPen);
        bOk = BitBlt(hDstDC, 0, 0, nW, nH, hSrcDC, rc.left, rc.top, SRCCOPY) != 0;
        if (!bOk)
            SnapLog(L"[CCatchScreenDlg::CopyCutRectToBitmap]将hSrcDC拷贝到hDstDC失败, GetLastError: %d", GetLastError());
        // The bitmaps leave their DCs before anything is deleted, the result included, so the
        // caller gets one it can select or pass on.
        SelectObject(hDstDC, hOldDst);
        SelectObject(hSrcDC, hOldSrc);
        SelectObject(hLightDC, hOldLight);
    }
    if (hDstDC)
        DeleteDC(hDstDC);
    if (hSrcBmp)
        DeleteObject(hSrcBmp);
    if (hSrcDC)
        DeleteDC(hSrcDC);
    if (hLightDC)
        DeleteDC(hLightDC);
    ReleaseDC(nullptr, hScr);
    // A failed copy gives null and frees the half-made bitmap; on success the caller owns the
    // result.
    if (!bOk && hDstBmp)
    {
        DeleteObject(hDstBmp);
        hDstBmp = nullptr;
    }
    return hDstBmp;
}

CUIImage* LoadCImage(HMODULE hModule, UINT nId)
{
    HRSRC hRes = hModule ? FindResourceW(hModule, MAKEINTRESOURCEW(nId), L"PNG") : nullptr;
    if (!hRes)
    {
        SnapLog(L"[CCatchScreenDlg::LoadCImage]::FindResource失败");
        return nullptr;
    }
    const DWORD dwSize = SizeofResource(hModule, hRes);
    HGLOBAL hData = LoadResource(hModule, hRes);
    const void* pData = hData ? LockResource(hData) : nullptr;
    HGLOBAL hMem = pData && dwSize ? GlobalAlloc(GMEM_FIXED, dwSize) : nullptr;
    if (!hMem)
    {
        SnapLog(L"[CCatchScreenDlg::LoadCImage]::GlobalAlloc失败");
        return nullptr;
    }
    void* pMem = GlobalLock(hMem);
    if (!pMem)
    {
        SnapLog(L"[CCatchScreenDlg::LoadCImage]::GlobalLock失败");
        GlobalFree(hMem);
        return nullptr;
    }
    memcpy(pMem, pData, dwSize);
    IStream* pStream = nullptr;
    // FALSE keeps the memory with this function: releasing the stream does not free it, so it is
    // freed by hand on both ways out below.
    if (FAILED(CreateStreamOnHGlobal(hMem, FALSE, &pStream)) || !pStream)
    {
        SnapLog(L"[CCatchScreenDlg::LoadCImage]::CreateStreamOnHGlobal失败");
        GlobalUnlock(hMem);
        GlobalFree(hMem);
        return nullptr;
    }
    CUIImage* pImage = new CUIImage;
    const HRESULT hr = pImage->Load(pStream);
    pStream->Release();
    GlobalUnlock(hMem);
    GlobalFree(hMem);
    if (FAILED(hr) || pImage->IsNull())
    {
        delete pImage;
        return nullptr;
    }
    if (pImage->GetBPP() == 32)
    {
        // Premultiplied, as the alpha blend of Draw wants it.
        for (int y = 0; y < pImage->GetHeight(); ++y)
        {
            // The address is fetched anew for each row, because rows may be padded or stored
            // bottom-up. Each colour is scaled by the alpha byte: 200 at alpha 128 becomes 200 *
            // 128 / 255 = 100.
            BYTE* p = static_cast<BYTE*>(pImage->GetPixelAddress(0, y));
            for (int x = 0; x < pImage->GetWidth(); ++x, p += 4)
                for (int i = 0; i < 3; ++i)
                    p[i] = static_cast<BYTE>(p[i] * p[3] / 255);
        }
    }
    return pImage;
}

void EnsureCatchResources()
{
    using LumoraCore::CPaintManagerUI;
    // Nothing is to be done when the current resource library already holds the layout looked for
    // here.
    HINSTANCE hRes = CPaintManagerUI::GetResourceDll();
    if (hRes && FindResourceW(hRes, MAKEINTRESOURCEW(2197), L"XML"))
        return;
    // A host outside the product's folder: the index beside this library.
    if (CPaintManagerUI::GetResourceIndexFileName().IsEmpty())
    {
        wchar_t szIndex[MAX_PATH] = {};
        GetModuleFileNameW(g_hSnapgrabInst, szIndex, MAX_PATH);
        PathRemoveFileSpecW(szIndex);
        CPaintManagerUI::SetResourceIndexFileName((std::wstring(szIndex) + L"\\res\\resource.ini").c_str());
    }
    // Kept mapped until the process ends: the host's windows may use it too.
    static CResourceHandle* s_pResource = new CResourceHandle;
    if (s_pResource->m_hResource)
        CPaintManagerUI::SetResourceDll(s_pResource->m_hResource);
}

namespace {

bool FindEncoder(const wchar_t* pszMime, CLSID* pClsid)
{
    UINT nCount = 0, nBytes = 0;
    if (Gdiplus::GetImageEncodersSize(&nCount, &nBytes) != Gdiplus::Ok || !nBytes)
        return false;
    // The strings, MimeType among them, lie behind the array in the same block, so the buffer
    // takes nBytes rather than nCount structures, and the CLSID is copied out before the buffer
    // goes.
    std::vector<BYTE> buf(nBytes);
    auto* pCodecs = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buf.data());
    if (Gdiplus::GetImageEncoders(nCount, nBytes, pCodecs) != Gdiplus::Ok)
        return false;
    for (UINT i = 0; i < nCount; ++i)
        if (wcscmp(pCodecs[i].MimeType, pszMime) == 0)
        {
            *pClsid = pCodecs[i].Clsid;
            return true;
        }
    return false;
}

} // namespace

int SaveHBitmapToFile(HBITMAP hBmp, const wchar_t* pszPath)
{
    if (!hBmp || !pszPath || !*pszPath)
    {
        SnapLog(L"[CCatchScreenDlg::SaveHBitmapToFile]hBmp或lpfilename为空，return");
        return 0;
    }
    const wchar_t* pszDot = wcsrchr(pszPath, L'.');
    const wchar_t* pszExt = pszDot ? pszDot + 1 : L"";
    const wchar_t* pszMime = L"image/png";
    static const struct
    {
        const wchar_t* pszExt;
        const wchar_t* pszMime;
    } kTypes[] = {{L"bmp", L"image/bmp"}, {L"jpg", L"image/jpeg"}, {L"png", L"image/png"},
                  {L"gif", L"image/gif"}, {L"tiff", L"image/tiff"}};
    // The case of the extension does not matter: "shot.JPG" is written as JPEG. A name with no
    // extension, or with one not in the table, gets PNG data.
    for (const auto& t : kTypes)
        if (_wcsicmp(pszExt, t.pszExt) == 0)
            pszMime = t.pszMime;
    Gdiplus::Bitmap* pBmp = Gdiplus::Bitmap::FromHBITMAP(hBmp, nullptr);
    if (!pBmp)
    {
        SnapLog(L"[CCatchScreenDlg::SaveHBitmapToFile]Bitmap::FromHBITMAP失败，GetLastError: %d", GetLastError());
        return 0;
    }
    CLSID clsid;
    Gdiplus::Status st = FindEncoder(pszMime, &clsid) ? pBmp->Save(pszPath, &clsid, nullptr) : Gdiplus::UnknownImageFormat;
    delete pBmp;
    if (st != Gdiplus::Ok)
    {
        SnapLog(L"[CCatchScreenDlg::SaveHBitmapToFile]Bitmap::FromHBITMAP失败，，Gdiplus错误码：%d, GetLastError: %d",
                static_cast<int>(st), GetLastError());
        return 0;
    }
    return 1;
}

std::wstring MakeGuidPicPath(const std::wstring& strSaveDir)
{
    GUID g;
    if (FAILED(CoCreateGuid(&g)))
        return std::wstring();
    wchar_t szName[64];
    swprintf(szName, 64, L"%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x.png", static_cast<unsigned>(g.Data1),
             g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
             g.Data4[7]);
    std::wstring strDir = strSaveDir;
    // An empty or vanished folder is replaced by the one this library is in. A given folder is
    // joined as it stands, so it has to bring its own trailing backslash.
    if (strDir.empty() || !PathFileExistsW(strDir.c_str()))
    {
        wchar_t szModule[MAX_PATH] = {};
        GetModuleFileNameW(g_hSnapgrabInst, szModule, MAX_PATH);
        PathRemoveFileSpecW(szModule);
        strDir = std::wstring(szModule) + L"\\";
    }
    return strDir + szName;
}

HBITMAP CopyCatchImgToClipbrd(HBITMAP hBmp)
{
    if (!hBmp)
    {
        SnapLog(L"[CCatchScreenDlg::CopyCatchImgToClipbrd]hPicBmp == NULL, return");
        return nullptr;
    }
    if (!OpenClipboard(nullptr))
    {
        SnapLog(L"[CCatchScreenDlg::CopyCatchImgToClipbrd]OpenClipboard fail, getlasterr: %d", GetLastError());
        return hBmp;
    }
    EmptyClipboard();
    // Once the clipboard has taken the bitmap the system owns it and the caller must not delete
    // it, hence the null return; a returned hBmp is still the caller's to free.
    const bool bTaken = SetClipboardData(CF_BITMAP, hBmp) != nullptr;
    if (!bTaken)
        SnapLog(L"[CCatchScreenDlg::CopyCatchImgToClipbrd]SetClipboardData fail, getlasterr: %d", GetLastError());
    CloseClipboard();
    return bTaken ? nullptr : hBmp;
}
