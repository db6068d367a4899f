// Formatted lines for the middleware's category logs and the console.
#pragma once

namespace configlog
{
// printf rules with wide texts; the line goes to the conference log.
void Conf(const wchar_t* pszFormat, ...);
void Login(const wchar_t* pszFormat, ...);
void Contact(const wchar_t* pszFormat, ...);
// The configuration category's own file.
void Config(const wchar_t* pszFormat, ...);
// The messaging framework's console.
void Console(const char* pszFormat, int nValue);
}
