/*
 * Controls the assistant (dual) video stream and the video windows through the ZqvMt SDK and
 * passes SDK notifications on to the UI as numbered messages. The constructor registers the
 * handlers; those that keep a body check its length first, store it in a member and, where the UI
 * has to know, call Send. Sending runs in steps: SendPcAssStream picks ports and requests the
 * stream, notifications fill the channel, SRTP and NAT members, and the start notification turns
 * these into SDK calls, so the channel parameters must have arrived by then. AdjustFrame fits size
 * and frame rate to bitrate, display and peer, and runs again when a new non-zero bitrate arrives.
 */
#include "media/Monitor.h"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include "Tarsk.h"
#include "ZqvMtConf.h"
#include "ZqvMtMedia.h"
#include "conf/ConfLog.h"
#include "media/IMediaHost.h"
#include "media/MediaBody.h"

namespace
{
const unsigned short kMonUiStartDual = 12008;
const unsigned short kMonUiStopDual = 12009;
const unsigned short kMonUiDualSender = 12010;
const unsigned short kMonUiDualRecv = 12011;
const unsigned short kMonUiStatistic = 12013;
const unsigned short kMonUiDisplayChange = 12014;
const unsigned short kMonUiEncryptType = 12111;

// The search in GetRandomUdpPorts covers 6780 to 6879. The constructor's defaults are the first
// two of these and stay in use when the search fails.
const uint16_t kMonFirstPort = 6780;
const uint16_t kMonPortCount = 100;

// Peer models whose display the assistant stream is fitted to. List A: our
// own desktop and room clients, matched exactly; list B: room terminals,
// matched lower-cased, the second by containment.
const char* const kPeerModelsA[] = {"velmora-desktop", "velmora-room"};
// AdjustFrame addresses these entries by index: 0, 2 and 3 are compared whole, 1 is searched for
// inside the peer id. Keep the order when adding a model, and keep the texts in lower case, since
// the peer id is lowered first.
const char* const kPeerModelsB[] = {"vr-hd100", "vr-hd2", "vr-hd300", "vr-hd400"};

const uint32_t kMon1024x768 = 786432;

std::string MonIpText(uint32_t dwIp)
{
    const unsigned char* b = reinterpret_cast<const unsigned char*>(&dwIp);
    char sz[20];
    snprintf(sz, sizeof(sz), "%u.%u.%u.%u", b[0], b[1], b[2], b[3]);
    return sz;
}

uint32_t MonParseIp(const std::string& text)
{
    unsigned a, b, c, d;
    char tail;
    if (sscanf(text.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail) != 4 || a > 255 || b > 255 || c > 255 || d > 255)
        return 0;
    unsigned char by[4] = {static_cast<unsigned char>(a), static_cast<unsigned char>(b), static_cast<unsigned char>(c),
                           static_cast<unsigned char>(d)};
    uint32_t v;
    memcpy(&v, by, 4);
    return v;
}

std::string MonNarrow(const CUIString& s)
{
    const wchar_t* psz = s;
    // One byte more than the conversion may fill, and zeroed, so the result is terminated even
    // when the text is too long and the conversion fails.
    char sz[261] = {0};
    if (psz)
        WideCharToMultiByte(CP_UTF8, 0, psz, -1, sz, 260, nullptr, nullptr);
    return sz;
}

TTransAddr MonAddr(uint32_t dwIp, uint32_t dwPort)
{
    TTransAddr t = {};
    t.dwIp = dwIp;
    t.dwPort = dwPort;
    return t;
}

// One cell of the frame-rate table: the cap, the cap of H.264 baseline and
// main, and what happens to the size.
enum EmSizeRule { kSizeNone, kSizeAlways, kSizeIfH4, kSizeIfFormat4 };
// nRateH4 replaces nRate when the format is 4 and the profile 0 or 1. The size rule is judged
// separately from the rate, and a resize goes to 352x288 from the 704x576 column and to 1024x768
// from the others.
struct TRateCell
{
    int nRate, nRateH4;
    EmSizeRule emSize;
};
// Columns: 352x288, 704x576, 1280x720, 1920x1080, other sizes; -1 keeps F.
const TRateCell kRateTable[10][5] = {
    {{-1, -1, kSizeNone}, {-1, -1, kSizeNone}, {-1, -1, kSizeNone}, {-1, -1, kSizeNone}, {-1, -1, kSizeNone}},
    {{10, 10, kSizeNone}, {10, 10, kSizeAlways}, {5, 5, kSizeAlways}, {5, 5, kSizeAlways}, {5, 5, kSizeNone}},
    {{10, 10, kSizeNone}, {10, 10, kSizeIfH4}, {5, 5, kSizeIfFormat4}, {5, 5, kSizeIfFormat4}, {5, 5, kSizeNone}},
    {{15, 15, kSizeNone}, {15, 15, kSizeIfH4}, {10, 5, kSizeIfH4}, {5, 5, kSizeIfH4}, {10, 5, kSizeNone}},
    {{15, 15, kSizeNone}, {15, 15, kSizeIfH4}, {15, 10, kSizeIfH4}, {5, 5, kSizeNone}, {15, 10, kSizeNone}},
    {{15, 15, kSizeNone}, {15, 10, kSizeNone}, {15, 10, kSizeIfH4}, {10, 5, kSizeNone}, {15, 10, kSizeNone}},
    {{15, 15, kSizeNone}, {15, 15, kSizeNone}, {15, 10, kSizeNone}, {15, 5, kSizeNone}, {15, 15, kSizeNone}},
    {{15, 15, kSizeNone}, {15, 15, kSizeNone}, {15, 15, kSizeNone}, {15, 5, kSizeNone}, {15, 15, kSizeNone}},
    {{15, 15, kSizeNone}, {15, 15, kSizeNone}, {15, 15, kSizeNone}, {15, 10, kSizeNone}, {15, 15, kSizeNone}},
    {{15, 15, kSizeNone}, {15, 15, kSizeNone}, {15, 15, kSizeNone}, {15, 15, kSizeNone}, {15, 15, kSizeNone}},
};

// The row is the number of floors the bitrate reaches, 0 to 9. For example 512 reaches 64, 192,
// 320 and 448 and gives row 4. The floors must match the ten rows of kRateTable, so a new floor
// needs a new row.
int MonRateRow(uint32_t B)
{
    const uint32_t kFloors[] = {64, 192, 320, 448, 704, 960, 1472, 1976, 2486};
    int row = 0;
    for (uint32_t f : kFloors)
        if (B >= f)
            ++row;
    return row;
}

// Columns go by pixel count, not by shape: 1280 x 720 = 921600 gives 2, and any other size with
// the same product would too. A count of 0, which AdjustFrame passes when it leaves the size
// alone, lands in column 4.
int MonRateColumn(uint64_t e)
{
    switch (e)
    {
    case 101376: return 0;
    case 405504: return 1;
    case 921600: return 2;
    case 2073600: return 3;
    default: return 4;
    }
}

std::string MonLower(std::string s)
{
    // The cast to unsigned char matters: tolower is undefined for the negative values a plain char
    // can hold.
    for (char& c : s)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}
}

