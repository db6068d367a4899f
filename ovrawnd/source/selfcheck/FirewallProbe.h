#pragma once
// The Windows firewall as the self check sees it: off, blocking, letting
// this program through, or unknown. The state counts as known only when a
// firewall service runs and every query answers; a manager object without a
// service behind it (as some systems register one) proves nothing.
#include <windows.h>

// The questions asked of the firewall manager; each returns false when the
// query fails.
class IFirewallView
{
public:
    virtual bool IsServiceRunning() = 0;
    virtual bool GetEnabled(bool& bOn) = 0;
    virtual bool GetExceptionsNotAllowed(bool& bNone) = 0;
    // bListed false when the program is not an authorised application.
    virtual bool GetProgramEntry(const wchar_t* pszPath, bool& bListed, bool& bEnabled) = 0;

protected:
    ~IFirewallView() = default;
};

int QueryFirewallState(IFirewallView& view, const wchar_t* pszProgram);
// Through the firewall manager's COM objects, for this program.
int QueryFirewallState();
