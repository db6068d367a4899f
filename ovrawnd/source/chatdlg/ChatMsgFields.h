#pragma once
// The message records the chat window reads and writes, and the two ways
// texts cross their fixed UTF-8 fields: read within the field, and cut
// between characters when written.
#include <stddef.h>
#include <stdint.h>

#include <windows.h>

#include <string>

#include "ZqvMtChatTypes.h"

#pragma pack(push, 1)

// A message with its sender, as the chat-record store takes an own message.
struct TImChatMsgEx
{
    char achSenderJid[64];
    int32_t nSentFlag;
    TImChatMsg tMsg;
};
static_assert(sizeof(TImChatMsgEx) == 2588, "message with sender is 2,588 bytes");
static_assert(offsetof(TImChatMsgEx, tMsg) == 68, "message at 68");

#pragma pack(pop)

// The all-members marker of a mention.
extern const wchar_t* const CHAT_ALL_MEMBERS_MARK;

// The text of a field of nWidth bytes: up to its first NUL, never past the field.
std::string FieldUtf8(const char* pField, size_t nWidth);
std::wstring FieldText(const char* pField, size_t nWidth);
template <size_t N>
std::wstring FieldText(const char (&field)[N])
{
    return FieldText(field, N);
}
// Writes the text as UTF-8 into the field, cut at a character boundary so
// that it and its terminator fit; the rest of the field is zeroed.
void PutUtf8Field(char* pField, size_t nWidth, const std::wstring& strText);
template <size_t N>
void PutUtf8Field(char (&field)[N], const std::wstring& strText)
{
    PutUtf8Field(field, N, strText);
}
std::string ToUtf8(const std::wstring& s);
// A font as a message record carries it.
void ChatFontToMessage(const LOGFONTW& lf, TImChatFont& f);
std::wstring FromUtf8(const std::string& s);
