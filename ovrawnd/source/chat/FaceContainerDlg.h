#pragma once
#include "AppWindow.h"
#include "UIString.h"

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
    // A picture file for the custom faces: 0 taken, 2 no extension, 3 missing,
    // 4 not a picture, 7 too large (more than 4,000,000 pixels). Least form:
    // the checks, then only noted until the custom faces are built.
    int AddCustomFace(const CUIString& strPath, bool bShortcut);

    LUMORA_DECLARE_MESSAGE_MAP()

private:
    CFaceContainerDlg();
    static CFaceContainerDlg* s_pInstance;
};
