#pragma once
// The chat files of the older client, one per conversation, headed by the
// version text "Chat Version2.5.2": fixed records (form A) or records of
// variable length (form B), or either written out as hexadecimal text.
#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

#include "ChatRecordRows.h"

#pragma pack(push, 1)
struct TLegacyChatRecord
{
    char achHead[60];
    int32_t nHead;
    int32_t nSendTime;        // seconds since 1970
    char achName[64];
    char achText[1024];
    int32_t nTail;
    uint8_t byAttachCount;    // 0 to 3
    uint8_t abyPad[3];
    char aachAttach[3][260];
};
#pragma pack(pop)
static_assert(sizeof(TLegacyChatRecord) == 1944, "form A record");
static_assert(offsetof(TLegacyChatRecord, nSendTime) == 64, "send time");
static_assert(offsetof(TLegacyChatRecord, achText) == 132, "message text");
static_assert(offsetof(TLegacyChatRecord, nTail) == 1156, "tail value");
static_assert(offsetof(TLegacyChatRecord, aachAttach) == 1164, "attachments");

// A record in form A with what a form B record carries beside it (zero for
// form A).
struct TLegacyEntry
{
    TLegacyChatRecord rec;
    char achExtra[64];
    int32_t nExtra;
};

constexpr size_t kLegacyHeaderSize = 36;
constexpr size_t kFormBHeadSize = 140;

// Reads a chat file. True when it began with the version text and all its
// records were read; the records read before a short or malformed one stay
// in *pRecords. A file that is not one is taken to be the hexadecimal copy of
// one, decoded into strHexCopy (name + ".temp") and read from there;
// *pbMadeCopy tells the caller to delete that file.
bool ReadLegacyChatFile(const std::wstring& strPath, const std::wstring& strHexCopy, std::vector<TLegacyEntry>* pRecords,
                        bool* pbMadeCopy);

// Two characters "0"-"9" or "A"-"F" per byte, the first the high half.
bool DecodeHexText(const std::string& strHex, std::string* pBytes);

// The chat-record row of one record, owned by strOwner (UTF-8, cut to 63
// bytes at a character's end).
void MakeChatRecord(const TLegacyEntry& entry, const std::string& strOwner, _CHAT_RECORD* pRow);
