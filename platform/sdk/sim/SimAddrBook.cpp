/*
 * Keeps an address book of groups and persons in memory and writes the whole of it to one file
 * when it changes. OnCall picks the action by function name: init sets the path and starts an
 * empty book, add, load and clear change the lists, and two queries answer page by page. Outcomes
 * go out as events through SimRaise, while OnCall itself returns ZQVMT_OK. m_lock guards the path,
 * the init flag and both lists, and is released before an event is raised. Until an init with a
 * usable path, adds, loads and queries answer ZQVMT_ADDRBOOK_NOT_INITED.
 */
#include "SimAddrBook.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

#include "SimText.h"
#include "ZqvSimAddrBook.h"

namespace
{
// Eight characters with no terminator, so it has to be compared by length, not as a string.
const char kMagic[8] = {'V', 'L', 'A', 'D', 'B', 'O', 'O', 'K'};
const u32 kVersion = ZQVSIM_ADDRBOOK_FILE_VERSION;
// The magic, then three u32: version, group count and person count, 20 bytes in all.
const size_t kHeadSize = 8 + 4 + 4 + 4;
// Size of a book with both lists full, used by ReadWhole as its limit.
const size_t kMaxFile =
    kHeadSize + ZQVMT_ADDRBOOK_GROUP_MAX * sizeof(TZqvAddrBookGroup) + ZQVMT_ADDRBOOK_PERSON_MAX * sizeof(TZqvAddrBookPerson);

// Gives an empty path for empty text or invalid UTF-8; OnCall turns that into a file error.
std::wstring WidePath(const std::string& utf8)
{
    if (utf8.empty())
        return std::wstring();
    // The first call only measures. As the length is passed explicitly, n counts no terminator and
    // the string gets exactly n characters.
    int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    if (n <= 0)
        return std::wstring();
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), &w[0], n);
    return w;
}

// The file whole, or false when it cannot be read or is larger than any book.
bool ReadWhole(const std::wstring& path, std::vector<u8>& data)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size = {};
    // Checked before the buffer is sized, so an oversized file costs no memory.
    bool ok = GetFileSizeEx(h, &size) && size.QuadPart >= 0 && static_cast<unsigned long long>(size.QuadPart) <= kMaxFile;
    if (ok)
    {
        data.resize(static_cast<size_t>(size.QuadPart));
        DWORD dwRead = 0;
        // An empty file counts as read, without calling ReadFile; Decode then refuses it for
        // having no header. A short read is a failure.
        ok = data.empty() || (ReadFile(h, data.data(), static_cast<DWORD>(data.size()), &dwRead, nullptr) &&
                              dwRead == data.size());
    }
    CloseHandle(h);
    return ok;
}

bool WriteWhole(const std::wstring& path, const std::vector<u8>& data)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwWritten = 0;
    bool ok = WriteFile(h, data.data(), static_cast<DWORD>(data.size()), &dwWritten, nullptr) && dwWritten == data.size();
    CloseHandle(h);
    return ok;
}
}

CSimAddrBook& CSimAddrBook::Instance()
{
    static CSimAddrBook s_book;
    return s_book;
}

// Clears memory only; the file on disk stays.
void CSimAddrBook::Reset()
{
    CSimLock::Scope scope(m_lock);
    m_path.clear();
    m_bInited = false;
    m_groups.clear();
    m_persons.clear();
}

u32 CSimAddrBook::CountGroups()
{
    CSimLock::Scope scope(m_lock);
    return static_cast<u32>(m_groups.size());
}

u32 CSimAddrBook::CountPersons()
{
    CSimLock::Scope scope(m_lock);
    return static_cast<u32>(m_persons.size());
}

// Lays out header, groups and persons with no gaps. The structs are copied byte for byte, so a
// change to either one changes the file format and calls for a new version number.
std::vector<u8> CSimAddrBook::Encode(const std::vector<TZqvAddrBookGroup>& groups,
                                     const std::vector<TZqvAddrBookPerson>& persons)
{
    std::vector<u8> data(kHeadSize + groups.size() * sizeof(TZqvAddrBookGroup) +
                         persons.size() * sizeof(TZqvAddrBookPerson));
    u8* p = data.data();
    memcpy(p, kMagic, 8);
    const u32 head[3] = {kVersion, static_cast<u32>(groups.size()), static_cast<u32>(persons.size())};
    memcpy(p + 8, head, sizeof(head));
    p += kHeadSize;
    // An empty vector may give a null data(), which memcpy must not get even for zero bytes.
    if (!groups.empty())
        memcpy(p, groups.data(), groups.size() * sizeof(TZqvAddrBookGroup));
    p += groups.size() * sizeof(TZqvAddrBookGroup);
    if (!persons.empty())
        memcpy(p, persons.data(), persons.size() * sizeof(TZqvAddrBookPerson));
    return data;
}

