/*
 * Splits a chat row into columns and a packed blob, and puts it together again byte for byte.
 * Encoding works on a copy of the row: texts that go to columns are cleared from it, as are body
 * copies equal to them, and the zeros left behind are packed. A flags byte in front of the blob
 * records what was cleared, and decoding unpacks the row first and then writes those texts back.
 * Both directions must agree on the flags, offsets and widths.
 */
#include "ChatRowCodec.h"

#include <stdio.h>
#include <string.h>

#include "RowPack.h"

namespace pellarc {

namespace {

const char kFormat = 'C';
// These bits are stored in each blob's second byte, so changing a value would misread the rows
// already written.
enum
{
    kBodyTextIsText = 1,
    kBodyTargetIsTarget = 2,
    kBodySenderIsSender = 4,
    kTimeLifted = 8,
};
const size_t kBody = offsetof(_CHAT_RECORD, abyBody);
const size_t kBodySender = kBody + 68, kBodyTarget = kBody + 132, kBodyText = kBody + 992;

// Takes a field's text out of the row: its bytes and terminator are cleared,
// whatever follows them stays.
// The text goes into *pText, whose buffer a batch reuses row after row.
void Lift(uint8_t* pRow, size_t nOffset, size_t nWidth, std::string* pText = nullptr)
{
    const char* p = reinterpret_cast<const char*>(pRow + nOffset);
    const size_t n = FieldLength(p, nWidth);
    if (pText)
        pText->assign(p, n);
    // The terminator is zero already; clearing n + 1 bytes only matters as far as the text goes. A
    // field filled to its width has none, so the count stops at nWidth.
    memset(pRow + nOffset, 0, n < nWidth ? n + 1 : n);
}

// Only the text is compared. Bytes after the terminator stay in the packed row, so a copy with
// different leftovers there still comes back exactly.
bool LiftIfSame(uint8_t* pRow, size_t nOffset, size_t nWidth, const std::string& strSame)
{
    const char* p = reinterpret_cast<const char*>(pRow + nOffset);
    const size_t n = FieldLength(p, nWidth);
    if (n != strSame.size() || memcmp(p, strSame.data(), n) != 0)
        return false;
    memset(pRow + nOffset, 0, n < nWidth ? n + 1 : n);
    return true;
}

// Writes no terminator: it relies on the field having been cleared by the encoder. A text of
// exactly nWidth bytes fits.
bool Put(uint8_t* pRow, size_t nOffset, size_t nWidth, const std::string& s)
{
    if (s.size() > nWidth)
        return false;
    memcpy(pRow + nOffset, s.data(), s.size());
    return true;
}

bool Digits(const char* p, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9')
            return false;
    return true;
}

// Does not check its input; callers run Digits or IsDate over the same bytes first.
int64_t Num(const char* p, size_t n)
{
    int64_t v = 0;
    for (size_t i = 0; i < n; ++i)
        v = v * 10 + (p[i] - '0');
    return v;
}

// Checks the shape only: "2024-99-99" passes, and so does any text after the tenth character.
bool IsDate(const char* p, size_t n)
{
    return n >= 10 && Digits(p, 4) && p[4] == '-' && Digits(p + 5, 2) && p[7] == '-' && Digits(p + 8, 2);
}

// By hand: snprintf cost as much as the rest of a row's encoding.
std::string FormatTime(int64_t v)
{
    char buf[20];
    // 20240305140709 splits into 2024, 3, 5, 14, 7 and 9, giving "2024-03-05 14:07:09".
    const int64_t parts[] = {v / 10000000000LL, v / 100000000 % 100, v / 1000000 % 100,
                             v / 10000 % 100,   v / 100 % 100,       v % 100};
    // The digit arithmetic below holds for years of four digits only; other values take the slow
    // way.
    if (v < 0 || parts[0] > 9999)
    {
        char wide[40];
        snprintf(wide, sizeof(wide), "%04d-%02d-%02d %02d:%02d:%02d", static_cast<int>(parts[0]),
                 static_cast<int>(parts[1]), static_cast<int>(parts[2]), static_cast<int>(parts[3]),
                 static_cast<int>(parts[4]), static_cast<int>(parts[5]));
        return wide;
    }
    const int year = static_cast<int>(parts[0]);
    buf[0] = static_cast<char>('0' + year / 1000);
    buf[1] = static_cast<char>('0' + year / 100 % 10);
    buf[2] = static_cast<char>('0' + year / 10 % 10);
    buf[3] = static_cast<char>('0' + year % 10);
    static const char kSeparators[] = "-- ::";
    for (int k = 1; k < 6; ++k)
    {
        const int n = static_cast<int>(parts[k]);
        // Part k starts after its separator at 1 + 3k: the month's dash is at 4, the seconds'
        // colon at 16, and the last digit at 18 completes the 19 characters.
        buf[1 + 3 * k] = kSeparators[k - 1];
        buf[2 + 3 * k] = static_cast<char>('0' + n / 10);
        buf[3 + 3 * k] = static_cast<char>('0' + n % 10);
    }
    return std::string(buf, 19);
}

}  // namespace

bool ParseDateBound(const char* pField, size_t nWidth, bool bEnd, int64_t* pValue)
{
    const size_t n = FieldLength(pField, nWidth);
    if (!IsDate(pField, n))
        return false;
    // "2024-03-05" gives 20240305000000 as the start and 20240305235959 as the end. A rejected
    // field leaves *pValue untouched.
    const int64_t day = Num(pField, 4) * 10000 + Num(pField + 5, 2) * 100 + Num(pField + 8, 2);
    *pValue = day * 1000000 + (bEnd ? 235959 : 0);
    return true;
}

void EncodeChatRow(const _CHAT_RECORD& row, TStoredChatRow* pOut)
{
    uint8_t buf[sizeof(_CHAT_RECORD)];
    memcpy(buf, &row, sizeof(buf));
    uint8_t flags = 0;
    Lift(buf, offsetof(_CHAT_RECORD, achAccount), 64, &pOut->strAccount);
    Lift(buf, offsetof(_CHAT_RECORD, achTarget), 64, &pOut->strTarget);
    Lift(buf, offsetof(_CHAT_RECORD, achText), 1024, &pOut->strText);

    const char* pTime = row.achTime;
    const size_t nTime = FieldLength(pTime, sizeof(row.achTime));
    // Cleared first because the caller may reuse pOut for row after row.
    pOut->nTime = 0;
    if (IsDate(pTime, nTime))
    {
        // A date without a well-formed time counts as midnight for queries, and its text stays in
        // the blob unchanged.
        pOut->nTime = (Num(pTime, 4) * 10000 + Num(pTime + 5, 2) * 100 + Num(pTime + 8, 2)) * 1000000;
        if (nTime == 19 && pTime[10] == ' ' && Digits(pTime + 11, 2) && pTime[13] == ':' && Digits(pTime + 14, 2) &&
            pTime[16] == ':' && Digits(pTime + 17, 2))
        {
            pOut->nTime += Num(pTime + 11, 2) * 10000 + Num(pTime + 14, 2) * 100 + Num(pTime + 17, 2);
            // The text is dropped only when decoding would rebuild exactly the same one from the
            // number.
            if (FormatTime(pOut->nTime) == std::string(pTime, nTime))
            {
                Lift(buf, offsetof(_CHAT_RECORD, achTime), 64);
                flags |= kTimeLifted;
            }
        }
    }
    if (LiftIfSame(buf, kBodyText, 1024, pOut->strText))
        flags |= kBodyTextIsText;
    if (LiftIfSame(buf, kBodyTarget, 64, pOut->strTarget))
        flags |= kBodyTargetIsTarget;
    // The sender has no column and stays in the packed row; only its body copy is dropped, to be
    // restored from there.
    const std::string strSender(row.achSender, FieldLength(row.achSender, 64));
    if (!strSender.empty() && LiftIfSame(buf, kBodySender, 64, strSender))
        flags |= kBodySenderIsSender;

    PackZeroRuns(buf, sizeof(buf), &pOut->strBlob);
    const char head[2] = {kFormat, static_cast<char>(flags)};
    // The length is given because a flags byte of 0 would otherwise end the string early.
    pOut->strBlob.insert(0, head, 2);
}

// Writes straight into *pRow, so after a false return the row may be partly filled and must not be
// used.
bool DecodeChatRow(const TStoredChatRow& stored, _CHAT_RECORD* pRow)
{
    const std::string& blob = stored.strBlob;
    if (blob.size() < 2 || blob[0] != kFormat)
        return false;
    const uint8_t flags = static_cast<uint8_t>(blob[1]);
    uint8_t* buf = reinterpret_cast<uint8_t*>(pRow);
    // Must come before the texts are put back, as it fills the whole row, zeros included.
    if (!UnpackZeroRuns(reinterpret_cast<const uint8_t*>(blob.data()) + 2, blob.size() - 2, buf, sizeof(_CHAT_RECORD)))
        return false;
    if (!Put(buf, offsetof(_CHAT_RECORD, achAccount), 64, stored.strAccount) ||
        !Put(buf, offsetof(_CHAT_RECORD, achTarget), 64, stored.strTarget) ||
        !Put(buf, offsetof(_CHAT_RECORD, achText), 1024, stored.strText))
        return false;
    // Decided by the flag, not by nTime: "0000-00-00 00:00:00" is lifted with the value 0. The
    // results of Put are not needed from here on, as the text and target have already passed the
    // same widths and a time is far shorter than 64 bytes.
    if (flags & kTimeLifted)
        Put(buf, offsetof(_CHAT_RECORD, achTime), 64, FormatTime(stored.nTime));
    if (flags & kBodyTextIsText)
        Put(buf, kBodyText, 1024, stored.strText);
    if (flags & kBodyTargetIsTarget)
        Put(buf, kBodyTarget, 64, stored.strTarget);
    // Reads the sender from the row just unpacked, where the encoder left it.
    if (flags & kBodySenderIsSender)
        Put(buf, kBodySender, 64, std::string(pRow->achSender, FieldLength(pRow->achSender, 64)));
    return true;
}

}  // namespace pellarc
