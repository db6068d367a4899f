/*
 * Parses dotted version texts and compares them part by part as numbers, so "1.10" is above "1.9".
 * Compare returns 0 for unreadable text as well as for equal versions, so IsNewer is false in both
 * cases.
 */
#include "SetupVersion.h"

namespace SetupVersion
{

bool Parse(const std::wstring& strText, std::vector<uint32_t>& vecParts)
{
    vecParts.clear();
    if (strText.empty() || strText.size() > 63)
        return false;
    uint32_t n = 0;
    int nDigits = 0;
    for (size_t i = 0; i <= strText.size(); ++i)
    {
        // A dot is imagined after the end to store the last part: "1.20" stores 1 at its dot and
        // 20 at index 4. "1." fails there for want of digits.
        const wchar_t c = i < strText.size() ? strText[i] : L'.';
        if (c >= L'0' && c <= L'9')
        {
            // Nine digits reach at most 999999999, which fits uint32_t.
            if (++nDigits > 9)
                return false;
            n = n * 10 + static_cast<uint32_t>(c - L'0');
            continue;
        }
        if (c != L'.' || nDigits == 0)
            return false;
        vecParts.push_back(n);
        n = 0;
        nDigits = 0;
    }
    return true;
}

int Compare(const std::wstring& a, const std::wstring& b)
{
    std::vector<uint32_t> pa, pb;
    if (!Parse(a, pa) || !Parse(b, pb))
        return 0;
    for (size_t i = 0; i < pa.size() || i < pb.size(); ++i)
    {
        // Missing parts count as 0, so "1.2" equals "1.2.0".
        const uint32_t x = i < pa.size() ? pa[i] : 0;
        const uint32_t y = i < pb.size() ? pb[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool IsNewer(const std::wstring& strNew, const std::wstring& strOld)
{
    std::vector<uint32_t> p;
    return Parse(strNew, p) && Parse(strOld, p) && Compare(strNew, strOld) > 0;
}

}  // namespace SetupVersion
