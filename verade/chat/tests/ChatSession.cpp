#include "ChatSession.h"

#include <sstream>

#include "ChatRecords.h"
#include "IMtcConfig.h"
#include "VerAde.h"
#include "VerAdeChatMsg.h"
#include "ZqvSim.h"
#include "ZqvSimLogin.h"

namespace
{
const UINT kLoginImAck = 12166;
const UINT kLoginImNack = 12167;
const UINT kVerAdeReady = 12002;

std::vector<TChatSeen> g_chatSeen;
std::function<void(const TChatSeen&)> g_fnListener;
bool g_bStarted = false;

std::string SessionField(const char* p, size_t n)
{
    size_t len = 0;
    while (p && len < n && p[len])
        ++len;
    return p ? std::string(p, len) : std::string();
}

template <class T>
std::vector<unsigned char> SessionCopy(INT_PTR p)
{
    const unsigned char* b = reinterpret_cast<const unsigned char*>(p);
    return b ? std::vector<unsigned char>(b, b + sizeof(T)) : std::vector<unsigned char>();
}

LRESULT CALLBACK ChatRecorderProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (uMsg < 12000 || uMsg > 12400)
        return DefWindowProcW(hWnd, uMsg, wParam, lParam);
    TChatSeen m;
    m.nKind = static_cast<int>(GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    m.uId = uMsg;
    m.wParam = wParam;
    m.lParam = lParam;
    if (m.nKind == 2)
    {
        INT_PTR w = static_cast<INT_PTR>(wParam);
        switch (uMsg)
        {
        case MTC_UI_SEND_P2P_MESSAGE_INSTANT_ACK:
        case MTC_UI_SEND_P2P_MESSAGE_ACK:
        case MTC_UI_SEND_P2P_MESSAGE_NACK:
        case MTC_UI_RECEIVE_P2P_MESSAGE:
            m.record = SessionCopy<TImP2PMessage>(w);
            break;
        case MTC_UI_P2P_MESSAGE_OVERFLOW:
        case MTC_UI_DESTROY_MULTI_CHAT_NTF:
        case MTC_UI_QUIT_MULTI_CHAT_NTF:
            m.text = SessionField(reinterpret_cast<const char*>(wParam), ZQVMT_CHAT_ROOMID_LEN);
            break;
        case MTC_UI_MULTI_CHAT_CREATE_ACK:
        case MTC_UI_MULTI_CHAT_CREATE_NACK:
        case MTC_UI_MULTI_CHAT_CREATE_NTF:
        case MTC_UI_MULTI_PERSIST_ROOM_ENTER_NTF:
            m.record = SessionCopy<TChatGroupInfo>(w);
            break;
        case MTC_UI_MULTI_CHAT_ADD_MEMBER_NTF:
        case MTC_UI_MULTI_CHAT_MEMBER_STATE_NTF:
            m.record = SessionCopy<TChatRoomMember>(w);
            break;
        case MTC_UI_MULTI_CHAT_DEL_MEMBER_NTF:
        case MTC_UI_MULTI_CHAT_ADD_MEMBER_TIP_NTF:
            m.record = SessionCopy<TMultiChatMemberEvent>(w);
            break;
        case MTC_UI_SEND_MULTI_SMS_INSTANT_ACK:
        case MTC_UI_SEND_MULTI_SMS_ACK:
        case MTC_UI_SEND_MULTI_SMS_NACK:
        case MTC_UI_SEND_MULTI_SMS_NTF:
            m.record = SessionCopy<TImMultiChatMessage>(w);
            break;
        case MTC_UI_SET_CHATROOM_NTF:
            m.record = SessionCopy<TRoomConfigNtf>(w);
            break;
        case MTC_UI_SEND_FILE_NACK_IND:
        case MTC_UI_FILE_SHARE_OFFER_NTF:
            m.record = SessionCopy<TFileTransInfo>(static_cast<INT_PTR>(lParam));
            break;
        case MTC_UI_FILE_SHARE_COMPLETE_NTF:
        case MTC_UI_FILE_SHARE_PROGRESS_NTF:
            m.record = SessionCopy<TImFileProgress>(static_cast<INT_PTR>(lParam));
            break;
        case MTC_UI_IM_CHAR_STATE_NTF:
        case MTC_UI_IM_SHAKE_WINDOW_NTF:
            m.record = SessionCopy<TImCharState>(w);
            break;
        case MTC_UI_IM_GET_SCREENED_CHATROMS_ACK:
            m.record = SessionCopy<TScreenedChatrooms>(w);
            break;
        default:
            break;
        }
    }
    g_chatSeen.push_back(m);
    if (g_fnListener)
        g_fnListener(g_chatSeen.back());
    return 0;
}

HWND ChatKindWindow(int nKind)
{
    static HWND s_ah[11] = {};
    if (!s_ah[nKind])
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ChatRecorderProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"VelmoraChatTestSink";
        RegisterClassW(&wc);
        s_ah[nKind] = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      wc.hInstance, nullptr);
        SetWindowLongPtrW(s_ah[nKind], GWLP_USERDATA, nKind);
    }
    return s_ah[nKind];
}