CMonitor::CMonitor()
    : m_bVideoForbidden(0), m_hWndDual(nullptr), m_bSendDual(0), m_bRecvDual(0), m_tDualSender(), m_bNatTraversal(0),
      m_bRtpExStrip(0), m_hPreviewWnd(nullptr), m_hFirstVideoWnd(nullptr), m_hSecondVideoWnd(nullptr),
      m_wRtpPort(kMonFirstPort), m_wRtcpPort(kMonFirstPort + 1), m_dwEncryptType(0)
{
    static_assert(sizeof(DEVMODEW) == 220, "a display mode is 220 bytes");
    memset(&m_tStatistic, 0, sizeof(m_tStatistic));
    memset(m_abyVideoFirst, 0, sizeof(m_abyVideoFirst));
    memset(m_abyVideoSecond, 0, sizeof(m_abyVideoSecond));
    memset(&m_tAssChanParam, 0, sizeof(m_tAssChanParam));
    memset(&m_tAssSrtpParam, 0, sizeof(m_tAssSrtpParam));
    memset(&m_tNatSendAddr, 0, sizeof(m_tNatSendAddr));
    memset(&m_tSavedDisplayMode, 0, sizeof(m_tSavedDisplayMode));
    // Registered last, when every member has its starting value, so a handler cannot meet an unset
    // one.
    RegisterEvents();
}

CMonitor::~CMonitor() {}

void CMonitor::RegisterEvents()
{
    Register(EV_ZQVMT_CALL_STATISTIC_NTF, &CMonitor::OnStatisticInfoNtf);
    Register(EV_ZQVMT_VID_KEEP_A2, &CMonitor::OnKeepFirst);
    Register(EV_ZQVMT_VID_KEEP_A1, &CMonitor::OnKeepFirst);
    Register(EV_ZQVMT_VID_KEEP_B2, &CMonitor::OnKeepSecond);
    Register(EV_ZQVMT_VID_KEEP_B1, &CMonitor::OnKeepSecond);
    Register(EV_ZQVMT_PCASS_SEND_FAILED_NTF, &CMonitor::OnPcAssStreamSendFailedNtf);
    Register(EV_ZQVMT_PCASS_CHAN_PARAM_NTF, &CMonitor::OnPcAssStreamChanParamNtf);
    Register(EV_ZQVMT_PCASS_SRTP_PARAM_NTF, &CMonitor::OnPcAssSrtpStreamChanParamNtf);
    Register(EV_ZQVMT_PCASS_START_ENC_NTF, &CMonitor::OnPcAssStreamStartEncNtf);
    Register(EV_ZQVMT_PCASS_SET_BITRATE_NTF, &CMonitor::OnPcAssStreamSetBitrateNtf);
    Register(EV_ZQVMT_PCASS_FAST_UPDATE_NTF, &CMonitor::OnFastUpdate);
    Register(EV_ZQVMT_PCASS_STOP_NTF, &CMonitor::OnPcAssStreamStopNtf);
    Register(EV_ZQVMT_PCASS_SEND_ID_NTF, &CMonitor::OnSendId);
    Register(EV_ZQVMT_NAT_TRAVERSAL_NTF, &CMonitor::OnNatTraversalNtf);
    Register(EV_ZQVMT_ASS_RCV_STATUS_NTF, &CMonitor::OnAssRcvStreamStatusNtf);
    Register(EV_ZQVMT_ASS_SENDER_NTF, &CMonitor::OnAssStreamSenderNtf);
    Register(EV_ZQVMT_RTP_EX_STRIP_NTF, &CMonitor::OnRtpExStripNtf);
    Register(EV_ZQVMT_NET_FEEDBACK_NTF, &CMonitor::OnNetFeedback);
    Register(EV_ZQVMT_VID_FEC_NTF, &CMonitor::OnFecEnable);
    Register(EV_ZQVMT_CONF_ENCRYPT_TYPE_NTF, &CMonitor::OnEncryptTypeNtf);
}

IMediaHost* CMonitor::Host() const
{
    return GetMediaHost();
}

void CMonitor::Send(unsigned short wId, WPARAM wParam, LPARAM lParam)
{
    if (IMediaHost* p = Host())
        p->SendUiMsg(wId, wParam, lParam);
}

uint32_t CMonitor::ReqStatisticInfo()
{
    // The encoder's own figures are requested only while this side sends; the call statistics are
    // requested either way and come back through OnStatisticInfoNtf.
    if (m_bSendDual)
        ZqvMt_VNCReportEncoderStatistic(ZQVMT_SESSION);
    return ZqvMt_DiagnoseCallStatisticsInfoReq(ZQVMT_SESSION);
}

