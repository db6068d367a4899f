// inkdocs.dll: sorts files by their extension and stages documents for the
// whiteboard in per-instance temporary folders. It converts nothing itself.
#pragma once
#include <stdint.h>

#include "afx.h"

#ifdef INKDOCS_EXPORTS
#define INKDOCS_API __declspec(dllexport)
#else
#define INKDOCS_API __declspec(dllimport)
#endif

enum OFC_ENUM_EXT
{
    OFC_EXT_UNKNOWN = 0,
    OFC_EXT_PPT = 1,
    OFC_EXT_DOC = 2,
    OFC_EXT_XLS = 3,
    OFC_EXT_PDF = 4,
    OFC_EXT_XPS = 5,
    OFC_EXT_TXT = 6,
    OFC_EXT_HTML = 7,
    OFC_EXT_GIF = 8,
    OFC_EXT_JPG = 9,
    OFC_EXT_PNG = 10,
    OFC_EXT_BMP = 11,
    OFC_EXT_URL = 13,
    OFC_EXT_ANY = 14,  // every document, for CloseDocument
};

// Result codes of OpenDocument and DocumentToGif.
enum
{
    INKDOCS_OK = 0,
    INKDOCS_PIC_EXISTS = 10,
    INKDOCS_PIC_EXISTS_SECOND = 11,
    INKDOCS_NO_FILE = 101,
    INKDOCS_UNKNOWN_TYPE = 103,
    INKDOCS_BAD_PAGE = 106,
    INKDOCS_BAD_TYPE = 109,
    INKDOCS_HTML = 200,
};

class INKDOCS_API CInkdocs
{
public:
    CInkdocs();
    CInkdocs(const CInkdocs&) = default;
    CInkdocs& operator=(const CInkdocs&) = default;
    ~CInkdocs();

    OFC_ENUM_EXT GetFileExtType(const wchar_t* pszPath, const wchar_t* pszExt);
    int OpenDocument(const wchar_t* pszPath);
    void CloseDocument(OFC_ENUM_EXT eType);
    int DocumentToGif(int nPage, uint32_t dwFlags, const wchar_t* pszFolder);
    // The staging folder without a name, else the name's send or receive folder;
    // created. A name that is no plain folder name gives an empty text.
    void GetTempDir(CStringW& strOut, const wchar_t* pszName, int bSend);
    void DeleteTempDir(const wchar_t* pszName);
    void GetFileNameFromPath(const wchar_t* pszPath, CStringW& strOut);

    // The caller that stages documents sets the page count; nothing here does.
    int m_nPageCount = 0;
    int m_nCurPage = 0;
    int m_nReserved = 0;
    OFC_ENUM_EXT m_eDocType = OFC_EXT_UNKNOWN;
    uint32_t m_dwOpenTick = 0;
    CStringW m_strSecondPicPath;
    CStringW m_strPagePicPath;
    CStringW m_strSourcePath;
    CStringW m_strFileName;
    CStringW m_strStagedPath;
    uint32_t m_dwInstanceTick = 0;

protected:
    void CreateFolder(const wchar_t* pszPath);
    void DeleteFolder(const wchar_t* pszPath);
};
