// What the middleware's test programs share: a client of the middleware on
// the simulated platform (started through its exports, logged in, with
// message-only notify windows that keep a copy of what each notification
// carried), the message pump, the SDK queue settled, the world file's login
// section, the SDK call log, injected events and the test folders. No test
// framework here: chat_peer.exe uses it too.
#pragma once

#include <windows.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

// What a notification carried, copied while it was handled.
struct TSeenMsg
{
    int nKind;
    UINT uId;
    WPARAM wParam;
    LPARAM lParam;
    std::string text;                   // a text parameter
    std::vector<unsigned char> record;  // a record parameter
    template <class T>
    const T& As() const { return *reinterpret_cast<const T*>(record.data()); }
};

namespace TestSupport
{
// ---- message loop ----
// Runs the message loop until the condition (none: never) holds or the time is up.
bool PumpUntil(const std::function<bool()>& done, DWORD dwTimeoutMs = 5000);
void PumpFor(DWORD dwMs);
// The SDK thread's queue drained and what it raised handled; answers may
// raise further requests, so until both sides are quiet.
void Settle();
// A message-only window of its own class.
HWND MakeMessageWindow(const wchar_t* pszClass, WNDPROC pfnProc);

// ---- files and texts ----
// "velmora-<tag>-<pid>[-<n>]\" under the temporary folder, with "user\" in it.
std::wstring MakeTestFolder(const wchar_t* pszTag, bool bNumbered);
void RemoveFolderTree(const std::wstring& dir);   // ends in a backslash
bool WriteFileData(const std::wstring& path, const void* pData, size_t nSize);
std::string ReadFileData(const std::wstring& path);
std::string JsonQuote(const std::string& s);
std::string FieldText(const char* p, size_t nSize);
template <class T>
std::vector<unsigned char> CopyRecord(const void* p)
{
    const unsigned char* b = static_cast<const unsigned char*>(p);
    return b ? std::vector<unsigned char>(b, b + sizeof(T)) : std::vector<unsigned char>();
}

// ---- the world file ----
struct TSimAccount
{
    std::string account, password, e164;
};
// The "login" member of a world: the servers (IM domain "im.test") and the
// accounts with salted password hashes.
std::string LoginSectionJson(const std::vector<TSimAccount>& accounts);

// ---- the middleware as a client ----
// Notifications that reach the notify windows; the copier fills text and
// record of the ids its program reads, the listener hears each one after.
std::vector<TSeenMsg>& Seen();
std::vector<TSeenMsg> SeenOf(UINT uId);
int CountSeen(UINT uId);
void ClearSeen();
void SetRecordCopier(const std::function<void(TSeenMsg&)>& fnCopier);
void SetListener(const std::function<void(const TSeenMsg&)>& fnListener);

// Starts the middleware once with notify windows of the kinds and waits for
// its start; true once it is up.
bool StartClient(const std::vector<int>& vecKinds);
// The access server the client logs in at (the test worlds' own until set).
void SetAccessServer(const std::string& address);
bool IsClientStarted();
// A program that shares the machine's login.ini with others started beside it
// (the peer programs) logs in again when its access server's login failed:
// another program rewriting the file while this one reads it can leave it
// naming the default server for that one attempt.
void SetSharedMachineLogin(bool bShared);
// Logs in; true once the IM login answer arrived (a refusal is false). A
// refusal that comes another way than the IM login's answer (the account's
// validation, say) ends the wait once bRefused says it came.
bool LogInClient(const std::string& account, const std::string& password, DWORD dwTimeoutMs,
                 const std::function<bool()>& bRefused = nullptr);
// Why the last login failed, for a peer's report.
const std::string& LoginFailure();
// A later step of a session's login names its own failure.
void SetLoginFailure(const std::string& why);
// Logs out and waits for the IM link to go; the middleware stays.
void LogOutClient();
// Logs out and frees the middleware.
void StopClient();

// ---- the simulated platform ----
void Inject(uint32_t dwEvent, const std::vector<unsigned char>& b1, const std::vector<unsigned char>& b2 = {});
// The SDK calls logged from the index on whose entry starts with the prefix.
std::vector<std::string> SimCalls(size_t nFrom, const char* pszPrefix);
size_t SimCallCount();
}

template <class T>
std::vector<unsigned char> Bytes(const T& t)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&t);
    return std::vector<unsigned char>(p, p + sizeof(T));
}
