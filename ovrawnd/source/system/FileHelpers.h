// Questions about files and folders that the chat window, the file transfer,
// the recording bar and the login dialog share. None keeps state.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include "UIString.h"

enum
{
    PATH_KIND_NONE = -1,
    PATH_KIND_DIR = 0,
    PATH_KIND_FILE = 1,
};

BOOL IsDirExist(const CUIString& path);
// PATH_KIND_NONE for a missing path (or null), PATH_KIND_FILE, PATH_KIND_DIR.
int GetPathKind(const wchar_t* path);
// size is set to 0 first; a kind from GetPathKind picks how it is measured.
int GetPathSize(const CUIString& path, int kind, ULONGLONG& size);
// 0 when nothing is found; else 1 with the size (0 for a directory).
int GetFileSize64(const CUIString& path, ULONGLONG& size);
// Adds the sizes of the files below the folder to total, stopping once it
// passes 2 GiB (the result is then a lower bound). Links to other folders
// are not followed. 0 when the folder cannot be listed.
int GetDirSize(const CUIString& folder, ULONGLONG& total);

// True when the file cannot be opened for reading with read sharing: in
// use, missing or denied.
bool IsFileLocked(const CUIString& path);
// The first file of the tree (links not followed) that IsFileLocked reports:
// found is set and name receives the file's name without its folder.
void FindLockedFile(const CUIString& folder, BOOL& found, CUIString& name);
// Removes the folder and everything below it, read-only files included. A
// link (junction or symbolic link) inside it is removed itself; what it
// points at is left alone.
void DeleteFolderTree(const CUIString& folder);

// Bytes free for the calling user on the volume of the path.
BOOL GetFreeDiskSpace(const wchar_t* path, ULONGLONG& freeBytes);
// Non-zero when this process's user is granted exactly the requested
// generic access (GENERIC_READ, GENERIC_WRITE, ...). Logs to the update log.
BOOL CanAccessFile(const CUIString& path, DWORD genericAccessMask);

// Where the received-file folder limit test gets its figures when a test
// gives its own; without one the folder-size table measures the folders the
// middleware's settings name, against their limit.
struct TRecvFolderSource
{
    enum { FOLDER_COUNT = 4 };
    // Measures the received-file folders; false when the table is not there.
    bool (*measureFolders)(ULONGLONG sizes[FOLDER_COUNT]);
    // The limit in megabytes; null asks the middleware's configuration.
    int (*getLimitMb)();
};
void SetRecvFolderSource(const TRecvFolderSource& source);
bool IsRecvFolderOverLimit();
// The same check with the folders walked on a thread of its own: the folders
// and the limit are read now, the answer is posted to the window as the
// message with wParam 1 when over the limit, else 0. False when no thread started.
bool StartRecvFolderCheck(HWND hNotify, UINT uMsg);

// "target arguments" of a shortcut (".lnk" is appended when missing); empty
// when the shortcut cannot be read.
CUIString ResolveShortcut(const CUIString& path);
// Non-zero when Explorer was asked to show the file selected.
BOOL OpenFolderAndSelectFile(const CUIString& path);

// Walks the names of an open-file dialog's result buffer. pos starts at
// ofn.lpstrFile and becomes null after the last name.
CUIString GetNextPathName(const wchar_t*& pos, const OPENFILENAMEW& ofn);
// Turns the bars of a "desc|pattern||" filter into terminators, in place;
// the text keeps its length.
void ReplaceBarWithNull(CUIString& filter);