uint32_t CMonitor::GetEncryptTypeReq()
{
    return ZqvMt_ConfGetEncryptTypeReq(ZQVMT_SESSION);
}

void* CMonitor::GetCallInfo(void* pOut)
{
    if (!pOut)
        return pOut;
    // The caller's buffer must hold ZQVMT_CALL_INFO_SIZE bytes. It is cleared first because the
    // SDK's result is not checked: whatever the SDK does not write reads as zero.
    memset(pOut, 0, ZQVMT_CALL_INFO_SIZE);
    ZqvMt_CFGGetCallInfoRt(pOut, ZQVMT_SESSION);
    return pOut;
}

void* CMonitor::GetChanInfo(void* pOut)
{
    if (!pOut)
        return pOut;
    memset(pOut, 0, ZQVMT_CHAN_INFO_SIZE);
    ZqvMt_CFGGetChanInfoRt(pOut, ZQVMT_SESSION);
    return pOut;
}

std::vector<TMtChanInfo> CMonitor::GetChanEntries()
{
    std::vector<TMtChanInfo> vt(ZQVMT_MAX_CHANNELS);
    // The count goes in as the capacity and comes back as the number of entries. A failed call
    // gives an empty list, and a count above the capacity is cut, so resize never adds entries the
    // SDK did not fill.
    u32 dwCount = ZQVMT_MAX_CHANNELS;
    if (ZqvMt_ConfGetChanInfo(vt.data(), &dwCount, ZQVMT_SESSION) != ZQVMT_OK)
        dwCount = 0;
    vt.resize(dwCount < ZQVMT_MAX_CHANNELS ? dwCount : ZQVMT_MAX_CHANNELS);
    return vt;
}

uint32_t CMonitor::GetAssSndVidStatusReq()
{
    return ZqvMt_VNCGetAssSndVidStatusReq(ZQVMT_SESSION);
}

uint32_t CMonitor::GetAssRcvVidStatusReq()
{
    return ZqvMt_VNCGetAssRcvVidStatusReq(ZQVMT_SESSION);
}

uint32_t CMonitor::SwitchDualHwnd(HWND hWnd)
{
    ConfLogF(L"[CMonitor::SwitchDualHwnd] hWnd : 0x%x ", static_cast<unsigned>(reinterpret_cast<uintptr_t>(hWnd)));
    return ZqvMt_VNCSetDeskDrawHwnd(hWnd, ZQVMT_SESSION);
}

uint32_t CMonitor::StopVideoEnc()
{
    ConfLogF(L"[CMonitor::StopVideoEnc]");
    return ZqvMt_VNCStopVideoEnc(ZQVMT_SESSION);
}

uint32_t CMonitor::SetAudioPrecedenceCfg(uint32_t dwValue)
{
    ConfLogF(L"[CMonitor::SetAudioPrecedenceCfg]");
    return ZqvMt_CFGSetAudioPrecedenceCfgCmd(dwValue, ZQVMT_SESSION);
}

uint32_t CMonitor::GetAudioPrecedence(uint32_t* pdwOut)
{
    return ZqvMt_CFGGetAudioPrecedence(pdwOut, ZQVMT_SESSION);
}

void CMonitor::ReadLostPackResendCfg(TLostPackResendCfg& t)
{
    // The defaults stand wherever the SDK call writes nothing, as its result is ignored. The copy
    // takes sizeof(t) bytes from seven words, so the record must not grow beyond 28 bytes without
    // more defaults here.
    const uint32_t kDefaults[7] = {0, 40, 2000, 0, 0, 1000, 0};
    memcpy(&t, kDefaults, sizeof(t));
    ZqvMt_CFGGetLostPackResendCfg(&t, ZQVMT_SESSION);
}

uint32_t CMonitor::SetLostPackResendCfg()
{
    ConfLogF(L"[CMonitor::SetLostPackResendCfg]");
    TLostPackResendCfg t;
    // The current settings are read first so that only bEnable changes; writing a fresh record
    // would reset the time spans.
    ReadLostPackResendCfg(t);
    t.bEnable = 1;
    return ZqvMt_CFGSetLostPackResendCfgCmd(&t, ZQVMT_SESSION);
}

uint32_t CMonitor::ResetVidBitRationCfg()
{
    uint8_t aby[76] = {0};
    return ZqvMt_CFGSetVidBitRationCfgCmd(aby, ZQVMT_SESSION);
}

uint32_t CMonitor::SetPcAssVideoPriorCfg(uint32_t dwValue)
{
    uint32_t adw[2] = {dwValue, 0};
    return ZqvMt_CFGSetPcAssVideoPriorCfgCmd(adw, ZQVMT_SESSION);
}

void CMonitor::GetSavedDisplayMode(DEVMODEW* pOut)
{
    if (pOut)
        memcpy(pOut, &m_tSavedDisplayMode, sizeof(m_tSavedDisplayMode));
}

