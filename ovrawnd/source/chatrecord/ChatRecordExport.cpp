// A chat's whole history written to a UTF-16 text file.
#include "chatrecord/ChatRecord.h"

#include <string.h>
#include <time.h>

#include "DBBackUpFileManager.h"
#include "DBTChatRecordManager.h"
#include "StrConv.h"
#include "chatrecord/ChatRecordHost.h"

namespace {

// Rows are read and written this many at a time, so memory use follows the batch and not the
// length of the history.
enum { EXP_EXPORT_BATCH = 1000 };

// The byte count is compared as well as the result, so a write that took fewer bytes than asked
// counts as a failure.
bool ExpWriteWhole(HANDLE hFile, const void* pData, DWORD dwBytes)
{
    DWORD dwDone = 0;
    return WriteFile(hFile, pData, dwBytes, &dwDone, nullptr) && dwDone == dwBytes;
}

CChatRecord::ExportWriter g_exppExportWriter = ExpWriteWhole;

// An empty string succeeds without reaching the writer. The wide characters go out as they lie in
// memory, which on Windows is UTF-16 with the low byte first, matching the mark ExportToFile
// writes.
bool ExpPut(HANDLE hFile, const std::wstring& s)
{
    if (s.empty())
        return true;
    return g_exppExportWriter(hFile, s.data(), static_cast<DWORD>(s.size() * sizeof(wchar_t)));
}

// Every line end, "\r\n", a lone "\r" or a lone "\n", becomes one "\r\n".
std::wstring ExpWithCrLf(const wchar_t* p)
{
    std::wstring out;
    for (; *p; ++p)
    {
        if (*p == L'\r')
        {
            out += L"\r\n";
            // Reading p[1] stays inside the string, since *p is not the terminator here; at the
            // end it reads the terminator itself. "a\r\r\nb" gives two line ends, the second from
            // the pair.
            if (p[1] == L'\n')
                ++p;
        }
        else if (*p == L'\n')
            out += L"\r\n";
        else
            out += *p;
    }
    return out;
}

std::wstring ExpTimeLine(int64_t t)
{
    const time_t tt = static_cast<time_t>(t);
    const struct tm* pTm = localtime(&tt);
    // localtime gives null for a time it cannot represent; the empty brackets keep the record's
    // line layout.
    if (!pTm)
        return L"()\r\n";
    wchar_t buf[64] = {};
    wcsftime(buf, 64, L"(%Y-%m-%d %H:%M:%S)\r\n", pTm);
    return buf;
}

}  // namespace

void CChatRecord::SetExportWriter(ExportWriter pWriter)
{
    g_exppExportWriter = pWriter ? pWriter : ExpWriteWhole;
}

// One item is reused for the whole batch. A record comes out as sender and "(2024-01-02 03:04:05)"
// on one line, then the text and a closing line end. The first failed write stops the loop, and
// what was written so far is left for the caller to discard.
bool CChatRecord::WriteRecordsToFile(HANDLE hFile, const std::vector<_CHAT_RECORD>& vecRows)
{
    TChatRecordItem* pItem = new TChatRecordItem;
    bool bOk = true;
    for (const _CHAT_RECORD& row : vecRows)
    {
        ConvertRow(row, pItem);
        const std::wstring text = std::wstring(pItem->szSender) + ExpTimeLine(pItem->nSendTime) + ExpWithCrLf(pItem->szText) + L"\r\n";
        if (!ExpPut(hFile, text))
        {
            bOk = false;
            break;
        }
    }
    delete pItem;
    return bOk;
}

bool CChatRecord::ExportToFile(const wchar_t* pszPath)
{
    if (!pszPath || !*pszPath)
        return false;
    // Written beside the target and put in its place only when whole, so a
    // failure leaves no cut file behind.
    const std::wstring target = pszPath;
    const std::wstring part = target + L".part";
    HANDLE hFile = CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
    {
        ChatRecordLog(L"[CChatRecord::ExportToFile]无法创建导出文件，错误%lu", GetLastError());
        return false;
    }
    static const unsigned char kMark[2] = {0xFF, 0xFE};
    // The result seeds bOk, so when even the byte-order mark cannot be written no database is
    // opened.
    bool bOk = g_exppExportWriter(hFile, kMark, sizeof(kMark));

    std::vector<std::string> files;
    std::vector<_BACKUP_FILE> backups;
    CDBBackUpFileManager(GetDbFilePath(3).c_str(), TableNameOf(3).c_str()).Lookup(backups, GetTarget());
    const std::string folder = GetChatFolder();
    for (const _BACKUP_FILE& f : backups)
        files.push_back(folder + GetFileName(std::string(f.achFileName, strnlen(f.achFileName, sizeof(f.achFileName)))));
    // The current file goes last, behind the backup files found for this chat.
    files.push_back(m_strCurrentPath);

    const std::string table = TableNameOf(0);
    std::vector<_CHAT_RECORD> batch;
    for (size_t i = 0; bOk && i < files.size(); ++i)
    {
        CDBTChatRecordManager records(files[i].c_str(), table.c_str());
        // The whole conversation, whatever range or text the store pages by.
        _QUERY_RECORD query = m_query;
        // query is a copy, so widening it here leaves the store's own m_query and its paging
        // untouched.
        query.nSearchKind = 2;
        memset(query.achSearchText, 0, sizeof(query.achSearchText));
        memset(query.achStartDate, 0, sizeof(query.achStartDate));
        memset(query.achEndDate, 0, sizeof(query.achEndDate));
        const int n = records.GetRstCount(query);
        query.nCount = EXP_EXPORT_BATCH;
        // Read from the start: a row stored meanwhile must not shift a batch.
        query.nFileRows = 0;
        // The count is taken once, before the first read. With n = 2500 the batches start at 0,
        // 1000 and 2000; with n = 0 the file adds nothing.
        for (int first = 0; bOk && first < n; first += EXP_EXPORT_BATCH)
        {
            query.nStart = first;
            batch.clear();
            records.LookUp(batch, query);
            bOk = WriteRecordsToFile(hFile, batch);
        }
    }
    // The handle was opened without sharing, so it must be closed before the file can be renamed
    // or deleted below.
    CloseHandle(hFile);
    if (bOk && !MoveFileExW(part.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
    {
        ChatRecordLog(L"[CChatRecord::ExportToFile]无法替换导出文件，错误%lu", GetLastError());
        bOk = false;
    }
    if (!bOk)
    {
        // A failed replacement comes here too: the part file goes, and an earlier export under the
        // target name stays as it was.
        DeleteFileW(part.c_str());
        ChatRecordLog(L"[CChatRecord::ExportToFile]导出失败");
    }
    return bOk;
}
