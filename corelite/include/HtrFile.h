#pragma once
// Versioned record files (".htr"): a 32-byte version text, the identity of
// the account the data belongs to in a field of fixed width, then records of
// one fixed size with no count or separator. Several per-account caches share
// the layout; each names its own version text, owner width and record size.
//
// A file that does not belong here (cut short, another version, another
// account) is never deleted: it is set aside whole as "<name>.<reason>"
// beside it, in place of any copy of it set aside before, and the caller
// starts empty. A write goes to a file beside the old one
// and replaces it only once complete.
#include <stddef.h>
#include <stdint.h>

#include <cstring>
#include <type_traits>
#include <vector>

#include "CoreliteApi.h"

enum EHtrRead
{
    emHtrRead = 0,     // the header matched; the whole records are held
    emHtrNoFile,       // no file yet: an empty list
    emHtrEmpty,        // a zero-length file: an empty list
    emHtrUnreadable,   // could not be opened or read: left where it is
    emHtrRefused,      // short, another version or owner: set aside
};

enum EHtrEmpty
{
    emHtrDeleteWhenEmpty = 0,   // no records: no file
    emHtrZeroLengthWhenEmpty,   // no records: a zero-length file
};

class CORELITE_API HtrFile
{
public:
    HtrFile(const char* pszVersion, size_t nOwnerWidth, size_t nRecordSize);
    ~HtrFile();

    // Reads the file. pszOwner is compared, case-sensitively, with the owner
    // field up to its first zero byte (both cut to the field's width).
    EHtrRead Read(const wchar_t* pszPath, const char* pszOwner);
    size_t GetRecordCount() const;
    const void* GetRecord(size_t nIndex) const;
    // Bytes of a cut last record the read left out.
    size_t GetDroppedBytes() const;
    // Why the last read refused the file: "short", "version", "newer" (the
    // same kind of file written by a later version) or "owner"; else empty.
    const wchar_t* GetReason() const;
    // Where the refused file lies now; empty when it could not be moved.
    const wchar_t* GetKeptAs() const;

    // Rewrites the file whole: version, owner (its first bytes up to the
    // field's width, zero padded) and the records. False, with the old file
    // kept, when anything fails.
    bool Write(const wchar_t* pszPath, const char* pszOwner, const void* pRecords, size_t nCount,
               EHtrEmpty eEmpty) const;

    // The records of the last read as values of the record type.
    template <class T>
    void CopyRecords(std::vector<T>& vecOut) const
    {
        static_assert(std::is_trivially_copyable<T>::value, "records are plain bytes");
        vecOut.clear();
        if (sizeof(T) != m_nRecordSize)
            return;
        vecOut.resize(GetRecordCount());
        for (size_t i = 0; i < vecOut.size(); ++i)
            memcpy(&vecOut[i], GetRecord(i), sizeof(T));
    }

private:
    HtrFile(const HtrFile&) = delete;
    HtrFile& operator=(const HtrFile&) = delete;

    struct TState;
    TState* m_p;
    size_t m_nRecordSize;
};

// The 32 bytes of the version field.
enum
{
    HTR_VERSION_WIDTH = 32
};
