// dcs_peer.exe: a second or third data-conference client for the whiteboard
// tests. It loads the middleware, logs in to the simulated platform as the
// account it is given, waits for its link to the data-conference service and
// follows the test's script, writing every notification of kind 10 (with a
// digest of the records it carries) to a report file.
//
//   dcs_peer.exe WORLD ACCOUNT PASSWORD SCRIPT REPORT
//
// In a world with a GK it registers with it too and takes
// part in video conferences through the conference peer's lines.
//
// Script lines: ready | wait ID [COUNT] | sleep MS | state | create [NUMBER [NAME]]
// (with no number, that of the video conference this terminal is in) |
// quit | end | apply | grant NUMBER | revoke NUMBER | newtab ID | deltab ID |
// draw KIND TAB SEED | upload TAB ENTITY FILE | fetch TAB ENTITY FILE |
// sync (asks for the boards and downloads each one's element file) | elements |
// burst KIND TAB COUNT PACE_MS (records stamped with the performance counter) |
// mark | since LABEL (milliseconds since the mark) |
// conf LINE (a line of the conference peer, see ConfPeerLines.h)
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "../../../conf/tests/peer/ConfPeerLines.h"
#include "../../../conf/tests/ConfSession.h"
#include "../DcsSession.h"
#include "IMtcConf.h"
#include "VerAde.h"
#include "VerAdeWbMsg.h"
#include "ZqvSim.h"

