/*
 * Builds the simulated world for the contact tests, logs a client in to it and keeps what its
 * notifications point to. LoadWorld turns the account records into one JSON text and has to run
 * before LogIn, which starts the client and waits for the roster. LogIn also installs the copier
 * that saves each known notification's data while its pointers are still valid. StartLoggedIn
 * chains both and then clears what was seen and called. The remaining functions lay out message
 * bodies byte by byte and read or write whole files.
 */
#include "ZqvMtAddrBook.h"
#include "ContactTestSupport.h"

#include <cstring>
#include <sstream>

#include "VerAde.h"
#include "ValidateAccountInfo.h"
#include "VerAdeContactMsg.h"
#include "ZqvMtIm.h"
#include "ZqvSim.h"
#include "ZqvSimIm.h"

namespace
{
using TestSupport::CopyRecord;
using TestSupport::FieldText;
using TestSupport::JsonQuote;

// What the contact tests read of a notification, copied while it lived.
// The login manager's validation answers, as the account window gets them.
const UINT kSeenValidAccountAck = 12287;
const UINT kSeenValidAccountNack = 12288;

// Decides by message id which parameter holds the data and what type it has, then stores it in the
// message as bytes or text. A wrong type here would read past the sender's block, so a case has to
// match what the client sends under that id.
void CopyContactRecord(TSeenMsg& m)
{
    const void* w = reinterpret_cast<const void*>(m.wParam);
    switch (m.uId)
    {
    case kSeenValidAccountAck:
        m.record = CopyRecord<TValidateAccountInfo>(w);
        break;
    case kSeenValidAccountNack:
        m.record = CopyRecord<TZqvValidateClientNtf>(w);
        break;
    case MTC_UI_QUERY_CONTACT_INFO_BY_GROUP_SN_FIN:
    case MTC_UI_DELETE_GROUP_ACK:
    case MTC_UI_DELETE_CONTACT_ACK:
        m.text = FieldText(static_cast<const char*>(w), ZQVMT_IM_SN_LEN);
        break;
    case MTC_UI_ADD_CONTACT_NACK:
        // The refusal's text comes in the second parameter, unlike the serial numbers above, and
        // is read up to 256 characters.
        m.text = FieldText(reinterpret_cast<const char*>(m.lParam), 256);
        break;
    case MTC_UI_ADD_GROUP_ACK:
    case MTC_UI_MODIFY_GROUP_ACK:
        m.record = CopyRecord<TContactGroupInfo>(w);
        break;
    case MTC_UI_ADD_CONTACT_ACK:
    case MTC_UI_MODIFY_CONTACT_ACK:
    case MTC_UI_CONTACT_INFO_UPDATE_NTF:
    case MTC_UI_ADD_RECENT_CONTACT_IND:
    case MTC_UI_DEL_RECENT_CONTACT_IND:
        m.record = CopyRecord<tagTImMemberInfo_Api>(w);
        break;
    case MTC_UI_CONTACT_ONLINE_STATE_CHANGE:
    case MTC_UI_MODIFY_SELF_STATE_ACK:
        m.record = CopyRecord<TContactState>(w);
        break;
    case MTC_UI_LOGIN_ON_OTHER_DEVICE_NTF:
        m.record = CopyRecord<TZqvImPresenceNtf>(w);
        break;
    case MTC_UI_IM_QUERY_USER_STATE_ACK:
        m.record = CopyRecord<TContactStateQueryResult>(w);
        break;
    case MTC_UI_ADDRBOOK_LOAD_ROSTER_RSP:
        m.record = CopyRecord<uint32_t>(w);
        break;
    case MTC_UI_ADDRBOOK_GET_ROSTER_RSP:
        // This answer carries its list in the second parameter. A null pointer leaves the record
        // empty.
        if (const unsigned char* p = reinterpret_cast<const unsigned char*>(m.lParam))
        {
            uint32_t n = 0;
            memcpy(&n, p, 4);
            // The count is limited before it sizes the copy, so a larger claim copies no more than
            // one full page. The first four bytes of the copy still hold the count as it was sent.
            n = n < ZQVMT_ADDRBOOK_PAGE_MAX ? n : ZQVMT_ADDRBOOK_PAGE_MAX;
            m.record.assign(p, p + 4 + n * sizeof(TZqvAddrBookPerson));
        }
        break;
    case MTC_UI_QUERY_FRIEND_CONF_INFO_ACK:
        m.record = CopyRecord<TZqvFriendConferenceInfo>(w);
        break;
    case MTC_UI_GET_ACCOUNT_INFO_ACK_IND:
        m.record = CopyRecord<TAccountInfo>(w);
        break;
    // Other notifications can still be counted by id, but carry no copied data.
    default:
        break;
    }
}
}

std::vector<unsigned char> HandleBody(uint32_t dwHandle)
{
    std::vector<unsigned char> b(4);
    memcpy(b.data(), &dwHandle, 4);
    return b;
}

