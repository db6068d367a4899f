// CPackLog: packs the data folder's log folder, subfolders included, into
// log\log.zip on a thread of its own when the NMS asks for the logs. The
// outcome goes back to the UI thread as an internal event of the dispatch
// window, where the NMS module asks for the upload or reports state 2.
#pragma once

#include <windows.h>
#include <string>

#include <minizip/zip.h>

class CPackLog
{
public:
    static CPackLog& Instance();

    // Starts one detached run that posts VERADE_EVT_LOG_PACKED to hNotify.
    // Non-zero when the thread was started.
    int StartPackThread(HWND hNotify);
    static DWORD WINAPI PackLogThread(void* pParam);

    // Packs <dataDir>log into <dataDir>log\log.zip: 1 when the archive was
    // written, 0 when there is no log folder or it cannot be created.
    static int PackFolder(const std::wstring& dataDir);
    // Adds the folder's entries under prefix ("log/..."), a folder's files
    // before its own entry. Names beginning with ".", reparse points and the
    // archive being written are left out.
    static void AddFolderToZip(zipFile zf, const std::wstring& folder, const std::string& prefix,
                               const std::wstring& archive);

private:
    CPackLog() {}
};
