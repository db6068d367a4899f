#pragma once
// Turns the fragment of an "HTML Format" clipboard text into runs of text
// and pictures. It scans in place like the layout parser but builds no
// tree: tags it does not know are read past; only line breaks and images
// matter. Own-copy mode reads back exactly what our own copy writes and keeps
// face numbers; general mode takes browsers' HTML.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

enum
{
    HTML_ITEM_TEXT = 1,
    HTML_ITEM_PICTURE = 5,
};

struct THtmlItem
{
    int32_t nKind;
    // Text: what to insert ("\r\n" for a line break). Picture: the source as
    // written (own copies: "file:///" and a path).
    std::wstring strText;
    // Picture of an own copy: its face or picture number; -1 in general mode.
    int32_t nFaceId;
};

class CHtmlMarkup
{
public:
    CHtmlMarkup();
    ~CHtmlMarkup();

    void SetOwnCopyMode(bool bOwnCopy) { m_bOwnCopy = bOwnCopy; }
    bool IsOwnCopyMode() const { return m_bOwnCopy; }
    bool HasPicture() const { return m_bHasPicture; }

    // UTF-8 bytes, a leading byte-order mark skipped; exactly cb bytes are read.
    // False when the parse stopped early: the parser is then released.
    bool LoadFromMem(const BYTE* pBytes, DWORD cb);
    void Release();
    const std::vector<THtmlItem>& GetItems() const { return m_vecItems; }
    const wchar_t* GetLastErrorMessage() const { return m_szErrorMsg; }

private:
    CHtmlMarkup(const CHtmlMarkup&) = delete;
    CHtmlMarkup& operator=(const CHtmlMarkup&) = delete;

    enum EScan
    {
        SCAN_END,
        SCAN_DONE,
        SCAN_TAG,
    };
    EScan ScanToTag(wchar_t*& p);
    bool ParseGeneral();
    bool ParseOwnCopy();
    bool ParseAttributes(wchar_t*& p);
    void HandleOwnTag(const std::wstring& strTag);
    void SkipMarkupDecl(wchar_t*& p);
    void PushText(const wchar_t* pFrom, const wchar_t* pTo);
    void PushDecoded(const wchar_t* pFrom, const wchar_t* pTo);
    void PushTextAfterTag(wchar_t*& p);
    bool Failed(const wchar_t* pszError);

    wchar_t* m_pBuffer;
    wchar_t m_szErrorMsg[100];
    bool m_bInImage;
    std::vector<THtmlItem> m_vecItems;
    bool m_bHasPicture;
    bool m_bOwnCopy;
};

// Entity decoding of one run of HTML text (the six names this program writes
// and reads); an unknown "&" stays as it is.
std::wstring DecodeHtmlEntities(const wchar_t* pFrom, const wchar_t* pTo);
