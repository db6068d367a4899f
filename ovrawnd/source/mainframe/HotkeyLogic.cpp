/*
 * Registers the three global hot keys with the system, records the outcome of each in the settings
 * and shows one notice if some were refused. RegisterHotKeys does this at once;
 * RegisterHotKeysSoon defers it by a thread timer, whose callback ends in the same method. SetWnd
 * has to come before either, since the window set there receives the hot keys. Both the settings
 * and the two system calls go through replaceable globals, which are not owned here.
 */
#include "mainframe/HotkeyLogic.h"

#include "IMtcConfig.h"
#include "VerAde.h"
#include "log/AppLog.h"
#include "popup/LangText.h"
#include "popup/PopContainerDlg.h"
#include "system/AppPaths.h"

namespace {

const DWORD kConflictPopStyle = 0x80CC0000;
const DWORD kConflictPopExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_WINDOWEDGE;
const int kHotKeyPopType = 12;

CHotkeyLogic::PFN_REGISTER g_pfnRegister = nullptr;
CHotkeyLogic::PFN_UNREGISTER g_pfnUnregister = nullptr;

BOOL DoRegister(HWND hWnd, int nId, UINT fsModifiers, UINT vk)
{
    return g_pfnRegister ? g_pfnRegister(hWnd, nId, fsModifiers, vk) : ::RegisterHotKey(hWnd, nId, fsModifiers, vk);
}

BOOL DoUnregister(HWND hWnd, int nId)
{
    return g_pfnUnregister ? g_pfnUnregister(hWnd, nId) : ::UnregisterHotKey(hWnd, nId);
}

// The keys in the user's settings, through the configuration module.
class CConfigSettings : public CHotkeyLogic::ISettings
{
public:
    int GetRemind() override
    {
        IMtcConfig* p = GetConfigPtr();
        return p ? p->GetHotKeyRemind() : 0;
    }
    int GetVk(int nId) override
    {
        IMtcConfig* p = GetConfigPtr();
        if (!p)
            return 0;
        // An id that is neither of the two named here is taken as the screen capture; the other
        // accessors follow the same rule.
        return nId == CHotkeyLogic::HOTKEY_RECEIVE_MESSAGE ? p->GetHKRcvMsgVK()
               : nId == CHotkeyLogic::HOTKEY_ACCEPT_CALL   ? p->GetHKAcceptCallVK()
                                                           : p->GetHKsnapgrabVK();
    }
    int GetSys(int nId) override
    {
        IMtcConfig* p = GetConfigPtr();
        if (!p)
            return 0;
        return nId == CHotkeyLogic::HOTKEY_RECEIVE_MESSAGE ? p->GetHKRcvMsgSys()
               : nId == CHotkeyLogic::HOTKEY_ACCEPT_CALL   ? p->GetHKAcceptCallSys()
                                                           : p->GetHKsnapgrabSys();
    }
    int GetState(int nId) override
    {
        IMtcConfig* p = GetConfigPtr();
        // -1 equals none of the three states, so without a configuration RegisterOne sees a
        // difference and calls SetState, which then does nothing.
        if (!p)
            return -1;
        return nId == CHotkeyLogic::HOTKEY_RECEIVE_MESSAGE ? p->GetHKRcvMsgState()
               : nId == CHotkeyLogic::HOTKEY_ACCEPT_CALL   ? p->GetHKAcceptCallState()
                                                           : p->GetHKsnapgrabState();
    }
    void SetState(int nId, int nState) override
    {
        IMtcConfig* p = GetConfigPtr();
        if (!p)
            return;
        if (nId == CHotkeyLogic::HOTKEY_RECEIVE_MESSAGE)
            p->SetHKRcvMsgState(nState);
        else if (nId == CHotkeyLogic::HOTKEY_ACCEPT_CALL)
            p->SetHKAcceptCallState(nState);
        else
            p->SetHKsnapgrabState(nState);
    }
};

CHotkeyLogic::ISettings* g_pSettings = nullptr;

}  // namespace

CHotkeyLogic& CHotkeyLogic::Instance()
{
    static CHotkeyLogic s_logic;
    return s_logic;
}

void CHotkeyLogic::SetRegisterFunctions(PFN_REGISTER pfnRegister, PFN_UNREGISTER pfnUnregister)
{
    g_pfnRegister = pfnRegister;
    g_pfnUnregister = pfnUnregister;
}

CHotkeyLogic::ISettings& CHotkeyLogic::Settings()
{
    static CConfigSettings s_config;
    return g_pSettings ? *g_pSettings : s_config;
}

void CHotkeyLogic::SetSettings(ISettings* pSettings) { g_pSettings = pSettings; }

// The two sets of flags use different bits, so they cannot be passed through. Ctrl+Alt is 2 | 4 =
// 6 in the control and becomes MOD_CONTROL | MOD_ALT = 3. The extended flag has no counterpart and
// is dropped.
UINT CHotkeyLogic::ToRegisterModifiers(WORD wFlags)
{
    UINT fs = 0;
    if (wFlags & HOTKEYF_ALT)
        fs |= MOD_ALT;
    if (wFlags & HOTKEYF_CONTROL)
        fs |= MOD_CONTROL;
    if (wFlags & HOTKEYF_SHIFT)
        fs |= MOD_SHIFT;
    return fs;
}

