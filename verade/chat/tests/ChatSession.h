// One chat client on the simulated platform, for the chat tests and for the
// peer program they drive: a world file written from a few accounts, the
// middleware logged in through its exports with notify windows of kinds 1 to
// 3 that keep a copy of what each chat notification carried. No test
// framework here: the peer program uses it too.
#pragma once

#include <windows.h>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "SimClient.h"

struct TChatAccountSpec
{
    std::string account, password, e164, email;
};

using TChatSeen = TSeenMsg;

namespace ChatSession
{
// The world of the accounts (IM domain "im.test") as JSON; chatJson is the
// "chat" section's inside.
std::string WorldJson(const std::vector<TChatAccountSpec>& accounts, const std::string& chatJson);
bool WriteText(const std::wstring& path, const std::string& text);
// Appends a line while others may be reading the file.
bool AppendLine(const std::wstring& path, const std::string& line);
using TestSupport::RemoveFolderTree;
inline std::string ReadText(const std::wstring& path) { return TestSupport::ReadFileData(path); }

// Starts the middleware once (notify windows of kinds 1 to 3) and logs in;
// true once the IM login answer arrived and what it raised was handled.
bool Start();
bool LogIn(const std::string& account, const std::string& password);
inline void Stop() { TestSupport::StopClient(); }

using TestSupport::ClearSeen;
using TestSupport::CountSeen;
using TestSupport::Seen;
using TestSupport::SeenOf;
// Called for every notification, after it was recorded.
using TestSupport::SetListener;

using TestSupport::PumpFor;
using TestSupport::PumpUntil;
using TestSupport::Settle;

// A chat message with the text (UTF-8) and the display name.
// What the chat tests read of a chat notification, for a program that copies other kinds too.
void CopyChatRecordOf(TSeenMsg& m);
std::vector<unsigned char> ChatMessage(const std::string& text, const std::string& name = "");
std::string MessageText(const unsigned char* pContent);
}