std::string SessionQuote(const std::string& s)
{
    std::string out = "\"";
    for (char c : s)
    {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

}

namespace ChatSession
{
std::string WorldJson(const std::vector<TChatAccountSpec>& accounts, const std::string& chatJson)
{
    std::ostringstream login, im;
    for (size_t i = 0; i < accounts.size(); ++i)
    {
        const TChatAccountSpec& a = accounts[i];
        std::string salt = "00112233445566" + std::to_string(10 + i);
        char hash[65] = {};
        ZqvSim_HashPassword(salt.c_str(), a.password.c_str(), hash);
        login << (i ? "," : "") << "{\"account\":" << SessionQuote(a.account) << ",\"salt\":" << SessionQuote(salt)
              << ",\"sha256\":" << SessionQuote(hash) << ",\"e164\":" << SessionQuote(a.e164)
              << ",\"rights\":[\"conf\"]}";
        im << (i ? "," : "") << SessionQuote(a.account) << ":{\"email\":" << SessionQuote(a.email)
           << ",\"groups\":[],\"contacts\":[]}";
    }
    return "{\"login\":{\"servers\":{\"aps\":{\"ip\":\"10.9.0.1\"},\"api\":{\"ip\":\"10.9.0.2\"},"
           "\"im\":{\"ip\":\"10.9.0.3\",\"domain\":\"im.test\",\"port\":5222}},\"accounts\":[" +
           login.str() + "]},\"im\":{\"accounts\":{" + im.str() + "},\"users\":{},\"presence\":{}},\"chat\":{" +
           chatJson + "}}";
}

bool WriteText(const std::wstring& path, const std::string& text)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD n = 0;
    bool ok = text.empty() || (WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &n, nullptr) &&
                               n == text.size());
    CloseHandle(h);
    return ok;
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

void RemoveFolderTree(const std::wstring& dir)
{
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE)
    {
        do
        {
            std::wstring name = fd.cFileName;
            if (name == L"." || name == L"..")
                continue;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveFolderTree(dir + name + L"\\");
            else
                DeleteFileW((dir + name).c_str());
        } while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryW(dir.c_str());
}

std::string ReadText(const std::wstring& path)
{
    std::string out;
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                           nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return out;
    DWORD size = GetFileSize(h, nullptr);
    out.resize(size);
    DWORD n = 0;
    if (size && !ReadFile(h, &out[0], size, &n, nullptr))
        out.clear();
    out.resize(n);
    CloseHandle(h);
    return out;
}

bool Start()
{
    if (g_bStarted)
        return true;
    if (!InitVerAde())
        return false;
    g_bStarted = true;
    for (int nKind = 1; nKind <= 3; ++nKind)
        SetNotifyWnd(nKind, ChatKindWindow(nKind));
    if (!PumpUntil([] { return CountSeen(kVerAdeReady) > 0; }))
        return false;
    IMtcConfig* pConfig = GetConfigPtr();
    pConfig->SetAutoLogin(0);
    pConfig->SetServerAddrList({CUIString(L"10.9.0.1")});
    return true;
}

bool LogIn(const std::string& account, const std::string& password)
{
    if (!Start())
        return false;
    int nAcks = CountSeen(kLoginImAck);
    int nNacks = CountSeen(kLoginImNack);
    TLoginUserInfo record;
    memset(&record, 0, sizeof(record));
    strncpy(record.achNum, account.c_str(), sizeof(record.achNum) - 1);
    strncpy(record.achPwd, password.c_str(), sizeof(record.achPwd) - 1);
    int nResult = Login(&record);
    SecureZeroMemory(&record, sizeof(record));
    if (nResult != 1)
        return false;
    if (!PumpUntil([&] { return CountSeen(kLoginImAck) > nAcks || CountSeen(kLoginImNack) > nNacks; }, 10000) ||
        CountSeen(kLoginImAck) == nAcks)
        return false;
    Settle();
    return true;
}

void Stop()
{
    if (!g_bStarted)
        return;
    LogOutVerAde();
    PumpUntil([] { return !IsImConnected(); }, 2000);
    Settle();
    FreeVerAde();
    g_bStarted = false;
}

std::vector<TChatSeen>& Seen() { return g_chatSeen; }

std::vector<TChatSeen> SeenOf(UINT uId)
{
    std::vector<TChatSeen> out;
    for (const TChatSeen& m : g_chatSeen)
        if (m.uId == uId)
            out.push_back(m);
    return out;
}

int CountSeen(UINT uId) { return static_cast<int>(SeenOf(uId).size()); }
void ClearSeen() { g_chatSeen.clear(); }
void SetListener(const std::function<void(const TChatSeen&)>& fnListener) { g_fnListener = fnListener; }

bool PumpUntil(const std::function<bool()>& done, DWORD dwTimeoutMs)
{
    DWORD start = GetTickCount();
    for (;;)
    {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (done())
            return true;
        if (GetTickCount() - start > dwTimeoutMs)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

void PumpFor(DWORD dwMs)
{
    PumpUntil([] { return false; }, dwMs);
}

void Settle()
{
    for (int i = 0; i < 20; ++i)
    {
        uint32_t before = ZqvSim_GetRaisedCount();
        ZqvSim_WaitIdle(2000);
        PumpFor(30);
        ZqvSim_WaitIdle(2000);
        if (ZqvSim_GetRaisedCount() == before)
            break;
    }
    PumpFor(10);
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
    return SessionField(p->achText, sizeof(p->achText));
}
}
