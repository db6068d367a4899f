#pragma once
// The main program's console commands, exported by name and declared in the
// program's command table (ConsoleCommands.cpp) for the messaging framework's
// console, and the message-print switches through which the
// notification receivers record the notifications they get.
#include <cstdint>

// The receivers' categories.
enum
{
    RECV_MSG_CONF = 1,     // conference and live receivers
    RECV_MSG_CONFIG = 2,
    RECV_MSG_CONTACT = 3,
    RECV_MSG_CHAT = 4,
    RECV_MSG_PIVRA = 5,    // access-server receiver
    RECV_MSG_OTHER = 6,    // the session receiver
};

// Sets switch index (its low byte) to nValue: 1 to 6 one switch, 0 all six,
// anything else none. The status goes to the "[ui]" console log.
void SetRecvMsgPrintSwitch(int nValue, unsigned int nIndex);
// The six category names, for the help ("[ui]" console log).
void PrintMsgCatalog();
// Records a received notification's name (UTF-8) in its category's log while
// the category's switch is on.
void PrintRecvMsg(const char* pszName, unsigned int nCategory);
// The switch of a category (its low byte); false for 0 and 7 and above.
bool IsRecvMsgPrintOn(unsigned int nCategory);

// Console control, the switch of the middleware's console commands: the
// current user's HKEY_CURRENT_USER\Software\Velmora\Console "Control" = 1.
// Off by default: any local process can reach the loopback console.
bool IsConsoleControlAllowed();

// The conference's member list on the console; on the UI thread, which owns the list.
void PrintConfMemberList();

// Makes the program's declared commands console commands; after the
// middleware has started the framework.
void RegisterConsoleCommands();

extern "C" {
__declspec(dllexport) int ovramsgon(int n);
__declspec(dllexport) int ovramsgoff(int n);
__declspec(dllexport) int ovrahelp();
__declspec(dllexport) void ovraver();
__declspec(dllexport) void getlocaldepver();
__declspec(dllexport) void getserverdepver();
__declspec(dllexport) int verinfo();
__declspec(dllexport) int showconfmchatinfo();
__declspec(dllexport) int showchatroominfo();
__declspec(dllexport) void confhelp();
__declspec(dllexport) int videoencode(int n);
__declspec(dllexport) void showver();
__declspec(dllexport) void showdiscussmode();
__declspec(dllexport) void confmemberlist();
__declspec(dllexport) void callhistory();
__declspec(dllexport) void confhistory();
__declspec(dllexport) void showdiagresult();
__declspec(dllexport) void switchlumoralogfile();
__declspec(dllexport) int statisticon(int n);
__declspec(dllexport) int statisticoff();
}
