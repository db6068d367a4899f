/*
 * Turns XML text into a flat array of elements and hands out light node handles for walking it.
 * LoadFromFile and LoadFromMem fetch and decode the bytes, then end in Load, which copies the text
 * and runs _Parse over the copy. The parser writes NULs into that buffer, so names, values and
 * attributes are pointers into it rather than separate strings. Elements refer to one another by
 * index, with 0 standing for none. Nodes and the strings they return stay usable until the owning
 * CMarkup is reloaded, released or destroyed.
 */
#include "Markup.h"
#include "PaintManagerUI.h"
#include "ResourceZip.h"
#include <stdlib.h>
#include <string.h>
#include <wchar.h>
#include <wctype.h>
#include <vector>

namespace LumoraCore {

namespace {
// 4,194,304 bytes, for a file on disk and as the limit given to ReadEntry. It also keeps the
// 64-bit file size within a DWORD when LoadFromFile narrows it.
const DWORD kMaxLayoutFile = 4 * 1024 * 1024;
}

// ---------------------------------------------------------------- CMarkupNode

CMarkupNode::CMarkupNode() : m_iPos(0), m_nAttributes(0), m_pOwner(NULL) {}
CMarkupNode::CMarkupNode(CMarkup* pOwner, int iPos) : m_iPos(iPos), m_nAttributes(0), m_pOwner(pOwner) {}

bool CMarkupNode::IsValid() const { return m_pOwner != NULL; }

// The link is an index, and 0 means there is no further sibling, since element 0 is the
// placeholder that _Parse reserves. Returning a default node lets loops end on IsValid.
CMarkupNode CMarkupNode::GetSibling() {
    if (m_pOwner == NULL) return CMarkupNode();
    ULONG iPos = m_pOwner->m_pElements[m_iPos].iNext;
    if (iPos == 0) return CMarkupNode();
    return CMarkupNode(m_pOwner, iPos);
}

bool CMarkupNode::HasSiblings() const {
    if (m_pOwner == NULL) return false;
    return m_pOwner->m_pElements[m_iPos].iNext > 0;
}

CMarkupNode CMarkupNode::GetChild() {
    if (m_pOwner == NULL) return CMarkupNode();
    ULONG iPos = m_pOwner->m_pElements[m_iPos].iChild;
    if (iPos == 0) return CMarkupNode();
    return CMarkupNode(m_pOwner, iPos);
}

CMarkupNode CMarkupNode::GetChild(LPCWSTR pstrName) {
    if (m_pOwner == NULL || !pstrName) return CMarkupNode();
    ULONG iPos = m_pOwner->m_pElements[m_iPos].iChild;
    while (iPos != 0) {
        if (wcscmp(m_pOwner->m_pstrXML + m_pOwner->m_pElements[iPos].iStart, pstrName) == 0)
            return CMarkupNode(m_pOwner, iPos);
        iPos = m_pOwner->m_pElements[iPos].iNext;
    }
    return CMarkupNode();
}

bool CMarkupNode::HasChildren() const {
    if (m_pOwner == NULL) return false;
    return m_pOwner->m_pElements[m_iPos].iChild != 0;
}

CMarkupNode CMarkupNode::GetParent() {
    if (m_pOwner == NULL) return CMarkupNode();
    ULONG iPos = m_pOwner->m_pElements[m_iPos].iParent;
    if (iPos == 0) return CMarkupNode();
    return CMarkupNode(m_pOwner, iPos);
}

LPCWSTR CMarkupNode::GetName() const {
    if (m_pOwner == NULL) return NULL;
    return m_pOwner->m_pstrXML + m_pOwner->m_pElements[m_iPos].iStart;
}

// The text ends at the first child tag or at the closing tag, where the parser put a NUL. An
// element closed in its own start tag has an empty string here.
LPCWSTR CMarkupNode::GetValue() const {
    if (m_pOwner == NULL) return NULL;
    return m_pOwner->m_pstrXML + m_pOwner->m_pElements[m_iPos].iData;
}

LPCWSTR CMarkupNode::GetAttributeName(int iIndex) {
    if (m_pOwner == NULL) return NULL;
    if (m_nAttributes == 0) _MapAttributes();
    if (iIndex < 0 || iIndex >= m_nAttributes) return L"";
    return m_pOwner->m_pstrXML + m_aAttributes[iIndex].iName;
}

LPCWSTR CMarkupNode::GetAttributeValue(int iIndex) {
    if (m_pOwner == NULL) return NULL;
    if (m_nAttributes == 0) _MapAttributes();
    if (iIndex < 0 || iIndex >= m_nAttributes) return L"";
    return m_pOwner->m_pstrXML + m_aAttributes[iIndex].iValue;
}

// A missing attribute and one written as empty both come back as an empty string; HasAttribute or
// the copying overload tells them apart. An invalid node gives NULL instead.
LPCWSTR CMarkupNode::GetAttributeValue(LPCWSTR pstrName) {
    if (m_pOwner == NULL) return NULL;
    if (m_nAttributes == 0) _MapAttributes();
    for (int i = 0; i < m_nAttributes; i++)
        if (wcscmp(m_pOwner->m_pstrXML + m_aAttributes[i].iName, pstrName) == 0)
            return m_pOwner->m_pstrXML + m_aAttributes[i].iValue;
    return L"";
}

// Copies at most cchMax - 1 characters and cuts longer values without reporting it. The explicit
// NUL is needed because wcsncpy adds none when the source fills the count.
bool CMarkupNode::GetAttributeValue(int iIndex, LPWSTR pstrValue, SIZE_T cchMax) {
    if (m_pOwner == NULL || !pstrValue || cchMax == 0) return false;
    if (m_nAttributes == 0) _MapAttributes();
    if (iIndex < 0 || iIndex >= m_nAttributes) return false;
    wcsncpy(pstrValue, m_pOwner->m_pstrXML + m_aAttributes[iIndex].iValue, cchMax - 1);
    pstrValue[cchMax - 1] = L'\0';
    return true;
}

bool CMarkupNode::GetAttributeValue(LPCWSTR pstrName, LPWSTR pstrValue, SIZE_T cchMax) {
    if (m_pOwner == NULL || !pstrValue || cchMax == 0) return false;
    if (m_nAttributes == 0) _MapAttributes();
    for (int i = 0; i < m_nAttributes; i++) {
        if (wcscmp(m_pOwner->m_pstrXML + m_aAttributes[i].iName, pstrName) == 0) {
            wcsncpy(pstrValue, m_pOwner->m_pstrXML + m_aAttributes[i].iValue, cchMax - 1);
            pstrValue[cchMax - 1] = L'\0';
            return true;
        }
    }
    return false;
}

int CMarkupNode::GetAttributeCount() {
    if (m_pOwner == NULL) return 0;
    if (m_nAttributes == 0) _MapAttributes();
    return m_nAttributes;
}

bool CMarkupNode::HasAttributes() { return GetAttributeCount() > 0; }

bool CMarkupNode::HasAttribute(LPCWSTR pstrName) {
    if (m_pOwner == NULL) return false;
    if (m_nAttributes == 0) _MapAttributes();
    for (int i = 0; i < m_nAttributes; i++)
        if (wcscmp(m_pOwner->m_pstrXML + m_aAttributes[i].iName, pstrName) == 0) return true;
    return false;
}

// Rebuilds the attribute table from the marks _ParseAttributes left between the element name and
// its data. For an element a with b="c" the buffer holds a, NUL, b, NUL, quote, c, NUL, so names
// and values can be stepped over with wcslen. Entries beyond MAX_XML_ATTRIBUTES are dropped.
void CMarkupNode::_MapAttributes() {
    m_nAttributes = 0;
    LPCWSTR pstrXML = m_pOwner->m_pstrXML;
    LPCWSTR pstr = pstrXML + m_pOwner->m_pElements[m_iPos].iStart;
    LPCWSTR pstrEnd = pstrXML + m_pOwner->m_pElements[m_iPos].iData;
    pstr += wcslen(pstr) + 1;
    while (pstr < pstrEnd) {
        while (pstr < pstrEnd && *pstr <= L' ') pstr++;
        if (pstr >= pstrEnd) break;
        ULONG iName = static_cast<ULONG>(pstr - pstrXML);
        pstr += wcslen(pstr) + 1;
        while (pstr < pstrEnd && *pstr <= L' ' && *pstr != L'\0') pstr++;
        if (pstr >= pstrEnd || *pstr != L'\"') break;
        pstr++;
        ULONG iValue = static_cast<ULONG>(pstr - pstrXML);
        pstr += wcslen(pstr) + 1;
        if (m_nAttributes >= MAX_XML_ATTRIBUTES) break;
        m_aAttributes[m_nAttributes].iName = iName;
        m_aAttributes[m_nAttributes].iValue = iValue;
        m_nAttributes++;
    }
}

// ---------------------------------------------------------------- CMarkup

CMarkup::CMarkup(LPCWSTR pstrXML)
    : m_pstrXML(NULL), m_pElements(NULL), m_nElements(0), m_nReservedElements(0), m_bPreserveWhitespace(true) {
    m_szErrorMsg[0] = L'\0';
    m_szErrorXML[0] = L'\0';
    if (pstrXML != NULL) Load(pstrXML);
}

CMarkup::~CMarkup() { Release(); }

bool CMarkup::IsValid() const { return m_pElements != NULL; }
// Takes effect on the next load, because the text is shortened while it is parsed.
void CMarkup::SetPreserveWhitespace(bool bPreserve) { m_bPreserveWhitespace = bPreserve; }

// Works on a private copy because _Parse writes into the text. The old document goes first, so
// pstrXML must not point into this object's own buffer. If parsing fails the half-built elements
// are freed too, while the error text stays, as Release does not clear it.
bool CMarkup::Load(LPCWSTR pstrXML) {
    Release();
    if (!pstrXML) return _Failed(L"Error opening file");
    SIZE_T cchLen = wcslen(pstrXML) + 1;
    m_pstrXML = static_cast<LPWSTR>(malloc(cchLen * sizeof(WCHAR)));
    if (!m_pstrXML) return false;
    memcpy(m_pstrXML, pstrXML, cchLen * sizeof(WCHAR));
    bool bRes = _Parse();
    if (!bRes) Release();
    return bRes;
}

// Decodes into a temporary wide string and leaves parsing to Load. UTF-8 may start with a byte
// order mark; the last branch, for UTF-16, demands one and uses it to choose the byte order.
bool CMarkup::LoadFromMem(BYTE* pByte, DWORD dwSize, int encoding) {
    Release();
    if (!pByte) return _Failed(L"File is empty");
    std::vector<WCHAR> text;
    if (encoding == XMLFILE_ENCODING_UTF8) {
        if (dwSize >= 3 && pByte[0] == 0xEF && pByte[1] == 0xBB && pByte[2] == 0xBF) {
            pByte += 3;
            dwSize -= 3;
        }
        // The first call measures, the second converts. With an explicit length no terminator is
        // written, hence the extra element and the NUL set by hand.
        int n = dwSize ? ::MultiByteToWideChar(CP_UTF8, 0, reinterpret_cast<LPCSTR>(pByte), dwSize, NULL, 0) : 0;
        text.resize(n + 1);
        if (n) ::MultiByteToWideChar(CP_UTF8, 0, reinterpret_cast<LPCSTR>(pByte), dwSize, text.data(), n);
        text[n] = L'\0';
    } else if (encoding == XMLFILE_ENCODING_ASNI) {
        int n = dwSize ? ::MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<LPCSTR>(pByte), dwSize, NULL, 0) : 0;
        text.resize(n + 1);
        if (n) ::MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<LPCSTR>(pByte), dwSize, text.data(), n);
        text[n] = L'\0';
    } else {
        if (dwSize < 2) return _Failed(L"Error opening file");
        bool bBig = pByte[0] == 0xFE && pByte[1] == 0xFF;
        bool bLittle = pByte[0] == 0xFF && pByte[1] == 0xFE;
        if (!bBig && !bLittle) return _Failed(L"Error opening file");
        // The mark takes two bytes and an odd last byte is ignored: 7 bytes give (7 - 2) / 2 = 2
        // units.
        DWORD nUnits = (dwSize - 2) / 2;
        text.resize(nUnits + 1);
        for (DWORD i = 0; i < nUnits; i++) {
            BYTE a = pByte[2 + i * 2], b = pByte[3 + i * 2];
            text[i] = bBig ? static_cast<WCHAR>((a << 8) | b) : static_cast<WCHAR>((b << 8) | a);
        }
        text[nUnits] = L'\0';
    }
    return Load(text.data());
}

