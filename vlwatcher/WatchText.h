#pragma once
// Language texts of the watchdog's windows, and their placeholders filled.
#include <string>
#include <vector>

// The current language's text of a STRING_ key.
std::wstring WatchText(const wchar_t* pszKey);
// Each "%s" of the text, in turn, replaced by the next argument; the text is
// never used as a format.
std::wstring FillText(const std::wstring& strText, const std::vector<std::wstring>& args);