BOOL CHotkeyLogic::RegisterOne(int nId)
{
    ISettings& settings = Settings();
    const WORD wVk = static_cast<WORD>(settings.GetVk(nId));
    const WORD wFlags = static_cast<WORD>(settings.GetSys(nId));
    // Each state written is a whole-file edit of the user's settings (15 to 25 ms on
    // the UI thread at every login): a state the file already holds is not written again.
    auto keep = [&](int nState) {
        if (settings.GetState(nId) != nState)
            settings.SetState(nId, nState);
    };
    // Having no key is no conflict: TRUE keeps it out of the refused count, and the system is not
    // asked at all.
    if (wVk == 0 && wFlags == 0)
    {
        keep(STATE_NO_KEY);
        return TRUE;
    }
    const BOOL bOk = DoRegister(m_hWnd, nId, ToRegisterModifiers(wFlags), wVk);
    // A refusal is stored as well, so the settings tell it from a missing key.
    keep(bOk ? STATE_REGISTERED : STATE_REFUSED);
    if (!bOk)
        UiLogW(L"[CHotkeyLogic] hot key %d (%u, %u) is held by another program", nId, wVk, wFlags);
    return bOk;
}

void CHotkeyLogic::UnRegisterOne(int nId)
{
    ISettings& settings = Settings();
    // Mirrors the test in RegisterOne: a key with neither code nor modifiers was not registered,
    // so there is nothing to undo.
    if (static_cast<WORD>(settings.GetVk(nId)) != 0 || static_cast<WORD>(settings.GetSys(nId)) != 0)
        DoUnregister(m_hWnd, nId);
}

BOOL CHotkeyLogic::RegisterReceiveMessageHotKey() { return RegisterOne(HOTKEY_RECEIVE_MESSAGE); }

BOOL CHotkeyLogic::RegisterAcceptCallHotKey() { return RegisterOne(HOTKEY_ACCEPT_CALL); }

BOOL CHotkeyLogic::RegisterSnapgrabHotKey() { return RegisterOne(HOTKEY_SNAPGRAB); }

void CHotkeyLogic::RegisterHotKeys()
{
    // Each key is tried even if an earlier one was refused. With two refused, the notice is given
    // the number 2.
    int nRefused = 0;
    nRefused += RegisterReceiveMessageHotKey() ? 0 : 1;
    nRefused += RegisterAcceptCallHotKey() ? 0 : 1;
    nRefused += RegisterSnapgrabHotKey() ? 0 : 1;
    // The reminder setting silences only the notice; the states have been written by now.
    if (nRefused == 0 || !Settings().GetRemind())
        return;
    // The English text has no place for the name; the others have.
    CUIString strText;
    strText.Format(LangText(L"STRING_HOTKEY_OCCUPIED_TIP"), nRefused, L"Velmora");
    ShowConflictPop(strText, LangText(L"STRING_HOTKEY_CONFLICT"));
}

void CHotkeyLogic::UnRegisterReceiveMessageHotKey()
{
    UiLogW(L"[CHotkeyLogic::UnRegisterReceiveMessageHotKey] %ls", static_cast<const wchar_t*>(GetUserConfigIniPath()));
    UnRegisterOne(HOTKEY_RECEIVE_MESSAGE);
}

void CHotkeyLogic::UnRegisterAcceptCallHotKey() { UnRegisterOne(HOTKEY_ACCEPT_CALL); }

void CHotkeyLogic::UnRegisterSnapgrabHotKey() { UnRegisterOne(HOTKEY_SNAPGRAB); }

// A thread timer: it needs no window, and comes only once the queue holds nothing else.
void CHotkeyLogic::RegisterHotKeysSoon()
{
    // A second request replaces the first, so only one registration is due at a time.
    CancelDueRegistration();
    m_uDueTimer = ::SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &CHotkeyLogic::OnDueTimer);
    // Without a timer the keys are registered right away rather than not at all.
    if (!m_uDueTimer)
        RegisterHotKeys();
}

void CALLBACK CHotkeyLogic::OnDueTimer(HWND, UINT, UINT_PTR uId, DWORD)
{
    CHotkeyLogic& logic = Instance();
    ::KillTimer(nullptr, uId);
    // KillTimer does not take back a WM_TIMER already queued, so a cancelled timer may still
    // arrive here. Its id no longer matches, because the member is 0 or holds a newer timer.
    if (uId != logic.m_uDueTimer)
        return;
    // Cleared before the work, so that IsRegistrationDue is already false while the keys are being
    // registered.
    logic.m_uDueTimer = 0;
    logic.RegisterHotKeys();
}

void CHotkeyLogic::CancelDueRegistration()
{
    if (!m_uDueTimer)
        return;
    ::KillTimer(nullptr, m_uDueTimer);
    m_uDueTimer = 0;
}

void CHotkeyLogic::UnRegisterHotKeys()
{
    // Must come first, or a timer still pending would register the keys again after the log-out.
    CancelDueRegistration();
    UnRegisterReceiveMessageHotKey();
    UnRegisterAcceptCallHotKey();
    UnRegisterSnapgrabHotKey();
}

void CHotkeyLogic::ShowConflictPop(const CUIString& strText, const CUIString& strTitle)
{
    // Made once and reused, so a later conflict changes the text of the same window instead of
    // stacking a second one.
    if (!m_pConflictPop)
    {
        m_pConflictPop = new CPopContainerDlg();
        m_pConflictPop->SetPopType(kHotKeyPopType);
        if (!m_pConflictPop->Create(nullptr, L"pop", kConflictPopStyle, kConflictPopExStyle))
            UiLog("[CHotkeyLogic::ShowConflictPop] the notice window could not be made");
    }
    m_pConflictPop->SetTitle(static_cast<const wchar_t*>(strTitle));
    m_pConflictPop->HidePop();
    m_pConflictPop->ShowPop(strText, kHotKeyPopType);
}
