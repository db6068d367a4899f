#include "ChatSession.h"

#include <sstream>

#include "ChatRecords.h"
#include "VerAdeChatMsg.h"

namespace
{
using TestSupport::CopyRecord;
using TestSupport::JsonQuote;

// What the chat tests read of a chat notification, copied while it lived.
void CopyChatRecord(TSeenMsg& m)
{
    if (m.nKind != 2)
        return;
    const void* w = reinterpret_cast<const void*>(m.wParam);
    const void* l = reinterpret_cast<const void*>(m.lParam);
    switch (m.uId)
    {
    case MTC_UI_SEND_P2P_MESSAGE_INSTANT_ACK:
    case MTC_UI_SEND_P2P_MESSAGE_ACK:
    case MTC_UI_SEND_P2P_MESSAGE_NACK:
    case MTC_UI_RECEIVE_P2P_MESSAGE:
        m.record = CopyRecord<TImP2PMessage>(w);
        break;
    case MTC_UI_P2P_MESSAGE_OVERFLOW:
    case MTC_UI_DESTROY_MULTI_CHAT_NTF:
    case MTC_UI_QUIT_MULTI_CHAT_NTF:
        m.text = TestSupport::FieldText(static_cast<const char*>(w), ZQVMT_CHAT_ROOMID_LEN);
        break;
    case MTC_UI_MULTI_CHAT_CREATE_ACK:
    case MTC_UI_MULTI_CHAT_CREATE_NACK:
    case MTC_UI_MULTI_CHAT_CREATE_NTF:
    case MTC_UI_MULTI_PERSIST_ROOM_ENTER_NTF:
        m.record = CopyRecord<TChatGroupInfo>(w);
        break;
    case MTC_UI_MULTI_CHAT_ADD_MEMBER_NTF:
    case MTC_UI_MULTI_CHAT_MEMBER_STATE_NTF:
        m.record = CopyRecord<TChatRoomMember>(w);
        break;
    case MTC_UI_MULTI_CHAT_DEL_MEMBER_NTF:
    case MTC_UI_MULTI_CHAT_ADD_MEMBER_TIP_NTF:
        m.record = CopyRecord<TMultiChatMemberEvent>(w);
        break;
    case MTC_UI_SEND_MULTI_SMS_INSTANT_ACK:
    case MTC_UI_SEND_MULTI_SMS_ACK:
    case MTC_UI_SEND_MULTI_SMS_NACK:
    case MTC_UI_SEND_MULTI_SMS_NTF:
        m.record = CopyRecord<TImMultiChatMessage>(w);
        break;
    case MTC_UI_SET_CHATROOM_NTF:
        m.record = CopyRecord<TRoomConfigNtf>(w);
        break;
    case MTC_UI_SEND_FILE_NACK_IND:
    case MTC_UI_FILE_SHARE_OFFER_NTF:
        m.record = CopyRecord<TFileTransInfo>(l);
        break;
    case MTC_UI_FILE_SHARE_COMPLETE_NTF:
        m.record = CopyRecord<TImFileComplete>(l);
        break;
    case MTC_UI_FILE_SHARE_PROGRESS_NTF:
        m.record = CopyRecord<TImFileProgress>(l);
        break;
    case MTC_UI_IM_CHAR_STATE_NTF:
    case MTC_UI_IM_SHAKE_WINDOW_NTF:
        m.record = CopyRecord<TImCharState>(w);
        break;
    case MTC_UI_IM_GET_SCREENED_CHATROMS_ACK:
        m.record = CopyRecord<TScreenedChatrooms>(w);
        break;
    default:
        break;
    }
}
}

namespace ChatSession
{
std::string WorldJson(const std::vector<TChatAccountSpec>& accounts, const std::string& chatJson)
{
    std::vector<TestSupport::TSimAccount> logins;
    std::ostringstream im;
    for (size_t i = 0; i < accounts.size(); ++i)
    {
        const TChatAccountSpec& a = accounts[i];
        logins.push_back({a.account, a.password, a.e164});
        im << (i ? "," : "") << JsonQuote(a.account) << ":{\"email\":" << JsonQuote(a.email)
           << ",\"groups\":[],\"contacts\":[]}";
    }
    return "{" + TestSupport::LoginSectionJson(logins) + ",\"im\":{\"accounts\":{" + im.str() +
           "},\"users\":{},\"presence\":{}},\"chat\":{" + chatJson + "}}";
}

bool WriteText(const std::wstring& path, const std::string& text)
{
    return TestSupport::WriteFileData(path, text.data(), text.size());
}

bool AppendLine(const std::wstring& path, const std::string& line)
{
    std::string text = line + "\n";
    for (int i = 0; i < 50; ++i)
    {
        HANDLE h = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h != INVALID_HANDLE_VALUE)
        {
            DWORD n = 0;
            bool ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &n, nullptr) && n == text.size();
            CloseHandle(h);
            return ok;
        }
        Sleep(20);
    }
    return false;
}

void CopyChatRecordOf(TSeenMsg& m) { CopyChatRecord(m); }

bool Start()
{
    TestSupport::SetRecordCopier(CopyChatRecord);
    return TestSupport::StartClient({1, 2, 3});
}

bool LogIn(const std::string& account, const std::string& password)
{
    if (!Start() || !TestSupport::LogInClient(account, password, 30000))
        return false;
    Settle();
    return true;
}

std::vector<unsigned char> ChatMessage(const std::string& text, const std::string& name)
{
    std::vector<unsigned char> bytes(sizeof(TImChatMsg), 0);
    TImChatMsg* p = reinterpret_cast<TImChatMsg*>(bytes.data());
    strncpy(p->achText, text.c_str(), sizeof(p->achText) - 1);
    strncpy(p->achSenderName, name.c_str(), sizeof(p->achSenderName) - 1);
    strcpy(p->tFont.achFaceName, "\xE5\xAE\x8B\xE4\xBD\x93");   // SimSun
    p->dwColor = 0x00112233;
    p->nSendTime = 1700000000;
    return bytes;
}

std::string MessageText(const unsigned char* pContent)
{
    const TImChatMsg* p = reinterpret_cast<const TImChatMsg*>(pContent);
    return TestSupport::FieldText(p->achText, sizeof(p->achText));
}
}