// Reads from below the resource path when no zip is set, otherwise from the zip. Either way the
// bytes end up in pByte, which can be freed after LoadFromMem because that decodes into its own
// storage.
bool CMarkup::LoadFromFile(LPCWSTR pstrFilename, int encoding) {
    Release();
    if (!pstrFilename) return _Failed(L"Error opening file");
    const CStdString& sZip = CPaintManagerUI::GetResourceZip();
    BYTE* pByte = NULL;
    DWORD dwSize = 0;
    if (sZip.IsEmpty()) {
        CStdString sFile = CPaintManagerUI::GetResourcePath() + pstrFilename;
        HANDLE hFile = ::CreateFileW(sFile, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, NULL);
        if (hFile == INVALID_HANDLE_VALUE) return _Failed(L"Error opening file");
        LARGE_INTEGER size = {};
        if (!::GetFileSizeEx(hFile, &size)) {
            ::CloseHandle(hFile);
            return _Failed(L"Error opening file");
        }
        if (size.QuadPart == 0) {
            ::CloseHandle(hFile);
            return _Failed(L"File is empty");
        }
        if (size.QuadPart > kMaxLayoutFile) {
            ::CloseHandle(hFile);
            return _Failed(L"File too large");
        }
        dwSize = static_cast<DWORD>(size.QuadPart);
        pByte = static_cast<BYTE*>(malloc(dwSize));
        DWORD dwRead = 0;
        BOOL ok = pByte ? ::ReadFile(hFile, pByte, dwSize, &dwRead, NULL) : FALSE;
        ::CloseHandle(hFile);
        if (!ok || dwRead != dwSize) {
            free(pByte);
            return _Failed(L"Could not read file");
        }
    } else {
        HANDLE hz = NULL;
        bool bOpened = false;
        // A cached handle is shared with the paint manager and must stay open; one opened here is
        // closed as soon as the entry has been read.
        if (CPaintManagerUI::IsCachedResourceZip()) {
            hz = CPaintManagerUI::GetResourceZipHandle();
        } else {
            hz = CResourceZip::OpenFile(CPaintManagerUI::GetResourcePath() + sZip);
            bOpened = true;
        }
        if (hz == NULL) return _Failed(L"Error opening zip file");
        int rc = CResourceZip::ReadEntry(hz, pstrFilename, &pByte, &dwSize, kMaxLayoutFile);
        if (bOpened) CResourceZip::Close(hz);
        if (rc == CResourceZip::ZIP_NOT_FOUND) return _Failed(L"Could not find ziped file");
        if (rc == CResourceZip::ZIP_EMPTY) return _Failed(L"File is empty");
        if (rc == CResourceZip::ZIP_TOO_LARGE) return _Failed(L"File too large");
        if (rc != CResourceZip::ZIP_OK) return _Failed(L"Could not unzip file");
    }
    bool ret = LoadFromMem(pByte, dwSize, encoding);
    free(pByte);
    return ret;
}

