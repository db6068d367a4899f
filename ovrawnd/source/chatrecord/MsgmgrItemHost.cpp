/*
 * Answers the chat-index updater's questions about contacts from the contact module and the
 * contact model. Callers reach the host through GetMsgmgrItemHost, which returns the one set by
 * SetMsgmgrItemHost or else the built-in one. The contact module's fixed-width fields and the
 * model's wide strings are turned into UTF-8 std::string values on the way out. Two of the queries
 * share one global record, which each clears before use.
 */
#include "chatrecord/MsgmgrItemHost.h"

#include <string.h>

#include "IMtcContact.h"
#include "StrConv.h"
#include "VerAde.h"
#include "organization/BaseContact.h"
#include "organization/ContactGroup.h"
#include "organization/ContactLogic.h"
#include "popup/LangText.h"
#include "receiver/ContactMsgRecver.h"

namespace {

std::string MihFieldOf(const char* p, size_t nWidth)
{
    // strnlen stops at the field's width, so a field filled to its last byte without a terminator
    // is not read past its end.
    return std::string(p, strnlen(p, nWidth));
}

std::string MihUtf8(const CUIString& s)
{
    const wchar_t* p = s;
    // One UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair takes four for its two
    // units, so the buffer holds any text.
    std::vector<char> buf(wcslen(p) * 3 + 1, 0);
    CopyTCharToUtf8(p, buf.data(), static_cast<int>(buf.size()));
    return buf.data();
}

CUIString MihWide(const std::string& s)
{
    // UTF-8 never has fewer bytes than the text has UTF-16 units, so the byte count plus a
    // terminator is enough.
    std::vector<wchar_t> buf(s.size() + 1, 0);
    CopyUtf8ToTChar(s.c_str(), buf.data(), static_cast<int>(buf.size()));
    return buf.data();
}

// 11 KB records: kept off the stack, used on the UI thread only.
tagTImMemberInfo_Api g_mihtMember;

// The program's own host, over the contact module and the contact model.
class CProgramMsgmgrItemHost : public IMsgmgrItemHost
{
public:
    bool IsMyContact(const std::string& strJid) override
    {
        IMtcContact* p = GetContactPtr();
        return p && p->IsMyContact(strJid.c_str()) != 0;
    }
    int GetContactInfo(const std::string& strJid, TMsgmgrPeer* pPeer) override
    {
        IMtcContact* p = GetContactPtr();
        // Without a contact module the answer is the same as for an unknown contact.
        if (!p)
            return 1;
        memset(&g_mihtMember, 0, sizeof(g_mihtMember));
        const int r = p->GetContactInfo(strJid.c_str(), &g_mihtMember);
        // Results 0 and 1 leave pPeer as the caller passed it, so its fields count only for other
        // results.
        if (r != 0 && r != 1)
        {
            pPeer->strMarkName = MihFieldOf(g_mihtMember.achRemarkName, sizeof(g_mihtMember.achRemarkName));
            pPeer->strAccountName = MihFieldOf(g_mihtMember.tAccount.achName, sizeof(g_mihtMember.tAccount.achName));
            pPeer->strDomainKaid = MihFieldOf(g_mihtMember.tAccount.achUserDomainKaid, sizeof(g_mihtMember.tAccount.achUserDomainKaid));
        }
        return r;
    }
    bool GetCachedUserName(const std::string& strJid, std::string* pName) override
    {
        IMtcContact* p = GetContactPtr();
        if (!p)
            return false;
        memset(&g_mihtMember, 0, sizeof(g_mihtMember));
        if (!p->GetCachedUserInfo(strJid.c_str(), &g_mihtMember))
            return false;
        *pName = MihFieldOf(g_mihtMember.tAccount.achName, sizeof(g_mihtMember.tAccount.achName));
        return true;
    }
    std::string GetShowNameById(const std::string& strJid) override
    {
        IMtcContact* p = GetContactPtr();
        return p ? MihUtf8(p->GetShowNameById(MihWide(strJid))) : std::string();
    }
    bool IsContact(const std::string& strJid) override { return CContactLogic::Instance().IsContact(MihWide(strJid)); }
    std::vector<TMsgmgrContact> GetIndexContacts() override
    {
        std::vector<TMsgmgrContact> out;
        const CUIString strRecent = LangText(L"STRING_RECENT_CONTACT_GROUP");
        for (const CContactGroup* pGroup : CContactLogic::Instance().GetGroupList())
        {
            // The recent group is known only by its name in the current language, so the
            // comparison uses the same LangText entry.
            if (pGroup->GetName() == strRecent)
                continue;
            // A contact listed in two groups comes out twice; nothing here removes duplicates.
            for (const CBaseContact* pContact : pGroup->GetContactList())
                out.push_back(TMsgmgrContact{MihUtf8(pContact->GetJid()), MihUtf8(pContact->GetShowName())});
        }
        return out;
    }
    std::string GetOwnDomainKaid() override
    {
        IMtcContact* p = GetContactPtr();
        const TAccountInfo* pSelf = p ? p->GetSelfDetailInfo() : nullptr;
        return pSelf ? MihFieldOf(pSelf->achUserDomainKaid, sizeof(pSelf->achUserDomainKaid)) : std::string();
    }
    HWND GetFlushTimerWindow() override
    {
        return CContactMsgRecver::HasInstance() ? CContactMsgRecver::Instance()->GetHWND() : nullptr;
    }
};

CProgramMsgmgrItemHost g_programMsgmgrItemHost;
IMsgmgrItemHost* g_pMsgmgrItemHost = nullptr;

}  // namespace

IMsgmgrItemHost* GetMsgmgrItemHost()
{
    return g_pMsgmgrItemHost ? g_pMsgmgrItemHost : &g_programMsgmgrItemHost;
}

void SetMsgmgrItemHost(IMsgmgrItemHost* pHost)
{
    // Only the pointer is kept: the host must outlive its use, or be replaced with null first.
    g_pMsgmgrItemHost = pHost;
}
