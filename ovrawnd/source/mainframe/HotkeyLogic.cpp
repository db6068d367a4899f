#include "mainframe/HotkeyLogic.h"

CHotkeyLogic& CHotkeyLogic::Instance()
{
    static CHotkeyLogic s_logic;
    return s_logic;
}