// Returns false before touching the output lists if the header or the length is wrong.
bool CSimAddrBook::Decode(const std::vector<u8>& data, std::vector<TZqvAddrBookGroup>& groups,
                          std::vector<TZqvAddrBookPerson>& persons)
{
    if (data.size() < kHeadSize || memcmp(data.data(), kMagic, 8) != 0)
        return false;
    u32 head[3];
    memcpy(head, data.data() + 8, sizeof(head));
    // The counts are limited before they are multiplied into a size or used to resize the lists.
    if (head[0] != kVersion || head[1] > ZQVMT_ADDRBOOK_GROUP_MAX || head[2] > ZQVMT_ADDRBOOK_PERSON_MAX)
        return false;
    const size_t nGroups = head[1], nPersons = head[2];
    // The length must match exactly, so both a cut file and one with extra bytes are refused.
    if (data.size() != kHeadSize + nGroups * sizeof(TZqvAddrBookGroup) + nPersons * sizeof(TZqvAddrBookPerson))
        return false;
    groups.resize(nGroups);
    persons.resize(nPersons);
    const u8* p = data.data() + kHeadSize;
    if (nGroups)
        memcpy(groups.data(), p, nGroups * sizeof(TZqvAddrBookGroup));
    p += nGroups * sizeof(TZqvAddrBookGroup);
    if (nPersons)
        memcpy(persons.data(), p, nPersons * sizeof(TZqvAddrBookPerson));
    // Texts from a file are the user's: each ends inside its field.
    for (TZqvAddrBookGroup& g : groups)
        g.achName[sizeof(g.achName) - 1] = 0;
    for (TZqvAddrBookPerson& r : persons)
    {
        r.achName[sizeof(r.achName) - 1] = 0;
        r.achNumber[sizeof(r.achNumber) - 1] = 0;
        r.achIp[sizeof(r.achIp) - 1] = 0;
        r.achReserved[sizeof(r.achReserved) - 1] = 0;
    }
    return true;
}

// Takes no lock itself; the caller must hold m_lock, as OnCall does around each use.
u32 CSimAddrBook::Save()
{
    return WriteWhole(m_path, Encode(m_groups, m_persons)) ? ZQVMT_ADDRBOOK_OK : ZQVMT_ADDRBOOK_FILE_ERROR;
}

// Copies the matching groups under the lock and raises events from the copy. A group without
// children yields just the closing FIN event; an error yields one empty page first.
void CSimAddrBook::AnswerGroups(u32 dwGroupSn, u32 dwCount)
{
    std::vector<TZqvAddrBookGroup> found;
    TZqvAddrBookSnAnswer head = {ZQVMT_ADDRBOOK_OK, dwGroupSn};
    {
        CSimLock::Scope scope(m_lock);
        if (!m_bInited)
            head.dwError = ZQVMT_ADDRBOOK_NOT_INITED;
        for (const TZqvAddrBookGroup& g : m_groups)
            if (m_bInited && g.dwParentSn == dwGroupSn && g.dwGroupSn != dwGroupSn)
                found.push_back(g);
    }
    // At least 1, so the loop moves on even when dwCount is 0, and at most what one page holds.
    // Five groups at a page size of 2 go out as 2, 2 and 1.
    const size_t nPage = std::max<u32>(1, std::min<u32>(dwCount, ZQVMT_ADDRBOOK_PAGE_MAX));
    // The second condition lets one pass through with nothing found, to deliver the error.
    for (size_t first = 0; first < found.size() || (first == 0 && head.dwError); first += nPage)
    {
        TZqvAddrBookGroupList list = {};
        const size_t n = std::min(nPage, found.size() - std::min(first, found.size()));
        list.byCount = static_cast<u8>(n);
        if (n)
            memcpy(list.atGroup, &found[first], n * sizeof(TZqvAddrBookGroup));
        // Sends only the used part of the list: the bytes before atGroup plus n entries.
        SimRaise(EV_ZQVMT_ADDRBOOK_GROUP_INFO_RSP, &head, sizeof(head), &list,
                 static_cast<u32>(offsetof(TZqvAddrBookGroupList, atGroup) + n * sizeof(TZqvAddrBookGroup)));
        if (head.dwError)
            break;
    }
    SimRaise(EV_ZQVMT_ADDRBOOK_GROUP_INFO_FIN, &head, sizeof(head));
}

void CSimAddrBook::AnswerPersons(u32 dwGroupSn, u32 dwCount)
{
    std::vector<TZqvAddrBookPerson> found;
    TZqvAddrBookSnAnswer head = {ZQVMT_ADDRBOOK_OK, dwGroupSn};
    {
        CSimLock::Scope scope(m_lock);
        if (!m_bInited)
            head.dwError = ZQVMT_ADDRBOOK_NOT_INITED;
        for (const TZqvAddrBookPerson& r : m_persons)
            if (m_bInited && r.dwGroupSn == dwGroupSn)
                found.push_back(r);
    }
    const size_t nPage = std::max<u32>(1, std::min<u32>(dwCount, ZQVMT_ADDRBOOK_PAGE_MAX));
    // On an error a single zero u32 takes the place of a page, before the same FIN event as on
    // success.
    if (head.dwError)
    {
        const u32 zero = 0;
        SimRaise(EV_ZQVMT_ADDRBOOK_ROSTER_RSP, &head, sizeof(head), &zero, sizeof(zero));
    }
    else
        SimRaiseChunks(EV_ZQVMT_ADDRBOOK_ROSTER_RSP, head, found, nPage, true);
    SimRaise(EV_ZQVMT_ADDRBOOK_ROSTER_FIN, &head, sizeof(head));
}

