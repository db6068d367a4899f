#pragma once
// How a chat-record row is kept: the fields the queries need (account and
// target through a key, time, text) go to columns, the rest of the row, with
// those fields and the body's copies of them cleared, is packed whole.
#include <stdint.h>

#include <string>

#include "ChatRecordRows.h"

namespace pellarc {

struct TStoredChatRow
{
    std::string strAccount;
    std::string strTarget;
    std::string strText;
    int64_t nTime = 0;      // YYYYMMDDhhmmss of the time text, 0 when it has none
    std::string strBlob;
};

void EncodeChatRow(const _CHAT_RECORD& row, TStoredChatRow* pOut);
// False for a blob that is not a whole row.
bool DecodeChatRow(const TStoredChatRow& stored, _CHAT_RECORD* pRow);

// "YYYY-MM-DD" of a query's date field: the first or the last second of that
// day as YYYYMMDDhhmmss; false for an empty or malformed field.
bool ParseDateBound(const char* pField, size_t nWidth, bool bEnd, int64_t* pValue);

}  // namespace pellarc
