#pragma once
// Reader of the "HTML Format" clipboard text for one paste: finds the
// fragment by the header's offsets, tells our own copies from other
// programs' HTML and runs the fragment parser in the matching mode.
#include <windows.h>

#include <string>
#include <vector>

#include "UICriticalSection.h"
#include "chat/HtmlMarkup.h"

class CHtmlClipboard
{
public:
    explicit CHtmlClipboard(UINT uFormat);
    ~CHtmlClipboard();

    // Reads the clipboard and parses what it held.
    bool Parse();
    // The same over text already read (the clipboard data, bounded by its size).
    bool ParseText(const char* pData, size_t cb);
    std::vector<THtmlItem> GetItems() const { return m_markup.GetItems(); }
    std::string GetSourceUrl() const { return m_strSourceUrl; }
    bool IsOwnCopy() const { return m_bOwnCopy; }
    int GetStartOffset() const { return m_nStart; }
    int GetEndOffset() const { return m_nEnd; }

    // The marker of our own copies and where the copy writes it.
    static const char* OwnMarker() { return "<velmora html>"; }
    enum
    {
        OWN_MARKER_OFFSET = 97,
        OWN_START_HTML = 111,
        OWN_START_FRAGMENT = 125,
        // EndHTML minus EndFragment in our copy.
        OWN_TAIL_BYTES = 36,
    };

private:
    CHtmlClipboard(const CHtmlClipboard&) = delete;
    CHtmlClipboard& operator=(const CHtmlClipboard&) = delete;

    bool ReadNumber(const char* pszKey, int& nValue) const;
    bool IsOwnCopyHeader() const;

    UINT m_uFormat;
    std::string m_strRaw;
    std::string m_strSourceUrl;
    CHtmlMarkup m_markup;
    int m_nStart;
    int m_nEnd;
    bool m_bOwnCopy;
    CUICriticalSection m_lock;
};
