// What the face tests share: a data folder of their own with one user, pictures made on the spot and a
// receiver of the chosen faces.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>
#include <gdiplus.h>

#include <string>
#include <vector>

#include "TestFolder.h"
#include "chat/IFaceInterface.h"
#include "system/AppPaths.h"
#include "system/ImageHelpers.h"

// Takes down every face handed to it.
class CRecordingFaceReceiver : public IFaceInterface
{
public:
    void OnFaceSelected(int nFaceId, const CUIString& strPath) override
    {
        ids.push_back(nFaceId);
        paths.push_back(static_cast<const wchar_t*>(strPath));
    }
    std::vector<int> ids;
    std::vector<std::wstring> paths;
};

inline bool FaceTestUser(CUIString* pAccount)
{
    *pAccount = L"faceuser";
    return true;
}

// Data folder + Users\faceuser\DefineFace\, made and pointed at for the test, removed after it.
class CFaceUserFolder
{
public:
    CFaceUserFolder()
    {
        m_strData = VelmoraTest::MakeScratchFolder(L"vlfaces");
        CreateDirectoryW((m_strData + L"Users").c_str(), nullptr);
        CreateDirectoryW((m_strData + L"Users\\faceuser").c_str(), nullptr);
        CreateDirectoryW((m_strData + L"Users\\faceuser\\DefineFace").c_str(), nullptr);
        CreateDirectoryW((m_strData + L"src").c_str(), nullptr);
        RedirectAppDataDir(m_strData.c_str());
        SetAppAccountSource(TAppAccountSource{nullptr, nullptr, FaceTestUser});
    }
    ~CFaceUserFolder()
    {
        SetAppAccountSource(TAppAccountSource{nullptr, nullptr, nullptr});
        RedirectAppDataDir(CUIString());
        VelmoraTest::RemoveFolderTree(m_strData);
    }
    const std::wstring& Data() const { return m_strData; }
    std::wstring FaceFolder() const { return m_strData + L"Users\\faceuser\\DefineFace\\"; }
    std::wstring FaceIni() const { return FaceFolder() + L"Face.ini"; }
    std::wstring RecentIni() const { return FaceFolder() + L"RecentFace.ini"; }
    // A file below src\ for the pictures the user picks.
    std::wstring Src(const std::wstring& name) const { return m_strData + L"src\\" + name; }

private:
    std::wstring m_strData;
};

// A w by h picture of one colour, written with the encoder of the MIME type.
inline bool WriteFacePicture(const std::wstring& path, int w, int h, COLORREF cr,
                             const wchar_t* pszMime = L"image/png")
{
    Gdiplus::Bitmap bmp(w, h, PixelFormat24bppRGB);
    {
        Gdiplus::Graphics g(&bmp);
        Gdiplus::SolidBrush brush(Gdiplus::Color(255, GetRValue(cr), GetGValue(cr), GetBValue(cr)));
        g.FillRectangle(&brush, 0, 0, w, h);
    }
    CLSID clsid = {};
    if (!GetEncoderClsid(pszMime, &clsid))
        return false;
    return bmp.Save(path.c_str(), &clsid, nullptr) == Gdiplus::Ok;
}

inline std::wstring ReadIniValue(const std::wstring& ini, const wchar_t* pszSection, const std::wstring& key)
{
    wchar_t sz[MAX_PATH] = {};
    GetPrivateProfileStringW(pszSection, key.c_str(), L"", sz, MAX_PATH, ini.c_str());
    return sz;
}

inline bool FaceFileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }
