#pragma once
// The little HTML the engine draws: the title, the body's background colour,
// text and links. Everything else is skipped.
#include <winsock2.h>
#include <windows.h>

#include <string>
#include <vector>

struct TWkeRun
{
    std::wstring strText;   // a space-joined piece of text; empty for a line break
    std::string strHref;    // set for a link's text
    bool bBreak = false;
};

struct TWkeDoc
{
    std::wstring strTitle;
    bool bHasBackground = false;
    COLORREF crBackground = RGB(255, 255, 255);
    std::vector<TWkeRun> runs;
};

// Bytes in UTF-8 (or plain ASCII).
TWkeDoc ParseWkeHtml(const std::string& strHtml);
// "#rrggbb", "#rgb" or one of a few colour names.
bool ParseWkeColor(const std::string& strValue, COLORREF* pColor);