void CMarkup::Release() {
    free(m_pstrXML);
    free(m_pElements);
    m_pstrXML = NULL;
    m_pElements = NULL;
    m_nElements = 0;
    m_nReservedElements = 0;
}

void CMarkup::GetLastErrorMessage(LPWSTR pstrMessage, SIZE_T cchMax) const {
    if (!pstrMessage || cchMax == 0) return;
    wcsncpy(pstrMessage, m_szErrorMsg, cchMax - 1);
    pstrMessage[cchMax - 1] = L'\0';
}

void CMarkup::GetLastErrorLocation(LPWSTR pstrSource, SIZE_T cchMax) const {
    if (!pstrSource || cchMax == 0) return;
    wcsncpy(pstrSource, m_szErrorXML, cchMax - 1);
    pstrSource[cchMax - 1] = L'\0';
}

CMarkupNode CMarkup::GetRoot() {
    if (m_nElements <= 1) return CMarkupNode();
    return CMarkupNode(this, 1);
}

// Grows by half plus 500, so the capacity goes 500, 1250, 2375. realloc may move the array, so a
// pointer returned earlier can be stale after the next call; keep indexes instead.
CMarkup::XMLELEMENT* CMarkup::_ReserveElement() {
    if (m_nElements == 0) m_nReservedElements = 0;
    if (m_nElements >= m_nReservedElements) {
        ULONG nReserved = m_nReservedElements + (m_nReservedElements / 2) + 500;
        XMLELEMENT* p = static_cast<XMLELEMENT*>(realloc(m_pElements, nReserved * sizeof(XMLELEMENT)));
        if (!p) return NULL;
        m_pElements = p;
        m_nReservedElements = nReserved;
    }
    return &m_pElements[m_nElements++];
}

