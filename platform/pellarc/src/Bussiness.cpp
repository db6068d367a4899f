/*
 * Keeps the settings of one process-wide object and tells callers which file and table each type
 * of data uses. Init records the folder of the path it is given and fills that file's table_names;
 * GetDBFileName later finds config.ini from that folder, so before Init it can only answer chat.db
 * for the chat records. GetTblName prefers a name stored in the file and falls back to the fixed
 * one. Methods that query a database acquire the file by path and hold its CDbLock meanwhile.
 * Those that return int give 1 for success and 0 for failure.
 */
#include "Bussiness.h"

#include <windows.h>

#include <string.h>

#include <string>

#include "DbFile.h"
#include "sqlite3.h"

using namespace pellarc;

namespace {

// Cuts by bytes at nDst - 1, so a long UTF-8 text can end in the middle of a character. A null
// source gives an empty string.
void CopyBounded(char* pDst, size_t nDst, const char* pSrc)
{
    if (!pDst || nDst == 0)
        return;
    const size_t n = pSrc ? strnlen(pSrc, nDst - 1) : 0;
    memcpy(pDst, pSrc, n);
    pDst[n] = 0;
}


std::wstring Utf8ToWide(const char* p)
{
    std::wstring w;
    const int n = MultiByteToWideChar(CP_UTF8, 0, p, -1, nullptr, 0);
    if (n > 0)
    {
        // The count includes the terminator because the length was passed as -1; the second resize
        // drops it again, so "ab" counts 3 and ends with size 2.
        w.resize(n);
        MultiByteToWideChar(CP_UTF8, 0, p, -1, &w[0], n);
        w.resize(n - 1);
    }
    return w;
}

std::string WideToUtf8(const wchar_t* p)
{
    std::string s;
    const int n = WideCharToMultiByte(CP_UTF8, 0, p, -1, nullptr, 0, nullptr, nullptr);
    if (n > 0)
    {
        s.resize(n);
        WideCharToMultiByte(CP_UTF8, 0, p, -1, &s[0], n, nullptr, nullptr);
        s.resize(n - 1);
    }
    return s;
}

// The current file's name comes from the user's settings: it must name a file
// in the chat folder and nothing else.
bool IsPlainFileName(const std::wstring& name)
{
    if (name.empty() || name.size() >= MAX_PATH || name == L"." || name == L"..")
        return false;
    // Separators and the colon would lead to another folder, drive or stream.
    if (name.find_first_of(L"\\/:*?\"<>|") != std::wstring::npos)
        return false;
    for (wchar_t c : name)
        if (c < 32)
            return false;
    // Windows drops trailing dots and spaces, so such a name would open a different file from the
    // one it spells.
    return name.back() != L'.' && name.back() != L' ';
}

}  // namespace

CBussiness::CBussiness() : m_nMaxSize(0)
{
    m_achJid[0] = 0;
    m_achFolder[0] = 0;
}

CBussiness* GetBussinessPtr()
{
    // Never deleted, so the pointer stays valid while other static objects are being destroyed.
    static CBussiness* s_pBussiness = new CBussiness();
    return s_pBussiness;
}

void CBussiness::SetJid(const char* pszJid)
{
    CopyBounded(m_achJid, sizeof(m_achJid), pszJid);
}

void CBussiness::SetMaximumSize(int64_t nBytes)
{
    m_nMaxSize = nBytes > 0 ? nBytes : 0;
}

namespace {

// Under the file's lock: a file filled before holds every name, and reading
// that takes no write lock from another writer.
bool HoldsAllNames(CDbFile& file)
{
    bool bHas = false;
    if (file.PrepareRead(kTableNames, &bHas) != 0 || !bHas)
        return false;
    int nTypes = 0;
    for (int type = emChatRecord; type <= emReferInfo; ++type)
        nTypes += TableNameOfType(type) ? 1 : 0;
    // DISTINCT keeps repeated rows of one type from making up for a missing type. Types without a
    // fixed name are left out of nTypes, just as Init skips them.
    CStmt st(file.Db(), "SELECT count(DISTINCT type) FROM table_names WHERE type BETWEEN ? AND ?");
    st.BindInt(1, emChatRecord).BindInt(2, emReferInfo);
    return st.Step() == SQLITE_ROW && sqlite3_column_int(st.Get(), 0) == nTypes;
}

}  // namespace

