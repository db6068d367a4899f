#pragma once
// What the two update programs share: their command-line options, the
// daily update log and the UI language.
#include <string>

namespace UpdateChain
{
// The token after the first token (positions 1 to the last but one) that,
// lower-cased, equals pszOption ("-i", given in lower case); empty when none.
std::wstring GetCmdValue(int argc, wchar_t** argv, const wchar_t* pszOption);

// The update log: data folder\log\YYYY-MM-DD_update_log.txt, UTF-16 with a
// byte-order mark when new. The name is fixed at the first line, so a run
// across midnight stays in one file; the folder is never made here.
void Log(const wchar_t* pszText);
void Logf(const wchar_t* pszFormat, ...);
// The file the log writes to; empty before the first line.
std::wstring LogFile();

// "login.ini" of the data folder, section "LangType", key "loginlang":
// "japanese" 2, "chinese" (the default) 0, anything else 1.
int ReadUiLanguage(std::wstring* pstrIni = nullptr, std::wstring* pstrValue = nullptr);

}  // namespace UpdateChain
