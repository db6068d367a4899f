// The conference peer's script lines (see the header).
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <algorithm>

#include "ConfPeerLines.h"
#include "../../../chat/tests/ChatSession.h"
#include "../ConfSession.h"
#include "IMtcAudio.h"
#include "IMtcChat.h"
#include "IMtcConf.h"
#include "IMtcMonitor.h"
#include "IMtcRecoder.h"
#include "VideoProbe.h"
#include "VerAdeChatMsg.h"
#include "PeerProgram.h"
#include "VerAde.h"
#include "VerAdeConfMsg.h"
#include "VerAdeUiMsg.h"
#include "ZqvSim.h"
#include "ZqvSimConf.h"
#include "ZqvSimContent.h"

namespace
{
// A window of one colour at the screen's top right, above every other: what
// its share shows is known.
HWND SharedWindow(unsigned long ulRgb)
{
    // One window serves the whole process: the first call creates it, and later calls only bring
    // it back after "dual stop" has hidden it.
    static HWND s_hWnd = nullptr;
    if (s_hWnd)
    {
        // Shown without activation, so the keyboard focus stays with whatever window the test is
        // working in.
        ShowWindow(s_hWnd, SW_SHOWNOACTIVATE);
        return s_hWnd;
    }
    WNDCLASSW wc = {};
    // No paint code is needed: the default procedure erases the window with the class brush, and
    // that brush is the colour to be shared.
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    // The script writes RRGGBB while a COLORREF holds red in its lowest byte, so the channels are
    // taken apart and rebuilt. For FF8000 this is RGB(0xFF, 0x80, 0x00), stored as 0x000080FF.
    wc.hbrBackground = CreateSolidBrush(RGB((ulRgb >> 16) & 0xFF, (ulRgb >> 8) & 0xFF, ulRgb & 0xFF));
    wc.lpszClassName = L"ConfPeerSharedWindow";
    RegisterClassW(&wc);
    const int cx = 160, cy = 120;
    // Placed 10 pixels from the top and right edges: on a screen 1920 wide the left edge is 1920 -
    // 160 - 10 = 1750. The extended styles keep it on top, off the taskbar and without focus.
    s_hWnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, wc.lpszClassName, L"shared",
                             WS_POPUP | WS_VISIBLE, GetSystemMetrics(SM_CXSCREEN) - cx - 10, 10, cx, cy, nullptr,
                             nullptr, wc.hInstance, nullptr);
    // Paints at once instead of waiting for the message loop, so the colour is there before the
    // share starts.
    UpdateWindow(s_hWnd);
    return s_hWnd;
}
}  // namespace

