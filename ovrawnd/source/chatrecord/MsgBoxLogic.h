#pragma once
#include "UIString.h"

// The launchers of the unread-message box. Least form: each request is
// noted until the area that owns it is built.
class CMsgBoxLogic
{
public:
    static CMsgBoxLogic& Instance();
    void ClearLaunchers(bool bHideBox);
    size_t GetLauncherCount() const { return m_nLaunchers; }
    void AddLauncher() { ++m_nLaunchers; }

private:
    CMsgBoxLogic() = default;
    size_t m_nLaunchers = 0;
};
