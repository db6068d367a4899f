/*
 * Fills a person's texts from fixed-size records and converts text between those byte fields and
 * wide strings. The record constructors and UpdateFromContact read the fields, then call
 * UpdateShowName, so the show name follows from what was just read. The plain setters do not
 * refresh it. Presence sits in a box that shares one fresh record until the person's own differs.
 * The sort key is worked out from the show name on demand and kept until that name changes.
 */
#include "organization/BaseContact.h"

#include <windows.h>

#include <string.h>

#include <string>

#include "CorvaneString.h"
#include "IMtcContact.h"
#include "VerAde.h"
#include "ZqvMtOrgTypes.h"

CUIString ContactAsciiField(const char* pField, size_t nSize)
{
    // A field may be full to its last byte with no terminator, so the search stops at nSize.
    const size_t n = strnlen(pField, nSize);
    CUIString s;
    // An empty field shares the empty text: a buffer each would cost an
    // organisation of 100,000 a few megabytes.
    if (n == 0)
        return s;
    wchar_t* p = s.GetBuffer(static_cast<int>(n) + 1);
    for (size_t i = 0; i < n; ++i)
        p[i] = static_cast<unsigned char>(pField[i]);
    s.ReleaseBuffer(static_cast<int>(n));
    return s;
}

CUIString ContactUtf8Field(const char* pField, size_t nSize)
{
    const size_t n = strnlen(pField, nSize);
    if (n == 0)
        return CUIString();
    // The copy supplies the terminator that a full field lacks.
    const std::string s(pField, n);
    return CopyUtf8ToCStringT(s.c_str());
}

CContactStateBox& CContactStateBox::operator=(const CContactStateBox& other)
{
    if (this != &other)
        m_pOwn.reset(other.m_pOwn ? new TContactState(*other.m_pOwn) : nullptr);
    return *this;
}

const TContactState& CContactStateBox::Fresh()
{
    static const TContactState s_fresh = [] {
        TContactState t;
        NewContactState(t);
        return t;
    }();
    return s_fresh;
}

// A state equal to the fresh one gives up the person's own record. That frees it, so a pointer
// from GetState must not be kept across a SetState. A difference in padding bytes alone merely
// costs a record.
void CContactStateBox::Set(const TContactState& tState)
{
    if (memcmp(&tState, &Fresh(), sizeof(tState)) == 0)
        m_pOwn.reset();
    else if (m_pOwn)
        *m_pOwn = tState;
    else
        m_pOwn.reset(new TContactState(tState));
}

CBaseContact::CBaseContact() = default;

void Contact::SetOffline()
{
    // Changed as a copy, since the current state may be the one shared by everybody.
    TContactState t = *GetState();
    ReinitContactState(t);
    SetState(t);
}

CBaseContact::CBaseContact(const CUIString& strShowName) : CBaseContact()
{
    m_strShowName = strShowName;
}

CBaseContact::CBaseContact(const tagTImMemberInfo_Api& t) : CBaseContact()
{
    UpdateFromContact(t);
}

CBaseContact::CBaseContact(const tagTMTWbParse_Zorvik_User_Api& t) : CBaseContact()
{
    m_strJid = CONTACT_ASCII(t, achJid);
    m_strKaid = CONTACT_ASCII(t, achKaid);
    m_strE164 = CONTACT_ASCII(t, achE164);
    m_strName = CONTACT_UTF8(t, achName);
    m_strAccount = CONTACT_UTF8(t, achAccount);
    m_strMobile = CONTACT_ASCII(t, achMobileNum);
    m_strExtension = CONTACT_ASCII(t, achExtNum);
    m_strEmail = CONTACT_ASCII(t, achentMail);
    m_strBrief = CONTACT_UTF8(t, achBrief);
    m_strPortraitUrl = CONTACT_UTF8(t, achPortraitUrl);
    // The domain's kaid travels in this reserved field; IsExternalDevice in the page code depends
    // on it.
    m_strDomainKaid = ContactUtf8Field(reinterpret_cast<const char*>(t.abyReserved1), sizeof(t.abyReserved1));
    m_wRecordWord = 256;
    m_nContactType = 1;
    UpdateShowName();
}

void CBaseContact::UpdateFromContact(const tagTImMemberInfo_Api& t)
{
    m_strSn = CONTACT_UTF8(t, achMemberSn);
    m_strJid = CONTACT_ASCII(t, achJid);
    m_strKaid = CONTACT_ASCII(t.tAccount, achKaid);
    m_strE164 = CONTACT_ASCII(t.tAccount, achE164);
    m_strMobile = CONTACT_ASCII(t.tAccount, achMobileNum);
    m_strExtension = CONTACT_ASCII(t.tAccount, achExtNum);
    m_strEmail = CONTACT_ASCII(t.tAccount, achentMail);
    m_wRecordWord = t.wValue;
    // The type must be set before UpdateShowName, which chooses its fallbacks by it.
    m_nContactType = static_cast<int32_t>(t.dwContactType);
    m_nSatellite = static_cast<int32_t>(t.tAccount.bEnableSatellite);
    m_nSatelliteP2p = static_cast<int32_t>(t.tAccount.bEnableSatellitep2p);
    m_strMarkName = CONTACT_UTF8(t, achRemarkName);
    m_strName = CONTACT_UTF8(t.tAccount, achName);
    m_strAccount = CONTACT_UTF8(t.tAccount, achAccount);
    m_strBrief = CONTACT_UTF8(t.tAccount, achBrief);
    m_strPortraitUrl = CONTACT_UTF8(t.tAccount, achPortraitUrl);
    UpdateShowName();
}