// A name that matches no branch raises no event and still returns ZQVMT_OK.
u32 CSimAddrBook::OnCall(const std::string& func, u32 dwArg1, u32 dwArg2, const void* pRecord, u32 dwLen)
{
    u32 dwError = ZQVMT_ADDRBOOK_OK;
    if (func == "ZqvMt_AddrInitAddrBookCmd")
    {
        const std::wstring path = pRecord ? WidePath(SimText(static_cast<const char*>(pRecord), dwLen)) : L"";
        {
            CSimLock::Scope scope(m_lock);
            m_path = path;
            m_bInited = !path.empty();
            m_groups.clear();
            m_persons.clear();
            // Saving the empty book at once means a path that can't be written shows up in the
            // init answer.
            dwError = m_bInited ? Save() : ZQVMT_ADDRBOOK_FILE_ERROR;
        }
        SimRaise(EV_ZQVMT_ADDRBOOK_INIT_RSP, &dwError, sizeof(dwError));
    }
    else if (func == "ZqvMt_AddrClearAddrBookCmd")
    {
        CSimLock::Scope scope(m_lock);
        m_groups.clear();
        m_persons.clear();
        if (m_bInited)
            Save();
    }
    else if (func == "ZqvMt_AddrBookAddRosterReq")
    {
        TZqvAddrBookPerson person = {};
        // Copied only if the record covers the whole struct, so memcpy never reads past its end.
        if (pRecord && dwLen >= sizeof(person))
            memcpy(&person, pRecord, sizeof(person));
        person.achName[sizeof(person.achName) - 1] = 0;
        {
            CSimLock::Scope scope(m_lock);
            if (!m_bInited)
                dwError = ZQVMT_ADDRBOOK_NOT_INITED;
            else if (m_persons.size() >= ZQVMT_ADDRBOOK_PERSON_MAX)
                dwError = ZQVMT_ADDRBOOK_FULL;
            else
            {
                // Save encodes m_persons, so the person has to be in the list first; a failed save
                // takes it out again.
                m_persons.push_back(person);
                dwError = Save();
                if (dwError)
                    m_persons.pop_back();
            }
        }
        // The person goes back with the error code, on success and failure alike.
        SimRaise(EV_ZQVMT_ADDRBOOK_ADD_ROSTER_RSP, &dwError, sizeof(dwError), &person, sizeof(person));
    }
    else if (func == "ZqvMt_AddrBookLoadLocalRosterInfoReq")
    {
        const std::wstring path = pRecord ? WidePath(SimText(static_cast<const char*>(pRecord), dwLen)) : L"";
        std::vector<u8> data;
        std::vector<TZqvAddrBookGroup> groups;
        std::vector<TZqvAddrBookPerson> persons;
        // Reading and decoding fill local lists outside the lock, so a slow disk holds up no other
        // call.
        if (path.empty() || !ReadWhole(path, data))
            dwError = ZQVMT_ADDRBOOK_FILE_ERROR;
        else if (!Decode(data, groups, persons))
            dwError = ZQVMT_ADDRBOOK_BAD_FILE;
        {
            CSimLock::Scope scope(m_lock);
            // Checked last, so a missing init replaces any file error found above.
            if (!m_bInited)
                dwError = ZQVMT_ADDRBOOK_NOT_INITED;
            else if (!dwError)
            {
                // The loaded book replaces the old one rather than adding to it. Swapping avoids a
                // copy and leaves the old lists to be freed with the locals.
                m_groups.swap(groups);
                m_persons.swap(persons);
                Save();
            }
        }
        SimRaise(EV_ZQVMT_ADDRBOOK_LOAD_RSP, &dwError, sizeof(dwError));
    }
    else if (func == "ZqvMt_AddrBookGetGroupInfoByGroupSnReq")
        AnswerGroups(dwArg1, dwArg2);
    else if (func == "ZqvMt_AddrBookGetRosterInfoByGroupSnReq")
        AnswerPersons(dwArg1, dwArg2);
    return ZQVMT_OK;
}

// ---- exports ----

ZQVSIM_API uint32_t ZqvSimAddrBook_OnCall(const char* pszFunc, uint32_t dwArg1, uint32_t dwArg2, const void* pRecord,
                                          uint32_t dwRecordLen)
{
    return pszFunc ? CSimAddrBook::Instance().OnCall(pszFunc, dwArg1, dwArg2, pRecord, dwRecordLen) : ZQVMT_OK;
}

ZQVSIM_API uint32_t ZqvSimAddrBook_CountGroups() { return CSimAddrBook::Instance().CountGroups(); }

ZQVSIM_API uint32_t ZqvSimAddrBook_CountPersons() { return CSimAddrBook::Instance().CountPersons(); }
