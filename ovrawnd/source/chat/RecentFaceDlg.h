#pragma once
#include "AppWindow.h"

// The recently used faces of the chat windows. Least form: a hidden window on the empty layout that notes what it
// is asked until the chat window brings the faces. One instance, created on
// first use; it deletes itself when its window ends.
class CRecentFaceDlg : public LumoraCore::CAppWindow
{
public:
    static CRecentFaceDlg* Instance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    static void DestroyInstance();
    ~CRecentFaceDlg() override;
    void PreLoadFace();

    LUMORA_DECLARE_MESSAGE_MAP()

private:
    CRecentFaceDlg();
    static CRecentFaceDlg* s_pInstance;
};