namespace ConfPeerLines
{
namespace
{
// Set by Start; until then Report has no file to append to.
std::wstring g_report;
std::wstring g_go;   // where the test signals the peers
std::string g_self;  // this peer's jid
std::string g_room;  // the conference's chat room, once given
// The newline at the start and after each text lets "roomheard" search for a whole line. "\nhi\n"
// is found when "hi" came first, but not in "\nhi there\n".
std::string g_heard = "\n";  // the texts of the room messages this peer got, a line each
// Scripts give a bare TerId; Member pairs it with this MCU number to form the full label.
const uint32_t kMcuId = 1;
// The audio module's notices of a mute or quiet ordered by the chairman.
const UINT kUiMuteNtf = 12020, kUiQuietNtf = 12021;

void Report(const std::string& line)
{
    ConfSession::AppendLine(g_report, line);
}

// Waits until the notification has been seen nCount times in total, not nCount times from now.
// After one earlier arrival, "wait ID 2" needs just one more, and "wait ID" returns at once. A
// timeout after 30 seconds is reported with the id.
bool Wait(UINT uId, int nCount)
{
    if (TestSupport::PumpUntil([&] { return TestSupport::CountSeen(uId) >= nCount; }, 30000))
        return true;
    Report("timeout " + std::to_string(uId));
    return false;
}

// Turns a script's name for a terminal into its member record. "@8003" is looked up by the number
// 8003; "3" is taken as TerId 3 under kMcuId. Text without leading digits becomes TerId 0, since
// atoi gives 0 for it.
TConfMtInfo Member(const std::string& terId)
{
    // TerIds follow the join order, which a script of several peers cannot know.
    if (!terId.empty() && terId[0] == '@')
        return ConfSession::MemberByNumber(GetConfPtr(), terId.substr(1));
    return GetConfPtr()->GetMtByLabel(kMcuId, static_cast<uint32_t>(atoi(terId.c_str())));
}

// The general form of Wait, for a condition instead of a notification count. It writes the
// "timeout" line itself, so callers only have to return false. The condition is evaluated
// repeatedly, so it must be cheap and may be called after it has changed its captures.
bool WaitFor(const std::function<bool()>& done, const std::string& what, DWORD dwMs = 30000)
{
    if (TestSupport::PumpUntil(done, dwMs))
        return true;
    Report("timeout " + what);
    return false;
}

// Runs one line through a chain of command names. Commands that order something from the
// middleware return true as soon as the call is made, whatever comes of it; the script has to
// follow them with a waiting line to see the effect. False comes from a wait that ran out or from
// an unknown command.
bool RunLine(const std::string& line)
{
    const TestSupport::TPeerLine parts = TestSupport::SplitPeerLine(line);
    const std::string& cmd = parts.cmd;
    const std::string& arg = parts.arg;
    const std::string& rest = parts.rest;
    IMtcConf* p = GetConfPtr();
    // Blank lines and lines starting with '#' count as done, so scripts can be spaced and
    // commented.
    if (cmd.empty() || cmd[0] == '#')
        return true;
    if (cmd == "ready")
        Report("ready");
    else if (cmd == "wait")
        return Wait(static_cast<UINT>(atoi(arg.c_str())), rest.empty() ? 1 : atoi(rest.c_str()));
    else if (cmd == "sleep")
        TestSupport::PumpFor(static_cast<DWORD>(atoi(arg.c_str())));
    else if (cmd == "state")
        Report(ConfSession::StateLine(p));
    else if (cmd == "members")
    {
        // COUNT is a minimum: a conference with more members satisfies the line too, and the
        // report shows the list as it then stands.
        size_t nCount = static_cast<size_t>(atoi(arg.c_str()));
        // A user who joins by hand may take longer than a terminal the server calls.
        const DWORD dwMs = rest.empty() ? 30000 : static_cast<DWORD>(atoi(rest.c_str())) * 1000;
        if (!WaitFor([&] { return p->GetConfMtList()->size() >= nCount; }, "members " + arg, dwMs))
            return false;
        Report(ConfSession::MembersLine(p));
    }
    else if (cmd == "await")
        return WaitFor([&] { return ("\n" + ConfSession::ReadText(g_go)).find("\n" + arg + "\n") != std::string::npos; },
                       "await " + arg, rest.empty() ? 30000 : static_cast<DWORD>(atoi(rest.c_str())) * 1000);
    else if (cmd == "until")
    {
        // Four words are folded into a role and a wanted value. "nospeaker" asks for the speaker
        // role with bOn 0, so the wait ends when IsSpeaker() is 0; "chair" waits for IsChairman()
        // to be 1.
        const bool bSpeakerRole = arg == "speaker" || arg == "nospeaker";
        const int bOn = arg == "chair" || arg == "speaker" ? 1 : 0;
        if (!WaitFor([&] { return (bSpeakerRole ? p->IsSpeaker() : p->IsChairman()) == bOn; }, "until " + arg))
            return false;
        Report(ConfSession::StateLine(p));
    }
    else if (cmd == "call")
    {
        TMtCallAddr addr = ConfSession::Address(arg);
        // Only the exact word "audio" sets the second argument to 1; without it, or with other
        // text, the argument is 0.
        p->MakeCall(&addr, rest == "audio" ? 1 : 0, 768);
    }
    else if (cmd == "answer")
        p->Accept();
    else if (cmd == "refuse")
        p->NegativeCalling(arg.empty() ? 3 : static_cast<uint32_t>(atoi(arg.c_str())));
    else if (cmd == "hangup")
    {
        // The way to hang up depends on the call's state. A point-to-point call is ended, a
        // multipoint conference is left, and when neither is up the call is still being set up and
        // is cancelled.
        if (p->IsInP2PConf())
            p->EndP2PConf();
        else if (p->IsInMConf())
            p->QuitConf(1);
        else
            p->CancelCalling();
    }
    else if (cmd == "create")
    {
        TMtCreateConfParam* ptParam = new TMtCreateConfParam();
        memset(ptParam, 0, sizeof(*ptParam));
        // The structure was zeroed and one byte is held back, so a name too long for the field is
        // cut and still ends in NUL.
        strncpy(ptParam->achConfName, arg.c_str(), sizeof(ptParam->achConfName) - 1);
        std::istringstream numbers(rest);
        std::string number;
        // Reads the invitees up to the array's size; numbers beyond ZQVMT_CREATE_INVITEES are left
        // out. "create demo 8001 8002" fills entries 0 and 1 and leaves dwInviteeCount at 2.
        while (numbers >> number && ptParam->dwInviteeCount < ZQVMT_CREATE_INVITEES)
        {
            TMtCreateInvitee& inv = ptParam->atInvitee[ptParam->dwInviteeCount++];
            inv.dwType = 1;
            strncpy(inv.achAlias, number.c_str(), sizeof(inv.achAlias) - 1);
        }
        p->CreateConf(ptParam, 0, 1024);
        delete ptParam;
    }
    else if (cmd == "join")
    {
        TJoinConfParam join;
        // Zeroing leaves the password field empty, which is how this line differs from "joinpwd".
        memset(&join, 0, sizeof(join));
        strncpy(join.achConfE164, arg.c_str(), sizeof(join.achConfE164) - 1);
        // Text after the number goes to JoinConf as its second argument, not into the password
        // field.
        p->JoinConf(&join, rest.c_str(), 0, 0);
    }
    else if (cmd == "joinpwd")
    {
        TJoinConfParam join;
        memset(&join, 0, sizeof(join));
        strncpy(join.achConfE164, arg.c_str(), sizeof(join.achConfE164) - 1);
        // Here the text after the number is the password, and JoinConf's second argument stays
        // empty.
        strncpy(join.achPassword, rest.c_str(), sizeof(join.achPassword) - 1);
        p->JoinConf(&join, "", 0, 0);
    }
    else if (cmd == "pwd")
        Report("pwd " + std::to_string(p->InputConfPwd(CUIString(TestSupport::WideUtf8(arg).c_str()))));
    else if (cmd == "dynpwd")
        Report("dynpwd " + std::to_string(p->InputDynamicPwd(CUIString(TestSupport::WideUtf8(arg).c_str()))));
    else if (cmd == "dyncancel")
        p->CancelDynamicPwd();
    else if (cmd == "poll")
    {
        if (arg == "start")
        {
            // The members are resolved when the line runs and keep the script's order; a terminal
            // named twice is listed twice.
            std::vector<TConfMtInfo> mts;
            std::istringstream ids(rest);
            std::string id;
            while (ids >> id)
                mts.push_back(Member(id));
            p->StartPoll(3, 5, mts);
        }
        else
            arg == "pause" ? p->PausePoll() : arg == "resume" ? p->ResumePoll() : p->StopPoll();
    }
    else if (cmd == "discuss")
        arg == "on" ? p->StartDiscuss() : p->StopDiscuss();
    else if (cmd == "vmp" || cmd == "myvmp")
    {
        // "vmp" and "myvmp" share one syntax and differ only in the calls they end in. "stop" has
        // to be caught before the cells are read, since without a '=' it would be skipped and an
        // empty layout started.
        if (arg == "stop")
        {
            cmd == "vmp" ? p->StopVMP() : p->StopCustomVMP();
            return true;
        }
        // Zeroed, so cells the script doesn't name stay empty.
        TVmpParam t = {};
        t.emVmpMode = 1;
        t.emStyle = 3;
        // The line was split after its first argument, so the first cell sits in arg and the
        // others in rest; joining them lets one loop read all cells.
        std::istringstream cells(arg + " " + rest);
        std::string cell;
        while (cells >> cell)
        {
            size_t eq = cell.find('=');
            if (eq == std::string::npos)
                continue;
            // atoi stops at the '=', so "2=@8003" gives position 2, and the text behind the '='
            // goes to Member.
            uint32_t dwPos = static_cast<uint32_t>(atoi(cell.c_str()));
            TConfMtInfo m = Member(cell.substr(eq + 1));
            // Positions outside the layout are dropped instead of written past the array. A
            // position given twice keeps its last member.
            if (dwPos < ZQVMT_VMP_CELLS)
                t.atMember[dwPos] = {0, 1, m.m_dwMcuId, m.m_dwTerId, 0};
        }
        // The count covers the whole layout and not just the named cells, because the named ones
        // may lie anywhere in it.
        t.dwCount = ZQVMT_VMP_CELLS;
        cmd == "vmp" ? p->StartVMP(t) : p->StartCustomVMP(t);
    }
    else if (cmd == "see")
        arg == "cancel" ? p->CancelConfSeeTer() : p->ReqConfSendThisTer(Member(arg), 3, 0);
    else if (cmd == "modes")
        Report(ConfSession::ModesLine(p));
    else if (cmd == "untilmodes")
    {
        std::string want = arg + (rest.empty() ? "" : " " + rest);
        // Expands at every check and not once beforehand: a member named by number may join during
        // the wait, and its TerId is known only then.
        auto expand = [&] {
            std::string out;
            for (size_t i = 0; i < want.size(); ++i)
            {
                // Everything but '@' is copied unchanged, so the rest of the text must match the
                // modes line exactly.
                if (want[i] != '@')
                {
                    out += want[i];
                    continue;
                }
                // Takes the digits after the '@' as the number. In "@8003 x" end stops at the
                // blank, Member gets "@8003", and i is set to the last digit so that the loop's
                // increment goes on with the blank.
                size_t end = i + 1;
                while (end < want.size() && isdigit(static_cast<unsigned char>(want[end])))
                    ++end;
                out += std::to_string(Member(want.substr(i, end - i)).m_dwTerId);
                i = end - 1;
            }
            return out;
        };
        if (!WaitFor([&] { return ConfSession::ModesLine(p).find(expand()) != std::string::npos; }, "modes " + want))
        {
            // After a timeout the actual modes line is reported as well, so the report shows what
            // was there instead of the wanted text.
            Report(ConfSession::ModesLine(p));
            return false;
        }
        Report(ConfSession::ModesLine(p));
    }
    else if (cmd == "send")
    {
        std::vector<unsigned char> msg = ChatSession::ChatMessage(rest, "Peer");
        GetChatPtr()->SendP2PMsg(arg.c_str(), msg.data(), static_cast<uint16_t>(msg.size()));
    }
    else if (cmd == "room")
    {
        // Outside a conference there may be no information; the request then goes out with an
        // empty name and number.
        const tagTMtConfInfo_Api* pInfo = p->GetConfInfo();
        TChatGroupInfo req = {};
        req.nRoomType = ZQVMT_CHAT_ROOM_CONF;
        if (pInfo)
        {
            strncpy(req.achName, pInfo->achConfName, sizeof(req.achName) - 1);
            strncpy(req.achConfE164, pInfo->achConfE164, sizeof(req.achConfE164) - 1);
        }
        // Counted before the request, so that an acknowledgement of an earlier "room" line can't
        // end this wait. With one already seen, the wait is for the second.
        const int nBefore = TestSupport::CountSeen(MTC_UI_MULTI_CHAT_CREATE_ACK);
        GetChatPtr()->CreateMultiChat(&req);
        if (!Wait(MTC_UI_MULTI_CHAT_CREATE_ACK, nBefore + 1))
            return false;
        // g_room was filled by Heard from the acknowledgement's record, not by this line.
        Report("room " + g_room);
    }
    else if (cmd == "roomsay")
    {
        std::vector<unsigned char> msg = ChatSession::ChatMessage(arg + (rest.empty() ? "" : " " + rest), "Peer");
        // Goes to the room held in g_room, so a "room" line must have succeeded, or an
        // acknowledgement been heard, before this one.
        GetChatPtr()->SendMultiChatMsg(g_room.c_str(), g_self.c_str(), msg.data(), static_cast<uint16_t>(msg.size()));
    }
    else if (cmd == "roomheard")
    {
        const std::string text = arg + (rest.empty() ? "" : " " + rest);
        // Heard only adds to g_heard and nothing removes from it, so a message that came before
        // this line counts as well. A text sent twice can't be told from one sent once.
        if (!WaitFor([&] { return g_heard.find("\n" + text + "\n") != std::string::npos; }, "roomheard " + text))
            return false;
        Report("roomheard " + text);
    }
    else if (cmd == "roommembers")
    {
        // Reads the list afresh at each call. Sorting makes the report independent of the order in
        // which the members entered.
        auto jids = [&] {
            std::vector<std::string> v;
            for (const TChatRoomMember& m : GetChatPtr()->GetChatRoomMemberInfo(g_room.c_str()))
                v.push_back(std::string(m.achJid, strnlen(m.achJid, sizeof(m.achJid))));
            std::sort(v.begin(), v.end());
            return v;
        };
        const size_t nWant = static_cast<size_t>(atoi(arg.c_str()));
        // The count must be exact, so the line can also wait for members to leave. It uses
        // PumpUntil directly: the members are reported either way, and a wrong count in that line
        // takes the place of a "timeout" line.
        const bool bGot = TestSupport::PumpUntil([&] { return jids().size() == nWant; }, 30000);
        std::string out = "roommembers " + std::to_string(jids().size());
        for (const std::string& j : jids())
            out += " " + j;
        Report(out);
        return bGot;
    }
    else if (cmd == "invite")
        p->Invite(ConfSession::Address(arg));
    else if (cmd == "quit")
        p->QuitConf(1);
    else if (cmd == "end")
        p->EndMConf();
    else if (cmd == "drop")
        p->DropConfMt(Member(arg));
    else if (cmd == "mute")
        p->Dumb(Member(arg), atoi(rest.c_str()));
    else if (cmd == "quiet")
        p->Silence(Member(arg), atoi(rest.c_str()));
    else if (cmd == "chair")
        arg == "apply" ? p->ReqChairman() : p->SpecifyChairman(Member(arg));
    else if (cmd == "speaker")
        arg == "apply" ? p->ReqSpeaker() : p->SpecifySpeaker(Member(arg));
    else if (cmd == "chime")
        arg == "apply" ? p->ReqChime() : p->AcceptChime(Member(arg));
    else if (cmd == "rename")
        p->UpdateConfName((arg + (rest.empty() ? "" : " " + rest)).c_str());
    else if (cmd == "farend")
    {
        uint32_t n = static_cast<uint32_t>(atoi(arg.c_str()));
        char sz[200];
        // Commands are indexed from 0, so COUNT 3 is reached once index 2 can be read. COUNT 0 is
        // answered first, before n - 1 could wrap around to the largest unsigned value.
        if (!WaitFor([&] { return n == 0 || ZqvSimConf_GetFarEndCommand(n - 1, sz, sizeof(sz)); }, "farend " + arg))
            return false;
        // Lists from index 0 until no further command can be read, so commands reported by an
        // earlier "farend" line appear again.
        for (uint32_t i = 0; ZqvSimConf_GetFarEndCommand(i, sz, sizeof(sz)); ++i)
            Report(std::string("farend ") + sz);
    }
    else if (cmd == "video")
    {
        // Placed below the test's own windows, so that neither covers the other.
        static TestSupport::CVideoWindows s_windows(300);
        // The windows are static and so outlive this line, as the monitor goes on using their
        // handles. The second video window is number 7, the stream number that "untilband" uses
        // for it.
        GetMonitorPtr()->SetVideoHandle(s_windows.Get(0), s_windows.Get(1), s_windows.Get(7));
        Report("video");
    }
    else if (cmd == "untilpixel")
    {
        uint32_t dwStream = static_cast<uint32_t>(atoi(arg.c_str()));
        IMtcMonitor* pMonitor = GetMonitorPtr();
        // Stream 0 is the preview, 1 the first window, and other numbers mean the second. The
        // handle is read once, before the wait, so the "video" line has to come first.
        HWND h = dwStream == 0 ? pMonitor->GetPreviewHwnd() : dwStream == 1 ? pMonitor->GetFirstVideoHwnd()
                                                                              : pMonitor->GetSecondVideoHwnd();
        if (!WaitFor([&] { return TestSupport::ShowsSource(h, dwStream, rest.c_str()); }, "untilpixel " + arg))
            return false;
        Report("pixel " + arg + " " + rest);
    }
    else if (cmd == "untilband")
    {
        // "untilband 7 RRGGBB": the stream's window shows a picture of about that colour, as a shared
        // window's comes.
        uint32_t dwStream = static_cast<uint32_t>(atoi(arg.c_str()));
        // Parsed as hexadecimal: "FF8000" becomes 0xFF8000, from which the next line takes red
        // 255, green 128 and blue 0.
        const uint32_t dwRgb = static_cast<uint32_t>(strtoul(rest.c_str(), nullptr, 16));
        const COLORREF cWant = RGB((dwRgb >> 16) & 0xFF, (dwRgb >> 8) & 0xFF, dwRgb & 0xFF);
        IMtcMonitor* pMonitor = GetMonitorPtr();
        HWND h = dwStream == 0 ? pMonitor->GetPreviewHwnd() : dwStream == 1 ? pMonitor->GetFirstVideoHwnd()
                                                                              : pMonitor->GetSecondVideoHwnd();
        // Compares channel by channel, because a picture that went through a video codec doesn't
        // keep its exact colour. A difference of 40 still passes, as 200 against 160; 159 would
        // fail the whole comparison.
        auto isNear = [](COLORREF a, COLORREF b) {
            for (int nShift : {0, 8, 16})
                if (abs(static_cast<int>((a >> nShift) & 0xFF) - static_cast<int>((b >> nShift) & 0xFF)) > 40)
                    return false;
            return true;
        };
        auto shows = [&] {
            // The colour alone isn't enough: the stream must have delivered at least three frames,
            // so a window that merely happens to have that colour doesn't pass.
            return h && isNear(TestSupport::BandColour(h), cWant) && ZqvSimMedia_GetFrameCount(dwStream) >= 3;
        };
        if (!WaitFor(shows, "untilband " + arg))
            return false;
        Report("band " + arg + " " + rest);
    }
    else if (cmd == "untilstill" || cmd == "untilstatic")
    {
        // The first stream's sender closed its camera: its frames stop, or its static picture fills them.
        HWND h = GetMonitorPtr()->GetFirstVideoHwnd();
        const bool bStill = cmd == "untilstill";
        // Starting values for the stillness check: the time counts from this line, so "untilstill"
        // takes at least a second even if the frames stopped long before.
        uint32_t dwLast = ZqvSimMedia_GetFrameCount(1);
        DWORD dwSince = GetTickCount();
        auto still = [&] {
            const uint32_t dwNow = ZqvSimMedia_GetFrameCount(1);
            if (dwNow != dwLast)
            {
                // A new frame starts the second again. With frames at 0, 40 and 80 ms and none
                // after, the condition holds from about 1080 ms on.
                dwLast = dwNow;
                dwSince = GetTickCount();
            }
            // Unsigned subtraction gives the right span even when GetTickCount wraps around to 0
            // in between.
            return GetTickCount() - dwSince >= 1000;
        };
        // The static picture is recognised by an exact colour match, without the tolerance of
        // "untilband", and only when there is a first window.
        if (!WaitFor([&] { return bStill ? still() : h && TestSupport::BandColour(h) == ZqvSimMedia_StaticPictureColour(); },
                     cmd))
            return false;
        Report(bStill ? "still 1" : "static 1");
    }
    else if (cmd == "cloudlist")
        GetRecoderPtr()->GetRecordList();
    else if (cmd == "dual")
    {
        // "window RRGGBB" shares a window of that colour of its own instead of the whole
        // screen, whose pixels are whatever the machine's other programs show.
        IMtcMonitor* pMonitor = GetMonitorPtr();
        // Both "start" and "window" switch the share on and differ in its source; other words stop
        // it.
        const bool bStart = arg == "start" || arg == "window";
        if (arg == "window")
            pMonitor->SetDualHwnd(SharedWindow(strtoul(rest.c_str(), nullptr, 16)));
        else
            pMonitor->SetDualHwnd(GetDesktopWindow());
        // The source has been set above, before the stream is switched on, so the share starts
        // with the right window.
        pMonitor->SendPcAssStream(bStart ? 1 : 0);
        // Once the share stops its window goes, leaving the screen as it was.
        if (!bStart)
            if (HWND hShared = FindWindowW(L"ConfPeerSharedWindow", nullptr))
                ShowWindow(hShared, SW_HIDE);
    }
    else if (cmd == "dualsave")
    {
        // Joined again because a folder name may hold a blank, which splits the line.
        const std::string folder = arg + (rest.empty() ? "" : " " + rest);
        Report("dualsave " + std::to_string(ZqvSimContent_SaveFramesTo(TestSupport::WideUtf8(folder).c_str())));
    }
    else if (cmd == "dualframes")
    {
        const uint32_t dwCount = static_cast<uint32_t>(atoi(arg.c_str()));
        const DWORD dwMs = rest.empty() ? 30000 : static_cast<DWORD>(atoi(rest.c_str())) * 1000;
        // Zeroed, so that the report shows zeros if no frame ever came.
        TSimContentFrame f = {};
        // Refills f at each check, so after the wait f describes the newest frame and not the one
        // that completed the count. Without a frame the count is 0.
        auto received = [&] { return ZqvSimContent_GetLastFrame(&f, nullptr, 0) ? f.dwReceived : 0u; };
        const bool bCame = WaitFor([&] { return received() >= dwCount; }, "dualframes " + arg, dwMs);
        char sz[128];
        snprintf(sz, sizeof(sz), "dualframes %u %u %ux%u %s", received(), f.dwFrame, f.dwWidth, f.dwHeight, f.achFrom);
        // Written before the result is looked at, so a script that timed out still shows how many
        // frames arrived.
        Report(sz);
        if (!bCame)
            return false;
    }
    else if (cmd == "prolong")
        p->ProlongConfTime(static_cast<uint16_t>(atoi(arg.c_str())));
    else if (cmd == "sms")
    {
        TMtConfSms* ptSms = new TMtConfSms();
        memset(ptSms, 0, sizeof(*ptSms));
        std::string text = arg + (rest.empty() ? "" : " " + rest);
        // Text longer than the field is cut; the zeroed last byte ends it.
        strncpy(ptSms->achText, text.c_str(), sizeof(ptSms->achText) - 1);
        p->SendConfSmsCmd(ptSms);
        delete ptSms;
    }
    else
    {
        // A misspelt command fails the line with its name in the report instead of being passed
        // over.
        Report("unknown " + cmd);
        return false;
    }
    return true;
}

}  // namespace

// Has to run before the first line and before Heard is set as listener, since both write to the
// report given here. main keeps to this order and logs in only afterwards, so notifications of the
// login are already reported.
void Start(const std::wstring& report, const std::wstring& go, const std::string& self)
{
    g_report = report;
    g_go = go;
    g_self = self;
}

bool Run(const std::string& line) { return RunLine(line); }

// Called for each notification the listener gets, also while a script line is waiting. Besides
// reporting, it keeps the room id and the room texts that later lines rely on, so without it as
// listener "room" would report an empty id and "roomheard" would time out.
void Heard(const TSeenMsg& m)
{
    // Kind 4 is reported whatever its id; kind 1 only within the two ranges. So 12137 is reported
    // and 12147, in the gap between them, is not. The mute and quiet notices, 12020 and 12021, lie
    // below the ranges and get their own lines.
    if (m.nKind == 4 || (m.nKind == 1 && ((m.uId >= 12029 && m.uId <= 12140) || (m.uId >= 12156 && m.uId <= 12161))))
        Report(ConfSession::SeenLine(m));
    // The chairman's mute and quiet reach this terminal's audio module, which tells its new state.
    if (m.nKind == 1 && (m.uId == kUiMuteNtf || m.uId == kUiQuietNtf))
        if (IMtcAudio* pAudio = GetAudioPtr())
            Report(m.uId == kUiMuteNtf ? "mute " + std::to_string(pAudio->IsMicMute())
                                       : "quiet " + std::to_string(pAudio->IsSpeakerQuiet()));
    // The record's size is checked before it is read as a structure, and strnlen keeps a room id
    // that fills its field from being read past the end.
    if (m.nKind == 2 && m.uId == MTC_UI_MULTI_CHAT_CREATE_ACK && m.record.size() >= sizeof(TChatGroupInfo))
        g_room = std::string(m.As<TChatGroupInfo>().achRoomId,
                             strnlen(m.As<TChatGroupInfo>().achRoomId, sizeof(m.As<TChatGroupInfo>().achRoomId)));
    // A conference short message: its text, for the script's reader.
    if (m.nKind == 1 && m.uId == MTC_UI_SHORT_MSG_RECVED && (m.wParam & 0xFF) == 0 && m.lParam)
    {
        // lParam holds the address of the message, so its text is copied into the report here and
        // the pointer isn't kept.
        const TMtConfSms& t = *reinterpret_cast<const TMtConfSms*>(m.lParam);
        Report("sms " + std::string(t.achText, strnlen(t.achText, sizeof(t.achText))));
    }
    // The newline ends the entry, as the search in "roomheard" expects.
    if (m.nKind == 2 && m.uId == MTC_UI_SEND_MULTI_SMS_NTF && m.record.size() >= sizeof(TImMultiChatMessage))
        g_heard += ChatSession::MessageText(m.As<TImMultiChatMessage>().abyContent) + "\n";
}
}  // namespace ConfPeerLines
