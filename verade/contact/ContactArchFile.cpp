// The organisation cache file "archtecture.data": written from the store
// after a download, read back into the store by the file loader at login.
// Its MD5 digest is kept in the user's config.ini; a file that does not match
// is deleted unread.
#include "contact/Contact.h"

#include <windows.h>
#include <wincrypt.h>
#include <process.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "CorvaneString.h"
#include "IMDataProc.h"
#include "VerAdeContactMsg.h"
#include "config/ConfigFiles.h"
#include "config/ProfileIni.h"
#include "contact/ContactText.h"
#include "contact/OrgStoreStats.h"
#include "UICriticalSection.h"

namespace
{
const char kArchFileVersion[] = "Archtecture Version5.0.0";
const wchar_t kArchFileName[] = L"archtecture.data";
const wchar_t kArchDigestSection[] = L"ArchDataMD5";
const wchar_t kArchDigestKey[] = L"MD5";
const size_t kArchIoBlock = 1 << 20;

#pragma pack(push, 1)
struct TArchFileHeader
{
    char achVersion[32];
    uint64_t qwVersion;
    uint32_t dwUserTotal;
    uint32_t dwDepartmentCount;
};
#pragma pack(pop)
static_assert(sizeof(TArchFileHeader) == 48, "organisation file header is 48 bytes");

// The MD5 digest of the bytes as they pass, as the file's digest text.
class CArchDigest
{
public:
    CArchDigest() : m_hProv(0), m_hHash(0)
    {
        if (CryptAcquireContextW(&m_hProv, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT))
            CryptCreateHash(m_hProv, CALG_MD5, 0, 0, &m_hHash);
    }
    ~CArchDigest()
    {
        if (m_hHash)
            CryptDestroyHash(m_hHash);
        if (m_hProv)
            CryptReleaseContext(m_hProv, 0);
    }
    CArchDigest(const CArchDigest&) = delete;
    CArchDigest& operator=(const CArchDigest&) = delete;
    bool Add(const void* p, size_t n)
    {
        return m_hHash && CryptHashData(m_hHash, static_cast<const BYTE*>(p), static_cast<DWORD>(n), 0);
    }
    // Empty when the digest could not be made.
    CUIString Text()
    {
        BYTE ab[16];
        DWORD dwLen = sizeof(ab);
        if (!m_hHash || !CryptGetHashParam(m_hHash, HP_HASHVAL, ab, &dwLen, 0) || dwLen != sizeof(ab))
            return CUIString();
        static const wchar_t kHex[] = L"0123456789abcdef";
        wchar_t sz[33];
        for (int i = 0; i < 16; ++i)
        {
            sz[2 * i] = kHex[ab[i] >> 4];
            sz[2 * i + 1] = kHex[ab[i] & 15];
        }
        sz[32] = 0;
        return CUIString(sz);
    }

private:
    HCRYPTPROV m_hProv;
    HCRYPTHASH m_hHash;
};

// The digest of a whole file, read a block at a time; empty when it cannot be
// read or the cancel was set on the way.
CUIString ArchFileDigest(const std::wstring& path, volatile long* plCancel)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return CUIString();
    CArchDigest digest;
    std::vector<uint8_t> buf(kArchIoBlock);
    bool bOk = true;
    for (;;)
    {
        if (plCancel && InterlockedCompareExchange(plCancel, 0, 0))
        {
            bOk = false;
            break;
        }
        DWORD dwDone = 0;
        if (!ReadFile(h, buf.data(), static_cast<DWORD>(buf.size()), &dwDone, nullptr))
        {
            bOk = false;
            break;
        }
        if (dwDone == 0)
            break;
        digest.Add(buf.data(), dwDone);
    }
    CloseHandle(h);
    return bOk ? digest.Text() : CUIString();
}

// Writes through a large buffer, digesting what it writes; any short write
// fails the whole file.
class CArchWriter
{
public:
    explicit CArchWriter(HANDLE h) : m_h(h), m_bOk(true) { m_buf.reserve(kArchIoBlock); }
    void Put(const void* p, size_t n)
    {
        const uint8_t* b = static_cast<const uint8_t*>(p);
        m_buf.insert(m_buf.end(), b, b + n);
        if (m_buf.size() >= kArchIoBlock)
            Flush();
    }
    bool Flush()
    {
        if (m_bOk && !m_buf.empty())
        {
            DWORD dwDone = 0;
            m_bOk = m_digest.Add(m_buf.data(), m_buf.size()) &&
                    WriteFile(m_h, m_buf.data(), static_cast<DWORD>(m_buf.size()), &dwDone, nullptr) &&
                    dwDone == m_buf.size();
        }
        m_buf.clear();
        return m_bOk;
    }
    CUIString DigestText() { return m_digest.Text(); }

private:
    HANDLE m_h;
    bool m_bOk;
    std::vector<uint8_t> m_buf;
    CArchDigest m_digest;
};

