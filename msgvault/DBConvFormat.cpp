/*
 * Turns legacy chat files into chat-record databases and brings those into a destination folder.
 * Run drives it: Collect lists the entries, ConvertEntry reads one and inserts its rows into a
 * database in the work folder, CopyToDestination copies or merges the work files, and
 * RenameConverted gives finished source files a new ending. The steps depend on that order because
 * they share state: m_stored ties an entry to its work database, m_notPlaced names work files that
 * did not get across, and Stored takes the second from the first. A failed insert or copy clears
 * m_bSuccess while the pass goes on.
 */
#include "DBConvFormat.h"

#include <algorithm>

#include "Bussiness.h"
#include "DBTChatRecordManager.h"
#include "LegacyChatFile.h"
#include "ToolLog.h"

namespace {

std::string Utf8Of(const std::wstring& w)
{
    std::string s;
    // With a length of -1 the count includes the closing zero: "ab" gives 3, so the string is
    // sized to 3 for the call and then cut to 2. An empty text gives 1 and a failure 0, and both
    // return an empty string.
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (n > 1)
    {
        s.resize(static_cast<size_t>(n));
        WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], n, nullptr, nullptr);
        s.resize(static_cast<size_t>(n - 1));
    }
    return s;
}

std::wstring NameOf(const std::wstring& strPath)
{
    const size_t at = strPath.find_last_of(L'\\');
    return at == std::wstring::npos ? strPath : strPath.substr(at + 1);
}