namespace
{
// Set in main before the first Report call; each report line is appended to this file.
std::wstring g_report;
// Counter value of the last "mark" line. It is zero until then, so "since" gives a useful time
// only after a mark.
LARGE_INTEGER g_mark = {};

// Converts to UTF-8 in two passes, the first only asking for the size. That size includes the
// terminator: "ab" gives n = 3, and the resize brings the string back to 2. If the conversion
// fails, n is 0 and the result is an empty string.
std::string Narrow(const std::wstring& w)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string s(static_cast<size_t>(n > 0 ? n : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, &s[0], n, nullptr, nullptr);
    s.resize(strlen(s.c_str()));
    return s;
}

void Report(const std::string& line) { DcsSession::AppendLine(g_report, line); }

// Succeeds once nCount messages with this id have been seen since the start, not since this call,
// so earlier arrivals count. After 60 seconds it reports the timeout and returns false, which ends
// the script.
bool Wait(UINT uId, int nCount)
{
    if (TestSupport::PumpUntil([&] { return TestSupport::CountSeen(uId) >= nCount; }, 60000))
        return true;
    Report("timeout " + std::to_string(uId));
    return false;
}

// Fills a fixed field so that it is always terminated: at most n - 1 bytes are copied over zeros.
// With a field of 65 bytes, a text of 70 is cut to 64. n must be at least 1, because n - 1 is
// unsigned.
void Put(char* p, size_t n, const std::string& s)
{
    memset(p, 0, n);
    memcpy(p, s.data(), s.size() < n - 1 ? s.size() : n - 1);
}

// Builds a list with a single user for the conference this peer is in. The caller owns the result
// and deletes it.
tagTDCSOperator_Api* Batch(const std::string& number)
{
    tagTDCSOperator_Api* b = new tagTDCSOperator_Api();
    memset(b, 0, sizeof(*b));
    Put(b->achConfE164, sizeof(b->achConfE164), GetWhiteBoardPtr()->GetDcsConfId());
    b->dwListNum = 1;
    Put(b->atUserList[0].achE164, sizeof(b->atUserList[0].achE164), number);
    return b;
}

TDcsImageAddr Address(const std::string& tab, const std::string& entity)
{
    TDcsImageAddr a;
    memset(&a, 0, sizeof(a));
    // Copies 64 bytes whatever the length of the number, so GetDcsConfId has to point to a buffer
    // of at least that size.
    memcpy(a.achConfE164, GetWhiteBoardPtr()->GetDcsConfId(), 64);
    Put(a.achTabId, sizeof(a.achTabId), tab);
    Put(a.achWbPicentityId, sizeof(a.achWbPicentityId), entity);
    return a;
}

TDcsFileInfo FileInfo(const std::string& tab, const std::string& entity, const std::string& path)
{
    TDcsFileInfo f;
    memset(&f, 0, sizeof(f));
    Put(f.achFilePathName, sizeof(f.achFilePathName), path);
    Put(f.achWbPicentityId, sizeof(f.achWbPicentityId), entity);
    Put(f.achTabid, sizeof(f.achTabid), tab);
    // The size is taken from the file as it is at this moment, so a file to be uploaded has to be
    // complete before the line runs.
    f.dwFileSize = static_cast<uint32_t>(TestSupport::ReadFileData(std::wstring(path.begin(), path.end())).size());
    return f;
}

// The address the last answer of this id carried.
std::string LastUrl(UINT uId)
{
    std::vector<TSeenMsg> v = TestSupport::SeenOf(uId);
    // The size is checked before the bytes are read as an address record. No answer yet, or a
    // record of another size, gives an empty address.
    if (v.empty() || v.back().record.size() != sizeof(TDcsImageAddr))
        return std::string();
    const TDcsImageAddr& a = v.back().As<TDcsImageAddr>();
    return TestSupport::FieldText(a.achPicUrl, sizeof(a.achPicUrl));
}

// Runs one script line. False ends the script and makes the process exit with 3; blank lines and
// lines starting with # count as done. Missing words stay empty and read as 0 where a number is
// expected. Most requests return without waiting for their answer, so a script follows them with
// "wait".
bool RunLine(const std::string& line)
{
    std::istringstream in(line);
    std::string cmd, a1, a2, a3;
    in >> cmd >> a1 >> a2 >> a3;
    IMtcWhiteBoard* p = GetWhiteBoardPtr();
    if (cmd.empty() || cmd[0] == '#')
        return true;
    // Hands over the text after the word and one separator, spaces included, because the
    // conference lines do their own splitting.
    if (cmd == "conf")
        return ConfPeerLines::Run(line.substr(line.find("conf") + 4 + 1));
    if (cmd == "ready")
        Report("ready");
    else if (cmd == "wait")
        return Wait(static_cast<UINT>(atoi(a1.c_str())), a2.empty() ? 1 : atoi(a2.c_str()));
    else if (cmd == "sleep")
        TestSupport::PumpFor(static_cast<DWORD>(atoi(a1.c_str())));
    else if (cmd == "state")
        Report("state in=" + std::to_string(p->IsInDcsConf()) + " operator=" + std::to_string(p->IsDcsConfOperator()) +
               " users=" + std::to_string(p->GetDcsConfUserList()->size()) + " conf=" + p->GetDcsConfId());
    else if (cmd == "create")
    {
        tagTDCSCreateConf_Api* c = new tagTDCSCreateConf_Api();
        memset(c, 0, sizeof(*c));
        c->emConfType = 1;
        if (a1.empty())
        {
            // Without a number the video conference supplies both number and name. If there is
            // none, the line fails, and the request is freed before returning.
            const tagTMtConfInfo_Api* pInfo = GetConfPtr() ? GetConfPtr()->GetConfInfo() : nullptr;
            if (!pInfo)
            {
                delete c;
                Report("no conference");
                return false;
            }
            // Bounded by the field size, so a field filled to its last byte is still read within
            // its limits.
            a1.assign(pInfo->achConfE164, strnlen(pInfo->achConfE164, sizeof(pInfo->achConfE164)));
            a2.assign(pInfo->achConfName, strnlen(pInfo->achConfName, sizeof(pInfo->achConfName)));
        }
        Put(c->achConfE164, sizeof(c->achConfE164), a1);
        // The number doubles as the name when none is given: "create 7000" makes a conference
        // named 7000. A name is a single word, since the line is split at blanks.
        Put(c->achConfName, sizeof(c->achConfName), a2.empty() ? a1 : a2);
        p->CreateDcsConf(c);
        delete c;
    }
    else if (cmd == "quit")
        p->QuitDcsConf(p->GetDcsConfId(), 1, 0);
    else if (cmd == "end")
        p->EndDcsConf(p->GetDcsConfId(), 0);
    else if (cmd == "apply")
        p->ReqOperator(p->GetDcsConfId());
    else if (cmd == "grant" || cmd == "revoke")
    {
        tagTDCSOperator_Api* b = Batch(a1);
        cmd == "grant" ? p->AddDcsOperator(b) : p->DelDcsOperator(b);
        delete b;
    }
    else if (cmd == "newtab")
    {
        TDcsNewWbInfo* w = new TDcsNewWbInfo();
        memset(w, 0, sizeof(*w));
        memcpy(w->achConfE164, p->GetDcsConfId(), 64);
        // Name and id are the same word, so later lines such as draw and deltab can address the
        // board by the word the script chose.
        Put(w->achTabName, sizeof(w->achTabName), a1);
        Put(w->achTabId, sizeof(w->achTabId), a1);
        w->dwPageNum = 1;
        p->NewWhiteBoardReq(w);
        delete w;
    }
    else if (cmd == "deltab")
        p->DelWhiteBoardReq(p->GetDcsConfId(), a1.c_str());
    else if (cmd == "draw")
    {
        // An unknown kind ends the script without a report line of its own.
        const DcsSession::TDrawKind* k = DcsSession::DrawKind(a1);
        if (!k)
            return false;
        Report("drew " + a1 + " " + DcsSession::Draw(*k, a2, static_cast<uint32_t>(atoi(a3.c_str()))));
    }
    else if (cmd == "upload")
    {
        // Counted before the request, so an older answer cannot satisfy the wait: with one already
        // seen, the line waits for the second. The address must arrive first because the upload
        // goes to the URL it carries.
        int n = TestSupport::CountSeen(MTC_UI_DCS_GET_UPLOAD_ADDR_ACK);
        TDcsImageAddr addr = Address(a1, a2);
        p->GetImgFileUploadAddrReq(&addr);
        if (!Wait(MTC_UI_DCS_GET_UPLOAD_ADDR_ACK, n + 1))
            return false;
        TDcsFileInfo f = FileInfo(a1, a2, a3);
        // Only starts the transfer; its result arrives as a later notification that the script has
        // to wait for.
        p->UploadFileReq(LastUrl(MTC_UI_DCS_GET_UPLOAD_ADDR_ACK).c_str(), &f);
    }
    else if (cmd == "fetch")
    {
        int n = TestSupport::CountSeen(MTC_UI_DCS_GET_DOWNLOAD_ADDR_ACK);
        TDcsImageAddr addr = Address(a1, a2);
        p->GetImgFileDownloadAddrReq(&addr);
        if (!Wait(MTC_UI_DCS_GET_DOWNLOAD_ADDR_ACK, n + 1))
            return false;
        TDcsFileInfo f = FileInfo(a1, a2, a3);
        p->DownloadFileReq(LastUrl(MTC_UI_DCS_GET_DOWNLOAD_ADDR_ACK).c_str(), &f);
    }
    else if (cmd == "burst")
    {
        const DcsSession::TDrawKind* k = DcsSession::DrawKind(a1);
        // The pace is the fifth word of the line, so it is read here and not with the first four.
        std::string pace;
        in >> pace;
        // Each record starts with an 8-byte counter value and a 4-byte index, so a kind with
        // shorter records cannot be used.
        if (!k || k->dwRecordLen < 12)
            return false;
        TDcsOperHeader h = DcsSession::Header(a2);
        std::vector<uint8_t> rec(k->dwRecordLen, 0x33);
        int n = atoi(a3.c_str());
        for (int i = 0; i < n; ++i)
        {
            LARGE_INTEGER t;
            // The performance counter is shared by all processes of the machine, so a receiver
            // there can subtract this stamp from its own reading to get the delay.
            QueryPerformanceCounter(&t);
            memcpy(rec.data(), &t.QuadPart, 8);
            memcpy(rec.data() + 8, &i, 4);
            DcsSession::DrawRecord(*k, h, rec.data());
            // Pumps messages during the pause, so this peer goes on receiving while it sends. The
            // pause comes on top of the time the drawing itself takes.
            TestSupport::PumpFor(static_cast<DWORD>(atoi(pace.c_str())));
        }
        Report("burst " + a1 + " " + std::to_string(n));
    }
    else if (cmd == "mark")
        QueryPerformanceCounter(&g_mark);
    else if (cmd == "since")
    {
        LARGE_INTEGER t, f;
        QueryPerformanceCounter(&t);
        QueryPerformanceFrequency(&f);
        // Multiplied before dividing to keep the milliseconds: 25000 ticks at 10000000 per second
        // give 2, while dividing first would give 0.
        Report(a1 + " " + std::to_string(static_cast<long long>((t.QuadPart - g_mark.QuadPart) * 1000 / f.QuadPart)));
    }
    else if (cmd == "sync")
    {
        // As with upload, counting first makes the line wait for a new answer and not reuse the
        // list of an earlier sync.
        int n = TestSupport::CountSeen(MTC_UI_DCS_GET_ALL_WB_ACK);
        p->GetAllWhiteBoardReq(p->GetDcsConfId());
        if (!Wait(MTC_UI_DCS_GET_ALL_WB_ACK, n + 1))
            return false;
        std::vector<unsigned char> list = TestSupport::SeenOf(MTC_UI_DCS_GET_ALL_WB_ACK).back().record;
        if (list.size() < sizeof(TDcsWbListHead))
            return false;
        uint32_t dwCount = reinterpret_cast<const TDcsWbListHead*>(list.data())->dwCount;
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        // Bounded by the count in the head and by the bytes that arrived. If the head says 3 but
        // only two whole records are there, the loop stops after two.
        for (uint32_t i = 0; i < dwCount && sizeof(TDcsWbListHead) + (i + 1) * DCS_WB_RECORD_LEN <= list.size(); ++i)
        {
            TDcsNewWbInfo info;
            // The list carries only part of TDcsNewWbInfo for each board, so the bytes are placed
            // at that part's offset. Fields outside it hold no value here and must not be read.
            memcpy(reinterpret_cast<uint8_t*>(&info) + DCS_WB_RECORD_AT,
                   list.data() + sizeof(TDcsWbListHead) + i * DCS_WB_RECORD_LEN, DCS_WB_RECORD_LEN);
            std::string tab = TestSupport::FieldText(info.achTabId, sizeof(info.achTabId));
            std::string url = TestSupport::FieldText(info.achElementUrl, sizeof(info.achElementUrl));
            // The process id keeps peers that run side by side apart, and the digest of the tab id
            // gives each board its own file.
            std::string path = Narrow(temp) + "dcs-peer-" + std::to_string(GetCurrentProcessId()) + "-" +
                               DcsSession::Digest(tab.data(), tab.size()) + ".elements";
            TDcsFileInfo f;
            memset(&f, 0, sizeof(f));
            Put(f.achFilePathName, sizeof(f.achFilePathName), path);
            Put(f.achTabid, sizeof(f.achTabid), tab);
            f.bElementCacheFile = 1;
            p->DownloadFileReq(url.c_str(), &f);
        }
        // Reports the count from the head, which can be larger than the number of downloads
        // started. The downloads are still running at this point.
        Report("sync " + std::to_string(dwCount));
    }
    else if (cmd == "elements")
    {
        std::vector<TSeenMsg> v = TestSupport::SeenOf(MTC_UI_DCS_DOWNLOAD_ELEMENT_FILE_ACK);
        size_t nOps = 0;
        std::string digest;
        // Looks at the latest element file only. The record's size is tested before its path is
        // read, and a missing answer or unreadable file gives "elements none" without ending the
        // script.
        if (v.empty() || v.back().record.size() != sizeof(TDcsDownloadResult) ||
            !DcsSession::ReadElementFile(
                TestSupport::FieldText(v.back().As<TDcsDownloadResult>().tFileInfo.achFilePathName, DCS_FILE_PATH_LEN),
                nOps, digest))
            Report("elements none");
        else
            Report("elements " + std::to_string(nOps) + " " + digest);
    }
    else
    {
        Report("unknown " + cmd);
        return false;
    }
    return true;
}

// Returns an empty path when the common documents folder cannot be found; main then removes
// nothing.
std::wstring PeerUserFolder(const std::wstring& account)
{
    wchar_t docs[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, docs, CSIDL_COMMON_DOCUMENTS, FALSE))
        return std::wstring();
    return std::wstring(docs) + L"\\Velmora\\Users\\" + account + L"\\";
}

