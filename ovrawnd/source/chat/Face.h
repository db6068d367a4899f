#pragma once
// One face cell of the face picker and the recent-faces panel: the decoded picture, its face number and a blue
// frame while the pointer is over it.
#include <windows.h>

#include <map>
#include <string>

#include "ControlUI.h"
#include "UIString.h"
#include "chat/IFaceInterface.h"

namespace Gdiplus {
class Image;
}
namespace LumoraCore {
class CMenuWnd;
class CPaintManagerUI;
}

// Where a picture of w by h is drawn in rcArea: at its size and centred when it fits, else shrunk to fit with its
// aspect kept.
RECT FitFaceRect(const RECT& rcArea, int w, int h);

class Face;
// A value of a face list's ini file, read into a buffer of nChars characters.
CUIString ReadFaceIniText(const CUIString& strIni, LPCWSTR pszSection, const std::wstring& strKey, DWORD nChars);
// A whole section of a face list's ini file in one read, each value as ReadFaceIniText gives it; the keys in lower
// case.
std::map<std::wstring, std::wstring> ReadFaceIniSection(const CUIString& strIni, LPCWSTR pszSection, DWORD nChars);
// The value of the key in a section so read; empty when the section has no such key.
CUIString FaceIniValue(const std::map<std::wstring, std::wstring>& section, const std::wstring& strKey);
// A path stored in a face list is relative to its folder and must stay inside it.
bool IsSafeFaceRelPath(const std::wstring& strRel);
// The path without the folder it lies in (compared without regard to case); empty when it lies elsewhere.
std::wstring FaceRelPath(const CUIString& strFolder, const CUIString& strPath);
// A face control of the picture file, read whole and decoded, named by the path; null when it cannot be read or
// decoded. pbGif, when given, tells whether the file is a GIF.
Face* NewFaceFromFile(const CUIString& strPath, bool* pbGif = nullptr);

// Hands the clicked face to the receiver, when there is one, and closes the window that shows it.
void HandFaceOver(Face* pFace, IFaceInterface* pReceiver, HWND hWnd);
// A menu of a face window at the pointer, owned by hOwner: items of 32 pixels, each a name and a text key.
LumoraCore::CMenuWnd* OpenFaceMenu(LumoraCore::CPaintManagerUI* pManager, HWND hOwner,
                                   const wchar_t* const (*pItems)[2], int nItems);

class Face : public LumoraCore::CControlUI
{
public:
    explicit Face(Gdiplus::Image* pImage);   // takes the picture
    ~Face() override;

    LPCWSTR GetClass() const override;
    LPVOID GetInterface(LPCWSTR pstrName) override;
    void DoEvent(LumoraCore::TEventUI& event) override;
    void DoPaint(HDC hDC, const RECT& rcPaint) override;

    int GetFaceId() const { return m_nFaceId; }
    void SetFaceId(int nId) { m_nFaceId = nId; }
    bool IsAnimated() const { return m_bAnimated != 0; }
    void SetAnimated(bool bAnimated) { m_bAnimated = bAnimated; }
    bool IsHover() const { return m_bHover != 0; }
    // The decoded picture's width and height.
    SIZE GetImageSize() const;
    const CUIString& GetMd5() const { return m_strMd5; }
    void SetMd5(const CUIString& strMd5) { m_strMd5 = strMd5; }

private:
    Gdiplus::Image* m_pImage;
    int m_nFaceId;
    int m_bAnimated;
    int m_bHover;
    CUIString m_strMd5;
};