int CBussiness::Init(const char* pszPath, int nType)
{
    if (!pszPath || !*pszPath || nType != emTableNames)
        return 0;
    const std::string strPath = pszPath;
    const size_t slash = strPath.find_last_of("\\/");
    // The trailing slash is kept, and GetDBFileName counts on it. The folder is set before the
    // file is opened, so it changes even when Init then returns 0.
    CopyBounded(m_achFolder, sizeof(m_achFolder),
                slash == std::string::npos ? "" : strPath.substr(0, slash + 1).c_str());

    DbFilePtr file = AcquireDbFile(strPath, true, nullptr);
    if (!file)
        return 0;
    // Declared after the file, so the lock is released before the file is let go.
    CDbLock lock(*file);
    if (file->NamesStored() || HoldsAllNames(*file))
    {
        file->MarkNamesStored();
        return 1;
    }
    if (file->PrepareWrite(kTableNames) != 0)
        return 0;
    CWriteTxn txn(file->Db());
    if (txn.Begun() != SQLITE_OK)
        return 0;
    // A type whose row is already there keeps its stored name; only the missing ones are added.
    CStmt st(file->Db(), "INSERT OR IGNORE INTO table_names(type, name) VALUES(?, ?)");
    for (int type = emChatRecord; type <= emReferInfo; ++type)
    {
        const char* pszName = TableNameOfType(type);
        if (!pszName)
            continue;
        st.BindInt(1, type).BindString(2, pszName);
        if (st.Step() != SQLITE_DONE)
            return 0;
        // SQLite refuses new bindings on a stepped statement until it is reset.
        st.Reset();
    }
    if (txn.Commit() != SQLITE_OK)
        return 0;
    // Marked only after the commit, so a failed attempt is tried again by the next Init.
    file->MarkNamesStored();
    return 1;
}

// pszOut must hold MAX_PATH bytes. It is emptied first, so a return of 0 leaves an empty name.
int CBussiness::GetDBFileName(char* pszOut, int nType)
{
    if (!pszOut)
        return 0;
    pszOut[0] = 0;
    if (nType == emChatRecord || nType == emChatRecordBackup)
    {
        std::wstring name = L"chat.db";
        const std::string strFolder = m_achFolder;
        // Starting at size - 2 steps over the trailing slash: "C:\app\chat\" has 12 characters,
        // the search from index 10 finds the slash at 6, and the file read is "C:\app\config.ini".
        // A folder with no parent in its text keeps chat.db.
        const size_t cut = strFolder.size() >= 2 ? strFolder.find_last_of("\\/", strFolder.size() - 2) : std::string::npos;
        if (cut != std::string::npos)
        {
            const std::wstring ini = Utf8ToWide((strFolder.substr(0, cut + 1) + "config.ini").c_str());
            wchar_t buf[MAX_PATH] = {};
            // The program and the watchdog rewrite the file meanwhile: read it anew.
            WritePrivateProfileStringW(nullptr, nullptr, nullptr, ini.c_str());
            // A missing file, section or key gives chat.db, and so does a value that
            // IsPlainFileName rejects.
            GetPrivateProfileStringW(L"BKF", L"CurrentChatFile", L"chat.db", buf, MAX_PATH, ini.c_str());
            if (IsPlainFileName(buf))
                name = buf;
        }
        const std::string utf8 = WideToUtf8(name.c_str());
        // A name within MAX_PATH wide characters can still be too long in UTF-8: 100 characters of
        // three bytes take 300. It is refused, since a cut name would mean another file.
        if (utf8.size() >= MAX_PATH)
            return 0;
        CopyBounded(pszOut, MAX_PATH, utf8.c_str());
        return 1;
    }
    const char* pszName = FileNameOfType(nType);
    if (!pszName)
        return 0;
    CopyBounded(pszOut, MAX_PATH, pszName);
    return 1;
}

