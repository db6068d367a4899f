// Text helpers of the chat module: the chat log, fixed fields of outside
// records terminated in place, and the bare form of a JID.
#pragma once

#include <stddef.h>
#include <string>
#include "ZqvMtChatTypes.h"

// One line to the chat log; UTF-8 arguments go through %ls with Wide().
void ChatLogF(const wchar_t* pszFormat, ...);

// Terminates a field that came from outside, so it is read within itself.
inline void TerminateField(char* pField, size_t nSize)
{
    if (pField && nSize)
        pField[nSize - 1] = '\0';
}
template <size_t N>
void TerminateField(char (&achField)[N])
{
    TerminateField(achField, N);
}

// Every text of a message terminated and its attachment count clamped.
void TerminateMessage(TImChatMsg& tMsg);

// "user@domain/resource" without the resource, lower-cased ASCII.
std::string BareJid(const std::string& strJid);
