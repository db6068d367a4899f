// "HTML Format" text as another program writes it, around a fragment.
#pragma once

#include <cstdio>
#include <string>

// Builds the header with eight-digit placeholders and fills in the fragment's offsets afterwards.
// The digits keep their width, so the offsets stay true.
inline std::string ForeignHtmlFormat(const std::string& strFragment, const char* pszSourceUrl = nullptr)
{
    std::string head = "Version:0.9\r\nStartHTML:00000000\r\nEndHTML:00000000\r\nStartFragment:00000000\r\n"
                       "EndFragment:00000000\r\n";
    if (pszSourceUrl)
        head += std::string("SourceURL:") + pszSourceUrl + "\r\n";
    std::string body = "<html><body>\r\n<!--StartFragment-->";
    // Offsets count bytes from the start of the header: without a source URL, 97 + 34 = 131.
    // StartHTML and EndHTML stay zero.
    const size_t nStart = head.size() + body.size();
    body += strFragment;
    const size_t nEnd = head.size() + body.size();
    body += "<!--EndFragment-->\r\n</body></html>";
    char sz[16];
    snprintf(sz, sizeof(sz), "%08d", static_cast<int>(nStart));
    head.replace(head.find("StartFragment:") + 14, 8, sz);
    snprintf(sz, sizeof(sz), "%08d", static_cast<int>(nEnd));
    head.replace(head.find("EndFragment:") + 12, 8, sz);
    return head + body;
}