void CMarkup::_SkipWhitespace(LPWSTR& pstr) const {
    while (*pstr > L'\0' && *pstr <= L' ') pstr++;
}

void CMarkup::_SkipIdentifier(LPWSTR& pstr) const {
    while (*pstr != L'\0' && (*pstr == L'_' || *pstr == L':' || iswalnum(*pstr))) pstr++;
}

// Parses without recursion, so a deeply nested document cannot exhaust the stack.
bool CMarkup::_Parse() {
    _ReserveElement();  // element 0 is a placeholder
    m_szErrorMsg[0] = L'\0';
    m_szErrorXML[0] = L'\0';
    LPWSTR pstrText = m_pstrXML;
    // One entry per open element plus one for the top level. iPrevious is the last element added
    // at that level, or 0, and lets the next one be linked as its sibling.
    struct Level {
        ULONG iParent;
        ULONG iPrevious;
    };
    std::vector<Level> levels;
    levels.push_back(Level{0, 0});
    _SkipWhitespace(pstrText);
    for (;;) {
        Level& lv = levels.back();
        ULONG iParent = lv.iParent;
        if (*pstrText == L'\0') {
            if (iParent <= 1) return true;
            return _Failed(L"Expected start tag", pstrText);
        }
        _SkipWhitespace(pstrText);
        // After a child element only blanks may come before the next tag, so text after a child is
        // rejected.
        if (*pstrText != L'<') return _Failed(L"Expected start tag", pstrText);
        if (pstrText[1] == L'/') {
            if (iParent == 0) return _Failed(L"Unmatched closing tag", pstrText + 2);
            *pstrText = L'\0';
            pstrText += 2;
            _SkipWhitespace(pstrText);
            LPCWSTR pstrName = m_pstrXML + m_pElements[iParent].iStart;
            SIZE_T cchName = wcslen(pstrName);
            // The name is compared as a prefix and must then be followed by optional blanks and
            // the closing bracket. For a parent named item, a closing tag named items passes the
            // first test but fails the second at the s.
            if (wcsncmp(pstrText, pstrName, cchName) != 0) return _Failed(L"Unmatched closing tag", pstrText);
            LPWSTR pstrAfter = pstrText + cchName;
            _SkipWhitespace(pstrAfter);
            if (*pstrAfter != L'>') return _Failed(L"Unmatched closing tag", pstrText);
            pstrText = pstrAfter + 1;
            levels.pop_back();
            _SkipWhitespace(pstrText);
            continue;
        }
        *pstrText++ = L'\0';
        _SkipWhitespace(pstrText);
        if (*pstrText == L'!') {
            LPWSTR p = wcsstr(pstrText, L"->");
            pstrText = p ? p + 2 : pstrText + wcslen(pstrText);
            _SkipWhitespace(pstrText);
            continue;
        }
        if (*pstrText == L'?') {
            LPWSTR p = wcsstr(pstrText, L"?>");
            pstrText = p ? p + 2 : pstrText + wcslen(pstrText);
            _SkipWhitespace(pstrText);
            continue;
        }
        XMLELEMENT* pEl = _ReserveElement();
        if (!pEl) return _Failed(L"Out of memory", pstrText);
        ULONG iPos = static_cast<ULONG>(pEl - m_pElements);
        pEl->iStart = static_cast<ULONG>(pstrText - m_pstrXML);
        pEl->iParent = iParent;
        pEl->iNext = pEl->iChild = 0;
        pEl->iData = 0;
        Level& cur = levels.back();
        // The first child is linked from its parent and later ones from the sibling before them. A
        // first top-level element has no parent to link from, and GetRoot reaches it by its index.
        if (cur.iPrevious != 0) m_pElements[cur.iPrevious].iNext = iPos;
        else if (iParent > 0) m_pElements[iParent].iChild = iPos;
        cur.iPrevious = iPos;

        LPCWSTR pstrName = pstrText;
        _SkipIdentifier(pstrText);
        if (*pstrText == L'\0') return _Failed(L"Error parsing element name", pstrName);
        if (!_ParseAttributes(pstrText)) return false;
        _SkipWhitespace(pstrText);
        if (pstrText[0] == L'/' && pstrText[1] == L'>') {
            m_pElements[iPos].iData = static_cast<ULONG>(pstrText - m_pstrXML);
            *pstrText = L'\0';
            pstrText += 2;
            _SkipWhitespace(pstrText);
            continue;
        }
        if (*pstrText != L'>') return _Failed(L"Expected start-tag closing", pstrText);
        *pstrText++ = L'\0';  // also ends a name written without attributes
        m_pElements[iPos].iData = static_cast<ULONG>(pstrText - m_pstrXML);
        LPWSTR pstrDest = pstrText;
        if (!_ParseData(pstrText, pstrDest, L'<')) return false;
        // Entities make the text shorter, as a&amp;b with 7 characters becomes a&b with 3, and the
        // NUL then goes at the new end. With no change in length the next round overwrites the
        // bracket that follows.
        if (pstrDest < pstrText) *pstrDest = L'\0';
        if (*pstrText == L'\0') {
            if (iParent <= 1) return true;
            return _Failed(L"Expected end-tag start", pstrText);
        }
        if (*pstrText != L'<') return _Failed(L"Expected end-tag start", pstrText);
        // Children (or this element's closing tag) follow at the next level.
        levels.push_back(Level{iPos, 0});
    }
}

