#include "mainframe/HotkeyLogic.h"

#include "log/StandInLog.h"

CHotkeyLogic& CHotkeyLogic::Instance()
{
    static CHotkeyLogic s_logic;
    return s_logic;
}

void CHotkeyLogic::RegisterHotKeys()
{
    m_bRegistered = true;
    NoteStandInCall("CHotkeyLogic::RegisterHotKeys");
}

void CHotkeyLogic::UnRegisterHotKeys()
{
    m_bRegistered = false;
    NoteStandInCall("CHotkeyLogic::UnRegisterHotKeys");
}
