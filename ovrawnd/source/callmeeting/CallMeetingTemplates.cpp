// The current conference template, the template details of the new platform
// and the older platform's local template file.
#include <winsock2.h>

#include "callmeeting/CallMeetingLogic.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "PwdCipher.h"
#include "StrConv.h"
#include "callmeeting/ConfRecordInit.h"
#include "log/AppLog.h"
#include "popup/LangText.h"

namespace
{
// Identifies the layout of the record file, whose records are raw TV4ConfInfo structures. A change
// to that structure changes the record size, so files under this same version text would then be
// read at wrong offsets.
const char kCmtFileVersion[] = "v4 confTemplateList Version2.0";
const wchar_t kCmtTemplateFile[] = L"V4ConfTemplateList.htr";
// Beside the template file: the passwords, one enciphered line per record.
const wchar_t kCmtTemplateSideFile[] = L"V4ConfTemplateList.pwd";
const char kCmtSideVersion[] = "v4 confTemplatePasswords 1";
// A non-empty file starts with 32 bytes of version text and 64 bytes of owner account, both padded
// with zeros, so the first record lies at offset 96.
const size_t kCmtHeaderVersion = 32;
const size_t kCmtHeaderOwner = 64;

// Clears the whole field before the copy, so no old bytes stay behind the text when the record is
// later written out raw.
template <size_t N>
void CmtPutUtf8(char (&field)[N], const CUIString& s)
{
    memset(field, 0, N);
    CopyTCharToUtf8(s, field, static_cast<int>(N));
}

// Takes text from a fixed field that may lack a terminator: strnlen stops at nMax, so nothing past
// the field is read.
CUIString CmtFromUtf8(const char* psz, size_t nMax)
{
    wchar_t sz[600] = {0};
    CopyUtf8ToTChar(psz, sz, 600, static_cast<int>(strnlen(psz, nMax)));
    return CUIString(sz);
}

// Copies between text fields of different sizes. At most M - 1 characters are taken, and N is at
// least M, so the cleared target keeps a terminating zero even when the source has none.
template <size_t N, size_t M>
void CmtCopyText(char (&dst)[N], const char (&src)[M])
{
    static_assert(N >= M, "target field holds the source");
    memset(dst, 0, N);
    memcpy(dst, src, strnlen(src, M - 1));
}

// The words both kinds of template detail carry.
template <class D>
void CmtCopyDetailWords(TConfTemplateInfo& t, const D& d)
{
    CmtCopyText(t.achName, d.achName);
    CmtCopyText(t.achPassword, d.achPassword);
    t.nBitRate = d.nBitRate;
    t.nShareMode = d.nShareMode;
    t.bNoDisturb = d.bNoDisturb;
    t.nEncryption = d.nEncryption;
    t.bPortConf = d.bPortConf;
    t.nVisibility = d.nVisibility;
    t.nScale = d.nScale;
    // Only the first video entry of the detail is used; the record has a single resolution and
    // format.
    t.nResolution = d.atVideo[0].nResolution;
    t.nVideoFormat = d.atVideo[0].nFormat;
    t.bStrongAuth = d.bStrongAuth;
    t.nDataConf = d.nDataConf;
}

// A short read counts as failure. ReadFile succeeds with zero bytes at the end of a file, so
// comparing the count is what ends the record loop, and an incomplete last record is dropped.
bool CmtReadExactly(HANDLE h, void* p, DWORD cb)
{
    DWORD got = 0;
    return ReadFile(h, p, cb, &got, nullptr) && got == cb;
}

bool CmtWriteAll(HANDLE h, const void* p, DWORD cb)
{
    DWORD put = 0;
    return WriteFile(h, p, cb, &put, nullptr) && put == cb;
}

// The format must hold exactly one %ls, which takes pszArg.
void CmtLogTemplates(const wchar_t* pszFormat, const wchar_t* pszArg)
{
    wchar_t sz[600];
    swprintf(sz, 600, pszFormat, pszArg);
    WriteConfLog(sz);
}

// A file that is missing, or that this process may write over.
bool CmtCanReplace(const CUIString& strPath)
{
    const DWORD dw = GetFileAttributesW(strPath);
    if (dw == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    if (dw & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))
        return false;
    // The attributes do not show access rights or another process's lock, so the file is opened
    // for writing as a trial. OPEN_EXISTING leaves its content untouched.
    HANDLE h = CreateFileW(strPath, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(h);
    return true;
}

// Replaces a file by the new one written beside it; the old stays on failure.
bool CmtReplaceWith(const CUIString& strTemp, const CUIString& strPath)
{
    if (MoveFileExW(strTemp, strPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileW(strTemp);
    return false;
}
}  // namespace

// ---- the current template -----------------------------------------------------

void CCallMeetingLogic::GetCurTemplate(TConfTemplateInfo& tOut) const
{
    // The record is copied as raw bytes here and in SetCurTemplate, so TConfTemplateInfo must stay
    // a plain structure without strings, vectors or other owning members.
    memcpy(&tOut, m_pCurTemplate, sizeof(tOut));
}

// Stores the record first and then tells the call-meeting window, so a handler that reads the
// current template sees the new one. SendMessageW returns only after the window has handled it. A
// mask of 0 stores silently.
void CCallMeetingLogic::SetCurTemplate(const TConfTemplateInfo& tInfo, WPARAM dwMask)
{
    // A caller may pass the current record itself just to send the notice; memcpy must not be
    // given the same block as source and target.
    if (&tInfo != m_pCurTemplate)
        memcpy(m_pCurTemplate, &tInfo, sizeof(tInfo));
    if (dwMask && m_hCallMeetingWnd)
        SendMessageW(m_hCallMeetingWnd, WM_CALLMEETING_RECORD_CHANGED, dwMask, 0);
}

void CCallMeetingLogic::GetPerTemplateDetail(TPerTemplateDetail& tOut) const
{
    memcpy(&tOut, m_pPerDetail, sizeof(tOut));
}

void CCallMeetingLogic::GetPubTemplateDetail(TPubTemplateDetail& tOut) const
{
    memcpy(&tOut, m_pPubDetail, sizeof(tOut));
}

// Turns a received detail into the current template: the raw bytes are kept in the member for
// their kind, the shared words are copied into a fresh record, the fields of that kind are added,
// and FinishTemplateDetail stores the result.
void CCallMeetingLogic::OnTemplateDetail(const void* pDetail, size_t nLen, bool bPersonal)
{
    // The length must match the structure of the stated kind exactly, because the bytes are copied
    // over it whole. A refused detail leaves the earlier details and the current template as they
    // were.
    if (!pDetail || nLen != (bPersonal ? sizeof(TPerTemplateDetail) : sizeof(TPubTemplateDetail)))
    {
        WriteConfLog(L"[CCallMeetingLogic::OnTemplateDetail] a detail of the wrong size is dropped.");
        return;
    }
    // Both kinds are cleared, so after a personal detail the public one is all zeros, and the
    // other way round.
    memset(m_pPerDetail, 0, sizeof(*m_pPerDetail));
    memset(m_pPubDetail, 0, sizeof(*m_pPubDetail));
    TConfTemplateInfo* pInfo = new TConfTemplateInfo;
    InitConfRecord(*pInfo);
    TConfTemplateInfo& t = *pInfo;
    if (bPersonal)
    {
        memcpy(m_pPerDetail, pDetail, sizeof(*m_pPerDetail));
        const TPerTemplateDetail& d = *m_pPerDetail;
        CmtCopyDetailWords(t, d);
        t.bVmp = d.tVmp.bVmp;
        t.bDiscuss = d.tDiscuss.bDiscuss != 0 ? 1 : 0;
        // Only the value 1 turns recording and publishing on, whereas the discussion switch above
        // takes anything but 0 as on.
        t.bCloudRecord = d.bCloudRecord == 1 ? 1 : 0;
        t.bPublishVod = d.bPublishVod == 1 ? 1 : 0;
        // The count comes from the received data and is held within 0 and the array size before it
        // drives the loop: -3 becomes 0, and anything over ZQVMT_CONF_MEMBERS becomes
        // ZQVMT_CONF_MEMBERS.
        const int nCount = std::max(0, std::min<int>(d.nMemberCount, ZQVMT_CONF_MEMBERS));
        t.nMemberCount = nCount;
        for (int i = 0; i < nCount; ++i)
        {
            t.atMember[i] = d.atMember[i].tMember;
            // The member was copied whole, so its texts are cut at the last byte in case they came
            // without a terminator.
            t.atMember[i].achName[sizeof(t.atMember[i].achName) - 1] = '\0';
            t.atMember[i].achNumber[sizeof(t.atMember[i].achNumber) - 1] = '\0';
        }
    }
    else
    {
        memcpy(m_pPubDetail, pDetail, sizeof(*m_pPubDetail));
        const TPubTemplateDetail& d = *m_pPubDetail;
        CmtCopyDetailWords(t, d);
        // The public branch reads neither switch from the detail; both are set on.
        t.bVmp = 1;
        t.bDiscuss = 1;
    }
    FinishTemplateDetail(t, bPersonal);
    delete pInfo;
}

void CCallMeetingLogic::FinishTemplateDetail(TConfTemplateInfo& t, bool bPersonal)
{
    // A template without members gets one entry. The user's own number fills it only if it is
    // known and found among the contacts; it is cut to leave room for the terminator.
    if (t.nMemberCount == 0)
    {
        t.nMemberCount = 1;
        const std::string strSelf = Host()->GetSelfE164();
        if (!strSelf.empty() && Host()->FindContact(strSelf.c_str()))
        {
            memset(t.atMember[0].achNumber, 0, sizeof(t.atMember[0].achNumber));
            memcpy(t.atMember[0].achNumber, strSelf.data(),
                   std::min(strSelf.size(), sizeof(t.atMember[0].achNumber) - 1));
            t.atMember[0].nAddrKind = emMemberE164;
        }
    }
    // The masks differ only in the lowest bit: 31 is 30 plus 1, so a personal template reports one
    // change more than a public one.
    SetCurTemplate(t, bPersonal ? 31 : 30);
}

void CCallMeetingLogic::RefreshTemplateLists()
{
    const uint8_t abyReq[12] = {0};
    Host()->RequestPubTemplateList(abyReq);
    Host()->RequestPerTemplateList(abyReq);
}

// Looks the name up in the personal list the host holds. A null or unknown id gives an empty name,
// and if several entries carry the id the last one wins, as the loop does not stop at a match.
CUIString CCallMeetingLogic::GetPerTemplateName(const char* pszId)
{
    CUIString strName;
    if (!pszId)
        return strName;
    for (const std::vector<uint8_t>& v : Host()->GetNewPerTemplateList())
    {
        // Entries are raw byte blocks; one too short for a summary is skipped, since the copy
        // below reads a full structure.
        if (v.size() < sizeof(TTemplateSummary))
            continue;
        TTemplateSummary t;
        memcpy(&t, v.data(), sizeof(t));
        // strncmp compares no more than the field's size, so a longer id could match on its
        // beginning alone. The strnlen test refuses an id that does not fit the field with its
        // terminator.
        if (strncmp(t.achId, pszId, sizeof(t.achId)) == 0 && strnlen(pszId, sizeof(t.achId)) < sizeof(t.achId))
            strName = CmtFromUtf8(t.achName, sizeof(t.achName));
    }
    return strName;
}

void CCallMeetingLogic::SetV4Settings(const TV4ConfSettings& tSettings, bool bNotify)
{
    m_tV4Settings = tSettings;
    // The window gets the same message as for a template change, here with mask 1.
    if (bNotify && m_hCallMeetingWnd)
        SendMessageW(m_hCallMeetingWnd, WM_CALLMEETING_RECORD_CHANGED, 1, 0);
}

// ---- the older platform's template file ----------------------------------------

CUIString CCallMeetingLogic::TemplateFilePath() const
{
    // No separator is added, so the user directory has to end with one.
    return Host()->GetUserDir() + kCmtTemplateFile;
}

CUIString CCallMeetingLogic::TemplateSideFilePath() const
{
    return Host()->GetUserDir() + kCmtTemplateSideFile;
}

void CCallMeetingLogic::ForgetV4Templates()
{
    // The passwords are held in plain text in memory, and clear() frees the nodes without wiping
    // them, so they are overwritten first.
    for (TV4ConfInfo& t : m_lstV4Templates)
        SecureZeroMemory(t.achPassword, sizeof(t.achPassword));
    m_lstV4Templates.clear();
}

bool CCallMeetingLogic::LoadTemplateList()
{
    return ReadTemplateListFile();
}

// Fills the list from the record file, adds the passwords from the side file and writes both back.
// True means that a file was read in this call. False covers a repeated call too, where the list
// from the earlier read is still valid, so it does not mean an empty list.
bool CCallMeetingLogic::ReadTemplateListFile()
{
    const std::string strAccount = Host()->GetLoginAccount();
    // Read once per login account: another account has its own file.
    if (m_bTemplatesLoaded && strAccount == m_strTemplatesAccount)
        return false;
    // Marked before the file is opened, so a missing or refused file is not tried again until the
    // account changes.
    m_bTemplatesLoaded = true;
    m_strTemplatesAccount = strAccount;
    ForgetV4Templates();
    if (Host()->GetUserDir().IsEmpty())
        return false;
    const CUIString strPath = TemplateFilePath();
    HANDLE h = CreateFileW(strPath, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size = {};
    GetFileSizeEx(h, &size);
    if (size.QuadPart == 0)
    {
        // What the last delete leaves: no templates.
        CloseHandle(h);
        return false;
    }
    // Each buffer has one byte more than is read, so the text is terminated even if the file fills
    // the whole field.
    char achVersion[kCmtHeaderVersion + 1] = {0};
    char achOwner[kCmtHeaderOwner + 1] = {0};
    const bool bVersion = CmtReadExactly(h, achVersion, kCmtHeaderVersion) && strcmp(achVersion, kCmtFileVersion) == 0;
    // The owner is written cut to 63 bytes; a longer account compares so too.
    const bool bOwner = bVersion && CmtReadExactly(h, achOwner, kCmtHeaderOwner) &&
                        std::string(achOwner) == strAccount.substr(0, kCmtHeaderOwner - 1);
    if (!bOwner)
    {
        // Kept aside, not deleted: it may be another account's or a later version's.
        CloseHandle(h);
        // The handle had to be closed first: it was opened without delete sharing, which would
        // block the rename.
        const CUIString strBad = strPath + L".bad";
        MoveFileExW(strPath, strBad, MOVEFILE_REPLACE_EXISTING);
        CmtLogTemplates(bVersion ? L"[CCallMeetingLogic::ReadTemplateListFile] %ls belongs to another account, set aside."
                              : L"[CCallMeetingLogic::ReadTemplateListFile] %ls has another version or a short header, set aside.",
                     static_cast<const wchar_t*>(strPath));
        return false;
    }
    TV4ConfInfo* pRecord = new TV4ConfInfo;
    while (CmtReadExactly(h, pRecord, sizeof(*pRecord)))
    {
        pRecord->achConfName[sizeof(pRecord->achConfName) - 1] = '\0';
        pRecord->achConfNumber[sizeof(pRecord->achConfNumber) - 1] = '\0';
        pRecord->achPassword[sizeof(pRecord->achPassword) - 1] = '\0';
        m_lstV4Templates.push_back(*pRecord);
    }
    // The buffer may still hold the password of the last record read.
    SecureZeroMemory(pRecord, sizeof(*pRecord));
    delete pRecord;
    CloseHandle(h);

    // The passwords come from the side file; a record of an older file that
    // still holds its own is kept and rewritten without it below.
    HANDLE hSide = CreateFileW(TemplateSideFilePath(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (hSide != INVALID_HANDLE_VALUE)
    {
        std::string text;
        char buf[4096];
        DWORD cb = 0;
        // Reading stops once 16 MB have been gathered, so an oversized side file cannot fill
        // memory.
        while (ReadFile(hSide, buf, sizeof(buf), &cb, nullptr) && cb > 0 && text.size() < (1u << 24))
            text.append(buf, cb);
        CloseHandle(hSide);
        // The first line has to equal the version text. It is 26 characters long, so nPos is 26
        // and the first password line starts at 27.
        size_t nPos = text.find('\n');
        if (nPos != std::string::npos && text.compare(0, nPos, kCmtSideVersion) == 0)
        {
            for (TV4ConfInfo& t : m_lstV4Templates)
            {
                // Lines belong to records by position alone: the first line after the version is
                // for the first record, and so on. If the lines run out, the remaining records
                // keep what they have.
                const size_t nStart = nPos + 1;
                nPos = text.find('\n', nStart);
                if (nPos == std::string::npos)
                    break;
                const std::string line = text.substr(nStart, nPos - nStart);
                // An empty line stands for no password, and a password already in the record is
                // not overwritten.
                if (!line.empty() && t.achPassword[0] == '\0' &&
                    !DecryptPwd(line.c_str(), t.achPassword, sizeof(t.achPassword)))
                    WriteConfLog(L"[CCallMeetingLogic::ReadTemplateListFile] a template password could not be deciphered.");
            }
        }
        SecureZeroMemory(&text[0], text.size());
    }
    WriteTemplateListFile();
    return true;
}

// Writes the list to two temporary files and then moves them over the real ones. The result is
// false on failure and also when an empty list was written, so a caller that may have emptied the
// list cannot take false as an error.
bool CCallMeetingLogic::WriteTemplateListFile()
{
    if (Host()->GetUserDir().IsEmpty())
        return false;
    const CUIString strPath = TemplateFilePath();
    const CUIString strSide = TemplateSideFilePath();
    const CUIString strTemp = strPath + L".new";
    const CUIString strSideTemp = strSide + L".new";
    HANDLE h = CreateFileW(strTemp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    bool bOk = true;
    std::string side = std::string(kCmtSideVersion) + "\n";
    if (!m_lstV4Templates.empty())
    {
        char achVersion[kCmtHeaderVersion] = {0};
        memcpy(achVersion, kCmtFileVersion, sizeof(kCmtFileVersion));
        char achOwner[kCmtHeaderOwner] = {0};
        const std::string strAccount = Host()->GetLoginAccount();
        memcpy(achOwner, strAccount.data(), std::min(strAccount.size(), kCmtHeaderOwner - 1));
        bOk = CmtWriteAll(h, achVersion, sizeof(achVersion)) && CmtWriteAll(h, achOwner, sizeof(achOwner));
        TV4ConfInfo* pCopy = new TV4ConfInfo;
        for (const TV4ConfInfo& t : m_lstV4Templates)
        {
            if (!bOk)
                break;
            // The password is wiped in a copy, so that the record file carries none while the list
            // in memory keeps it.
            memcpy(pCopy, &t, sizeof(t));
            SecureZeroMemory(pCopy->achPassword, sizeof(pCopy->achPassword));
            char achCipher[PWD_CIPHER_TEXT_MAX] = {0};
            // A password that cannot be enciphered fails the whole write instead of being dropped
            // from the saved template.
            if (t.achPassword[0] && !EncryptPwd(t.achPassword, achCipher, sizeof(achCipher)))
                bOk = false;
            // A line is added even for a record without a password; leaving it out would shift the
            // later passwords onto the wrong records.
            side += std::string(achCipher) + "\n";
            bOk = bOk && CmtWriteAll(h, pCopy, sizeof(*pCopy));
        }
        delete pCopy;
    }
    CloseHandle(h);
    if (bOk)
    {
        HANDLE hs = CreateFileW(strSideTemp, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        bOk = hs != INVALID_HANDLE_VALUE;
        if (bOk)
        {
            bOk = CmtWriteAll(hs, side.data(), static_cast<DWORD>(side.size()));
            CloseHandle(hs);
        }
    }
    // Both files are checked before either is replaced, so that they stay a pair.
    bOk = bOk && CmtCanReplace(strPath) && CmtCanReplace(strSide);
    // The side file is moved first, and the record file only if that succeeded. After a failure
    // the temporary files are removed; deleting one that is already gone does no harm.
    if (!bOk || !CmtReplaceWith(strSideTemp, strSide) || !CmtReplaceWith(strTemp, strPath))
    {
        DeleteFileW(strTemp);
        DeleteFileW(strSideTemp);
        CmtLogTemplates(L"[CCallMeetingLogic::WriteTemplateListFile] %ls could not be written, the old file is kept.",
                     static_cast<const wchar_t*>(strPath));
        return false;
    }
    // An empty list leaves an empty file behind: no templates.
    return !m_lstV4Templates.empty();
}

// With no old names nothing is removed, so the new record is simply appended. Names are not
// checked for duplicates.
bool CCallMeetingLogic::AddV4Template(const std::vector<CUIString>& vecMemberKeys)
{
    return ReplaceV4Templates(std::vector<CUIString>(), vecMemberKeys);
}

// Builds a record from the current settings and the given members, and puts it at the end of the
// list in place of those named in vecOldNames. A record of the same name stays unless its name is
// among them.
bool CCallMeetingLogic::ReplaceV4Templates(const std::vector<CUIString>& vecOldNames,
                                           const std::vector<CUIString>& vecMemberKeys)
{
    TV4ConfInfo* pInfo = new TV4ConfInfo;
    InitConfRecord(*pInfo);
    TV4ConfInfo& t = *pInfo;
    char achMcu[260] = {0};
    CopyTCharToUtf8(m_tV4Settings.strMcuAddr, achMcu, sizeof(achMcu));
    t.tMcuAddr.dwType = 0;
    t.tMcuAddr.dwIp = inet_addr(achMcu);
    const TV4ContactList contacts = Host()->GetV4Contacts();
    // Members beyond the record's capacity are left out.
    const size_t nRows = std::min<size_t>(vecMemberKeys.size(), ZQVMT_CONF_MEMBERS);
    for (size_t i = 0; i < nRows; ++i)
    {
        CUIString strAddr = vecMemberKeys[i];
        char achKey[130] = {0};
        CopyTCharToUtf8(vecMemberKeys[i], achKey, sizeof(achKey));
        // A key that equals a contact's alias is replaced by that contact's IP address or, without
        // one, by its number. With no match, or a contact that has neither, the key itself is
        // parsed as the address.
        for (const TV4ContactInfo& c : contacts)
        {
            if (strncmp(c.achAlias, achKey, sizeof(c.achAlias)) != 0)
                continue;
            if (strnlen(c.achIp, sizeof(c.achIp)))
                strAddr = CmtFromUtf8(c.achIp, sizeof(c.achIp));
            else if (strnlen(c.achNumber, sizeof(c.achNumber)))
                strAddr = CmtFromUtf8(c.achNumber, sizeof(c.achNumber));
            break;
        }
        // A failed parse may leave the entry half filled, so it is cleared. The row still counts
        // in wMemberCount, and later members keep their positions.
        if (!ParseCallAddr(strAddr, t.atMember[i]))
            memset(&t.atMember[i], 0, sizeof(t.atMember[i]));
    }
    t.wMemberCount = static_cast<u16>(nRows);
    t.wCallRate = static_cast<u16>(V4RateFromText(m_tV4Settings.strRate));
    CmtPutUtf8(t.achConfName, m_tV4Settings.strName);
    CmtPutUtf8(t.achConfNumber, m_tV4Settings.strConfNumber);
    // The settings show a missing password as the localized word for none, so that word must not
    // be saved as a password.
    if (m_tV4Settings.strPassword != LangText(L"STRING_NONE"))
    {
        CmtPutUtf8(t.achPassword, m_tV4Settings.strPassword);
        t.bHasPassword = 1;
    }
    t.nDuration = DurationFromText(m_tV4Settings.strDuration);
    t.bCustomVmp = m_tV4Settings.bCustomVmp;
    t.bDiscuss = m_tV4Settings.bDiscuss;
    t.nVideoFormat = VideoFormatFromText(m_tV4Settings.strVideoFormat);
    t.nResolution = ResolutionFromText(m_tV4Settings.strResolution);
    t.nAudioFormat = AudioFormatFromText(m_tV4Settings.strAudioFormat);
    // The records it replaces leave the list with the new one in a single write; a failed write keeps the old list.
    std::list<TV4ConfInfo> lstBefore = m_lstV4Templates;
    // Stored names are converted back to wide text for the comparison, and every record whose name
    // matches is removed, duplicates included.
    m_lstV4Templates.remove_if([&vecOldNames](const TV4ConfInfo& r) {
        const CUIString strName = CmtFromUtf8(r.achConfName, sizeof(r.achConfName));
        return std::find(vecOldNames.begin(), vecOldNames.end(), strName) != vecOldNames.end();
    });
    m_lstV4Templates.push_back(t);
    SecureZeroMemory(pInfo, sizeof(*pInfo));
    delete pInfo;
    // The list holds at least the record just added, so false here can only mean a failed write.
    const bool bWritten = WriteTemplateListFile();
    if (!bWritten)
        m_lstV4Templates.swap(lstBefore);
    // After a success lstBefore holds the former list, after a failure the rejected new one;
    // either way its passwords are wiped before it is freed.
    for (TV4ConfInfo& r : lstBefore)
        SecureZeroMemory(r.achPassword, sizeof(r.achPassword));
    return bWritten;
}

// Deletes the first record of that name only and writes the files again; an unknown name changes
// nothing. Deleting the last record leaves an empty record file and a side file with just its
// version line, which the next load takes as no templates.
void CCallMeetingLogic::DeleteV4Template(const CUIString& strName)
{
    for (auto it = m_lstV4Templates.begin(); it != m_lstV4Templates.end(); ++it)
    {
        if (CmtFromUtf8(it->achConfName, sizeof(it->achConfName)) != strName)
            continue;
        SecureZeroMemory(it->achPassword, sizeof(it->achPassword));
        m_lstV4Templates.erase(it);
        WriteTemplateListFile();
        return;
    }
}