// Reads through a large buffer; false once the file has fewer bytes than asked.
class CArchReader
{
public:
    explicit CArchReader(HANDLE h) : m_h(h), m_nPos(0), m_nLen(0) { m_buf.resize(kArchIoBlock); }
    bool Get(void* p, size_t n)
    {
        uint8_t* out = static_cast<uint8_t*>(p);
        while (n)
        {
            if (m_nPos == m_nLen && !Fill())
                return false;
            size_t k = n < m_nLen - m_nPos ? n : m_nLen - m_nPos;
            memcpy(out, m_buf.data() + m_nPos, k);
            m_nPos += k;
            out += k;
            n -= k;
        }
        return true;
    }
    bool Skip(uint64_t n)
    {
        uint8_t scratch[2532];
        while (n)
        {
            size_t k = n < sizeof(scratch) ? static_cast<size_t>(n) : sizeof(scratch);
            if (!Get(scratch, k))
                return false;
            n -= k;
        }
        return true;
    }

private:
    bool Fill()
    {
        DWORD dwDone = 0;
        if (!ReadFile(m_h, m_buf.data(), static_cast<DWORD>(m_buf.size()), &dwDone, nullptr) || dwDone == 0)
            return false;
        m_nPos = 0;
        m_nLen = dwDone;
        return true;
    }
    HANDLE m_h;
    std::vector<uint8_t> m_buf;
    size_t m_nPos, m_nLen;
};

// Saves are numbered: a later one replaces one still running.
volatile LONG g_lArchSaveNumber = 0;
// One thread at a time writes or reads the file and its digest entry.
CUICriticalSection* g_pArchFileLock = new CUICriticalSection();
// The last writer thread started; only the UI thread touches it.
HANDLE g_hArchWriter = nullptr;

class CArchFileScope
{
public:
    CArchFileScope() { g_pArchFileLock->Lock(); }
    ~CArchFileScope() { g_pArchFileLock->Unlock(); }
    CArchFileScope(const CArchFileScope&) = delete;
    CArchFileScope& operator=(const CArchFileScope&) = delete;
};

// What a writer thread needs: it reads nothing of the module.
struct TArchSaveJob
{
    std::wstring strPath;
    std::wstring strConfigIni;
    uint64_t qwVersion;
    LONG lNumber;
};

bool ArchSaveReplaced(const TArchSaveJob& job)
{
    return InterlockedCompareExchange(&g_lArchSaveNumber, 0, 0) != job.lNumber || OrgStoreWalkStopped();
}

struct TArchSaveWalk
{
    CArchWriter* pWriter;
    const TArchSaveJob* pJob;
    uint32_t dwDepartments;
    uint32_t dwUsers;
};

int ArchCountDepartment(_DEPARTMENT* pDepartment, void* pData)
{
    TArchSaveWalk* pWalk = static_cast<TArchSaveWalk*>(pData);
    for (_LIST_HEAD* p = pDepartment->tUserList.next; p != &pDepartment->tUserList; p = p->next)
        ++pWalk->dwUsers;
    ++pWalk->dwDepartments;
    return 1;
}

// Each record is copied under the record lock; a reset or a later save ends
// the walk between two users.
int ArchSaveDepartment(_DEPARTMENT* pDepartment, void* pData)
{
    TArchSaveWalk* pWalk = static_cast<TArchSaveWalk*>(pData);
    uint32_t m = 0;
    for (_LIST_HEAD* p = pDepartment->tUserList.next; p != &pDepartment->tUserList; p = p->next)
        ++m;
    ++pWalk->dwDepartments;
    pWalk->dwUsers += m;
    pWalk->pWriter->Put(&pDepartment->tDepartment, sizeof(pDepartment->tDepartment));
    pWalk->pWriter->Put(&m, sizeof(m));
    for (_LIST_HEAD* p = pDepartment->tUserList.next; p != &pDepartment->tUserList; p = p->next)
    {
        if (ArchSaveReplaced(*pWalk->pJob))
            return 0;
        const _USER* pUser = reinterpret_cast<const _USER*>(reinterpret_cast<const char*>(p) - offsetof(_USER, tLink));
        COrgRecordScope scope;
        pWalk->pWriter->Put(&pUser->tUser, sizeof(pUser->tUser));
    }
    return 1;
}