// pszOut must hold 128 bytes. For a type with a fixed name this succeeds even when the path is
// null or the file cannot be opened or read: the fixed name is then the answer.
int CBussiness::GetTblName(const char* pszPath, char* pszOut, int nType)
{
    if (!pszOut)
        return 0;
    pszOut[0] = 0;
    const char* pszFixed = TableNameOfType(nType);
    if (!pszFixed)
        return 0;
    std::string strName = pszFixed;
    DbFilePtr file = pszPath ? AcquireDbFile(pszPath, false, nullptr) : nullptr;
    if (file)
    {
        CDbLock lock(*file);
        bool bHas = false;
        // A name already remembered for the file ends the condition here and saves the query.
        if (!file->KnownTableName(nType, &strName) && file->PrepareRead(kTableNames, &bHas) == 0 && bHas)
        {
            CStmt st(file->Db(), "SELECT name FROM table_names WHERE type=?");
            st.BindInt(1, nType);
            if (st.Step() == SQLITE_ROW)
            {
                const char* p = reinterpret_cast<const char*>(sqlite3_column_text(st.Get(), 0));
                // Only the library's own names are ever used as table names.
                if (p && TableKindOfName(p) != kTableUnknown)
                {
                    // Copied while the statement is alive, as SQLite's text pointer does not
                    // outlive it. The fixed fallback is not remembered, so a later call looks in
                    // the file again.
                    strName = p;
                    file->RememberTableName(nType, strName);
                }
            }
        }
    }
    CopyBounded(pszOut, 128, strName.c_str());
    return 1;
}

int CBussiness::PreLoad(const char* pszPath)
{
    if (!pszPath)
        return 0;
    DbFilePtr file = AcquireDbFile(pszPath, false, nullptr);
    if (!file)
        return 0;
    CDbLock lock(*file);
    // Reading the schema brings the file's first pages in.
    CStmt st(file->Db(), "SELECT count(*) FROM sqlite_master");
    return st.Step() == SQLITE_ROW ? 1 : 0;
}

// A missing file counts as intact, while a null path or a file that exists but cannot be opened
// gives 0.
int CBussiness::IsDBIntegrity(const char* pszPath)
{
    if (!pszPath)
        return 0;
    bool bMissing = false;
    DbFilePtr file = AcquireDbFile(pszPath, false, &bMissing);
    if (!file)
        return bMissing ? 1 : 0;
    CDbLock lock(*file);
    bool bHas = false;
    if (file->PrepareRead(kTableUnknown, &bHas) != 0)
        return 0;
    CStmt st(file->Db(), "PRAGMA integrity_check");
    // A sound database yields the single row "ok", so the first row decides. A step that fails
    // gives 0 without marking the file damaged, since it proves nothing about the content.
    if (st.Step() != SQLITE_ROW)
        return 0;
    const unsigned char* p = sqlite3_column_text(st.Get(), 0);
    const bool bOk = p && strcmp(reinterpret_cast<const char*>(p), "ok") == 0;
    if (!bOk)
        file->MarkDamaged();
    return bOk ? 1 : 0;
}

void CBussiness::SetCommitDelay(int nMs)
{
    // The qualifier is needed: the bare name would find this member and call itself without end.
    pellarc::SetCommitDelay(nMs);
}

void CBussiness::CommitPending()
{
    CommitAllDeferred();
}

void CBussiness::ReleaseHandle()
{
    ReleaseAllDbFiles();
}

// A null path does nothing here; releasing every file takes the overload without arguments.
void CBussiness::ReleaseHandle(const char* pszPath)
{
    if (pszPath)
        ReleaseDbFile(pszPath);
}

void CBussiness::CloseHandle(const char* pszPath)
{
    if (pszPath)
        ReleaseDbFile(pszPath);
}
