// Lookups and display names: who is behind a jid, a number or an e-mail
// address, what name to show, whether someone is a contact or in a group.
#include "contact/Contact.h"

#include <cstring>
#include <initializer_list>
#include <memory>

#include "IMDataProc.h"
#include "contact/ContactText.h"

namespace
{
// A key matches a contact by jid, E.164 number or e-mail address; in the
// lists that need it an e-mail match also wants the account's jid set.
bool Matches(const tagTImMemberInfo_Api& rec, const std::string& key, bool bMailNeedsAccount)
{
    // Without this test an empty key could match every record whose jid or number is blank.
    if (key.empty())
        return false;
    if (FieldEquals(rec.achJid, key) || FieldEquals(rec.tAccount.achE164, key))
        return true;
    if (!FieldEquals(rec.tAccount.achentMail, key))
        return false;
    return !bMailNeedsAccount || rec.tAccount.achJid[0] != '\0';
}

// Lets numbers with different punctuation compare equal: "12,34.5" becomes "12345".
std::string WithoutSeparators(std::string s)
{
    std::string out;
    for (char c : s)
        if (c != ',' && c != '.')
            out += c;
    return out;
}

// Takes the first non-empty text, so the order of the list is the order of preference.
CUIString FirstOf(std::initializer_list<std::string> texts)
{
    for (const std::string& s : texts)
        if (!s.empty())
            return Utf8ToUi(s);
    return CUIString();
}

// The display-name cascade of a contact record, short of its last step.
CUIString NameOf(const tagTImMemberInfo_Api& r)
{
    // The remark and the account name serve every type. The jid is offered as a name only for
    // phone contacts, and the mail address and number only for account contacts; a record of
    // another type without a name gives an empty result, and the caller then takes the last step.
    bool bPhone = r.dwContactType == ZQVMT_IM_CONTACT_PHONE;
    bool bAccount = r.dwContactType == ZQVMT_IM_CONTACT_ACCOUNT;
    return FirstOf({FieldText(r.achRemarkName), FieldText(r.tAccount.achName),
                    bPhone ? FieldText(r.achJid) : std::string(),
                    bAccount ? FieldText(r.tAccount.achentMail) : std::string(),
                    bAccount ? FieldText(r.tAccount.achE164) : std::string()});
}
}

// A null ptGroup is allowed and turns the call into a plain test for existence.
int CContact::GetGroupBySn(const char* pszGroupSn, TContactGroupInfo* ptGroup)
{
    std::string sn = Text(pszGroupSn);
    for (const TContactGroupInfo& g : m_tGroupInfoList)
    {
        if (FieldText(g.achGroupSn) == sn)
        {
            if (ptGroup)
                *ptGroup = g;
            return 1;
        }
    }
    return 0;
}

int CContact::GetMembersByGroupSn(const char* pszGroupSn, TContactMemberList& vecOut)
{
    // Earlier content of the caller's list is dropped, also when no member is found.
    vecOut.clear();
    std::string sn = Text(pszGroupSn);
    for (const tagTImMemberInfo_Api& rec : m_vecMemberList)
        if (FieldText(rec.achGroupSn) == sn)
            vecOut.push_back(rec);
    return static_cast<int>(vecOut.size());
}

// The result tells where the match was found: 0 bad arguments, 1 nowhere yet, 2 the user's own
// account, 3 recent contacts, 4 the contact list, 5 the organisation store, 6 earlier account
// answers. The first source that matches wins, so the order of the blocks decides which record is
// shown. On 1 the output record is left zeroed and the platform may have been asked.
int CContact::GetContactInfo(const char* pszKey, tagTImMemberInfo_Api* ptContact)
{
    std::string key = Text(pszKey);
    if (key.empty() || !ptContact)
        return 0;
    memset(ptContact, 0, sizeof(*ptContact));
    const TAccountInfo& self = m_tSelfAccountInfo;
    // The key is known to be non-empty here, so blank fields of the own account cannot match it.
    if (key == FieldText(self.achJid) || key == FieldText(self.achE164) || key == FieldText(self.achentMail))
    {
        PutField(ptContact->achJid, FieldText(self.achJid));
        ptContact->dwContactType = ZQVMT_IM_CONTACT_ACCOUNT;
        ptContact->tAccount = self;
        return 2;
    }
    for (const tagTImMemberInfo_Api& rec : m_vecRecentMemberList)
    {
        if (Matches(rec, key, true))
        {
            *ptContact = rec;
            return 3;
        }
    }
    for (const tagTImMemberInfo_Api& rec : m_vecMemberList)
    {
        if (Matches(rec, key, true))
        {
            *ptContact = rec;
            return 4;
        }
    }
    std::unique_ptr<tagTMTWbParse_Zorvik_User_Api> pUser(new tagTMTWbParse_Zorvik_User_Api());
    if (GetEmployeeInfo(key.c_str(), pUser.get()))
    {
        MakeContactFromUser(pUser.get(), ptContact, 1);
        return 5;
    }
    for (const tagTImMemberInfo_Api& rec : m_vecAccountAnswerList)
    {
        if (Matches(rec, key, false))
        {
            *ptContact = rec;
            return 6;
        }
    }
    // Ask the platform: one query in flight, the other keys wait their turn.
    // Before the platform API is up nothing is marked in flight, so that a
    // later lookup still asks.
    if (!m_bPlatformApiLoginSuc)
        return 1;
    CUIString strKey = Utf8ToUi(key);
    if (!m_bAccountQueryBusy)
    {
        // Set before the request goes out, so that a lookup made meanwhile joins the queue instead
        // of sending a second query.
        m_bAccountQueryBusy = 1;
        GetAccountInfo(key.c_str());
    }
    else
    {
        bool bQueued = false;
        // The same key is often looked up repeatedly while a query is running; the scan keeps it
        // in the queue once.
        for (const CUIString& k : m_vecPendingAccountKeys)
            bQueued = bQueued || k == strKey;
        if (!bQueued)
            m_vecPendingAccountKeys.push_back(strKey);
    }
    return 1;
}