DWORD WINAPI Watchdog(void*)
{
    // A peer that outlives its test would hold the ports and files.
    Sleep(300000);
    // Ends the process after five minutes with exit code 4, whatever the main thread is doing at
    // the time.
    ExitProcess(4);
    return 0;
}
}

int main()
{
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    // The program name and five arguments. Exit code 1 stands for bad arguments or a world that
    // does not load, 2 for a failed login, 3 for a failed script line, 4 for the watchdog and 0
    // for a finished script.
    if (!argv || argc != 6)
        return 1;
    // Started ahead of loading and login, so a hang there is ended too.
    CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);
    g_report = argv[5];
    if (!ZqvSim_LoadWorld(argv[1]))
        return 1;
    TestSupport::SetRecordCopier(&DcsSession::CopyRecord);
    const bool bConferences = DcsSession::HasConferences(argv[1]);
    // Started before the listener is installed, because the listener hands messages to it.
    if (bConferences)
        ConfPeerLines::Start(g_report, std::wstring(argv[4]) + L".go", ConfSession::JidOf(argv[1], Narrow(argv[2])));
    // Installed before the login, so notifications that arrive during it are reported too. Kind 10
    // goes to the report; other kinds go to the conference lines, and only in a world that has
    // conferences.
    TestSupport::SetListener([bConferences](const TSeenMsg& m) {
        if (m.nKind == 10)
            Report(DcsSession::SeenLine(m));
        else if (bConferences)
            ConfPeerLines::Heard(m);
    });
    if (!(bConferences ? DcsSession::LogInWithConference(argv[1], Narrow(argv[2]), Narrow(argv[3]))
                       : DcsSession::LogIn(Narrow(argv[2]), Narrow(argv[3]))))
    {
        Report("login failed: " + (TestSupport::LoginFailure().empty() ? std::string("no link to the service")
                                                                         : TestSupport::LoginFailure()));
        return 2;
    }
    std::string script = DcsSession::ReadText(argv[4]);
    std::istringstream lines(script);
    std::string line;
    int nExit = 0;
    while (nExit == 0 && std::getline(lines, line))
    {
        // getline leaves the carriage return of a Windows line ending. Splitting into words would
        // skip it, but a conf line passes on its text as it stands.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!RunLine(line))
            nExit = 3;
    }
    // Gives notifications still on their way a moment to reach the report before "done" closes it.
    TestSupport::PumpFor(300);
    Report("done");
    // Removed before stopping, so nothing from the shutdown is written after "done".
    TestSupport::SetListener(nullptr);
    DcsSession::Stop();
    std::wstring folder = PeerUserFolder(argv[2]);
    // Done after Stop, when the session no longer works with the account's folder. The test for an
    // empty path keeps a failed lookup from reaching the removal.
    if (!folder.empty())
        TestSupport::RemoveFolderTree(folder);
    return nExit;
}