// Returns 0 when all three handles are already set and 1 otherwise. Only a window that differs is
// handed to the SDK, so repeated calls with the same handles do not clear a running picture.
// ZQVMT_HWND_NONE is passed on like a handle but is neither cleared nor invalidated.
int CMonitor::SetVideoHandle(HWND hPreview, HWND hFirst, HWND hSecond)
{
    if (hPreview == m_hPreviewWnd && hFirst == m_hFirstVideoWnd && hSecond == m_hSecondVideoWnd)
    {
        ConfLogF(L"[CMonitor::SetVideoHandle] 视频播放窗口设置的参数与当前完全一致，返回");
        return 0;
    }
    auto hex = [](HWND h) { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(h)); };
    auto drawn = [](HWND h) { return reinterpret_cast<uintptr_t>(h) != ZQVMT_HWND_NONE; };
    auto invalidate = [&](HWND h) {
        if (h && drawn(h) && IsWindow(h))
            InvalidateRect(h, nullptr, TRUE);
    };
    auto stamp = [](const char* pszWhat, HWND h) {
        SYSTEMTIME st;
        GetLocalTime(&st);
        // Milliseconds are divided by ten to fit two digits: 987 is printed as 98.
        TarskPrintf(TRUE, FALSE, "%d:%02d:%02d.%02d [CMonitor::SetVideoHandle]%s: 0x%08x\n", st.wHour, st.wMinute,
                    st.wSecond, st.wMilliseconds / 10, pszWhat, static_cast<unsigned>(reinterpret_cast<uintptr_t>(h)));
    };
    ConfLogF(L"[CMonitor::SetVideoHandle]本地预览窗口: 0x%08x, 第一路: 0x%08x, 第二路: 0x%08x", hex(hPreview), hex(hFirst),
             hex(hSecond));
    if (hPreview != m_hPreviewWnd)
    {
        // A new preview window clears both received streams too, and this happens before the
        // preview handle is switched.
        if (drawn(hPreview))
        {
            ConfLogF(L"[CMonitor::SetVideoHandle] ClearWindowCmd！！！");
            ZqvMt_ClearWindowCmd(ZQVMT_STREAM_FIRST, 0, ZQVMT_SESSION);
            ZqvMt_ClearWindowCmd(ZQVMT_STREAM_SECOND, 0, ZQVMT_SESSION);
        }
        m_hPreviewWnd = hPreview;
        ZqvMt_SetPlayHwndCmd(ZQVMT_STREAM_PREVIEW, 0, hPreview, ZQVMT_SESSION);
        stamp("设置预览窗口", hPreview);
        invalidate(hPreview);
    }
    if (hFirst != m_hFirstVideoWnd)
    {
        m_hFirstVideoWnd = hFirst;
        ZqvMt_SetPlayHwndCmd(ZQVMT_STREAM_FIRST, 0, hFirst, ZQVMT_SESSION);
        stamp("设置第一路视频窗口", hFirst);
        if (drawn(hFirst))
            ZqvMt_ClearWindowCmd(ZQVMT_STREAM_FIRST, 0, ZQVMT_SESSION);
        invalidate(hFirst);
    }
    if (hSecond != m_hSecondVideoWnd)
    {
        m_hSecondVideoWnd = hSecond;
        ZqvMt_SetPlayHwndCmd(ZQVMT_STREAM_SECOND, 0, hSecond, ZQVMT_SESSION);
        if (drawn(hSecond))
            ZqvMt_ClearWindowCmd(ZQVMT_STREAM_SECOND, 0, ZQVMT_SESSION);
        invalidate(hSecond);
    }
    return 1;
}

// Collects the UDP ports in use and takes the first free ones of the range. True means all n slots
// were filled; on false some may have been written. The ports are not reserved, so another program
// can still bind one before the stream does.
bool CMonitor::GetRandomUdpPorts(uint16_t* pPorts, int n)
{
    if (!pPorts || n <= 0)
        return false;
    std::set<uint16_t> used;
    // 12 bytes hold the count and a single row. A longer table makes the first call fail and
    // report the size it needs, and the second call uses that size.
    ULONG size = 12;
    std::vector<BYTE> buf(size);
    DWORD dw = GetUdpTable(reinterpret_cast<PMIB_UDPTABLE>(buf.data()), &size, TRUE);
    if (dw == ERROR_INSUFFICIENT_BUFFER)
    {
        buf.resize(size);
        dw = GetUdpTable(reinterpret_cast<PMIB_UDPTABLE>(buf.data()), &size, TRUE);
    }
    // If the table cannot be read, the set stays empty and every port of the range counts as free.
    if (dw == NO_ERROR)
    {
        const MIB_UDPTABLE* t = reinterpret_cast<const MIB_UDPTABLE*>(buf.data());
        DWORD dwRows = t->dwNumEntries;
        // Rows the table claims past what it holds are not read.
        DWORD dwRoom = static_cast<DWORD>((buf.size() - offsetof(MIB_UDPTABLE, table)) / sizeof(MIB_UDPROW));
        // The table keeps ports in network order in the low 16 bits, hence the cast and ntohs
        // before they are compared with the range.
        for (DWORD i = 0; i < dwRows && i < dwRoom; ++i)
            used.insert(ntohs(static_cast<u_short>(t->table[i].dwLocalPort)));
    }
    // Slots are filled from the last to the first while ports rise: with 6780 and 6781 free and n
    // = 2, pPorts[1] is 6780 and pPorts[0] is 6781. n counts the slots still open.
    for (uint16_t port = kMonFirstPort; port < kMonFirstPort + kMonPortCount && n > 0; ++port)
        if (!used.count(port))
            pPorts[--n] = port;
    return n == 0;
}

void CMonitor::InitUdpPorts()
{
    uint16_t ports[2] = {0, 0};
    if (GetRandomUdpPorts(ports, 2))
    {
        m_wRtpPort = ports[0];
        m_wRtcpPort = ports[1];
    }
    else
        ConfLogF(L"[CMonitor::InitUdpPorts] GetRandomUdpPorts Failed");
}

// A start chooses new ports before building the address, because the request carries the RTCP
// port; OnPcAssStreamStartEncNtf later uses the same two members. A stop sends an all-zero address
// and leaves the ports as they are.
uint32_t CMonitor::SendPcAssStream(int bStart)
{
    ConfLogF(L"[CMonitor::SendPcAssStream] bStart : %d", bStart);
    TTransAddr tAddr = {};
    IMediaHost* p = Host();
    std::string local = p ? MonNarrow(p->GetBestIP()) : std::string();
    if (bStart)
    {
        InitUdpPorts();
        tAddr = MonAddr(MonParseIp(local), m_wRtcpPort);
    }
    return ZqvMt_VNCSndPcAssStreamReq(&tAddr, bStart ? 1 : 0, ZQVMT_SESSION);
}

