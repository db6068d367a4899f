// CSimAddrBook: the local address book of the simulated contacts library. It
// keeps one book in memory, writes it whole to the file it was given on every
// change, and reads another book file in place of its content. Answers go
// out on the SDK thread like every answer.
#pragma once

#include <string>
#include <vector>
#include "SimLock.h"
#include "ZqvMtAddrBook.h"

class CSimAddrBook
{
public:
    static CSimAddrBook& Instance();

    u32 OnCall(const std::string& func, u32 dwArg1, u32 dwArg2, const void* pRecord, u32 dwLen);
    void Reset();
    u32 CountGroups();
    u32 CountPersons();

    // The book in a file's form, and a file's content read back: false for
    // anything but a whole book of the current version.
    static std::vector<u8> Encode(const std::vector<TZqvAddrBookGroup>& groups,
                                  const std::vector<TZqvAddrBookPerson>& persons);
    static bool Decode(const std::vector<u8>& data, std::vector<TZqvAddrBookGroup>& groups,
                       std::vector<TZqvAddrBookPerson>& persons);

private:
    CSimAddrBook() = default;
    u32 Save();  // under the lock
    void AnswerGroups(u32 dwGroupSn, u32 dwCount);
    void AnswerPersons(u32 dwGroupSn, u32 dwCount);

    CSimLock m_lock;
    std::wstring m_path;
    bool m_bInited = false;
    std::vector<TZqvAddrBookGroup> m_groups;
    std::vector<TZqvAddrBookPerson> m_persons;
};
