#include "chat/FaceContainerDlg.h"

#include <new>

#include "log/StandInLog.h"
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
