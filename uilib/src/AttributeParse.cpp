/*
 * Turns attribute strings into numbers, rectangles, sizes and colours without reporting errors:
 * null or text with no leading number gives 0.
 */
#include "AttributeParse.h"
#include <stdlib.h>
#include <wchar.h>

namespace LumoraCore {
namespace AttributeParse {

bool IsTrue(LPCWSTR pstrValue) { return pstrValue && wcscmp(pstrValue, L"true") == 0; }

int ReadInt(LPCWSTR pstrValue) {
    if (!pstrValue) return 0;
    return static_cast<int>(wcstol(pstrValue, NULL, 10));
}

// Zeroing first means a short list leaves zeros: "10,20" read as four gives 10, 20, 0, 0. Any
// single character separates two numbers.
LPCWSTR ReadInts(LPCWSTR p, int* pValues, int count) {
    for (int i = 0; i < count; i++) pValues[i] = 0;
    if (!p) return p;
    for (int i = 0; i < count; i++) {
        LPWSTR end = NULL;
        pValues[i] = static_cast<int>(wcstol(p, &end, 10));
        p = end;
        if (i + 1 < count) {
            if (*p == L'\0') break;
            p++;
        }
    }
    return p;
}

RECT ReadRect(LPCWSTR pstrValue) {
    int v[4];
    ReadInts(pstrValue, v, 4);
    return RECT{v[0], v[1], v[2], v[3]};
}

SIZE ReadSize(LPCWSTR pstrValue) {
    int v[2];
    ReadInts(pstrValue, v, 2);
    return SIZE{v[0], v[1]};
}

DWORD ReadColor(LPCWSTR pstrValue) {
    if (!pstrValue) return 0;
    if (*pstrValue == L'#') pstrValue++;
    return static_cast<DWORD>(wcstoul(pstrValue, NULL, 16));
}

DWORD ReadBkColor(LPCWSTR pstrValue) {
    if (!pstrValue) return 0;
    while (*pstrValue > L'\0' && *pstrValue <= L' ') pstrValue++;
    // Without the loop above, a blank before the "#" would hide it from ReadColor, and the result
    // would be 0.
    return ReadColor(pstrValue);
}

}  // namespace AttributeParse
}  // namespace LumoraCore
