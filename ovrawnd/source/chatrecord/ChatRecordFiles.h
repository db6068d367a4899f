#pragma once
// The user's chat-record files: names, paths, the [BKF] keys, the hand-off of
// a full one-to-one file to the watchdog and the login steps.
#include <windows.h>

#include <string>

#include "UIString.h"

// The chat folder (user folder + "chat\"), UTF-8; empty before login.
std::string GetChatFolderUtf8();
CUIString GetChatConfigIni();   // the user's config.ini
// Path and table name of a table type; false before login.
bool GetChatDbPath(int nType, std::string* pPath, std::string* pTable);
// The file of a room: the room id when it is a safe file-name part, else an
// escaped form of it that reads back to the same id; then "_chat.db".
std::string GetGroupFileName(const std::string& strRoomId);

void SetChatBackupRunning(bool bRunning);
bool IsChatBackupRunning();

// Hands a full one-to-one file (name in the chat folder) to the watchdog;
// while one hand-off runs, later ones wait their turn. False when it could not start.
bool HandOffChatFile(const std::string& strName);
// The hand-off waiter's wait, in milliseconds (tests shorten it).
void SetBackupWaitTimeout(DWORD dwMs);
// Waits for the running hand-off to end (tests and shut-down); false on time-out.
bool WaitBackupIdle(DWORD dwMs);

// Chat rows share a commit made this long after the first of them: a burst
// of messages costs one disk flush, a crash loses at most this long's rows,
// a log-out or the program's end none.
const int kChatRecordCommitDelayMs = 500;

// Loads the chat-record library on a worker while the login goes on, so that
// the login steps' first call into it finds it loaded; does nothing when it is.
void LoadChatRecordLibraryAside();
// Login steps, in order, once the own account is known.
void RunChatRecordLoginSteps();
void SetChatRecordJid();
void ResumeChatRecordBackup();
void PreloadCurrentChatFile();