// Brings the whole sending side up from the members that earlier notifications filled. A second
// start while m_bSendDual is set is ignored, so capture and encoder are not started twice;
// OnPcAssStreamStopNtf opens the way again.
void CMonitor::OnPcAssStreamStartEncNtf(void*, void*)
{
    if (m_bSendDual)
        return;
    // Without a local address the stream would go nowhere it should: the
    // start fails instead of sending to the loopback address.
    std::string ip, gk;
    IMediaHost* pHost = Host();
    if (!pHost || !pHost->GetBestLocalIpToGk(ip, gk) || !MonParseIp(ip))
    {
        ConfLogF(L"[CMonitor::OnPcAssStreamStartEncNtf] GetBestIp Failed, g_strGKIp = %hs", gk.c_str());
        // The request is withdrawn at the SDK and the UI is told to stop. m_bSendDual has not been
        // set yet, so a later start is still accepted.
        SendPcAssStream(0);
        Send(kMonUiStopDual);
        return;
    }
    m_bSendDual = 1;
    ConfLogF(L"[CMonitor::OnPcAssStreamStartEncNtf] m_bSendDual = %d", m_bSendDual);
    Send(kMonUiStartDual);
    ConfLogF(L"[CMonitor::OnPcAssStreamStartEncNtf] m_hWndDual = 0x%x",
             static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_hWndDual)));
    ZqvMt_VNCSetDeskDrawHwnd(m_hWndDual, ZQVMT_SESSION);
    ZqvMt_VNCStartVideoCap(ZQVMT_SESSION);
    ZqvMt_VNCStartVideoEnc(ZQVMT_SESSION);

    TLostPackResendCfg tResend;
    // Read here for the log and again below, where dwFirstTimeSpan goes into the network feedback
    // settings.
    ReadLostPackResendCfg(tResend);
    ConfLogF(L"[CMonitor::OnPcAssStreamStartEncNtf] dwFirstTimeSpan = %d, bEnable = %d", tResend.dwFirstTimeSpan,
             tResend.bEnable);

    const uint32_t dwLocal = MonParseIp(ip);
    TNetSndParam* ptSnd = new TNetSndParam();
    memset(ptSnd, 0, sizeof(*ptSnd));
    ptSnd->byCnt = 1;
    ptSnd->tLocalRtp = MonAddr(dwLocal, m_wRtpPort);
    ptSnd->tLocalRtcp = MonAddr(dwLocal, m_wRtcpPort);
    ptSnd->atRemote[0].tRtp = m_tAssChanParam.tRtp;
    ptSnd->atRemote[0].tRtcp = m_tAssChanParam.tRtcp;
    ZqvMt_VNCSetNetSndVideoParam(ptSnd, ZQVMT_SESSION);
    delete ptSnd;

    ZqvMt_VideoEnableRtpExStrip(m_bRtpExStrip, ZQVMT_SESSION);
    ZqvMt_VNCVideoSendEnableNatTraversal(m_bNatTraversal, &m_tNatSendAddr, ZQVMT_SESSION);
    // A non-zero byte 12 in the kept record selects SRTP; otherwise the key from the channel
    // parameters is used. The record starts zeroed, so without an SRTP notification the second way
    // is taken.
    if (m_tAssSrtpParam.abyData[12])
        ZqvMt_VNCSetVidSrtpCrypto(&m_tAssSrtpParam, ZQVMT_SESSION);
    else
    {
        uint8_t abyKey[65];
        memcpy(abyKey, m_tAssChanParam.abyKey, sizeof(abyKey));
        ZqvMt_VNCSetVidEncryptKey(abyKey, m_tAssChanParam.byKeyMode, 1, ZQVMT_SESSION);
        // SecureZeroMemory is used because a plain memset on a buffer that is not read again may
        // be optimised away.
        SecureZeroMemory(abyKey, sizeof(abyKey));
    }
    // SRTP parameters serve one start only. Left in place, they would also select SRTP for a later
    // stream that brought just a channel key.
    memset(&m_tAssSrtpParam, 0, sizeof(m_tAssSrtpParam));
    ZqvMt_VNCSetSndNetBand(m_tAssChanParam.tEnc.dwBitrate, ZQVMT_SESSION);

    // Must come before AdjustFrame, which can send the UI a new display size: GetSavedDisplayMode
    // has to return the mode from before that.
    if (IMediaHost* p = Host())
        p->GetDisplayMode(ENUM_CURRENT_SETTINGS, &m_tSavedDisplayMode);
    ConfLogF(L"[CVideoCtrlLogic::ChangeDisplayRes] 原始分辨率为：%d * %d.", m_tSavedDisplayMode.dmPelsWidth,
             m_tSavedDisplayMode.dmPelsHeight);
    // Edits m_tAssChanParam.tEnc in place, so it has to run before tEnc is given to the encoder
    // below.
    AdjustFrame();

    static const uint8_t kPayloads[] = {31, 33, 34, 101, 106, 97, 108};
    uint32_t dwFormat = m_tAssChanParam.tEnc.emFormat;
    // The format is the index into the table; one past its end, such as 7, gives 255 instead of a
    // read beyond the array.
    uint8_t byPayload = dwFormat < sizeof(kPayloads) ? kPayloads[dwFormat] : 255;
    ZqvMt_VNCSetVideoActivePT(byPayload, m_tAssChanParam.byPayload, ZQVMT_SESSION);
    ZqvMt_VNCSetVideoEncParam(&m_tAssChanParam.tEnc, ZQVMT_SESSION);
    ZqvMt_VNCVideoSetVidCapToEncZoomPolicy(2, ZQVMT_SESSION);
    ZqvMt_VNCSetNetFeedbackVideoParam(static_cast<uint16_t>(tResend.dwFirstTimeSpan), 1, ZQVMT_SESSION);
    ZqvMt_VNCStartSendVideo(0, ZQVMT_SESSION);
    ZqvMt_VNCSetFastUpdate(1, ZQVMT_SESSION);
    uint32_t dwActive = 1;
    ZqvMt_VNCSetChanActive(&dwActive, ZQVMT_SESSION);
}

