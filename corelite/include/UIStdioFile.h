#pragma once
// CUIStdioFile: a CUIFile read and written through a C run-time stream, text or binary.
#include "UIFile.h"

#include <cstdio>

class CORELITE_API CUIStdioFile : public CUIFile
{
public:
    CUIStdioFile();
    CUIStdioFile(FILE* pOpenStream);   // attaches without owning
    CUIStdioFile(const wchar_t* pszFileName, unsigned nOpenFlags);

    unsigned long GetPosition() const override;
    BOOL Open(const wchar_t* pszFileName, unsigned nOpenFlags) override;
    CUIFile* Duplicate() const override;
    long Seek(long lOff, unsigned nFrom) override;
    unsigned Read(void* lpBuf, unsigned nCount) override;
    void Write(const void* lpBuf, unsigned nCount) override;
    void Abort() override;
    void Flush() override;
    void Close() override;
    ~CUIStdioFile() override;

    virtual void WriteString(const wchar_t* psz);
    virtual BOOL ReadString(CUIString& rString);                  // the line without its line feed
    virtual wchar_t* ReadString(wchar_t* psz, unsigned nMax);     // keeps the line feed

    FILE* m_pStream;
};
