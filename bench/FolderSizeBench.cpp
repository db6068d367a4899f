// The login's folder check over 100,000 files in 1,000 folders of the
// received-file folder: the time of one check on the calling thread, and
// files walked per second.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "TestFolder.h"
#include "system/FolderSizeTable.h"

namespace {

// Builds a scratch tree under the temp folder, times CFolderSizeTable::IsOverLimit on it kRuns
// times, then removes the tree and prints the median and the slowest run. A fresh table is built
// for each run, outside the timed span. The count read from the last table decides the exit code,
// so a walk that misses files fails the program.
const int kFolders = 1000;
const int kFilesEach = 100;
const int kRuns = 5;

// The tree's folder with its closing backslash, as the scratch folders are removed.
void RemoveTree(const std::wstring& dir) { VelmoraTest::RemoveFolderTree(dir + L"\\"); }

// Needs the parent of root to exist, as CreateDirectoryW makes one level only. The first failure
// returns false and leaves a partial tree, which main removes.
bool MakeTree(const std::wstring& root)
{
    if (!CreateDirectoryW(root.c_str(), nullptr))
        return false;
    for (int d = 0; d < kFolders; ++d)
    {
        const std::wstring dir = root + L"\\from " + std::to_wstring(d);
        if (!CreateDirectoryW(dir.c_str(), nullptr))
            return false;
        for (int f = 0; f < kFilesEach; ++f)
        {
            HANDLE h = CreateFileW((dir + L"\\file" + std::to_wstring(f) + L".bin").c_str(), GENERIC_WRITE, 0,
                                   nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (h == INVALID_HANDLE_VALUE)
                return false;
            DWORD written = 0;
            // Ten bytes a file, so 1,000 folders of 100 files hold 1,000,000 bytes.
            WriteFile(h, "0123456789", 10, &written, nullptr);
            CloseHandle(h);
        }
    }
    return true;
}

}  // namespace

int main()
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring root = std::wstring(temp) + L"folder_size_bench_" + std::to_wstring(GetCurrentProcessId());
    RemoveTree(root);
    const std::wstring recv = root + L"\\recv";
    if (!CreateDirectoryW(root.c_str(), nullptr) || !MakeTree(recv))
    {
        std::printf("folder_size_bench: the tree could not be made under %ls\n", root.c_str());
        RemoveTree(root);
        return 1;
    }
    // Only recv has been created; the other three paths name folders that do not exist under root.
    const CUIString folders[CFolderSizeTable::FOLDER_COUNT] = {recv.c_str(), (root + L"\\pic").c_str(),
                                                               (root + L"\\record").c_str(), (root + L"\\log").c_str()};
    std::vector<double> times;
    int nCounted = 0;
    bool bOver = false;
    for (int run = 0; run < kRuns; ++run)
    {
        CFolderSizeTable table(folders, 1);
        const double t0 = BenchNowMs();
        bOver = table.IsOverLimit();
        times.push_back(BenchNowMs() - t0);
        nCounted = table.GetEntry(CFolderSizeTable::FOLDER_RECV).nCount;
    }
    RemoveTree(root);
    std::sort(times.begin(), times.end());
    // With five sorted times this is times[2].
    const double dMedian = times[times.size() / 2];
    std::printf("%-40s median %8.1f ms  max %8.1f ms  (aim 500 ms)\n", "folder check, 100,000 files", dMedian,
                times.back());
    // A median of 250 ms for 100,000 files gives 100,000 * 1000 / 250 = 400,000 files/s; a zero
    // median prints 0 rather than dividing by it.
    std::printf("%-40s %10.0f files/s  (%d files counted, over 1 MB: %s)\n", "folder check walk",
                dMedian > 0 ? nCounted * 1000.0 / dMedian : 0.0, nCounted, bOver ? "yes" : "no");
    return nCounted == kFolders * kFilesEach ? 0 : 1;
}
