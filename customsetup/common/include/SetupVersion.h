#pragma once
// Product versions as dotted numbers: "5.10.2" is 5, 10, 2 and newer than "5.2.9".
#include <cstdint>
#include <string>
#include <vector>

namespace SetupVersion
{
// False unless the text is digits separated by single dots, each part at
// most nine digits (so that it fits a DWORD).
bool Parse(const std::wstring& strText, std::vector<uint32_t>& vecParts);
// -1, 0 or 1; missing parts count as 0. Unparsable texts compare as equal.
int Compare(const std::wstring& a, const std::wstring& b);
// Whether strNew parses and is newer than strOld (which must parse too).
bool IsNewer(const std::wstring& strNew, const std::wstring& strOld);
}  // namespace SetupVersion
