/*
 * Keeps the names of noted calls in one process-wide list, which a lock guards for both adding and
 * taking.
 */
#include "log/StandInLog.h"

#include "UICriticalSection.h"
#include "log/AppLog.h"

namespace {
// The load thread notes its calls too.
CUICriticalSection& StandInLock()
{
    static CUICriticalSection s_lock;
    return s_lock;
}
std::vector<std::string>& StandInCalls()
{
    static std::vector<std::string> s_calls;
    return s_calls;
}
const size_t kMaxStandInCalls = 4096;
}  // namespace

void NoteStandInCall(const char* pszName)
{
    if (!pszName)
        return;
    UiLog("[stand-in] %s", pszName);
    StandInLock().Lock();
    // From 4096 names on, new ones reach only the ui log until TakeStandInCalls empties the list.
    if (StandInCalls().size() < kMaxStandInCalls)
        StandInCalls().push_back(pszName);
    StandInLock().Unlock();
}

std::vector<std::string> TakeStandInCalls()
{
    std::vector<std::string> calls;
    StandInLock().Lock();
    // Swapping with an empty vector takes and clears the record in one step under the lock.
    calls.swap(StandInCalls());
    StandInLock().Unlock();
    return calls;
}
