// What the peer programs (chat_peer.exe, conf_peer.exe) share: the command
// line, a watchdog so that a peer never outlives its test, the script loop
// and the account's folder cleaned at the end. No test framework here.
//
//   PEER.exe WORLD ACCOUNT PASSWORD SCRIPT REPORT
#pragma once

#include <windows.h>
#include <functional>
#include <string>

namespace TestSupport
{
struct TPeerArgs
{
    std::wstring world, script, report;
    std::string account, password;   // UTF-8
};

std::string NarrowUtf8(const std::wstring& w);
std::wstring WideUtf8(const std::string& utf8);

// Reads the command line and starts the watchdog (the process ends with 4
// after dwLifeMs); false on a wrong command line.
bool StartPeer(TPeerArgs& args, DWORD dwLifeMs = 180000);
// The peer ends dwLifeMs from now instead.
void SetPeerLife(DWORD dwLifeMs);
// A script line: its command, first argument and the rest of the line.
struct TPeerLine
{
    std::string cmd, arg, rest;
};
TPeerLine SplitPeerLine(const std::string& line);
// Runs the script's lines in order until one fails: 0, or 3 after a failure.
int RunPeerScript(const std::wstring& script, const std::function<bool(const std::string&)>& fnRunLine);
// Removes what the account left in the shared documents folder.
void RemovePeerUserFolder(const std::string& account);
}
