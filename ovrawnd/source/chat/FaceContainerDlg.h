#pragma once
#include "AppWindow.h"

// The face picker of the chat windows. Least form: a hidden window on the empty layout that notes what it
// is asked until the chat window brings the faces. One instance, created on
// first use; it deletes itself when its window ends.
class CFaceContainerDlg : public LumoraCore::CAppWindow
{
public:
    static CFaceContainerDlg* Instance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    static void DestroyInstance();
    ~CFaceContainerDlg() override;
    void ReloadFaces();

    LUMORA_DECLARE_MESSAGE_MAP()

private:
    CFaceContainerDlg();
    static CFaceContainerDlg* s_pInstance;
};
