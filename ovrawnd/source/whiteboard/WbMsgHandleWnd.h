#pragma once
// The bridge to the whiteboard program of the current call or conference: a hidden window that starts
// "whiteboard.exe" with its handle, the process id and the call's client id, answers the program's requests
// with the data-conference server, the conference id and name, reports the program's failures, tells it to
// quit and makes sure it ends.
#include <windows.h>

#include "AppWindow.h"
#include "UIString.h"

enum : UINT
{
    WM_VL_WB = 8888,
};

// The codes of message 8888 and of the WM_COPYDATA records, in both directions.
enum EWbBridgeCode : UINT
{
    WB_VL_BUILD_CONNECTION = 1,
    WB_VL_WB_WND_HANDLE = 2,
    VL_WB_SEND_CONF_CONTEXT = 3,
    VL_WB_SVR_ADDR = 4,
    VL_WB_CONF_ID = 5,
    VL_WB_CONF_NAME = 6,
    VL_WB_CONF_CONTEXT_SENT = 7,
    WB_VL_DOMAIN_RESOLVE_FAIL = 8,
    WB_VL_CONNECT_SVR_FAIL = 9,
    WB_VL_LOGIN_SVR_FAIL = 11,
    WB_VL_SVR_DISCONNECT = 12,
    WB_VL_CONF_CREATED = 13,
    WB_VL_CREATE_CONF_FAIL = 14,
    WB_VL_CONF_NAME_QUERY = 15,
    WB_VL_JOIN_CONF_FAIL = 16,
    VL_WB_UPDATE_CONF_NAME = 17,
    VL_WB_QUIT = 18,
    WB_VL_QUITTING = 19,
};

const size_t kWbSvrAddrBytes = 264;
const size_t kWbConfNameBytes = 129;

class CWbMsgHandleWnd : public LumoraCore::CAppWindow
{
public:
    static CWbMsgHandleWnd* Instance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    static void FreeInstance();

    // Opens the whiteboard of the current conference, or brings the running one forward.
    void OpenWhiteBoard();
    // Joins the data conference of that name (local multibyte text); 0 outside a call.
    int JoinWbConfByInvite(const char* pszName);
    // As the conference receiver hands it on: wParam the name.
    void JoinWbConfByInvite(WPARAM wParam);
    void UpdateWbConfName(const char* pszName);
    void SetConfName(const char* pszName);
    void StartWhiteboard();
    int CreateWbProcess(const CUIString& strParams);
    int NotifyWbQuit();
    void StartWbMonitor();

    const char* GetConfName() const { return m_achConfName; }
    bool IsWbStarted() const { return m_bWbStarted != FALSE; }
    DWORD GetWbProcessId() const { return m_dwWbProcessId; }
    HWND GetWbWnd() const { return m_hWbWnd; }
    // Why the last start of the program was refused (GetLastError), 0 after a start.
    DWORD GetWbStartError() const { return m_dwWbStartError; }

    // The folder "whiteboard.exe" is started from; empty goes back to the program's own folder.
    static void SetProgramFolderForTest(const CUIString& strFolder);
    // The watcher's wait before it ends a program that ignored the quit.
    static const DWORD kQuitWaitMs = 3000;
    // The wait for the program to take a record.
    static const UINT kCopyDataWaitMs = 2000;

    LUMORA_DECLARE_MESSAGE_MAP()

protected:
    LPCWSTR GetWindowClassName() const override;
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    CWbMsgHandleWnd();
    ~CWbMsgHandleWnd() override;
    LRESULT OnCopyData(WPARAM wParam, LPARAM lParam);
    LRESULT OnMsgVLWB(WPARAM wParam, LPARAM lParam, bool& bHandled);
    void SendConfContext();
    bool SendCopyData(UINT nCode, const void* pData, DWORD cbData);
    void SendWbSvrAddr();
    void SendConfId();
    void SendConfName();
    void DataConfCreatedNtf();
    void ConfNameQuery();
    void FailAndQuit(const wchar_t* pszKey);
    void ForgetEndedProgram();
    // The program's window, when it belongs to the process this bridge started.
    bool IsOwnWbWnd(HWND hWnd) const;

    static CWbMsgHandleWnd* s_pInstance;
    char m_achConfName[kWbConfNameBytes];
    BOOL m_bWbStarted;
    DWORD m_dwWbProcessId;
    HWND m_hWbWnd;
    HANDLE m_hWbProcess;  // of the program last started, for the watcher that ends it
    DWORD m_dwWbStartError = 0;
};