void CMonitor::OnPcAssStreamStopNtf(void*, void*)
{
    // Clears the flag that blocks a new start and also drops the NAT setting, so the next stream
    // uses traversal only if a new notification asks for it.
    m_bSendDual = 0;
    Send(kMonUiStopDual);
    ZqvMt_VNCStopSendVideo(ZQVMT_SESSION);
    ZqvMt_VNCStopVideoEnc(ZQVMT_SESSION);
    ZqvMt_VNCStopVideoCap(ZQVMT_SESSION);
    ZqvMt_VNCSetVideoSendId(nullptr, 0, ZQVMT_SESSION);
    m_bNatTraversal = 0;
    ZqvMt_VNCVideoSendEnableNatTraversal(0, nullptr, ZQVMT_SESSION);
}

void CMonitor::OnPcAssStreamSetBitrateNtf(void* pBody1, void*)
{
    // Checked apart from BodyWord, which returns 0 for a short body and would make it look like a
    // real rate of 0.
    if (!media::BodyFits(pBody1, CDispEvent::GetBodyLen1(), 4))
        return;
    uint32_t dwRate = media::BodyWord(pBody1, CDispEvent::GetBodyLen1());
    if (dwRate == m_tAssChanParam.tEnc.dwBitrate)
    {
        ConfLogF(L"[CMonitor::OnPcAssStreamSetBitrateNtf] 码率和上次一样，不需要调整！");
        return;
    }
    ConfLogF(L"[CMonitor::OnPcAssStreamSetBitrateNtf] 码率发生变化！");
    if (dwRate == 0)
    {
        ConfLogF(L"[CMonitor::OnPcAssStreamSetBitrateNtf] 码率为零！");
        return;
    }
    // Stored before AdjustFrame, which picks the table row from this member; the encoder then
    // receives rate, size and frame rate together.
    m_tAssChanParam.tEnc.dwBitrate = dwRate;
    AdjustFrame();
    ZqvMt_VNCSetVideoEncParam(&m_tAssChanParam.tEnc, ZQVMT_SESSION);
}

// Works in three stages: choose a starting size from channel and display, reduce it by bitrate and
// codec, then limit it for certain peers. The result goes into tEnc, and a changed size is also
// announced for the display. OnPcAssStreamStartEncNtf and OnPcAssStreamSetBitrateNtf pass tEnc to
// the SDK afterwards.
void CMonitor::AdjustFrame()
{
    TVideoEncParam& enc = m_tAssChanParam.tEnc;
    const uint32_t F = enc.dwFrameRate, B = enc.dwBitrate, P = enc.dwProfile, W = enc.dwWidth, H = enc.dwHeight;
    const uint32_t dwFormat = enc.emFormat;
    ConfLogF(L"[CMonitor::AdjustFrame]通道编码原始信息： dwWidth = %d, dwHeight = %d, dwBitrate = %d, dwFrameRate = %d", W,
             H, B, F);
    IMediaHost* pHost = Host();
    DEVMODEW dm = {};
    uint32_t DW = 0, DH = 0;
    if (pHost && pHost->GetDisplayMode(ENUM_CURRENT_SETTINGS, &dm))
    {
        DW = dm.dmPelsWidth;
        DH = dm.dmPelsHeight;
    }
    bool bAdjust;
    uint32_t mw = 0, mh = 0;
    const double dw = DW, dh = DH;
    // Displays of 4:3, or close to 16:9, need no adjustment. 1366x768 passes, as 16 x 768 = 12288
    // lies between 12157.4 and 12430.6; 1920x1200 does not, as 19200 exceeds 17472. An unread mode
    // leaves 0 x 0, which meets the first test. mw and mh then stay 0, no later size rule applies,
    // and only the frame rate can change.
    if (4.0 * dh == 3.0 * dw || (8.9 * dw <= 16.0 * dh && 16.0 * dh <= 9.1 * dw))
        bAdjust = false;
    else
    {
        bAdjust = true;
        // The one with fewer pixels wins. The products are taken in 64 bits so that large sizes
        // cannot overflow.
        if (static_cast<uint64_t>(W) * H < static_cast<uint64_t>(DW) * DH)
        {
            mw = W;
            mh = H;
        }
        else
        {
            mw = DW;
            mh = DH;
        }
    }
    ConfLogF(L"[CMonitor::AdjustFrame]与当前桌面分辨率比较结果： dwMinWidth = %d, dwMinHeight = %d", mw, mh);

    uint32_t R = F;
    const uint64_t e = static_cast<uint64_t>(mw) * mh;
    // Format 3 bypasses the table: 5 frames whatever the bitrate, and no reduction by bitrate.
    if (dwFormat == 3)
        R = 5;
    else if (!pHost || !pHost->HasExtendedCallCap())
    {
        R = 5;
        if (e > kMon1024x768)
        {
            mw = 1024;
            mh = 768;
        }
    }
    else
    {
        const int col = MonRateColumn(e);
        const TRateCell& cell = kRateTable[MonRateRow(B)][col];
        const bool bH4 = dwFormat == 4 && (P == 0 || P == 1);
        // Example: bitrate 512, 1280x720, format 4 with profile 0 gives row 4, column 2, the cell
        // {15, 10, kSizeIfH4}. The rate becomes 10 and the size 1024x768. A cell of -1 leaves R at
        // the channel's own rate.
        if (cell.nRate >= 0)
            R = static_cast<uint32_t>(bH4 ? cell.nRateH4 : cell.nRate);
        bool bResize = cell.emSize == kSizeAlways || (cell.emSize == kSizeIfH4 && bH4) ||
                       (cell.emSize == kSizeIfFormat4 && dwFormat == 4);
        if (bResize)
        {
            mw = col == 1 ? 352 : 1024;
            mh = col == 1 ? 288 : 768;
        }
    }

    std::string peer = pHost ? pHost->GetP2PPeerId() : std::string();
    ConfLogF(L"[CMonitor::AdjustFrame]ProductId： %ls", static_cast<const wchar_t*>(ConfFromUtf8(peer.c_str(), peer.size() + 1)));
    const uint64_t m = static_cast<uint64_t>(mw) * mh;
    // Matches by pixel count: 1296000 is for instance 1440x900, and 2073600 is 1920x1080.
    for (const char* id : kPeerModelsA)
        if (peer == id && (m == 1296000 || m == 2073600))
        {
            mw = 1280;
            mh = 1024;
        }
    const std::string lower = MonLower(peer);
    // "VR-HD200" becomes "vr-hd200" and matches through the contained "vr-hd2". The empty check
    // covers a call without a peer id.
    bool bRoom = !lower.empty() && (lower == kPeerModelsB[0] || lower == kPeerModelsB[2] || lower == kPeerModelsB[3] ||
                                    lower.find(kPeerModelsB[1]) != std::string::npos);
    if (bRoom && static_cast<uint64_t>(mw) * mh > kMon1024x768)
    {
        mw = 1024;
        mh = 768;
    }

    const uint64_t m2 = static_cast<uint64_t>(mw) * mh;
    // 1366x768 and 1360x768 are encoded as 1024x768. mw and mh keep their values, since
    // ChooseDisplayResolution makes the same replacement itself.
    if (m2 == 1049088 || m2 == 1044480)
    {
        enc.dwWidth = 1024;
        enc.dwHeight = 768;
    }
    else if (bAdjust)
    {
        enc.dwWidth = mw;
        enc.dwHeight = mh;
    }
    // The cap can only lower the rate: a channel at 3 frames stays at 3 even when the table allows
    // 5.
    if (R < F)
        enc.dwFrameRate = R;
    ConfLogF(L"[CMonitor::AdjustFrame]调整分辨率和码率： dwWidth = %d, dwHeight = %d, dwFrameRate = %d", enc.dwWidth,
             enc.dwHeight, enc.dwFrameRate);
    ConfLogF(L"[CMonitor::AdjustFrame]通过码率比较结果： dwMinWidth = %d, dwMinHeight = %d", mw, mh);
    if (bAdjust)
        ChooseDisplayResolution(mw, mh);
}

