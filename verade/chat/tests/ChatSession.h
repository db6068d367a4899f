// One chat client on the simulated platform, for the chat tests and for the
// peer program they drive: a world file written from a few accounts, the
// middleware started through its exports and logged in, notify windows of
// kinds 1 to 3 that keep a copy of what each notification carried, and a
// message pump. No test framework here: the peer program uses it too.
#pragma once

#include <windows.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

struct TChatAccountSpec
{
    std::string account, password, e164, email;
};

// What a notification carried, copied while it was handled.
struct TChatSeen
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

namespace ChatSession
{
// The world of the accounts (IM domain "im.test") as JSON; chatJson is the
// "chat" section's inside.
std::string WorldJson(const std::vector<TChatAccountSpec>& accounts, const std::string& chatJson);
bool WriteText(const std::wstring& path, const std::string& text);
// Appends a line while others may be reading the file.
bool AppendLine(const std::wstring& path, const std::string& line);
void RemoveFolderTree(const std::wstring& dir);   // ends in a backslash
std::string ReadText(const std::wstring& path);

// Starts the middleware once (notify windows of kinds 1 to 3) and logs in;
// true once the IM login answer arrived and what it raised was handled.
bool Start();
bool LogIn(const std::string& account, const std::string& password);
void Stop();

std::vector<TChatSeen>& Seen();
std::vector<TChatSeen> SeenOf(UINT uId);
int CountSeen(UINT uId);
void ClearSeen();
// Called for every notification, after it was recorded.
void SetListener(const std::function<void(const TChatSeen&)>& fnListener);

bool PumpUntil(const std::function<bool()>& done, DWORD dwTimeoutMs = 5000);
void PumpFor(DWORD dwMs);
// The SDK thread's queue drained and what it raised handled.
void Settle();

// A chat message with the text (UTF-8) and the display name.
std::vector<unsigned char> ChatMessage(const std::string& text, const std::string& name = "");
std::string MessageText(const unsigned char* pContent);
}
