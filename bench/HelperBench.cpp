// The helper programs' heavy work: the chat-record converter over 100,000
// legacy records in 200 files, the watchdog's "-b" backup of a
// 1,000,000-record chat file with a writer inserting meanwhile, and the file
// check of the build's program folder.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "BenchClock.h"
#include "BenchProgram.h"
#include "Bussiness.h"
#include "DBBackupManager.h"
#include "DBConvFormat.h"
#include "DBTChatRecordManager.h"
#include "LegacyChatFile.h"

namespace {

// Runs three measures one after another in a scratch folder named after the process id, and
// removes that folder at the end. The converter and the backup first write their own input there,
// outside the span that is timed for them. The file check uses nothing from the scratch folder: it
// starts a separate program and times it from launch to exit. Failures are printed in the result
// lines and do not change the exit code.
std::wstring Scratch()
{
    wchar_t sz[MAX_PATH];
    GetTempPathW(MAX_PATH, sz);
    const std::wstring dir = std::wstring(sz) + L"helper_bench_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

// One UTF-16 unit needs at most three UTF-8 bytes, so the buffer holds any conversion plus the
// terminator. The length -1 makes the call count the terminator too, hence the - 1 before the
// resize.
std::string Utf8(const std::wstring& w)
{
    std::string s(w.size() * 3 + 1, '\0');
    s.resize(static_cast<size_t>(
        WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], static_cast<int>(s.size()), nullptr, nullptr) - 1));
    return s;
}

void WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD cb = 0;
    WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &cb, nullptr);
    CloseHandle(h);
}

// Builds a file image in memory: a 36-byte zeroed header with the version text at offset 0 and the
// record count at offset 32, then the records as raw structs. nSeed sets the peer name and the
// time range.
std::string LegacyFile(int nRecords, int nSeed)
{
    std::string s(36, '\0');
    // The text is exactly 17 characters, so no terminator is copied; the zeroed header supplies
    // it.
    memcpy(&s[0], "Chat Version2.5.2", 17);
    const uint32_t n = static_cast<uint32_t>(nRecords);
    memcpy(&s[32], &n, 4);
    for (int i = 0; i < nRecords; ++i)
    {
        TLegacyChatRecord rec = {};
        // Files sit 1,000 seconds apart and hold 500 records here, so their times do not overlap:
        // seed 1 covers 1700001000 to 1700001499.
        rec.nSendTime = 1700000000 + nSeed * 1000 + i;
        snprintf(rec.achName, sizeof rec.achName, "peer%d", nSeed);
        snprintf(rec.achText, sizeof rec.achText, "message %d of conversation %d, with some ordinary text in it", i,
                 nSeed);
        s.append(reinterpret_cast<const char*>(&rec), sizeof rec);
    }
    return s;
}

void RemoveTree(const std::wstring& dir)
{
    // Scratch returns a path ending in a backslash, which is cut off here. dir must not be empty,
    // since back() is called on it.
    RemoveFolderTree(dir.back() == L'\\' ? dir.substr(0, dir.size() - 1) : dir);
}

void BenchConverter(const std::wstring& root)
{
    const std::wstring src = root + L"old", dst = root + L"new", tmp = root + L"tmp\\";
    // Parents come before children in this list because CreateDirectoryW makes only the last level
    // of a path.
    for (const std::wstring& d : {src, src + L"\\Users", src + L"\\Users\\bench", src + L"\\Users\\bench\\chat", dst, tmp})
        CreateDirectoryW(d.c_str(), nullptr);
    for (int f = 0; f < 200; ++f)
        WriteBytes(src + L"\\Users\\bench\\chat\\p" + std::to_wstring(f) + L"_1_x.data", LegacyFile(500, f));
    CDBConvFormat conv(src, dst, tmp);
    const double t0 = BenchNowMs();
    // The callback ignores what the converter reports, so no window is needed to receive it.
    conv.Run([](WPARAM, LPARAM) {});
    const double ms = BenchNowMs() - t0;
    printf("converter: 100,000 records in 200 files: %.0f ms (aim 10000)%s\n", ms,
           conv.Succeeded() && conv.Stored().size() == 200 ? "" : " FAILED");
}

