#include "SnapOutcome.h"

#include <cwchar>

CSnapOutcome& CSnapOutcome::Get()
{
    static CSnapOutcome s_outcome;
    return s_outcome;
}

int CSnapOutcome::CopySavedPath(wchar_t* pszBuffer, int nChars) const
{
    if (!pszBuffer || m_strSavedPath.empty())
        return 0;
    // Room for the path, its zero and one more, as callers have always sized it.
    if (nChars <= static_cast<int>(m_strSavedPath.size()) + 1)
        return 0;
    wmemcpy(pszBuffer, m_strSavedPath.c_str(), m_strSavedPath.size() + 1);
    return 1;
}
