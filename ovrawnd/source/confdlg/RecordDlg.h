#pragma once
#include "AppWindow.h"

// Names a local (kind 1) or cloud (kind 3) recording of the conference, with its one option, and starts it.
class CRecordDlg : public LumoraCore::CAppWindow
{
public:
    enum { kLocal = 1, kCloud = 3 };
    CRecordDlg();

    // Opens the dialog for the kind, centred and modeless; one already open is filled again and shown.
    static CRecordDlg* Open(HWND hParent, int nKind);
    static CRecordDlg* GetInstance() { return s_pInstance; }
    static void Destroy();
    void SetRecordKind(int nKind);
    int GetRecordKind() const { return m_nRecordKind; }

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    void Init() override;
    void OnFinalMessage(HWND hWnd) override;

private:
    bool OnOK(LumoraCore::TNotifyUI& msg);
    bool OnCancel(LumoraCore::TNotifyUI& msg);
    void ShowTip(const wchar_t* pszKey);

    static CRecordDlg* s_pInstance;
    int m_nRecordKind;
};
