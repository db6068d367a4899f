/*
 * Packs the log folder of the product data directory into a zip inside that same folder, on a
 * detached thread. StartPackThread hands a heap-allocated TPackRun to PackLogThread, which finds
 * the directory, runs PackFolder and posts its result to the window. PackFolder creates the
 * archive, and AddFolderToZip walks the tree, calling AddFile for files and itself for subfolders.
 * One zip handle is passed down the whole recursion, so an entry must be closed before the next
 * one is opened.
 */
#include "packlog/PackLog.h"

#include <vector>

#include <minizip/iowin32.h>

#include "modules/ModuleHost.h"
#include "system/DataDir.h"
#include "core/SdkEventQueue.h"

namespace
{
std::string Utf8(const std::wstring& w)
{
    if (w.empty())
        return std::string();
    // With a length of -1 the count includes the terminator: L"ab" gives n = 3 and a string of 2
    // bytes.
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string s(n > 1 ? n - 1 : 0, '\0');
    if (n > 1)
        WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], n, nullptr, nullptr);
    return s;
}

bool IsFolder(const std::wstring& path)
{
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

zip_fileinfo Info(const FILETIME& ft)
{
    zip_fileinfo zi = {};
    FILETIME local;
    WORD wDate = 0, wTime = 0;
    // The DOS date goes in the high word and the time in the low one, both in local time. If
    // either conversion fails, dosDate stays 0.
    if (FileTimeToLocalFileTime(&ft, &local) && FileTimeToDosDateTime(&local, &wDate, &wTime))
        zi.dosDate = (static_cast<uLong>(wDate) << 16) | wTime;
    return zi;
}

// A file another thread holds open for writing is read as it stands; one that cannot be read is skipped.
void AddFile(zipFile zf, const std::wstring& source, const std::string& name, const FILETIME& ft)
{
    HANDLE h = CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    zip_fileinfo zi = Info(ft);
    // Bit 11 of the flags marks the name as UTF-8, which is what Utf8() produced. The negative
    // window bits ask for raw deflate data, and the final 1 allows zip64 sizes.
    if (zipOpenNewFileInZip4_64(zf, name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                0, 1 << 11, 1) == ZIP_OK)
    {
        std::vector<char> buf(64 * 1024);
        DWORD got = 0;
        // A successful read of 0 bytes is the end of the file.
        while (ReadFile(h, buf.data(), static_cast<DWORD>(buf.size()), &got, nullptr) && got)
            zipWriteInFileInZip(zf, buf.data(), got);
        zipCloseFileInZip(zf);
    }
    CloseHandle(h);
}

// Belongs to the thread once CreateThread has succeeded; until then StartPackThread must delete
// it.
struct TPackRun
{
    HWND hNotify;
};
}

CPackLog& CPackLog::Instance()
{
    static CPackLog s_pack;
    return s_pack;
}

void CPackLog::AddFolderToZip(zipFile zf, const std::wstring& folder, const std::string& prefix,
                              const std::wstring& archive)
{
    WIN32_FIND_DATAW fd;
    HANDLE hFind = FindFirstFileW((folder + L"\\*.*").c_str(), &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do
    {
        // This drops "." and "..", which would otherwise recurse without end, along with dot-named
        // entries.
        if (fd.cFileName[0] == L'.')
            continue;
        // A junction or link could lead out of the log folder, or round in a circle.
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            continue;
        std::wstring source = folder + L"\\" + fd.cFileName;
        // The archive lies in the folder being walked and is open for writing, so it must not pack
        // itself. The comparison ignores case, as Windows file names do.
        if (lstrcmpiW(source.c_str(), archive.c_str()) == 0)
            continue;
        std::string name = prefix + "/" + Utf8(fd.cFileName);
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        {
            AddFolderToZip(zf, source, name, archive);
            zip_fileinfo zi = Info(fd.ftLastWriteTime);
            zi.external_fa = FILE_ATTRIBUTE_DIRECTORY;
            // The trailing slash makes this a folder entry. It is opened only after the recursion
            // has closed its own entries.
            if (zipOpenNewFileInZip4_64(zf, (name + "/").c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0,
                                        -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, 1 << 11,
                                        0) == ZIP_OK)
                zipCloseFileInZip(zf);
        }
        else
        {
            AddFile(zf, source, name, fd.ftLastWriteTime);
        }
    } while (FindNextFileW(hFind, &fd));
    FindClose(hFind);
}

int CPackLog::PackFolder(const std::wstring& dataDir)
{
    std::wstring base = dataDir;
    if (!base.empty() && base.back() == L'\\')
        base.pop_back();
    std::wstring folder = base + L"\\log";
    std::wstring archive = folder + L"\\log.zip";
    if (!IsFolder(folder))
        return 0;
    DeleteFileW(archive.c_str());
    zlib_filefunc64_def ffunc;
    fill_win32_filefunc64W(&ffunc);
    zipFile zf = zipOpen2_64(archive.c_str(), APPEND_STATUS_CREATE, nullptr, &ffunc);
    if (!zf)
        return 0;
    if (IsFolder(folder))
        AddFolderToZip(zf, folder, "log", archive);
    zipClose(zf, nullptr);
    return 1;
}

DWORD WINAPI CPackLog::PackLogThread(void* pParam)
{
    TPackRun* pRun = static_cast<TPackRun*>(pParam);
    wchar_t dir[260] = {0};
    int nPacked = GetProductDataDir(dir, 260, L"Velmora") ? PackFolder(dir) : 0;
    if (pRun)
    {
        // A window gone with the library takes no report: nothing waits for it then.
        if (pRun->hNotify)
            PostMessageW(pRun->hNotify, WM_VERADE_INTERNAL, VERADE_EVT_LOG_PACKED, nPacked);
        delete pRun;
    }
    return 0;
}

int CPackLog::StartPackThread(HWND hNotify)
{
    TPackRun* pRun = new TPackRun{hNotify};
    HANDLE h = CreateThread(nullptr, 0, &CPackLog::PackLogThread, pRun, 0, nullptr);
    if (!h)
    {
        delete pRun;
        return 0;
    }
    // Closing the handle does not stop the thread; it only gives up the means to wait for it.
    CloseHandle(h);
    return 1;
}