// The part of a jid before its first '#', else before its first '@'.
static CUIString AccountOfJid(const CUIString& strJid)
{
    if (IMtcContact* pContact = GetContactPtr())
        return pContact->GetAccountFromJid(strJid);
    // Without the module: "12#7@host" and "12@host" both give "12", and a jid with neither sign
    // gives an empty text.
    int nCut = strJid.Find(L'#');
    if (nCut < 0)
        nCut = strJid.Find(L'@');
    return nCut < 0 ? CUIString() : strJid.Left(nCut);
}

// The first text that is not empty wins: remark name, name, then the jid for type 2, or e-mail,
// E164 number and account for type 1. A type 1 person with only the number "0512" and a jid is
// shown as "0512". The jid's account part comes last and may be empty.
void CBaseContact::UpdateShowName()
{
    const CUIString* candidates[] = {&m_strMarkName, &m_strName};
    for (const CUIString* p : candidates)
        if (!p->IsEmpty())
        {
            m_strShowName = *p;
            return;
        }
    if (m_nContactType == 2 && !m_strJid.IsEmpty())
    {
        m_strShowName = m_strJid;
        return;
    }
    if (m_nContactType == 1)
    {
        const CUIString* account[] = {&m_strEmail, &m_strE164, &m_strAccount};
        for (const CUIString* p : account)
            if (!p->IsEmpty())
            {
                m_strShowName = *p;
                return;
            }
    }
    m_strShowName = AccountOfJid(m_strJid);
}

const std::string& CBaseContact::GetShowNameSortKey() const
{
    std::unique_ptr<TSortKey>& p = m_sortKey.m_p;
    if (p && p->strOf == m_strShowName)
        return p->strKey;
    if (!p)
        p.reset(new TSortKey);
    p->strOf = m_strShowName;
    std::string& strKey = p->strKey;
    const wchar_t* psz = m_strShowName;
    const int nLen = static_cast<int>(wcslen(psz));
    const LCID lcid = GetThreadLocale();
    // For a sort key the size is counted in bytes, although the buffer is passed as wchar_t. An
    // empty name or a failure gives 0 and so an empty key, which sorts first.
    const int nBytes = LCMapStringW(lcid, LCMAP_SORTKEY, psz, nLen, nullptr, 0);
    strKey.assign(nBytes > 0 ? static_cast<size_t>(nBytes) : 0, '\0');
    if (nBytes > 0)
        LCMapStringW(lcid, LCMAP_SORTKEY, psz, nLen, reinterpret_cast<wchar_t*>(&strKey[0]), nBytes);
    // The key ends in a zero byte, which the comparison must not see.
    while (!strKey.empty() && strKey.back() == '\0')
        strKey.pop_back();
    return strKey;
}

// nSize must be at least 1. With a field of 4 bytes and two characters of three bytes each, the
// first fits in the 3 usable bytes and the second is dropped whole; the zeroed rest terminates the
// text.
void ContactPutUtf8Field(char* pField, size_t nSize, const CUIString& strText)
{
    memset(pField, 0, nSize);
    const wchar_t* p = strText;
    std::string out;
    for (int i = 0; i < strText.GetLength(); ++i)
    {
        char ach[8];
        int nLen = 1;
        // A surrogate pair is one character.
        if (p[i] >= 0xD800 && p[i] <= 0xDBFF && i + 1 < strText.GetLength())
            nLen = 2;
        const int nBytes = WideCharToMultiByte(CP_UTF8, 0, p + i, nLen, ach, sizeof(ach), nullptr, nullptr);
        if (nBytes <= 0 || out.size() + static_cast<size_t>(nBytes) > nSize - 1)
            break;
        out.append(ach, static_cast<size_t>(nBytes));
        i += nLen - 1;
    }
    memcpy(pField, out.data(), out.size());
}

std::string ContactUtf8Of(const CUIString& s)
{
    // The length is passed explicitly, so the result counts no terminator; an empty text gives 0
    // and an empty string.
    const int n = WideCharToMultiByte(CP_UTF8, 0, s, s.GetLength(), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(CP_UTF8, 0, s, s.GetLength(), &out[0], n, nullptr, nullptr);
    return out;
}