bool IsFolder(const std::wstring& strPath)
{
    const DWORD attr = GetFileAttributesW(strPath.c_str());
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit among them, so a missing path
    // would pass for a folder without the first test.
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::wstring& strPath)
{
    const DWORD attr = GetFileAttributesW(strPath.c_str());
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

// Every entry of a folder but "." and "..", with its attributes.
template <typename F>
void ForEachEntry(const std::wstring& strFolder, F f)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((strFolder + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE)
        return;
    do
    {
        const std::wstring name = fd.cFileName;
        // Callers recurse into the folders they are given; with ".." let through, RemoveFolderTree
        // would climb into the parent.
        if (name != L"." && name != L"..")
            f(name, fd.dwFileAttributes);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
}

void MakeFolders(const std::wstring& strFolder)
{
    if (strFolder.empty() || IsFolder(strFolder))
        return;
    // CreateDirectoryW makes one level only, so the parents are made first, from the top down.
    const size_t at = strFolder.find_last_of(L'\\');
    if (at != std::wstring::npos && at > 0)
        MakeFolders(strFolder.substr(0, at));
    CreateDirectoryW(strFolder.c_str(), nullptr);
}

// A converted database whose destination already holds one: its rows join
// those there, in pages, instead of replacing the file.
bool MergeChatDb(const std::wstring& strFrom, const std::wstring& strTo)
{
    const std::string from = Utf8Of(strFrom);
    const std::string to = Utf8Of(strTo);
    char achTable[132];
    if (!GetBussinessPtr()->GetTblName(from.c_str(), achTable, emChatRecord))
        return false;
    CDBTChatRecordManager source(from.c_str(), achTable);
    CDBTChatRecordManager target(to.c_str(), achTable);
    _QUERY_RECORD query = {};
    query.nSearchKind = 2;
    query.nCount = 1000;
    bool bOk = true;
    // The next page starts after the rows really returned, not after nCount: pages of 1000, 1000
    // and 500 rows move nStart to 2500, where an empty page ends the loop with bOk still true.
    for (int nStart = 0; bOk;)
    {
        std::vector<_CHAT_RECORD> rows;
        query.nStart = nStart;
        bOk = source.LookUp(rows, query) == 0;
        if (!bOk || rows.empty())
            break;
        bOk = target.Insert(rows) == 0;
        nStart += static_cast<int>(rows.size());
    }
    GetBussinessPtr()->ReleaseHandle();
    return bOk;
}

}  // namespace

void RemoveFolderTree(const std::wstring& strFolder)
{
    ForEachEntry(strFolder, [&](const std::wstring& name, DWORD attr) {
        const std::wstring path = strFolder + L"\\" + name;
        // A link to a folder carries both attributes. It goes to the next branch, which removes
        // the link itself and leaves what it points to.
        if ((attr & FILE_ATTRIBUTE_DIRECTORY) && !(attr & FILE_ATTRIBUTE_REPARSE_POINT))
            RemoveFolderTree(path);
        else if (attr & FILE_ATTRIBUTE_DIRECTORY)
            RemoveDirectoryW(path.c_str());
        else
        {
            // DeleteFileW refuses a read-only file, so the attributes are reset first.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path.c_str());
        }
    });
    // RemoveDirectoryW takes only an empty folder, hence after the entries.
    RemoveDirectoryW(strFolder.c_str());
}

// An empty m_strWork is the sign for "no usable temporary folder" that Run tests before it
// converts or deletes anything. The backslash is added only where it is missing.
CDBConvFormat::CDBConvFormat(const std::wstring& strSource, const std::wstring& strDest, const std::wstring& strTemp)
    : m_strSource(strSource), m_strDest(strDest), m_strTemp(strTemp)
{
    // Without a temporary folder the work folder would be a relative "Users".
    if (m_strTemp.empty() || m_strTemp.size() > MAX_PATH)
        m_strTemp.clear();
    else
        m_strWork = m_strTemp + (m_strTemp.back() == L'\\' ? L"" : L"\\") + L"Users";
}

// The search begins at index 1, so ".data" has no extension, while "a.b.data" yields "data". A
// name such as "a." has one, but it is empty.
std::wstring CDBConvFormat::ExtensionOf(const std::wstring& strName, bool* pbHas)
{
    *pbHas = strName.size() > 1 && strName.find(L'.', 1) != std::wstring::npos;
    return *pbHas ? strName.substr(strName.rfind(L'.') + 1) : std::wstring();
}

std::wstring CDBConvFormat::UserNameOf(const std::wstring& strEntry)
{
    std::vector<std::wstring> parts;
    for (size_t from = 0;;)
    {
        const size_t at = strEntry.find(L'\\', from);
        parts.push_back(strEntry.substr(from, at == std::wstring::npos ? std::wstring::npos : at - from));
        if (at == std::wstring::npos)
            break;
        from = at + 1;
    }
    // Counted from the end: D:\old\Users\ann\chat\chat.data splits into six parts, and the third
    // from last is "ann".
    return parts.size() < 3 ? std::wstring() : parts[parts.size() - 3];
}

std::wstring CDBConvFormat::UserChatFolder(const std::wstring& strUser) const
{
    return m_strWork + L"\\" + strUser + L"\\chat";
}

std::wstring CDBConvFormat::TargetDbOf(const std::wstring& strEntry) const
{
    const std::wstring user = UserNameOf(strEntry);
    if (user.empty())
        return std::wstring();
    const std::wstring name = NameOf(strEntry);
    const size_t last = name.rfind(L'_');
    if (last == std::wstring::npos)
        return name == L"chat.data" ? UserChatFolder(user) + L"\\chat.db" : std::wstring();
    // Two underscores are needed. "1001_2_3.data" is cut at the last one to "1001_2", then at the
    // first to "1001", giving "1001_chat.db"; "1001_2.data" has no target. Files with the same
    // first part share a database.
    const std::wstring head = name.substr(0, last);
    const size_t first = head.find(L'_');
    if (first == std::wstring::npos)
        return std::wstring();
    return UserChatFolder(user) + L"\\" + head.substr(0, first) + L"_chat.db";
}

void CDBConvFormat::Collect()
{
    const std::wstring users = m_strSource + L"\\Users";
    if (!IsFolder(users))
    {
        m_bNoUsers = true;
        ToolPrint(L"no Users folder in %s\n", m_strSource.c_str());
        return;
    }
    ForEachEntry(users, [&](const std::wstring& user, DWORD attr) {
        if (!(attr & FILE_ATTRIBUTE_DIRECTORY))
            return;
        const std::wstring chat = users + L"\\" + user + L"\\chat";
        // The list is complete before any entry is converted, so the ".temp" copies that
        // ConvertEntry makes in the same folder never join it.
        ForEachEntry(chat, [&](const std::wstring& name, DWORD) { m_collected.push_back(chat + L"\\" + name); });
    });
}

bool CDBConvFormat::InsertRecords(const std::wstring& strUser, const std::wstring& strTarget)
{
    char achTable[132];
    // The table name comes from the user's Index.db in the work folder, while the rows, left in
    // m_records by ConvertEntry, go into strTarget.
    if (!GetBussinessPtr()->GetTblName(Utf8Of(UserChatFolder(strUser) + L"\\Index.db").c_str(), achTable, emChatRecord))
        return false;
    CDBTChatRecordManager records(Utf8Of(strTarget).c_str(), achTable);
    const int r = records.Insert(m_records);
    if (r != 0)
        ToolPrint(L"insert into %s failed: %d\n", strTarget.c_str(), r);
    return r == 0;
}

void CDBConvFormat::ConvertEntry(const std::wstring& strEntry)
{
    const std::wstring user = UserNameOf(strEntry);
    bool bHasExt = false;
    const std::wstring ext = ExtensionOf(NameOf(strEntry), &bHasExt);
    if (bHasExt && ext == L"db")
    {
        char achTable[132];
        if (!GetBussinessPtr()->GetTblName(Utf8Of(UserChatFolder(user) + L"\\Index.db").c_str(), achTable, emChatRecord))
            m_bSuccess = false;
        else
            CDBTChatRecordManager(Utf8Of(strEntry).c_str(), achTable);
        return;
    }
    // Names without an extension go on like "data". Anything else ends here, including the
    // ".backup" files of an earlier pass, which are thus not converted twice.
    if (bHasExt && ext != L"data")
        return;
    m_records.clear();
    std::vector<TLegacyEntry> legacy;
    const std::wstring hexCopy = strEntry + L".temp";
    bool bMadeCopy = false;
    // A false result can still come with records; those read before the damage are converted like
    // the others.
    if (!ReadLegacyChatFile(strEntry, hexCopy, &legacy, &bMadeCopy) && !legacy.empty())
        ToolPrint(L"%s: read %d records before a damaged one\n", strEntry.c_str(), static_cast<int>(legacy.size()));
    const std::string owner = Utf8Of(user);
    m_records.resize(legacy.size());
    for (size_t i = 0; i < legacy.size(); ++i)
        MakeChatRecord(legacy[i], owner, &m_records[i]);
    if (bMadeCopy)
        DeleteFileW(hexCopy.c_str());
    // A file that yields no records is not counted as a failure and keeps its name.
    if (m_records.empty())
        return;
    m_converted.push_back(strEntry);
    const std::wstring target = TargetDbOf(strEntry);
    // The entry is then in m_converted but not in m_stored, so RenameConverted leaves it alone.
    if (target.empty())
        return;
    if (InsertRecords(user, target))
        m_stored.emplace_back(strEntry, target);
    else
        m_bSuccess = false;
}

std::vector<std::wstring> CDBConvFormat::Stored() const
{
    std::vector<std::wstring> out;
    // Several entries may share one work database; if that did not reach the destination, all of
    // them are held back.
    for (const auto& stored : m_stored)
        if (std::find(m_notPlaced.begin(), m_notPlaced.end(), stored.second) == m_notPlaced.end())
            out.push_back(stored.first);
    return out;
}

void CDBConvFormat::CopyToDestination()
{
    if (!IsFolder(m_strWork))
        return;
    // The lambda calls itself for subfolders, which needs a named std::function captured by
    // reference.
    std::function<void(const std::wstring&, const std::wstring&)> copy = [&](const std::wstring& from,
                                                                               const std::wstring& to) {
        MakeFolders(to);
        ForEachEntry(from, [&](const std::wstring& name, DWORD attr) {
            const std::wstring src = from + L"\\" + name;
            const std::wstring dst = to + L"\\" + name;
            if (attr & FILE_ATTRIBUTE_REPARSE_POINT)
                return;
            if (attr & FILE_ATTRIBUTE_DIRECTORY)
                copy(src, dst);
            else if (IsFile(dst))
            {
                if (!MergeChatDb(src, dst))
                {
                    ToolPrint(L"could not add the records to %s\n", dst.c_str());
                    m_notPlaced.push_back(src);
                    m_bSuccess = false;
                }
            }
            else if (!CopyFileW(src.c_str(), dst.c_str(), TRUE))
            {
                // CopyFileW was told not to overwrite, so a destination file that appears after
                // the IsFile test also ends up here instead of being replaced.
                m_notPlaced.push_back(src);
                m_bSuccess = false;
            }
        });
    };
    copy(m_strWork, m_strDest + L"\\Users");
}

void CDBConvFormat::RenameConverted()
{
    // A file whose records went nowhere stays, to be converted another time.
    for (const std::wstring& entry : Stored())
        if (IsFile(entry))
            MoveFileExW(entry.c_str(), (entry + L".backup").c_str(), MOVEFILE_REPLACE_EXISTING);
}

int CDBConvFormat::Run(const ConvReport& report)
{
    ToolPrint(L"开始转换\n");
    if (m_strWork.empty())
    {
        ToolPrint(L"no temporary folder\n");
        m_bSuccess = false;
    }
    else
    {
        // Databases left by an earlier pass would otherwise be carried into the destination along
        // with the new ones.
        if (IsFolder(m_strWork))
            RemoveFolderTree(m_strWork);
        Collect();
        for (const std::wstring& entry : m_collected)
            ConvertEntry(entry);
        GetBussinessPtr()->ReleaseHandle();
        CopyToDestination();
    }
    // Sent whatever the outcome; a failure follows as a second report after the renaming.
    report(kConvertPassEnded, 0);
    // Must come after CopyToDestination, since Stored relies on a filled m_notPlaced.
    RenameConverted();
    if (!m_bSuccess)
    {
        if (!m_strWork.empty())
            RemoveFolderTree(m_strWork);
        report(kConvertFailed, m_bNoUsers ? kConvertNoUsers : 0);
    }
    return 0;
}