int CContact::FindContactByNumber(const char* pszNumber, tagTImMemberInfo_Api* ptContact)
{
    std::string number = Text(pszNumber);
    if (number.empty() || !ptContact)
        return 0;
    memset(ptContact, 0, sizeof(*ptContact));
    // Both sides are stripped before comparing, so "12.34" finds a phone contact stored as
    // "1,234". Contacts of other types are passed over even if their jid would match.
    std::string wanted = WithoutSeparators(number);
    for (const tagTImMemberInfo_Api& rec : m_vecMemberList)
    {
        if (rec.dwContactType == ZQVMT_IM_CONTACT_PHONE && WithoutSeparators(FieldText(rec.achJid)) == wanted)
        {
            *ptContact = rec;
            return 1;
        }
    }
    return 0;
}

CUIString CContact::GetAccountFromJid(const CUIString& strJid)
{
    // '#' is tried before '@': "a#b@c" and "a@c" both give "a". Text with neither mark gives an
    // empty string, not the text itself.
    int nHash = strJid.Find(L'#');
    if (nHash >= 0)
        return strJid.Left(nHash);
    int nAt = strJid.Find(L'@');
    if (nAt >= 0)
        return strJid.Left(nAt);
    return CUIString();
}

CUIString CContact::GetContactShowName(const tagTImMemberInfo_Api* ptContact)
{
    if (!ptContact)
        return CUIString();
    CUIString s = NameOf(*ptContact);
    return s.IsEmpty() ? GetAccountFromJid(Utf8ToUi(FieldText(ptContact->achJid))) : s;
}

CUIString CContact::GetShowNameById(const CUIString& strId)
{
    std::string key = UiToUtf8(strId, 259);
    std::unique_ptr<tagTImMemberInfo_Api> p(new tagTImMemberInfo_Api());
    // Only result 1 shows the id unchanged, and that lookup may have started a platform query. An
    // empty id gives 0 and leaves the record blank, so the name comes out empty.
    if (GetContactInfo(key.c_str(), p.get()) == 1)
        return strId;
    CUIString s = NameOf(*p);
    return s.IsEmpty() ? GetAccountFromJid(strId) : s;
}

CUIString CContact::GetSelfShowName()
{
    const TAccountInfo& a = m_tSelfAccountInfo;
    // Unlike for contacts, the account field is tried as well before falling back to the jid.
    CUIString s = FirstOf({FieldText(a.achName), FieldText(a.achentMail), FieldText(a.achE164), FieldText(a.achAccount)});
    return s.IsEmpty() ? GetAccountFromJid(Utf8ToUi(FieldText(a.achJid))) : s;
}

int CContact::IsMyContact(const char* pszKey)
{
    std::string key = Text(pszKey);
    if (key.empty())
        return 0;
    // Only the contact list counts, not the recent contacts. A mail match is enough here even when
    // the record has no account jid, which GetContactInfo would refuse.
    for (const tagTImMemberInfo_Api& rec : m_vecMemberList)
        if (Matches(rec, key, false))
            return 1;
    return 0;
}

int CContact::IsContactInGroup(const char* pszKey, const char* pszGroupSn)
{
    std::string key = Text(pszKey);
    if (key.empty())
        return 0;
    std::string sn = Text(pszGroupSn);
    // Group and key must match in the same record. The scan goes on past records of the person in
    // other groups, so someone listed once per group is still found.
    for (const tagTImMemberInfo_Api& rec : m_vecMemberList)
        if (FieldEquals(rec.achGroupSn, sn) && Matches(rec, key, false))
            return 1;
    return 0;
}

int CContact::IsGroupExist(const char* pszParentSn, const char* pszName)
{
    std::string parent = Text(pszParentSn), name = Text(pszName);
    for (const TContactGroupInfo& g : m_tGroupInfoList)
        if (FieldText(g.achParentSn) == parent && FieldText(g.achGroupName) == name)
            return 1;
    // The recent group under the root counts as existing even when the group list does not hold
    // it.
    return parent == CONTACT_GROUP_ROOT_SN && name == CONTACT_GROUP_RECENT_NAME ? 1 : 0;
}
