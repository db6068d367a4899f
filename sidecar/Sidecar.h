#pragma once
// sidecar.exe: one standard open or save dialog for the main program, in a
// process of its own. The request and the answer are a section of login.ini.
#include <string>

enum
{
    SIDECAR_MAX_FILES = 1000,  // the most paths a multi-selection asks room for
};

// The exchange file: the data folder's login.ini.
std::wstring SidecarIniPath();

// Runs the verb ("fileopen", "filesave", "multifileopen", exactly) against
// the exchange file; any other text does nothing. False for an unknown verb.
bool RunSidecar(const std::wstring& strVerb, const std::wstring& strIni);

// Turns each "|" of a filter text into the dialog's zero separator.
std::wstring FilterList(const std::wstring& strFilter);

// Writes the answer of a multi-selection buffer (a full path, or a folder
// and names, each ended by a zero, then an empty one) into [fileopen]: names
// whose joined path would exceed 259 characters are left out. Their number.
int WriteMultiSelection(const wchar_t* pszBuffer, const std::wstring& strIni);