// Written beside the old file and put in its place only when complete, so
// that a failed or replaced save never loses the last good copy.
bool WriteArchFile(const TArchSaveJob& job)
{
    const std::wstring temp = job.strPath + L".new";
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    IMDataProc* pStore = IMDataProc::Instance();
    TArchSaveWalk tCount = {nullptr, &job, 0, 0};
    bool bOk = pStore->ListForEachDepFromHash(&ArchCountDepartment, &tCount) != 0;
    TArchFileHeader tHeader;
    memset(&tHeader, 0, sizeof(tHeader));
    strcpy(tHeader.achVersion, kArchFileVersion);
    tHeader.qwVersion = job.qwVersion;
    tHeader.dwUserTotal = tCount.dwUsers;
    tHeader.dwDepartmentCount = tCount.dwDepartments;
    CArchWriter writer(h);
    writer.Put(&tHeader, sizeof(tHeader));
    TArchSaveWalk tWrite = {&writer, &job, 0, 0};
    bOk = bOk && pStore->ListForEachDepFromHash(&ArchSaveDepartment, &tWrite) != 0;
    // A store changed between the two walks would not match its header.
    bOk = bOk && tWrite.dwUsers == tCount.dwUsers && tWrite.dwDepartments == tCount.dwDepartments;
    bOk = writer.Flush() && bOk;
    CloseHandle(h);
    const CUIString digest = writer.DigestText();
    if (!bOk || digest.IsEmpty() || ArchSaveReplaced(job) ||
        !MoveFileExW(temp.c_str(), job.strPath.c_str(), MOVEFILE_REPLACE_EXISTING))
    {
        DeleteFileW(temp.c_str());
        return false;
    }
    CProfileIni::SetText(job.strConfigIni.c_str(), kArchDigestSection, kArchDigestKey, digest);
    return true;
}

unsigned __stdcall ArchWriterThread(void* pParam)
{
    std::unique_ptr<TArchSaveJob> pJob(static_cast<TArchSaveJob*>(pParam));
    // An earlier save still running sees this one's number and ends first.
    CArchFileScope scope;
    if (ArchSaveReplaced(*pJob))
        return 0;
    if (WriteArchFile(*pJob))
        ContactLogF(L"[CArchitectureDlg::SaveArchtecture()], saved %ls", pJob->strPath.c_str());
    else if (!ArchSaveReplaced(*pJob))
        ContactLogF(L"[error][CArchitectureDlg::SaveArchtecture()], 写组织架构文件失败.");
    return 0;
}

std::wstring ArchFilePath(const CUIString& folder)
{
    const wchar_t* p = folder;
    return std::wstring(p ? p : L"") + kArchFileName;
}
}

// The file of a large organisation takes seconds to write and digest: the
// store is written from a thread of its own while the window goes on.
void CContact::SaveArchitecture()
{
    if (!m_bDepPrepareFin)
        return;
    CUIString folder = m_pHost->GetUserFolder();
    const wchar_t* pszFolder = folder;
    if (folder.IsEmpty() ||
        (GetFileAttributesW(pszFolder) == INVALID_FILE_ATTRIBUTES && !CreateDirectoryW(pszFolder, nullptr)))
    {
        ContactLogF(L"[error][CArchitectureDlg::SaveArchtecture()], 创建组织架构存储路径失败,路径是： %ls",
                    pszFolder ? pszFolder : L"");
        return;
    }
    std::unique_ptr<TArchSaveJob> pJob(new (std::nothrow) TArchSaveJob());
    if (!pJob)
        return;
    pJob->strPath = ArchFilePath(folder);
    const CUIString ini = CConfigFiles::GetUserConfigIni();
    const wchar_t* pszIni = ini;
    pJob->strConfigIni = pszIni ? pszIni : L"";
    pJob->qwVersion = m_ullDepartmentFileVersion;
    pJob->lNumber = InterlockedIncrement(&g_lArchSaveNumber);
    ContactLogF(L"[CArchitectureDlg::SaveArchtecture()], The File Name is: %ls", pJob->strPath.c_str());
    if (g_hArchWriter)
    {
        // Ended or replaced: the new writer waits for it on its own thread.
        CloseHandle(g_hArchWriter);
        g_hArchWriter = nullptr;
    }
    HANDLE h = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, &ArchWriterThread, pJob.get(), 0, nullptr));
    if (!h)
    {
        ContactLogF(L"[error][CArchitectureDlg::SaveArchtecture()], 写组织架构文件失败.");
        return;
    }
    pJob.release();
    g_hArchWriter = h;
}

