/*
 * Parses XML text in its own buffer and offers the result as a tree of cursors. A Load call brings
 * in the text, and _Parse builds one array of elements whose parent, child and next links are
 * indices. GetRoot gives the first cursor; from there a CMarkupNode leads to its relatives and
 * attributes. A node holds only a pointer to its CMarkup and a position for the element, so it is
 * of no use once that document is released, reloaded or destroyed.
 */
#pragma once
#include "LumoraDefs.h"

namespace LumoraCore {

class CMarkup;

// A cursor over one element of a parsed document.
class LUMORA_API CMarkupNode {
    friend class CMarkup;

public:
    CMarkupNode();
    CMarkupNode(CMarkup* pOwner, int iPos);

    bool IsValid() const;
    CMarkupNode GetParent();
    CMarkupNode GetSibling();
    CMarkupNode GetChild();
    CMarkupNode GetChild(LPCWSTR pstrName);
    bool HasSiblings() const;
    bool HasChildren() const;
    LPCWSTR GetName() const;
    LPCWSTR GetValue() const;

    bool HasAttributes();
    bool HasAttribute(LPCWSTR pstrName);
    int GetAttributeCount();
    LPCWSTR GetAttributeName(int iIndex);
    LPCWSTR GetAttributeValue(int iIndex);
    LPCWSTR GetAttributeValue(LPCWSTR pstrName);
    // cchMax counts characters, not bytes: for WCHAR buf[40] pass 40, not sizeof(buf), which is
    // 80.
    bool GetAttributeValue(int iIndex, LPWSTR pstrValue, SIZE_T cchMax);
    bool GetAttributeValue(LPCWSTR pstrName, LPWSTR pstrValue, SIZE_T cchMax);

    // The table sits inside the node: 64 entries of two 4-byte ULONGs make 512 bytes, copied
    // whenever a node is copied.
    enum { MAX_XML_ATTRIBUTES = 64 };

private:
    void _MapAttributes();

    int m_iPos;
    int m_nAttributes;
    struct XMLATTRIBUTE {
        ULONG iName;
        ULONG iValue;
    } m_aAttributes[MAX_XML_ATTRIBUTES];
    CMarkup* m_pOwner;
};

// In-place parser of the XML subset that layouts use.
class LUMORA_API CMarkup {
    friend class CMarkupNode;

public:
    enum { XMLFILE_ENCODING_UTF8 = 0, XMLFILE_ENCODING_UNICODE = 1, XMLFILE_ENCODING_ASNI = 2 };

    CMarkup(LPCWSTR pstrXML = NULL);
    ~CMarkup();

    bool Load(LPCWSTR pstrXML);
    bool LoadFromMem(BYTE* pByte, DWORD dwSize, int encoding = XMLFILE_ENCODING_UTF8);
    bool LoadFromFile(LPCWSTR pstrFilename, int encoding = XMLFILE_ENCODING_UTF8);
    void Release();
    bool IsValid() const;

    void SetPreserveWhitespace(bool bPreserve = true);
    void GetLastErrorMessage(LPWSTR pstrMessage, SIZE_T cchMax) const;
    void GetLastErrorLocation(LPWSTR pstrSource, SIZE_T cchMax) const;

    CMarkupNode GetRoot();

private:
    typedef struct tagXMLELEMENT {
        ULONG iStart;
        ULONG iChild;
        ULONG iNext;
        ULONG iParent;
        ULONG iData;
    } XMLELEMENT;

    CMarkup(const CMarkup&) = delete;
    CMarkup& operator=(const CMarkup&) = delete;

    bool _Parse();
    // The pointer can go stale when a later call has to enlarge the array, so keep an element's
    // index across calls instead.
    XMLELEMENT* _ReserveElement();
    void _SkipWhitespace(LPWSTR& pstr) const;
    void _SkipIdentifier(LPWSTR& pstr) const;
    bool _ParseData(LPWSTR& pstrText, LPWSTR& pstrData, WCHAR cEnd);
    void _ParseMetaChar(LPWSTR& pstrText, LPWSTR& pstrDest);
    bool _ParseAttributes(LPWSTR& pstrText);
    bool _Failed(LPCWSTR pstrError, LPCWSTR pstrLocation = NULL);

    LPWSTR m_pstrXML;
    XMLELEMENT* m_pElements;
    ULONG m_nElements;
    ULONG m_nReservedElements;
    WCHAR m_szErrorMsg[100];
    WCHAR m_szErrorXML[50];
    bool m_bPreserveWhitespace;
};

}  // namespace LumoraCore
