/*
 * Converts text, matrices and file names between the engine's types and the fixed-size UTF-8
 * fields of conference records. Writers fill the whole field and always leave a terminator;
 * readers stop at the field's end even when there is none. Matrices pass through the text helpers
 * as decimal numbers, and WbGetMatrix accepts only what parses fully and can be inverted.
 */
#include "WbRecords.h"

#include <objbase.h>
#include <cstdio>
#include <cstring>
#include <string>

void WbPutTextA(char* pField, size_t cbField, const char* pszUtf8)
{
    if (!pField || !cbField)
        return;
    // Zeroing the whole field supplies the terminator and leaves no old bytes behind the text. A
    // null text therefore gives an empty field.
    memset(pField, 0, cbField);
    if (!pszUtf8)
        return;
    size_t n = strnlen(pszUtf8, cbField);
    if (n >= cbField)
    {
        // One byte stays free for the terminator. With a 4-byte field and the bytes 61 62 C3 A9, n
        // starts at 3 on A9, a continuation byte, and backs off to 2, so only "ab" is copied.
        n = cbField - 1;
        // Never split a character: back off over continuation bytes.
        while (n > 0 && (static_cast<unsigned char>(pszUtf8[n]) & 0xC0) == 0x80)
            --n;
    }
    memcpy(pField, pszUtf8, n);
}

void WbPutText(char* pField, size_t cbField, const wchar_t* psz)
{
    if (!pField || !cbField)
        return;
    const int nWide = psz ? static_cast<int>(wcslen(psz)) : 0;
    std::string s;
    if (nWide > 0)
    {
        // The first call only measures. The length excludes the terminator, so s holds just the
        // text.
        const int cb = WideCharToMultiByte(CP_UTF8, 0, psz, nWide, nullptr, 0, nullptr, nullptr);
        s.resize(cb > 0 ? cb : 0);
        if (cb > 0)
            WideCharToMultiByte(CP_UTF8, 0, psz, nWide, &s[0], cb, nullptr, nullptr);
    }
    WbPutTextA(pField, cbField, s.c_str());
}

CUIString WbGetText(const char* pField, size_t cbField)
{
    if (!pField || !cbField)
        return CUIString();
    // A field filled to its last byte has no terminator; its full size is then the length.
    const void* pEnd = memchr(pField, 0, cbField);
    const int cb = static_cast<int>(pEnd ? static_cast<const char*>(pEnd) - pField : cbField);
    if (cb <= 0)
        return CUIString();
    const int n = MultiByteToWideChar(CP_UTF8, 0, pField, cb, nullptr, 0);
    if (n <= 0)
        return CUIString();
    CUIString str;
    wchar_t* p = str.GetBuffer(n);
    MultiByteToWideChar(CP_UTF8, 0, pField, cb, p, n);
    str.ReleaseBuffer(n);
    return str;
}

void WbPutMatrix(char aachFields[9][WB_MATRIX_FIELD], const CWbMatrix& m)
{
    // Fields run row by row through the transposed matrix, so the offsets stand at the end of the
    // first two rows. A move by (5, 7) puts "5.000000" in field 2 and "7.000000" in field 5.
    const float v[9] = {m.m11, m.m21, m.dx, m.m12, m.m22, m.dy, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
    {
        char sz[64];
        snprintf(sz, sizeof(sz), "%f", static_cast<double>(v[i]));
        WbPutTextA(aachFields[i], WB_MATRIX_FIELD, sz);
    }
}

namespace
{
// A number as "%f" writes it: optional sign, digits, optional fraction. The
// field is read no further than its size and nothing else may follow.
bool ParseFixed(const char* pField, double& d)
{
    char sz[WB_MATRIX_FIELD + 1];
    memcpy(sz, pField, WB_MATRIX_FIELD);
    sz[WB_MATRIX_FIELD] = 0;
    const char* p = sz;
    while (*p == ' ' || *p == '\t')
        ++p;
    bool bNegative = false;
    if (*p == '-' || *p == '+')
        bNegative = *p++ == '-';
    double v = 0;
    int nDigits = 0;
    while (*p >= '0' && *p <= '9')
        v = v * 10 + (*p++ - '0'), ++nDigits;
    if (*p == '.')
    {
        ++p;
        double scale = 0.1;
        while (*p >= '0' && *p <= '9')
            v += (*p++ - '0') * scale, scale /= 10, ++nDigits;
    }
    // At least one digit is needed and the text must end here: "-1.25" and "5." pass, while "."
    // and "1.5x" fail.
    if (!nDigits || *p)
        return false;
    d = bNegative ? -v : v;
    // The bound keeps the later cast to float in range.
    return std::isfinite(d) && std::fabs(d) < 3.0e38;
}
}  // namespace

// Undoes the order of WbPutMatrix and leaves m untouched on failure. The last three fields are
// constant there and are not read.
bool WbGetMatrix(const char aachFields[9][WB_MATRIX_FIELD], CWbMatrix& m)
{
    double v[6];
    for (int i = 0; i < 6; ++i)
        if (!ParseFixed(aachFields[i], v[i]))
            return false;
    const CWbMatrix r{static_cast<float>(v[0]), static_cast<float>(v[3]), static_cast<float>(v[1]),
                      static_cast<float>(v[4]), static_cast<float>(v[2]), static_cast<float>(v[5])};
    // Refuses, for example, a matrix with zero scale, since mapping points back to the page needs
    // an inverse.
    if (!r.IsInvertible())
        return false;
    m = r;
    return true;
}

// Reduces a name to a base name that Windows can store: "C:\a\b?.png" becomes "b_.png". The order
// matters, because trimming and the device check must see the name after its path is gone.
CUIString WbSafeFileName(const CUIString& strName)
{
    std::wstring s = static_cast<const wchar_t*>(strName);
    const size_t cut = s.find_last_of(L"\\/");
    if (cut != std::wstring::npos)
        s = s.substr(cut + 1);
    // A drive or a stream name is no part of a base name.
    const size_t colon = s.find_last_of(L':');
    if (colon != std::wstring::npos)
        s = s.substr(colon + 1);
    for (wchar_t& c : s)
        if (c < 32 || wcschr(L"<>\"|?*", c))
            c = L'_';
    // Windows drops trailing dots and spaces, so "." and ".." come out empty.
    while (!s.empty() && (s.back() == L'.' || s.back() == L' '))
        s.pop_back();
    while (!s.empty() && s.front() == L' ')
        s.erase(0, 1);
    // Device names count even with an extension, so only the part before the first dot is
    // compared, in upper case: "con.txt" gives CON and becomes "_con.txt".
    std::wstring stem = s.substr(0, s.find(L'.'));
    for (wchar_t& c : stem)
        c = towupper(c);
    static const wchar_t* const kDevices[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    bool bDevice = false;
    for (const wchar_t* d : kDevices)
        bDevice |= stem == d;
    if (stem.size() == 4 && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0) &&
        stem[3] >= L'0' && stem[3] <= L'9')
        bDevice = true;
    if (bDevice)
        s = L"_" + s;
    // A name such as ".." has nothing left by now and gets a fresh unique one.
    if (s.empty())
        s = std::wstring(L"wbfile-") + static_cast<const wchar_t*>(WbNewGuidText());
    return CUIString(s.c_str());
}

// Returns the identifier in lower case without braces, or empty text when none could be created.
CUIString WbNewGuidText()
{
    GUID g;
    if (FAILED(CoCreateGuid(&g)))
        return CUIString();
    CUIString str;
    str.Format(L"%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x", g.Data1, g.Data2, g.Data3, g.Data4[0],
               g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return str;
}