// Finds the listed mode nearest to the wanted pixel count and sends it to the UI; the display
// itself is not switched here. pW and pH may be null when the caller does not need the result.
void CMonitor::ChooseDisplayResolution(uint32_t w, uint32_t h, uint32_t* pW, uint32_t* pH)
{
    IMediaHost* pHost = Host();
    std::vector<std::pair<uint32_t, uint32_t>> modes;
    std::set<uint64_t> counts;
    DEVMODEW dm = {};
    // A display that lists modes without end is read no further than this.
    for (DWORD i = 0; pHost && i < 4096 && pHost->GetDisplayMode(i, &dm); ++i)
    {
        modes.push_back({dm.dmPelsWidth, dm.dmPelsHeight});
        counts.insert(static_cast<uint64_t>(dm.dmPelsWidth) * dm.dmPelsHeight);
    }
    const uint64_t want = static_cast<uint64_t>(w) * h;
    uint32_t rw = w, rh = h;
    // A listed mode with the same pixel count, or an empty list, keeps w and h as given.
    if (!counts.count(want) && !counts.empty())
    {
        auto it = counts.lower_bound(want);
        // Takes the next larger count, or the largest when all are smaller. With 800x600 and
        // 1280x720 listed, a wish for 1024x768 = 786432 gives 1280x720. If several modes share the
        // count, the first one listed is used.
        const uint64_t pick = it != counts.end() ? *it : *counts.rbegin();
        for (const auto& mode : modes)
            if (static_cast<uint64_t>(mode.first) * mode.second == pick)
            {
                rw = mode.first;
                rh = mode.second;
                break;
            }
    }
    const uint64_t got = static_cast<uint64_t>(rw) * rh;
    if (got == 1049088 || got == 1044480)
    {
        rw = 1024;
        rh = 768;
    }
    if (pW)
        *pW = rw;
    if (pH)
        *pH = rh;
    Send(kMonUiDisplayChange, rw, static_cast<LPARAM>(rh));
}

void CMonitor::OnStatisticInfoNtf(void* pBody1, void*)
{
    if (!media::BodyFits(pBody1, CDispEvent::GetBodyLen1(), sizeof(m_tStatistic)))
        return;
    memcpy(&m_tStatistic, pBody1, sizeof(m_tStatistic));
    uint32_t a = 0, b = 0;
    // The two words are copied out by byte offset, which works whatever their alignment in the
    // record.
    memcpy(&a, m_tStatistic.abyData + ZQVMT_STAT_WORD_A, 4);
    memcpy(&b, m_tStatistic.abyData + ZQVMT_STAT_WORD_B, 4);
    Send(kMonUiStatistic, a, static_cast<LPARAM>(b));
}

void CMonitor::OnKeepFirst(void* pBody1, void*)
{
    if (media::BodyFits(pBody1, CDispEvent::GetBodyLen1(), sizeof(m_abyVideoFirst)))
        memcpy(m_abyVideoFirst, pBody1, sizeof(m_abyVideoFirst));
}

void CMonitor::OnKeepSecond(void* pBody1, void*)
{
    if (media::BodyFits(pBody1, CDispEvent::GetBodyLen1(), sizeof(m_abyVideoSecond)))
        memcpy(m_abyVideoSecond, pBody1, sizeof(m_abyVideoSecond));
}

void CMonitor::OnPcAssStreamSendFailedNtf(void*, void*)
{
    ConfLogF(L"[CMonitor::OnPcAssStreamSendFailedNtf]");
}