std::vector<unsigned char> ErrHandleBody(uint32_t dwErr, uint32_t dwHandle)
{
    // The error code comes first and the handle at byte 4, both in the machine's own byte order.
    // Error 1 with handle 7 gives 01 00 00 00 07 00 00 00 on a little-endian machine.
    std::vector<unsigned char> b(8);
    memcpy(b.data(), &dwErr, 4);
    memcpy(b.data() + 4, &dwHandle, 4);
    return b;
}

bool WriteFileBytes(const std::wstring& path, const std::vector<unsigned char>& bytes)
{
    return TestSupport::WriteFileData(path, bytes.data(), bytes.size());
}

std::vector<unsigned char> ReadFileBytes(const std::wstring& path)
{
    std::string bytes = TestSupport::ReadFileData(path);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

bool FileExists(const std::wstring& path)
{
    // True for a directory as well, since only the presence of attributes is checked.
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void ContactWorld::LoadWorld(const std::vector<TAccountSpec>& accounts, const std::string& presenceJson,
                             const std::string& organisationJson)
{
    std::vector<TestSupport::TSimAccount> logins;
    std::ostringstream im, users;
    // Users are gathered from the contacts of all accounts and some contacts are skipped, so
    // neither loop index can tell whether a comma is due.
    bool firstUser = true;
    for (size_t i = 0; i < accounts.size(); ++i)
    {
        const TAccountSpec& a = accounts[i];
        logins.push_back({a.account, a.password, a.e164});
        // The extra members go in as raw JSON, without quoting, and bring their comma only when
        // there are any.
        im << (i ? "," : "") << JsonQuote(a.account) << ":{\"email\":" << JsonQuote(a.email)
           << (a.imExtra.empty() ? "" : ",") << a.imExtra << ",\"groups\":[";
        for (size_t g = 0; g < a.groups.size(); ++g)
            im << (g ? "," : "") << "{\"sn\":" << JsonQuote(a.groups[g].sn) << ",\"name\":" << JsonQuote(a.groups[g].name)
               << ",\"parent\":" << JsonQuote(a.groups[g].parent) << "}";
        im << "],\"contacts\":[";
        for (size_t c = 0; c < a.contacts.size(); ++c)
        {
            const TContactSpec& t = a.contacts[c];
            im << (c ? "," : "") << "{\"sn\":" << JsonQuote(t.sn) << ",\"group\":" << JsonQuote(t.group)
               << ",\"jid\":" << JsonQuote(t.jid) << ",\"remark\":" << JsonQuote(t.remark) << ",\"type\":" << t.type
               << "}";
            // A contact without name, number and address gets no user entry, so its jid stays
            // known from the roster alone.
            if (!t.name.empty() || !t.e164.empty() || !t.email.empty())
            {
                users << (firstUser ? "" : ",") << JsonQuote(t.jid) << ":{\"name\":" << JsonQuote(t.name)
                      << ",\"e164\":" << JsonQuote(t.e164) << ",\"email\":" << JsonQuote(t.email) << "}";
                firstUser = false;
            }
        }
        im << "]}";
    }
    // The presence and organisation texts are inserted as they are and must be valid JSON values.
    // An empty organisation leaves the whole section out.
    LoadWorldJson("{" + TestSupport::LoginSectionJson(logins) + ",\"im\":{\"accounts\":{" + im.str() +
                  "},\"users\":{" + users.str() + "},\"presence\":" + presenceJson + "}" +
                  (organisationJson.empty() ? std::string() : ",\"organisation\":" + organisationJson) + "}");
}

bool ContactWorld::LogIn(const std::string& account, const std::string& password, bool bWaitRoster,
                         const std::function<bool()>& bRefused)
{
    // Installed before the client starts, so that even the first notifications are copied.
    TestSupport::SetRecordCopier(CopyContactRecord);
    if (!TestSupport::StartClient({1, 3, 6}))
        return false;
    // Taken before the login, because an earlier session in the same test may have left such
    // notifications. With one already seen, the wait below ends at the second.
    int nRosters = CountSeen(MTC_UI_QUERY_CONTACT_INFO_FIN);
    if (!TestSupport::LogInClient(account, password, 5000, bRefused))
        return false;
    if (bWaitRoster && !PumpUntil([&] { return CountSeen(MTC_UI_QUERY_CONTACT_INFO_FIN) > nRosters; }))
        return false;
    Settle();
    return true;
}

uint32_t ContactWorld::StartLoggedIn(const TAccountSpec& account)
{
    LoadWorld({account});
    // A function that returns a value cannot use ASSERT_TRUE, so a failed login is reported and
    // the function goes on.
    EXPECT_TRUE(LogIn(account.account, account.password));
    ClearSeen();
    ForgetCalls();
    return ZqvSimIm_GetHandle();
}
