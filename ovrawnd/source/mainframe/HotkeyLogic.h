#pragma once
#include <windows.h>

#include "UIString.h"

class CPopContainerDlg;

// The three global hot keys of the program: the newest unread message, the
// waiting call and the screen capture. They are registered on the window set
// here once per login; the state of each attempt goes to the user's
// settings (0 registered, 1 held by another program, 2 no key configured).
class CHotkeyLogic
{
public:
    enum { HOTKEY_RECEIVE_MESSAGE = 60000, HOTKEY_ACCEPT_CALL = 60001, HOTKEY_SNAPGRAB = 60003 };
    enum { STATE_REGISTERED = 0, STATE_REFUSED = 1, STATE_NO_KEY = 2 };

    static CHotkeyLogic& Instance();

    void SetWnd(HWND hWnd) { m_hWnd = hWnd; }
    HWND GetWnd() const { return m_hWnd; }
    void RegisterHotKeys();
    // The same once the messages already queued are handled: a first login writes the three states, a
    // whole-file edit each, after the rest of its work. A log-out before then cancels it.
    void RegisterHotKeysSoon();
    bool IsRegistrationDue() const { return m_uDueTimer != 0; }
    void UnRegisterHotKeys();
    // Non-zero unless the system refused the key.
    BOOL RegisterReceiveMessageHotKey();
    BOOL RegisterAcceptCallHotKey();
    BOOL RegisterSnapgrabHotKey();
    void UnRegisterReceiveMessageHotKey();
    void UnRegisterAcceptCallHotKey();
    void UnRegisterSnapgrabHotKey();
    void ShowConflictPop(const CUIString& strText, const CUIString& strTitle);
    // The one conflict notice, made at the first conflict and kept.
    CPopContainerDlg* GetConflictPop() const { return m_pConflictPop; }

    // The system's RegisterHotKey and UnregisterHotKey; tests put others in
    // place (null: the system's).
    typedef BOOL(WINAPI* PFN_REGISTER)(HWND hWnd, int nId, UINT fsModifiers, UINT vk);
    typedef BOOL(WINAPI* PFN_UNREGISTER)(HWND hWnd, int nId);
    static void SetRegisterFunctions(PFN_REGISTER pfnRegister, PFN_UNREGISTER pfnUnregister);
    // The flags of the hot-key control (1 Shift, 2 Ctrl, 4 Alt, 8 extended)
    // as RegisterHotKey takes them.
    static UINT ToRegisterModifiers(WORD wFlags);
    // Where the keys and their states are kept, by hot-key id: the user's
    // settings through the configuration module; tests put another in place
    // (null: the module).
    class ISettings
    {
    public:
        virtual ~ISettings() {}
        virtual int GetRemind() = 0;
        virtual int GetVk(int nId) = 0;
        virtual int GetSys(int nId) = 0;
        virtual int GetState(int nId) = 0;
        virtual void SetState(int nId, int nState) = 0;
    };
    static ISettings& Settings();
    static void SetSettings(ISettings* pSettings);

private:
    CHotkeyLogic() = default;
    ~CHotkeyLogic() {}
    CHotkeyLogic(const CHotkeyLogic&) = delete;
    CHotkeyLogic& operator=(const CHotkeyLogic&) = delete;

    BOOL RegisterOne(int nId);
    void UnRegisterOne(int nId);
    void CancelDueRegistration();
    static void CALLBACK OnDueTimer(HWND hWnd, UINT uMsg, UINT_PTR uId, DWORD dwTime);

    HWND m_hWnd = nullptr;
    CPopContainerDlg* m_pConflictPop = nullptr;
    UINT_PTR m_uDueTimer = 0;
};