void CContact::CancelArchFileSave()
{
    InterlockedIncrement(&g_lArchSaveNumber);
}

bool CContact::WaitArchFileWriter(DWORD dwTimeoutMs)
{
    if (!g_hArchWriter)
        return true;
    if (WaitForSingleObject(g_hArchWriter, dwTimeoutMs) != WAIT_OBJECT_0)
        return false;
    CloseHandle(g_hArchWriter);
    g_hArchWriter = nullptr;
    return true;
}

void CContact::StopArchFileWriter()
{
    CancelArchFileSave();
    WaitArchFileWriter(INFINITE);
}

int CContact::ReadArchitectureFile(volatile long* plCancel)
{
    CUIString folder = m_pHost->GetUserFolder();
    if (folder.IsEmpty())
        return 0;
    std::wstring path = ArchFilePath(folder);
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return 0;
    CArchFileScope scope;
    CUIString recorded =
        CProfileIni::GetText(CConfigFiles::GetUserConfigIni(), kArchDigestSection, kArchDigestKey, L"", 260);
    CUIString digest = ArchFileDigest(path, plCancel);
    if (InterlockedCompareExchange(plCancel, 0, 0))
        return 0;
    if (recorded.IsEmpty() || !(recorded == digest))
    {
        ContactLogF(L"[error][CContact::LoadArchFromFileThread]组织架构文件校验失败，删除文件.");
        DeleteFileW(path.c_str());
        return 0;
    }
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    IMDataProc* pStore = IMDataProc::Instance();
    CArchReader reader(h);
    TArchFileHeader tHeader;
    bool bOk = reader.Get(&tHeader, sizeof(tHeader)) &&
               strncmp(tHeader.achVersion, kArchFileVersion, sizeof(tHeader.achVersion)) == 0 &&
               strnlen(tHeader.achVersion, sizeof(tHeader.achVersion)) == strlen(kArchFileVersion);
    if (bOk)
    {
        m_pHost->SendUiMsg(MTC_UI_GET_COMPANY_EMPLOYEE_COUNT_ACK, tHeader.dwUserTotal, 0);
        const uint32_t dwStep = tHeader.dwUserTotal / 90;
        std::vector<uint8_t> user(sizeof(tagTMTWbParse_Zorvik_User_Api));
        tagTMTWbParse_Zorvik_Department_Api tDep;
        for (uint32_t d = 0; bOk && d < tHeader.dwDepartmentCount; ++d)
        {
            if (InterlockedCompareExchange(plCancel, 0, 0))
            {
                bOk = false;
                break;
            }
            uint32_t m = 0;
            if (!reader.Get(&tDep, sizeof(tDep)) || !reader.Get(&m, sizeof(m)))
            {
                bOk = false;
                break;
            }
            if (pStore->GetDepartmentById(tDep.dwDepartmentId) || !pStore->InsertDepartment(&tDep))
            {
                bOk = reader.Skip(static_cast<uint64_t>(m) * user.size());
                continue;
            }
            uint32_t c = 0;
            for (uint32_t i = 0; i < m; ++i)
            {
                // A flat department of thousands must not hold a log-out.
                if (InterlockedCompareExchange(plCancel, 0, 0) || !reader.Get(user.data(), user.size()))
                {
                    bOk = false;
                    break;
                }
                pStore->InsertUser(reinterpret_cast<const tagTMTWbParse_Zorvik_User_Api*>(user.data()));
                // A step of 0 (fewer than 90 users) gives one notice per department.
                if (dwStep != 0 && m > dwStep)
                {
                    if (c < dwStep)
                        ++c;
                    else
                    {
                        m_pHost->SendUiMsg(MTC_UI_ARCH_LOAD_PROGRESS_NTF, c, ARCH_PROGRESS_FILE_USERS);
                        c = 0;
                    }
                }
                else if (i + 1 == m)
                    m_pHost->SendUiMsg(MTC_UI_ARCH_LOAD_PROGRESS_NTF, m, ARCH_PROGRESS_FILE_USERS);
            }
        }
    }
    CloseHandle(h);
    if (InterlockedCompareExchange(plCancel, 0, 0))
        return 0;
    if (!bOk)
    {
        ContactLogF(L"[error][CContact::LoadArchFromFileThread]组织架构文件不完整，删除文件.");
        DeleteFileW(path.c_str());
        CancelArchFileSave();
        pStore->ResetOrganlStructure();
        return 0;
    }
    pStore->CreateDepartmentTree();
    SetDepartmentFileVersion(tHeader.qwVersion);
    return 1;
}
