#include "chat/ChatText.h"

#include <windows.h>
#include <cstdarg>
#include <cwchar>
#include "log/LogWriter.h"

void ChatLogF(const wchar_t* pszFormat, ...)
{
    wchar_t szLine[1024];
    va_list args;
    va_start(args, pszFormat);
    _vsnwprintf(szLine, 1023, pszFormat, args);
    va_end(args);
    szLine[1023] = L'\0';
    WriteChatLog(szLine);
}

void TerminateMessage(TImChatMsg& tMsg)
{
    TerminateField(tMsg.tFont.achFaceName);
    TerminateField(tMsg.achSenderName);
    TerminateField(tMsg.achText);
    if (tMsg.byAttachCount > ZQVMT_CHAT_ATTACH_MAX)
        tMsg.byAttachCount = ZQVMT_CHAT_ATTACH_MAX;
    for (TImChatAttach& tAttach : tMsg.atAttach)
        TerminateField(tAttach.achPath);
}

std::string BareJid(const std::string& strJid)
{
    std::string s = strJid.substr(0, strJid.find('/'));
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}
