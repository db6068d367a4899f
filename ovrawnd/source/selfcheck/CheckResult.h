#pragma once
// The result of one self-check item, as the checks leave it for the page.
#include <stdint.h>
#include <wchar.h>

enum
{
    CHECK_STATE_PASS = 0,
    CHECK_STATE_KEEP = 1,  // leaves the item's icon and colour alone
    CHECK_STATE_PROBLEM = 2,
    CHECK_TEXT_UNITS = 1024,
};

struct TCheckResult
{
    int32_t nState;
    wchar_t szTitle[CHECK_TEXT_UNITS];
    wchar_t szResult[CHECK_TEXT_UNITS];
};
static_assert(sizeof(TCheckResult) == 4 + 2 * CHECK_TEXT_UNITS * sizeof(wchar_t), "TCheckResult layout");

// Stores a text cut to the field (1,023 units and the terminator), never
// splitting a surrogate pair.
void SetCheckText(wchar_t (&field)[CHECK_TEXT_UNITS], const wchar_t* pszText);
void SetCheckResult(TCheckResult& rec, int nState, const wchar_t* pszTitle, const wchar_t* pszResult);
