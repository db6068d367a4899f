// Local address-book commands of the contacts library. Each is recorded by
// the platform core, then answered by the book.
#include <cstdio>
#include <cstring>
#include "ZqvMtAddrBook.h"
#include "ZqvSimAddrBook.h"
#include "ZqvSimCore.h"

namespace
{
// The core records the command first, under its exported name with a readable argument text; only
// when it answers ZQVMT_OK does the book get the same name and record, with two plain numbers in
// place of the text. A refusal by the core goes straight back to the caller, otherwise the book's
// own result does. The exported functions differ only in how they turn their arguments into text,
// numbers and record.
u32 ForwardBook(const char* pszFunc, const char* pszArgs, u32 dwArg1, u32 dwArg2, const void* pRecord, u32 dwLen)
{
    u32 dwResult = ZqvSimCore_OnCall(pszFunc, pszArgs, pRecord, dwLen);
    if (dwResult != ZQVMT_OK)
        return dwResult;
    return ZqvSimAddrBook_OnCall(pszFunc, dwArg1, dwArg2, pRecord, dwLen);
}

// A path travels as its text with the terminator, cut to the longest a path may be.
struct TPath
{
    char ach[1024];
    u32 dwLen;
    explicit TPath(const char* psz)
    {
        // Zeroing first supplies the terminator: strncpy copies at most 1023 bytes here and adds
        // none when the path is that long or longer. A null path stays an empty text.
        memset(ach, 0, sizeof(ach));
        if (psz)
            strncpy(ach, psz, sizeof(ach) - 1);
        // Counts the terminator, so "a/b" gives 4 and a null or empty path gives 1, not 0.
        dwLen = static_cast<u32>(strlen(ach) + 1);
    }
};
}

NIRROW_API u32 ZqvMt_AddrInitAddrBookCmd(const char* pszUtf8Path, u32)
{
    TPath path(pszUtf8Path);
    // __func__ is the name the book receives, so renaming the exported function also changes the
    // command it is asked for.
    return ForwardBook(__func__, path.ach, 0, 0, path.ach, path.dwLen);
}

NIRROW_API u32 ZqvMt_AddrClearAddrBookCmd(u32)
{
    return ForwardBook(__func__, nullptr, 0, 0, nullptr, 0);
}

NIRROW_API u32 ZqvMt_AddrBookAddRosterReq(const TZqvAddrBookPerson* ptPerson, u32)
{
    // Exactly the longest text: ten digits, a space, 128 characters of name and the terminator
    // make 140.
    char args[140] = "";
    if (ptPerson)
        snprintf(args, sizeof(args), "%u %.128s", ptPerson->dwGroupSn, ptPerson->achName);
    // A null person is still forwarded, as a null record of length 0 with empty text.
    return ForwardBook(__func__, args, 0, 0, ptPerson, ptPerson ? sizeof(*ptPerson) : 0);
}

NIRROW_API u32 ZqvMt_AddrBookLoadLocalRosterInfoReq(const char* pszUtf8Path, u32)
{
    TPath path(pszUtf8Path);
    return ForwardBook(__func__, path.ach, 0, 0, path.ach, path.dwLen);
}

NIRROW_API u32 ZqvMt_AddrBookGetGroupInfoByGroupSnReq(u32 dwGroupSn, u32 dwCount, u32)
{
    char args[32];
    snprintf(args, sizeof(args), "%u %u", dwGroupSn, dwCount);
    // The book is not given the text, so both numbers travel again as arguments.
    return ForwardBook(__func__, args, dwGroupSn, dwCount, nullptr, 0);
}

NIRROW_API u32 ZqvMt_AddrBookGetRosterInfoByGroupSnReq(u32 dwGroupSn, u32 dwCount, u32)
{
    char args[32];
    snprintf(args, sizeof(args), "%u %u", dwGroupSn, dwCount);
    return ForwardBook(__func__, args, dwGroupSn, dwCount, nullptr, 0);
}
