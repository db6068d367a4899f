#pragma once
#include "StdString.h"

namespace LumoraCore {

// The notification record a control sends to its window.
typedef struct tagTNotifyUI {
    CStdString sType;
    CStdString sSenderClass;
    CControlUI* pSender;      // detached snapshot, freed right after delivery
    CControlUI* pOrigSender;  // the sending control itself
    DWORD dwTimestamp;
    POINT ptMouse;
    WPARAM wParam;
    LPARAM lParam;
} TNotifyUI;

class LUMORA_API INotifyUI {
public:
    virtual bool Notify(TNotifyUI& msg) = 0;
};

}  // namespace LumoraCore
