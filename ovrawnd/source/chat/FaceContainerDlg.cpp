#include "chat/FaceContainerDlg.h"

#include <new>

#include "log/StandInLog.h"
#include "system/ImageHelpers.h"
#include "receiver/RecverInstance.h"

CFaceContainerDlg* CFaceContainerDlg::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CFaceContainerDlg, LumoraCore::CAppWindow)
LUMORA_END_MESSAGE_MAP()

CFaceContainerDlg::CFaceContainerDlg() : CAppWindow(RECVER_SKIN_EMPTY, RECVER_OPACITY, true) {}

CFaceContainerDlg::~CFaceContainerDlg()
{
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

void CFaceContainerDlg::ReloadFaces() { NoteStandInCall("CFaceContainerDlg::ReloadFaces"); }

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
