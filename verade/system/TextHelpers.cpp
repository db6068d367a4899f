/*
 * Splits text at a separator, compares dotted version numbers and checks the form of domain names.
 * The version comparison splits both texts at the dots and compares them part by part from the
 * left; the domain check walks the text once without splitting it.
 */
#include "system/TextHelpers.h"

#include <cwchar>

// Gives one piece more than there are separators found and keeps empty ones: "a..b" at "." gives
// "a", "" and "b".
std::vector<CUIString> SplitText(const CUIString& text, const CUIString& separator)
{
    std::vector<CUIString> pieces;
    int sepLen = separator.GetLength();
    // An empty separator would never move `pos` forward, so the text is returned whole.
    if (sepLen == 0) {
        pieces.push_back(text);
        return pieces;
    }
    int pos = 0;
    for (;;) {
        int at = text.Find(static_cast<const wchar_t*>(separator), pos);
        if (at < 0) {
            pieces.push_back(text.Mid(pos));
            return pieces;
        }
        pieces.push_back(text.Mid(pos, at - pos));
        pos = at + sepLen;
    }
}

namespace {

bool AllDigits(const wchar_t* s)
{
    if (!*s)
        return false;
    for (; *s; ++s) {
        if (*s < L'0' || *s > L'9')
            return false;
    }
    return true;
}

// -1, 0 or 1. Digit runs compare by value, of any length.
int ComparePart(const wchar_t* a, const wchar_t* b)
{
    if (AllDigits(a) && AllDigits(b)) {
        // Leading zeros go, but the last digit stays, so "000" becomes "0". After that the longer
        // run is the larger number and equal lengths compare as text: "007" against "12" is 1
        // digit against 2, hence -1. No number is converted, so nothing can overflow.
        while (*a == L'0' && a[1])
            ++a;
        while (*b == L'0' && b[1])
            ++b;
        size_t la = wcslen(a), lb = wcslen(b);
        if (la != lb)
            return la < lb ? -1 : 1;
    }
    int c = wcscmp(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool IsLabelChar(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') ||
           c == L'-' || c == L'_';
}

bool IsLetter(wchar_t c)
{
    return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
}

}  // namespace

// Returns 1 when `first` is older, 2 when equal, 3 when newer, and 0 when the number of parts
// differs. "1.10" against "1.9" gives 3, "1.2" against "1.2.0" gives 0.
int CompareVersion(const CUIString& first, const CUIString& second)
{
    std::vector<CUIString> a = SplitText(first, L".");
    std::vector<CUIString> b = SplitText(second, L".");
    if (a.size() != b.size())
        return 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int c = ComparePart(a[i], b[i]);
        if (c != 0)
            return c > 0 ? 3 : 1;
    }
    return 2;
}

int IsDomainName(const CUIString& text)
{
    const wchar_t* s = text;
    int length = text.GetLength();
    if (length == 0 || length > 253)
        return 0;
    int labels = 0;
    const wchar_t* label = s;
    for (const wchar_t* p = s;; ++p) {
        // The terminating zero closes a label like a dot does, so the last one gets the same
        // checks; "example.com." fails on its empty last label.
        if (*p == L'.' || *p == 0) {
            int n = static_cast<int>(p - label);
            // The length test must come first, as label[n - 1] would lie before the label when it
            // is empty.
            if (n < 1 || n > 63 || label[0] == L'-' || label[n - 1] == L'-')
                return 0;
            ++labels;
            if (*p == 0)
                break;
            label = p + 1;
        } else if (!IsLabelChar(*p)) {
            return 0;
        }
    }
    // A top-level label begins with a letter, which also tells a name from
    // a dotted address.
    return labels >= 2 && IsLetter(label[0]) ? 1 : 0;
}
