// CFeatureManager: base of the nine feature managers. Each sends its UI
// notifications to the notify window of one kind, read from the hub at every
// send, so that a window registered after the manager was made is found.
#pragma once

#include "BaseManager.h"

class CFeatureManager : public BaseManager
{
public:
    explicit CFeatureManager(int nKind) : m_nKind(nKind) {}

    int GetNotifyKind() const { return m_nKind; }

    // Sends to the window of this manager's kind (and, in callback mode, to
    // the callback); 0 when no window of the kind is registered.
    LRESULT NotifyUI(UINT uId, WPARAM wParam, LPARAM lParam);
    // Posts to the window of this manager's kind only (never to the callback);
    // FALSE when none is registered or the post failed.
    BOOL PostUI(UINT uId, WPARAM wParam, LPARAM lParam);

private:
    int m_nKind;
};
