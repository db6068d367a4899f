/*
 * Copies a state and two texts into a fixed-size record; a null text becomes an empty field,
 * because n stays 0 and the copy is skipped.
 */
#include "selfcheck/CheckResult.h"

#include <windows.h>

void SetCheckText(wchar_t (&field)[CHECK_TEXT_UNITS], const wchar_t* pszText)
{
    size_t n = pszText ? wcslen(pszText) : 0;
    if (n > CHECK_TEXT_UNITS - 1)
    {
        n = CHECK_TEXT_UNITS - 1;
        // With a high surrogate at index 1022, n drops from 1023 to 1022.
        if (IS_HIGH_SURROGATE(pszText[n - 1]))
            --n;
    }
    if (n)
        wmemcpy(field, pszText, n);
    field[n] = 0;
}

void SetCheckResult(TCheckResult& rec, int nState, const wchar_t* pszTitle, const wchar_t* pszResult)
{
    rec.nState = nState;
    SetCheckText(rec.szTitle, pszTitle);
    SetCheckText(rec.szResult, pszResult);
}
