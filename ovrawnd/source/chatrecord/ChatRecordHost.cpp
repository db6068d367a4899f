/*
 * Connects the chat-record code to the rest of the program through one replaceable host object.
 * GetChatRecordHost returns the host put in place by SetChatRecordHost, or else a static one that
 * asks the contact and configuration modules and the main logic. Those may be absent, so its
 * methods check the pointers they fetch and fall back to an empty, false or default result.
 * Account text passes through FieldUtf8, which bounds the fixed-width fields. ChatRecordLog also
 * goes through the current host, so replacing the host redirects the log.
 */
#include "chatrecord/ChatRecordHost.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "VerAde.h"
#include "app/OvrawndApp.h"
#include "log/AppLog.h"
#include "mainframe/MainFrameWnd.h"
#include "mainframe/MainLogic.h"
#include "system/AppPaths.h"

namespace {

// The fields have a fixed width and may be filled to the last byte without a terminator, so the
// length search stops at the width.
std::string FieldUtf8(const char* p, size_t width)
{
    return std::string(p, strnlen(p, width));
}

// The program's own host, over the middleware and the main logic.
class CProgramChatRecordHost : public IChatRecordHost
{
public:
    std::string GetOwnAccount() override
    {
        const TAccountInfo* p = Self();
        return p ? FieldUtf8(p->achAccount, sizeof(p->achAccount)) : std::string();
    }
    std::string GetOwnJid() override
    {
        const TAccountInfo* p = Self();
        return p ? FieldUtf8(p->achJid, sizeof(p->achJid)) : std::string();
    }
    std::string GetOwnMailOrE164() override
    {
        const TAccountInfo* p = Self();
        if (!p)
            return std::string();
        const std::string mail = FieldUtf8(p->achentMail, sizeof(p->achentMail));
        return mail.empty() ? FieldUtf8(p->achE164, sizeof(p->achE164)) : mail;
    }
    bool GetContactIds(const std::string& strJid, std::string* pMail, std::string* pE164) override
    {
        IMtcContact* pContact = GetContactPtr();
        if (!pContact || strJid.empty())
            return false;
        static tagTImMemberInfo_Api info;   // 11 KB: kept off the stack, used on the UI thread only
        // The static record still holds the previous contact, so it is cleared before each query.
        memset(&info, 0, sizeof(info));
        const int r = pContact->GetContactInfo(strJid.c_str(), &info);
        if (r == 0 || r == 1)
            return false;
        *pMail = FieldUtf8(info.tAccount.achentMail, sizeof(info.tAccount.achentMail));
        *pE164 = FieldUtf8(info.tAccount.achE164, sizeof(info.tAccount.achE164));
        return true;
    }
    std::vector<TChatRosterKey> GetRosterKeys() override
    {
        // The keys are copied into strings, so the result does not depend on the member list
        // afterwards. No contact module or no list gives an empty result.
        std::vector<TChatRosterKey> keys;
        IMtcContact* pContact = GetContactPtr();
        TContactMemberList* pList = pContact ? pContact->GetContactMemberInfo() : nullptr;
        if (!pList)
            return keys;
        for (const tagTImMemberInfo_Api& m : *pList)
        {
            TChatRosterKey k;
            k.strJid = FieldUtf8(m.tAccount.achJid, sizeof(m.tAccount.achJid));
            k.strE164 = FieldUtf8(m.tAccount.achE164, sizeof(m.tAccount.achE164));
            k.strMail = FieldUtf8(m.tAccount.achentMail, sizeof(m.tAccount.achentMail));
            keys.push_back(k);
        }
        return keys;
    }
    CUIString GetUserDir() override { return ::GetUserDir(); }
    int GetChatRecordMaxSizeMb() override
    {
        IMtcConfig* pConfig = GetConfigPtr();
        // Without a configuration module the limit is 200 MB, which RunChatRecordLoginSteps turns
        // into 209,715,200 bytes.
        return pConfig ? pConfig->GetChatRecordMaxSize() : 200;
    }
    void WriteChatLog(const wchar_t* pszText) override { ::WriteChatLog(pszText); }
    HANDLE StartWatcherProcess(const CUIString& strOrder, DWORD* pError) override
    {
        // The quotes keep a program folder with spaces in it together as the first argument.
        CUIString cmd = L"\"" + GetProgramDir() + L"vlwatcher.exe\" " + strOrder;
        STARTUPINFOW si = {sizeof(si)};
        // wShowWindow is ignored unless this flag is set.
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = SW_HIDE;
        PROCESS_INFORMATION pi = {};
        // CreateProcessW may write into its command line, so it gets a modifiable copy and not the
        // string's own text.
        std::wstring buf = static_cast<const wchar_t*>(cmd);
        if (!CreateProcessW(nullptr, &buf[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        {
            *pError = GetLastError();
            return nullptr;
        }
        // The process handle stays open for the caller; in a hand-off the waiter thread waits on
        // it and closes it.
        CloseHandle(pi.hThread);
        *pError = 0;
        return pi.hProcess;
    }
    void QueueLoadedChat(const CUIString& strChatId) override
    {
        // Without a main logic object the chat id is dropped, not kept for later.
        if (g_pMainLogic)
            g_pMainLogic->QueueLoadedChat(strChatId);
    }
    void SetDbLoadThreadRunning(bool bRunning) override
    {
        if (g_pMainLogic && g_pMainLogic->GetMainFrame())
            g_pMainLogic->GetMainFrame()->SetDbLoadThreadRunning(bRunning);
    }
    bool IsDbLoadThreadRunning() override
    {
        return g_pMainLogic && g_pMainLogic->GetMainFrame() && g_pMainLogic->GetMainFrame()->IsDbLoadThreadRunning();
    }
    int64_t GetServerNow() override
    {
        // Before the server's time came, the machine's clock.
        const uint32_t dwServer = g_pMainLogic ? g_pMainLogic->GetServerTime() : 0;
        // A server time of 0 counts as not yet known. Widening from unsigned keeps seconds beyond
        // 2,147,483,647 positive.
        return dwServer ? static_cast<int64_t>(dwServer) : IChatRecordHost::GetServerNow();
    }

private:
    // Null when there is no contact module or it has no own record; the account getters turn both
    // into an empty string.
    static const TAccountInfo* Self()
    {
        IMtcContact* pContact = GetContactPtr();
        return pContact ? pContact->GetSelfDetailInfo() : nullptr;
    }
};

CProgramChatRecordHost g_programChatRecordHost;
IChatRecordHost* g_pChatRecordHost = nullptr;

}  // namespace

IChatRecordHost* GetChatRecordHost()
{
    // Falling back to the static object means callers get a usable host without a null check.
    return g_pChatRecordHost ? g_pChatRecordHost : &g_programChatRecordHost;
}

void SetChatRecordHost(IChatRecordHost* pHost)
{
    // The pointer is kept as it is and not deleted here, so the host must outlive its use or be
    // replaced first.
    g_pChatRecordHost = pHost;
}

void ChatRecordLog(const wchar_t* pszFormat, ...)
{
    wchar_t buf[1024];
    va_list args;
    va_start(args, pszFormat);
    _vsnwprintf(buf, 1023, pszFormat, args);
    va_end(args);
    // _vsnwprintf leaves out the terminator when the text fills the limit, so the last element is
    // set by hand. Longer lines are cut at 1023 characters.
    buf[1023] = 0;
    GetChatRecordHost()->WriteChatLog(buf);
}
