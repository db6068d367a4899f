#pragma once
// What the history viewer, the message manager and the system-message list
// page through: the records of one chat, 20 a page.
#include <windows.h>

#include <vector>

#include "chatrecord/ChatRecordTypes.h"

class IChatRecord
{
public:
    virtual ~IChatRecord() {}
    virtual const wchar_t* GetClassName() = 0;
    virtual int FirstPage() = 0;
    virtual int LastPage() = 0;
    virtual int NextPage() = 0;
    virtual int PrevPage() = 0;
    // Mode 1: the value is a page number; mode 0: a SYSTEMTIME pointer.
    virtual int GotoDate(LPARAM value, int nMode) = 0;
    virtual bool ExportToFile(const wchar_t* pszPath) = 0;
    virtual void DeleteSelected() = 0;
    virtual void DeleteAll() = 0;
    virtual int GetPageCount() = 0;
    virtual int GetCurPage() = 0;
    virtual int GetRecordCount() = 0;
    virtual int GetPageRecords(std::vector<TChatRecordItem>& vecItems) = 0;
    // Flags (32 bytes, index = day of month) the days from the first to the
    // last day that hold records.
    virtual int GetRecordDaysOfMonth(SYSTEMTIME stFirst, const SYSTEMTIME* pLast, unsigned char* abyDays) = 0;
    virtual void Refresh() = 0;
};