void BenchBackup(const std::wstring& root)
{
    const std::wstring dir = root + L"db";
    CreateDirectoryW(dir.c_str(), nullptr);
    const std::string db = Utf8(dir + L"\\chat.db");
    char table[132];
    GetBussinessPtr()->GetTblName(nullptr, table, emChatRecord);
    CDBTChatRecordManager records(db.c_str(), table);
    const double t0 = BenchNowMs();
    std::vector<_CHAT_RECORD> batch(10000);
    // 100 batches of 10,000 rows make the 1,000,000 records. The time printed for them includes
    // filling the rows, not just inserting them.
    for (int b = 0; b < 100; ++b)
    {
        for (size_t i = 0; i < batch.size(); ++i)
        {
            _CHAT_RECORD& row = batch[i];
            memset(&row, 0, sizeof row);
            strcpy(row.achAccount, "bench");
            snprintf(row.achTarget, sizeof row.achTarget, "peer%d@velmora", b % 50);
            // Days run from 1 to 28, so the date is valid in whichever month the batch number
            // picks: batch 13, row 30 gives 2026-02-03.
            snprintf(row.achTime, sizeof row.achTime, "2026-%02d-%02d 10:00:00", b % 12 + 1, static_cast<int>(i % 28) + 1);
            snprintf(row.achText, sizeof row.achText, "row %d of batch %d", static_cast<int>(i), b);
        }
        if (records.Insert(batch) != 0)
        {
            printf("backup: preparing the file failed\n");
            return;
        }
    }
    printf("backup: 1,000,000 records written in %.0f ms\n", BenchNowMs() - t0);

    // A writer keeps inserting while the backup runs; its longest wait counts.
    std::atomic<bool> bStop(false);
    // worst and nWrites are plain variables written by the writer thread; this thread reads them
    // only after join().
    double worst = 0;
    int nWrites = 0;
    std::thread writer([&] {
        _CHAT_RECORD row = {};
        strcpy(row.achAccount, "bench");
        strcpy(row.achTarget, "writer@velmora");
        strcpy(row.achTime, "2026-12-16 12:00:00");
        strcpy(row.achText, "written during the backup");
        // The writer opens its own manager on the same file and table instead of sharing records
        // across threads.
        CDBTChatRecordManager w(db.c_str(), table);
        while (!bStop)
        {
            const double s = BenchNowMs();
            w.Insert(row);
            const double d = BenchNowMs() - s;
            worst = d > worst ? d : worst;
            ++nWrites;
            Sleep(5);
        }
    });
    const double t1 = BenchNowMs();
    // The temporary path string lives until the end of this full expression, so its c_str() stays
    // valid through BackupDBFile.
    const int r = CDBBackupManager((db + ".backup").c_str(), db.c_str()).BackupDBFile();
    const double ms = BenchNowMs() - t1;
    // The stop flag has to be set before join(), or the writer would loop forever and join() would
    // not return.
    bStop = true;
    writer.join();
    printf("backup: -b of 1,000,000 records: %.0f ms (aim 5000)%s\n", ms, r == 0 ? "" : " FAILED");
    printf("backup: longest insert wait meanwhile: %.1f ms over %d inserts (aim 200)\n", worst, nWrites);
    GetBussinessPtr()->ReleaseHandle();
}

void BenchFileCheck()
{
    const std::wstring tool = BenchProgramPath(L"vltools.exe");
    const std::wstring dir = tool.substr(0, tool.rfind(L'\\') + 1);
    // Kept in a non-const string because CreateProcessW may write into the command line buffer it
    // is given.
    std::wstring cmd = L"\"" + tool + L"\" -check \"" + dir + L".\\filechecklist.ini\"";
    STARTUPINFOW si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    const double t0 = BenchNowMs();
    if (!CreateProcessW(tool.c_str(), &cmd[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, dir.c_str(), &si,
                        &pi))
    {
        printf("vltools: cannot start %ls\n", tool.c_str());
        return;
    }
    WaitForSingleObject(pi.hProcess, INFINITE);
    const double ms = BenchNowMs() - t0;
    // Starts as a failure, so exit 1 is printed if the code cannot be read.
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    printf("vltools: -check of the program folder: %.0f ms, exit %lu (aim 2000)\n", ms, static_cast<unsigned long>(code));
}

}  // namespace

int main()
{
    const std::wstring root = Scratch();
    BenchConverter(root);
    BenchBackup(root);
    BenchFileCheck();
    RemoveTree(root);
    return 0;
}