void CMonitor::OnPcAssStreamChanParamNtf(void* pBody1, void*)
{
    if (!media::BodyFits(pBody1, CDispEvent::GetBodyLen1(), sizeof(m_tAssChanParam)))
        return;
    memcpy(&m_tAssChanParam, pBody1, sizeof(m_tAssChanParam));
    TarskPrintf(TRUE, FALSE, "[OnPcAssStreamChanParamNtf] rtp:%s\r\n", MonIpText(m_tAssChanParam.tRtp.dwIp).c_str());
    TarskPrintf(TRUE, FALSE, "[OnPcAssStreamChanParamNtf] rtcp:%s\r\n", MonIpText(m_tAssChanParam.tRtcp.dwIp).c_str());
}

void CMonitor::OnPcAssSrtpStreamChanParamNtf(void* pBody1, void*)
{
    if (!media::BodyFits(pBody1, CDispEvent::GetBodyLen1(), sizeof(m_tAssSrtpParam)))
    {
        ConfLogF(L"[CMonitor::OnPcAssSrtpStreamChanParamNtf] getParam faild");
        return;
    }
    memcpy(&m_tAssSrtpParam, pBody1, sizeof(m_tAssSrtpParam));
}

void CMonitor::OnFastUpdate(void*, void*)
{
    ZqvMt_VNCSetFastUpdate(1, ZQVMT_SESSION);
}

void CMonitor::OnSendId(void* pBody1, void* pBody2)
{
    ZqvMt_VNCSetVideoSendId(pBody1, media::BodyWord(pBody2, CDispEvent::GetBodyLen2()), ZQVMT_SESSION);
}

void CMonitor::OnNatTraversalNtf(void* pBody1, void* pBody2)
{
    // A short first body switches traversal off, while a short or absent second one keeps the
    // earlier address. Both values are only stored here and reach the SDK at the next start.
    m_bNatTraversal = media::BodyWord(pBody1, CDispEvent::GetBodyLen1());
    if (media::BodyFits(pBody2, CDispEvent::GetBodyLen2(), sizeof(m_tNatSendAddr)))
        memcpy(&m_tNatSendAddr, pBody2, sizeof(m_tNatSendAddr));
}

void CMonitor::OnAssRcvStreamStatusNtf(void* pBody1, void*)
{
    // Bodies may be shorter than TAssRcvStatus from 37 bytes up. Only the bytes present are
    // copied, and the rest of st stays zero, so a missing entry counts as inactive.
    if (!media::BodyFits(pBody1, CDispEvent::GetBodyLen1(), 37))
        return;
    TAssRcvStatus st = {};
    uint32_t dwLen = CDispEvent::GetBodyLen1();
    memcpy(&st, pBody1, dwLen && dwLen < sizeof(st) ? dwLen : sizeof(st));
    bool bActive = false;
    // The entry count comes from the body, so the second limit keeps the loop inside the three
    // entries read here.
    for (uint32_t i = 0; i < st.byCount && i < 3; ++i)
        bActive |= st.at[i].bActive != 0;
    // The UI hears of changes only: m_bRecvDual holds the last state reported, and repeated
    // notifications of the same state send nothing.
    if (bActive && !m_bRecvDual)
    {
        m_bRecvDual = 1;
        ConfLogF(L"[CMonitor::OnAssRcvStreamStatusNtf] m_bRecvDual = TRUE");
        Send(kMonUiDualRecv, 1);
    }
    else if (!bActive && m_bRecvDual)
    {
        m_bRecvDual = 0;
        ConfLogF(L"[CMonitor::OnAssRcvStreamStatusNtf] m_bRecvDual = FALSE");
        Send(kMonUiDualRecv, 0);
    }
}

void CMonitor::OnAssStreamSenderNtf(void* pBody1, void* pBody2)
{
    if (!media::BodyFits(pBody1, CDispEvent::GetBodyLen1(), sizeof(m_tDualSender)))
        return;
    memcpy(&m_tDualSender, pBody1, sizeof(m_tDualSender));
    uint32_t bGrabbed = media::BodyWord(pBody2, CDispEvent::GetBodyLen2());
    ConfLogF(L"[CMonitor::OnAssStreamSenderNtf] dwMcuId = %d, dwTerId = %d, bGrabbed = %d", m_tDualSender.dwMcuId,
             m_tDualSender.dwTerId, bGrabbed);
    IMediaHost* p = Host();
    // The message carries a pointer to the member, not to the event body, so it stays valid after
    // this handler returns. The next sender notification overwrites what it points to. With no
    // terminal in the conference list the sender is kept but not announced.
    if (p && p->GetConfMtCount() > 0)
        Send(kMonUiDualSender, reinterpret_cast<WPARAM>(&m_tDualSender), static_cast<LPARAM>(bGrabbed));
}

void CMonitor::OnRtpExStripNtf(void* pBody1, void*)
{
    m_bRtpExStrip = media::BodyWord(pBody1, CDispEvent::GetBodyLen1());
}

void CMonitor::OnNetFeedback(void* pBody1, void* pBody2)
{
    uint16_t w = 0;
    if (media::BodyFits(pBody1, CDispEvent::GetBodyLen1(), 2))
        memcpy(&w, pBody1, 2);
    ZqvMt_VNCSetNetFeedbackVideoParam(w, media::BodyWord(pBody2, CDispEvent::GetBodyLen2()), ZQVMT_SESSION);
}

void CMonitor::OnFecEnable(void* pBody1, void*)
{
    ZqvMt_VNCSetVidFecEnable(media::BodyWord(pBody1, CDispEvent::GetBodyLen1()), ZQVMT_SESSION);
}

void CMonitor::OnEncryptTypeNtf(void* pBody1, void*)
{
    // A body too short for the word stores type 0, and the UI is told that value as well.
    m_dwEncryptType = media::BodyWord(pBody1, CDispEvent::GetBodyLen1());
    Send(kMonUiEncryptType, m_dwEncryptType);
}
