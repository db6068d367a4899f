// A strict reader of whole XML documents for the checks of the shipped
// layouts and language files: any well-formedness fault is an error.
#pragma once

#include <string>
#include <vector>

struct XmlAttribute
{
    std::wstring name;
    std::wstring value;
    wchar_t quote;  // the delimiter the file used
};

struct XmlElement
{
    std::wstring name;
    std::vector<XmlAttribute> attributes;
    std::vector<XmlElement> children;
    std::wstring text;  // character data directly inside, concatenated
    unsigned line = 0;

    const XmlAttribute* Find(const wchar_t* attribute) const;
};

class CXmlDocument
{
public:
    bool Parse(const std::wstring& text);
    const XmlElement& Root() const { return m_root; }
    const std::wstring& Error() const { return m_error; }

    // UTF-8 (a mark is skipped) or UTF-16LE with its mark; false otherwise.
    static bool Decode(const std::string& bytes, std::wstring& text);

private:
    bool Fail(const std::wstring& message);
    bool StartsWith(const wchar_t* s) const;
    void Advance(size_t n);
    void SkipSpace();
    bool SkipMisc();
    bool ReadName(std::wstring& name);
    bool ReadReference(std::wstring& out);
    bool ReadElement(XmlElement& element);

    std::wstring m_text;
    size_t m_pos = 0;
    unsigned m_line = 1;
    XmlElement m_root;
    std::wstring m_error;
};

// Test helpers shared by the resource tests.
std::string Narrow(const std::wstring& s);       // UTF-8, for test messages
std::string ReadFileBytes(const std::wstring& path);  // empty when unreadable