// Leaves a closing bracket or slash in place for _Parse, which decides by it how the element ends.
// Another character after the name is overwritten with NUL and so ends the name.
bool CMarkup::_ParseAttributes(LPWSTR& pstrText) {
    if (*pstrText == L'>' || *pstrText == L'/') return true;
    *pstrText++ = L'\0';
    _SkipWhitespace(pstrText);
    while (*pstrText != L'\0' && *pstrText != L'>' && *pstrText != L'/') {
        _SkipIdentifier(pstrText);
        // This position and the equals sign are both overwritten below, the sign first. In b="c"
        // they are the same character, so the NUL has to come last or the name would have no end.
        LPWSTR pstrIdentifierEnd = pstrText;
        _SkipWhitespace(pstrText);
        if (*pstrText != L'=') return _Failed(L"Error while parsing attributes", pstrText);
        *pstrText++ = L' ';
        *pstrIdentifierEnd = L'\0';
        _SkipWhitespace(pstrText);
        if (*pstrText++ != L'\"') return _Failed(L"Expected attribute value", pstrText - 1);
        LPWSTR pstrDest = pstrText;
        if (!_ParseData(pstrText, pstrDest, L'\"')) return false;
        if (*pstrText == L'\0') return _Failed(L"Error while parsing attribute string", pstrText);
        *pstrDest = L'\0';
        // After a shortened value the closing quote still stands, and turning it into a blank lets
        // _MapAttributes skip it. With an unchanged length pstrDest is the quote itself and
        // already holds the NUL.
        if (pstrDest != pstrText) *pstrText = L' ';
        pstrText++;
        _SkipWhitespace(pstrText);
    }
    return true;
}

