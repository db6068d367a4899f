#pragma once
// Two worker threads hand bulk data the middleware holds to the UI thread:
// the organisation loader (departments one a message, users in batches, to
// the contact receiver) and the chat-group loader (members of the normal chat
// groups, one a message, to the main window).
#include <windows.h>

#include <stdint.h>

#include <string>
#include <vector>

struct _DEPARTMENT;
struct _USER;

enum : UINT
{
    WM_ARCH_LOAD_START = 5121,
    WM_ARCH_ADD_DEPARTMENT = 5122,   // wParam: the department record
    WM_ARCH_ADD_USER = 5123,         // wParam: the user record
    WM_ARCH_DEPARTMENTS_DONE = 5124,
    WM_ARCH_LOAD_FIN = 5125,
    WM_ADD_MULTI_CHAT_MEMBER = 5126, // wParam: the member record
    WM_BUILD_MULTI_CHAT_FIN = 5127,
    WM_ARCH_ADD_USERS = 5128,        // wParam: copies of user records, lParam: their count
};

// Users a message of the organisation loader carries at most: a message sent
// across threads costs milliseconds under load, so a large company's users
// travel in a few hundred messages rather than one each.
const size_t kArchUsersPerMessage = 256;

enum
{
    CHAT_GROUP_RECORD_SIZE = 312,
    CHAT_GROUP_TYPE_OFFSET = 308,
    CHAT_GROUP_ROOM_OFFSET = 98,
    EM_MULTICHAT_NORMAL = 1,
};

// A chat group as the loader gets it, copied on the UI thread.
struct TChatGroupCopy
{
    std::vector<uint8_t> record;                 // the 312-byte group record
    std::vector<std::vector<uint8_t>> members;   // its member records, in order
};

// Where the loaders' data comes from; the program's own source reaches the
// middleware, a test puts its own in place.
class IDataLoadSource
{
public:
    virtual ~IDataLoadSource() {}
    virtual _DEPARTMENT* GetRootDepartment() = 0;
    virtual int WalkDepartments(_DEPARTMENT* pRoot, int (*pfn)(_DEPARTMENT*, void*), void* pUser) = 0;
    virtual int WalkUsers(_DEPARTMENT* pRoot, int (*pfn)(_USER*)) = 0;
    // Called on the UI thread: the cached groups with their members.
    virtual std::vector<TChatGroupCopy> CopyChatGroups() = 0;
    virtual HWND GetContactRecverWnd() = 0;
    virtual HWND GetMainWnd() = 0;
};

class CDataLoadProc
{
public:
    static CDataLoadProc* Instance();
    static void SetSource(IDataLoadSource* pSource);   // null: the program's own

    bool LoadArchFromLibThread(HWND hOwner);
    void StopLoadArch();
    bool LoadMultiChatGroupThread(HWND hOwner);
    void StopLoadMultiChatGroup();

    // Tests: the retry pause while the organisation root is missing.
    static void SetRootRetryPause(DWORD dwMs);

private:
    CDataLoadProc() = default;
    static DWORD WINAPI LoadArchFromLib(LPVOID pParam);
    static DWORD WINAPI LoadMultiChatGroup(LPVOID pParam);

    HANDLE m_hArchThread = nullptr;        // closed at once; non-zero once started
    HANDLE m_hChatGroupThread = nullptr;
};

extern volatile uint8_t g_bQuitLoadMultiChatGroup;
extern volatile uint8_t g_bLoadMultiChatGroupLoading;
