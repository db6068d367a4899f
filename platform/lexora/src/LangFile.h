// Reader of the i18n XML files: a root element named after the language and
// one child element per STRING_ key whose content is the key's text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class CLangFile
{
public:
    struct Entry
    {
        std::wstring name;
        std::wstring text;   // entities decoded, line ends normalised to "\n"
        unsigned line;       // line of the opening tag, from 1
    };

    // Files beyond this size are refused rather than read into memory.
    static const size_t kMaxFileSize = 16u * 1024u * 1024u;

    bool Load(const wchar_t* path);
    bool Parse(const wchar_t* text, size_t length);

    // UTF-16 with a byte order mark (either order), UTF-8 with or without one,
    // or UTF-16LE without a mark when the text starts with an ASCII character.
    static bool Decode(const unsigned char* data, size_t size, std::wstring& out);

    const std::wstring& RootName() const { return m_root; }
    const std::vector<Entry>& Entries() const { return m_entries; }
    // "line N: what went wrong" after a failed Load or Parse.
    const std::wstring& Error() const { return m_error; }

private:
    bool Fail(const wchar_t* message);
    bool AtEnd() const { return m_pos >= m_len; }
    bool StartsWith(const wchar_t* s) const;
    void Advance(size_t n);
    void SkipSpace();
    bool SkipMisc(bool allowDoctype);
    bool SkipUntil(const wchar_t* terminator);
    bool ReadName(std::wstring& name);
    bool ReadAttributes(bool& empty);
    bool ReadReference(std::wstring& out);
    bool ReadContent(const std::wstring& name, std::wstring& text);
    bool ReadClosingTag(const std::wstring& name);

    const wchar_t* m_text = nullptr;
    size_t m_len = 0;
    size_t m_pos = 0;
    unsigned m_line = 1;
    std::wstring m_root;
    std::vector<Entry> m_entries;
    std::wstring m_error;
};
