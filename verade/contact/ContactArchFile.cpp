// The organisation cache file "archtecture.data": written from the store
// after a download, read back into the store by the file loader at login.
// Its MD5 digest is kept in the user's config.ini; a file that does not match
// is deleted unread.
#include "contact/Contact.h"

#include <windows.h>
#include <cstring>
#include <vector>

#include "CorvaneString.h"
#include "IMDataProc.h"
#include "VerAdeContactMsg.h"
#include "config/ConfigFiles.h"
#include "config/ProfileIni.h"
#include "contact/ContactText.h"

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

// Writes through a large buffer; any short write fails the whole file.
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
            m_bOk = WriteFile(m_h, m_buf.data(), static_cast<DWORD>(m_buf.size()), &dwDone, nullptr) &&
                    dwDone == m_buf.size();
        }
        m_buf.clear();
        return m_bOk;
    }

private:
    HANDLE m_h;
    bool m_bOk;
    std::vector<uint8_t> m_buf;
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

struct TArchSaveWalk
{
    CArchWriter* pWriter;
    uint32_t dwDepartments;
    uint32_t dwUsers;
    bool bCountOnly;
};

int ArchSaveDepartment(_DEPARTMENT* pDepartment, void* pData)
{
    TArchSaveWalk* pWalk = static_cast<TArchSaveWalk*>(pData);
    uint32_t m = 0;
    for (_LIST_HEAD* p = pDepartment->tUserList.next; p != &pDepartment->tUserList; p = p->next)
        ++m;
    ++pWalk->dwDepartments;
    pWalk->dwUsers += m;
    if (pWalk->bCountOnly)
        return 1;
    pWalk->pWriter->Put(&pDepartment->tDepartment, sizeof(pDepartment->tDepartment));
    pWalk->pWriter->Put(&m, sizeof(m));
    for (_LIST_HEAD* p = pDepartment->tUserList.next; p != &pDepartment->tUserList; p = p->next)
    {
        const _USER* pUser = reinterpret_cast<const _USER*>(reinterpret_cast<const char*>(p) - offsetof(_USER, tLink));
        pWalk->pWriter->Put(&pUser->tUser, sizeof(pUser->tUser));
    }
    return 1;
}

std::wstring ArchFilePath(const CUIString& folder)
{
    const wchar_t* p = folder;
    return std::wstring(p ? p : L"") + kArchFileName;
}
}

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
    std::wstring path = ArchFilePath(folder);
    std::wstring temp = path + L".new";
    ContactLogF(L"[CArchitectureDlg::SaveArchtecture()], The File Name is: %ls", path.c_str());
    // Written beside the old file and put in its place only when complete,
    // so that a failed save never loses the last good copy.
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    IMDataProc* pStore = IMDataProc::Instance();
    TArchSaveWalk tCount = {nullptr, 0, 0, true};
    pStore->ListForEachDepFromHash(&ArchSaveDepartment, &tCount);
    TArchFileHeader tHeader;
    memset(&tHeader, 0, sizeof(tHeader));
    strcpy(tHeader.achVersion, kArchFileVersion);
    tHeader.qwVersion = m_ullDepartmentFileVersion;
    tHeader.dwUserTotal = tCount.dwUsers;
    tHeader.dwDepartmentCount = tCount.dwDepartments;
    CArchWriter writer(h);
    writer.Put(&tHeader, sizeof(tHeader));
    TArchSaveWalk tWrite = {&writer, 0, 0, false};
    pStore->ListForEachDepFromHash(&ArchSaveDepartment, &tWrite);
    bool bOk = writer.Flush();
    CloseHandle(h);
    if (!bOk || !MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
    {
        ContactLogF(L"[error][CArchitectureDlg::SaveArchtecture()], 写组织架构文件失败.");
        DeleteFileW(temp.c_str());
        return;
    }
    CUIString digest = MD5File(path.c_str());
    CProfileIni::SetText(CConfigFiles::GetUserConfigIni(), kArchDigestSection, kArchDigestKey, digest);
}

int CContact::ReadArchitectureFile(volatile long* plCancel)
{
    CUIString folder = m_pHost->GetUserFolder();
    if (folder.IsEmpty())
        return 0;
    std::wstring path = ArchFilePath(folder);
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES)
        return 0;
    CUIString recorded =
        CProfileIni::GetText(CConfigFiles::GetUserConfigIni(), kArchDigestSection, kArchDigestKey, L"", 260);
    CUIString digest = MD5File(path.c_str());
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
                if (!reader.Get(user.data(), user.size()))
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
        pStore->ResetOrganlStructure();
        return 0;
    }
    pStore->CreateDepartmentTree();
    SetDepartmentFileVersion(tHeader.qwVersion);
    return 1;
}
