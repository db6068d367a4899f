#pragma once
// Stands for the shell behind a rich edit's links: writes down what each
// opening would have asked for ("file:", "select:", "folder:", "url:").
#include <string>
#include <vector>

#include "RichEditUI.h"

class CRecordingLinkOpener : public LumoraCore::ILinkOpener
{
public:
    bool OpenUrl(LPCWSTR p) override { return Add(L"url:", p); }
    bool OpenFile(LPCWSTR p) override { return Add(L"file:", p); }
    bool ShowInFolder(LPCWSTR p) override { return Add(L"select:", p); }
    bool OpenFolder(LPCWSTR p) override { return Add(L"folder:", p); }
    bool Add(const wchar_t* pszWhat, LPCWSTR p)
    {
        calls.push_back(std::wstring(pszWhat) + p);
        return true;
    }
    std::vector<std::wstring> calls;
};