// Compacts the text in place: pstrText reads, pstrDest writes and cannot overtake it, since one
// character is written for at least one read. Stops at cEnd or at the end of the text and leaves
// that character to the caller.
bool CMarkup::_ParseData(LPWSTR& pstrText, LPWSTR& pstrDest, WCHAR cEnd) {
    while (*pstrText != L'\0' && *pstrText != cEnd) {
        if (*pstrText == L'&') {
            _ParseMetaChar(++pstrText, pstrDest);
        } else if (*pstrText == L' ') {
            *pstrDest++ = *pstrText++;
            if (!m_bPreserveWhitespace) _SkipWhitespace(pstrText);
        } else {
            *pstrDest++ = *pstrText++;
        }
    }
    // Blanks out the leftover between the new end and the read position, so old characters are not
    // taken for attribute names.
    for (LPWSTR p = pstrDest; p < pstrText; p++) *p = L' ';
    return true;
}

// Called with pstrText just behind the ampersand. Knows five names; for anything else it writes
// the ampersand back and leaves the rest to be copied as it is, so &#65; stays &#65;.
void CMarkup::_ParseMetaChar(LPWSTR& pstrText, LPWSTR& pstrDest) {
    static const struct {
        LPCWSTR name;
        size_t len;
        WCHAR ch;
    } kEntities[] = {{L"amp;", 4, L'&'}, {L"lt;", 3, L'<'}, {L"gt;", 3, L'>'}, {L"quot;", 5, L'\"'}, {L"apos;", 5, L'\''}};
    for (const auto& e : kEntities) {
        if (wcsncmp(pstrText, e.name, e.len) == 0) {
            *pstrDest++ = e.ch;
            pstrText += e.len;
            return;
        }
    }
    *pstrDest++ = L'&';
}

// Returns false so that callers can fail in one statement. Both texts are copied and cut, to 99
// and 49 characters, because the location can point into a buffer that Load frees after a failure.
bool CMarkup::_Failed(LPCWSTR pstrError, LPCWSTR pstrLocation) {
    wcsncpy(m_szErrorMsg, pstrError, 99);
    m_szErrorMsg[99] = L'\0';
    m_szErrorXML[0] = L'\0';
    if (pstrLocation) {
        wcsncpy(m_szErrorXML, pstrLocation, 49);
        m_szErrorXML[49] = L'\0';
    }
    return false;
}

}  // namespace LumoraCore
