/*
 * Drives recording on two tracks that share no state. Local recording is done by direct SDK calls
 * whose return values decide the flags at once. Cloud recording is asynchronous: a request goes
 * out, and a handler registered in the constructor later updates the flag and the current record,
 * then tells the UI through the media host. The record id ties the cloud calls together: a start
 * answer or the record list supplies it, pause, resume, stop and the state query send it back, and
 * a stop or an ended state clears it.
 */
#include "media/Recoder.h"

#include <windows.h>
#include <cstring>
#include <string>
#include "ZqvMtConfTypes.h"
#include "ZqvMtMedia.h"
#include "conf/ConfLog.h"
#include "media/IMediaHost.h"
#include "media/MediaBody.h"

namespace
{
const unsigned short kRecUiDiskLow = 12156;
const unsigned short kRecUiDiskFull = 12157;
const unsigned short kRecUiCloudStarted = 12158;
const unsigned short kRecUiCloudStopped = 12159;
const unsigned short kRecUiCloudStateChanged = 12160;
const unsigned short kRecUiCloudRunning = 12161;

// The service reports success as 1000, so a zero error id counts as a failure here.
const uint32_t kRestOk = 1000;
// StartRecCmd's answer when there is no folder to record into.
const uint32_t kRecNoFolder = ERROR_PATH_NOT_FOUND;

// Works only inside an event handler, because the length it checks belongs to the event now being
// dispatched. A body that does not fit counts as a refusal, so callers need no separate check of
// the first body.
bool RestOk(const void* pBody)
{
    if (!media::BodyFits(pBody, CDispEvent::GetBodyLen1(), sizeof(TRestRsp)))
        return false;
    TRestRsp r;
    memcpy(&r, pBody, sizeof(r));
    return r.dwErrorID == kRestOk;
}
}

CRecoder::CRecoder()
    : m_bRecSecond(0), m_bRecording(0), m_bPause(0), m_bCloudRecording(0), m_emCloudRecState(0)
{
    memset(&m_tCurCloudRecord, 0, sizeof(m_tCurCloudRecord));
    memset(&m_tCloudRecordState, 0, sizeof(m_tCloudRecordState));
    // Registration comes last, so that a handler can find only zeroed records and flags.
    RegisterEvents();
}

CRecoder::~CRecoder() {}

void CRecoder::RegisterEvents()
{
    Register(EV_ZQVMT_REC_DISK_ALARM_NTF, &CRecoder::OnRecDiskAlarmNtf);
    Register(EV_ZQVMT_MG_START_RECORD_RSP, &CRecoder::OnStartCloudRecordRsp);
    Register(EV_ZQVMT_MG_RECORD_LIST_RSP, &CRecoder::OnGetCloudRecordListRsp);
    Register(EV_ZQVMT_MG_RECORD_LIST_FIN, &CRecoder::OnGetCloudRecordListFin);
    Register(EV_ZQVMT_MG_MODIFY_RECORD_RSP, &CRecoder::OnModifyCloudRecordStateRsp);
    Register(EV_ZQVMT_MG_STOP_RECORD_RSP, &CRecoder::OnStopCloudRecordRsp);
    Register(EV_ZQVMT_MG_RECORD_STATE_RSP, &CRecoder::OnGetCloudRecordStateRsp);
    Register(RECODER_TIMER_CLOUD_STATE, &CRecoder::GetCloudRecordStateTimer);
}

IMediaHost* CRecoder::Host() const
{
    return GetMediaHost();
}

// Without a host the message is dropped; the module's own state has already changed by then, so
// getters stay right.
void CRecoder::Send(unsigned short wId)
{
    if (IMediaHost* p = Host())
        p->SendUiMsg(wId, 0, 0);
}

// Settles the folder in m_strFilePath, falling back to one below the user's folder when the wished
// one is empty or cannot be created. On false the path of an earlier recording stays as it was.
bool CRecoder::SetRecordFolder(const CUIString& strFolder)
{
    CUIString s = strFolder;
    // Three characters are taken as a drive root such as D:\, which already ends in a backslash
    // and is nothing CreateDirectoryW could create.
    if (s.GetLength() == 3)
    {
        m_strFilePath = s;
        return true;
    }
    // A folder that already exists makes CreateDirectoryW fail too, so that one error counts as
    // success.
    if (s.IsEmpty() || (!CreateDirectoryW(s, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS))
    {
        // Below the user's own folder, never a machine-wide one.
        IMediaHost* p = Host();
        CUIString strUser = p ? p->GetUserFolder() : CUIString();
        if (strUser.IsEmpty())
        {
            ConfLogF(L"[CRecoder::SetRecordFolder] %ls cannot be created and no user folder exists",
                     static_cast<const wchar_t*>(s));
            return false;
        }
        CUIString strFallback = strUser + L"ZQCVideo\\";
        CreateDirectoryW(strFallback, nullptr);
        ConfLogF(L"[CRecoder::SetRecordFolder] %ls cannot be created, recording into %ls", static_cast<const wchar_t*>(s),
                 static_cast<const wchar_t*>(strFallback));
        s = strFallback;
    }
    // The stored path always ends in a backslash: D:\rec becomes D:\rec\, while the fallback has
    // one already.
    if (s.Right(1) != L"\\")
        s += L"\\";
    m_strFilePath = s;
    return true;
}

void CRecoder::SetRecDiskAlarmLevel(const CUIString& strDrive)
{
    CUIString s = strDrive;
    // Brings a bare drive such as D: to the root form D:\; anything still shorter than three
    // characters sets no alarm.
    if (s.GetLength() == 2)
        s += L"\\";
    if (s.GetLength() < 3)
        return;
    TRecDiskAlarm t = {};
    ConfPutUtf8(t.achDrive, 257, ConfToUtf8(s));
    t.dwLowMb = 50;
    t.dwFullMb = 10;
    ZqvMt_SetRecDiskAlarmLevelCmd(&t, ZQVMT_SESSION);
}

// Starts two SDK recordings, stream 1 and then stream 0, and returns the first error or 0. The
// recording flag is set only once both run, so a failed start leaves it untouched.
uint32_t CRecoder::StartRecCmd(const CUIString& strFolder, const CUIString& strFileName, int bRecSecond)
{
    m_bRecSecond = bRecSecond ? 1 : 0;
    if (!SetRecordFolder(strFolder))
        return kRecNoFolder;
    SetRecDiskAlarmLevel(m_strFilePath.Left(3));
    TRecStartParam t = {};
    ConfPutUtf8(t.achFolder, 257, ConfToUtf8(m_strFilePath));
    ConfPutUtf8(t.achFileName, sizeof(t.achFileName), ConfToUtf8(strFileName));
    t.dwOne = 1;
    t.dwStream = 1;
    t.bSecond = 0;
    uint32_t dwFirst = ZqvMt_StartRecCmd(&t, ZQVMT_SESSION);
    if (dwFirst != 0)
    {
        ConfLogF(L"[CRecoder::StartRecCmd] the main video's recording failed: %u", dwFirst);
        return dwFirst;
    }
    // The same parameters are reused for stream 0, which is started even when the second stream is
    // not wanted; bSecond alone carries that wish.
    t.dwStream = 0;
    t.bSecond = static_cast<u32>(m_bRecSecond);
    uint32_t dwSecond = ZqvMt_StartRecCmd(&t, ZQVMT_SESSION);
    if (dwSecond != 0)
    {
        // Half a recording is none: the main video's stops too.
        ConfLogF(L"[CRecoder::StartRecCmd] the second stream's recording failed: %u", dwSecond);
        ZqvMt_StopRecCmd(1, ZQVMT_SESSION);
        return dwSecond;
    }
    m_bRecording = 1;
    m_bPause = 0;
    return 0;
}

CUIString CRecoder::GetFilePath()
{
    CUIString s = m_strFilePath;
    s.Replace(L"//", L"\\");
    return s;
}

CUIString CRecoder::GetRecordFilePath()
{
    CUIString s = m_strRecordFilePath;
    s.Replace(L"//", L"\\");
    return s;
}

// Both streams are paused, as both were started, but the caller gets only stream 0's result.
// Resume and stop work the same way.
uint32_t CRecoder::PauseRecCmd()
{
    m_bPause = 1;
    ZqvMt_PauseRecCmd(1, ZQVMT_SESSION);
    return ZqvMt_PauseRecCmd(0, ZQVMT_SESSION);
}

uint32_t CRecoder::ResumeRecCmd()
{
    m_bPause = 0;
    ZqvMt_ResumeRecCmd(1, ZQVMT_SESSION);
    return ZqvMt_ResumeRecCmd(0, ZQVMT_SESSION);
}

uint32_t CRecoder::StopRecCmd()
{
    m_bRecording = 0;
    m_bPause = 0;
    ZqvMt_StopRecCmd(1, ZQVMT_SESSION);
    return ZqvMt_StopRecCmd(0, ZQVMT_SESSION);
}

std::string CRecoder::ConfE164()
{
    IMediaHost* p = Host();
    return p ? p->GetConfE164() : std::string();
}

// Forgets everything about the cloud recording without asking the service to stop it. Killing the
// timer keeps a pending state query from going out with the cleared record id.
void CRecoder::RestCloud()
{
    ConfLogF(L"[CRecoder::RestCloud]!");
    m_bCloudRecording = 0;
    m_emCloudRecState = 0;
    memset(&m_tCloudRecordState, 0, sizeof(m_tCloudRecordState));
    memset(&m_tCurCloudRecord, 0, sizeof(m_tCurCloudRecord));
    if (IMediaHost* p = Host())
        p->KillTimer(RECODER_TIMER_CLOUD_STATE);
}

uint32_t CRecoder::GetRecordList()
{
    ConfLogF(L"[CRecoder::GetRecordList]!");
    return ZqvMt_MGRestGetRecordListReq(ConfE164().c_str(), ZQVMT_SESSION);
}

// A return of 0 would only concern the request itself; whether recording began is known when
// OnStartCloudRecordRsp runs, which is also where the record id arrives.
uint32_t CRecoder::StartCloudRecord(const CUIString& strName, uint8_t byFlag)
{
    ConfLogF(L"[CRecoder::StartCloudRecord]!");
    m_emCloudRecState = 0;
    TCloudRecStart* pt = new TCloudRecStart();
    memset(pt, 0, sizeof(*pt));
    ConfPutUtf8(pt->achConfE164, sizeof(pt->achConfE164), ConfE164());
    ConfPutUtf8(pt->achName, 129, ConfToUtf8(strName));
    const u32 adw[6] = {1, byFlag, 1, 0, 1, 1};
    memcpy(pt->adwWord, adw, sizeof(adw));
    uint32_t dw = ZqvMt_MGRestStartRecordReq(pt, ZQVMT_SESSION);
    delete pt;
    return dw;
}

// Shared by pause (1) and resume (2). The state is stored when asked for, not when answered, so
// GetCloudRecState gives the last request.
uint32_t CRecoder::ChangeCloudState(uint32_t dwState)
{
    m_emCloudRecState = dwState;
    TCloudRecStateChange t = {};
    ConfPutUtf8(t.achConfE164, sizeof(t.achConfE164), ConfE164());
    // One byte less than the field is copied, so the zero from the initializer still ends the id.
    memcpy(t.achRecordId, m_tCurCloudRecord.achRecordId, ZQVMT_RECORD_ID_LEN - 1);
    t.dwState = dwState;
    t.dwOne = 1;
    return ZqvMt_MGRestModifyRecordStateReq(&t, ZQVMT_SESSION);
}

uint32_t CRecoder::PauseCloudRec()
{
    ConfLogF(L"[CRecoder::PauseCloudRec]!");
    return ChangeCloudState(1);
}

uint32_t CRecoder::ResumeCloudRec()
{
    ConfLogF(L"[CRecoder::ResumeCloudRec]!");
    return ChangeCloudState(2);
}

uint32_t CRecoder::StopCloudRec()
{
    ConfLogF(L"[CRecoder::StopCloudRec]!");
    m_emCloudRecState = 0;
    TCloudRecStop t = {};
    ConfPutUtf8(t.achConfE164, sizeof(t.achConfE164), ConfE164());
    memcpy(t.achRecordId, m_tCurCloudRecord.achRecordId, ZQVMT_RECORD_ID_LEN - 1);
    t.dwOne = 1;
    return ZqvMt_MGRestStopRecordReq(&t, ZQVMT_SESSION);
}

void CRecoder::GetCloudRecordInfo(TCloudRecordState* ptOut)
{
    if (ptOut)
        memcpy(ptOut, &m_tCloudRecordState, sizeof(m_tCloudRecordState));
}

// Only passes the alarm on, 1 as low and 2 as full; other values are ignored, and a running
// recording is not stopped here.
void CRecoder::OnRecDiskAlarmNtf(void* pBody1, void*)
{
    if (!media::BodyFits(pBody1, CDispEvent::GetBodyLen1(), 1))
        return;
    uint8_t by = *static_cast<const uint8_t*>(pBody1);
    if (by == 1)
        Send(kRecUiDiskLow);
    else if (by == 2)
        Send(kRecUiDiskFull);
}

void CRecoder::OnStartCloudRecordRsp(void* pBody1, void* pBody2)
{
    ConfLogF(L"[CRecoder::OnStartCloudRecordRsp] 开启云端录像消息响应 !");
    if (!RestOk(pBody1) || !media::BodyFits(pBody2, CDispEvent::GetBodyLen2(), ZQVMT_RECORD_ID_LEN))
    {
        m_bCloudRecording = 0;
        ConfLogF(L"[CRecoder::OnStartCloudRecordRsp] 开启云端录像消息响应失败!");
        return;
    }
    m_bCloudRecording = 1;
    memcpy(m_tCurCloudRecord.achRecordId, pBody2, ZQVMT_RECORD_ID_LEN);
    // The id comes from outside and is later used as a C string, in the log below and in the state
    // query, so its end is forced.
    m_tCurCloudRecord.achRecordId[ZQVMT_RECORD_ID_LEN - 1] = '\0';
    ConfLogF(L"[CRecoder::OnStartCloudRecordRsp] 开启云端录像消息响应成功：achRecordID=%hs.",
             m_tCurCloudRecord.achRecordId);
    Send(kRecUiCloudStarted);
}

// Picks the first record of kind 1 in state 1 or 3 as the current one. It only stores the record;
// the recording flag waits for the state query that the end of the list sets off.
void CRecoder::OnGetCloudRecordListRsp(void* pBody1, void* pBody2)
{
    ConfLogF(L"[CRecoder::OnGetCloudRecordListRsp] 收到列表响应 !");
    const uint32_t dwLen = CDispEvent::GetBodyLen2();
    if (!RestOk(pBody1) || !media::BodyFits(pBody2, dwLen, 4))
        return;
    uint32_t n = 0;
    // The body is a four-byte count followed by the packed records. Copying with memcpy avoids
    // relying on their alignment.
    memcpy(&n, pBody2, 4);
    // A count past the body is cut to the records it holds.
    if (dwLen && n > (dwLen - 4) / sizeof(TCloudRecord))
        n = (dwLen - 4) / sizeof(TCloudRecord);
    const uint8_t* p = static_cast<const uint8_t*>(pBody2) + 4;
    for (uint32_t i = 0; i < n; ++i)
    {
        TCloudRecord r;
        memcpy(&r, p + static_cast<size_t>(i) * sizeof(TCloudRecord), sizeof(r));
        if (r.dwKind == 1 && (r.dwState == 1 || r.dwState == 3))
        {
            r.achRecordId[ZQVMT_RECORD_ID_LEN - 1] = '\0';
            m_tCurCloudRecord = r;
            break;
        }
    }
}

// If the list gave a record id, or one was already held, its state is asked one second later; with
// no id nothing is asked.
void CRecoder::OnGetCloudRecordListFin(void*, void*)
{
    ConfLogF(L"[CRecoder::OnGetCloudRecordListFin]!");
    if (m_tCurCloudRecord.achRecordId[0])
        if (IMediaHost* p = Host())
            p->SetTimer(RECODER_TIMER_CLOUD_STATE, 1000);
}

void CRecoder::GetCloudRecordStateTimer(void*, void*)
{
    ConfLogF(L"[CRecoder::GetCloudRecordStateTimer] 获取录像状态 !");
    // The host's timer would go on firing, so it is killed first and each list leads to one query.
    if (IMediaHost* p = Host())
        p->KillTimer(RECODER_TIMER_CLOUD_STATE);
    ZqvMt_MGRestGetRecordStateReq(ConfE164().c_str(), m_tCurCloudRecord.achRecordId, ZQVMT_SESSION);
}

void CRecoder::OnGetCloudRecordStateRsp(void* pBody1, void* pBody2)
{
    ConfLogF(L"[CRecoder::OnGetCloudRecordStateRsp] 收到列表响应 !");
    if (!RestOk(pBody1) || !media::BodyFits(pBody2, CDispEvent::GetBodyLen2(), sizeof(TCloudRecordState)))
        return;
    memcpy(&m_tCloudRecordState, pBody2, sizeof(m_tCloudRecordState));
    ConfLogF(L"[CRecoder::OnGetCloudRecordStateRsp] 收到列表响应 !emRecordState = %d", m_tCloudRecordState.emRecordState);
    // Running needs both a nonzero record state and a state word other than 2. For example, state
    // 1 with word 2 counts as stopped, and the record id is then forgotten.
    if (m_tCloudRecordState.emRecordState != 0 && m_tCloudRecordState.dwStateWord != 2)
    {
        m_bCloudRecording = 1;
        Send(kRecUiCloudRunning);
    }
    else
    {
        m_bCloudRecording = 0;
        memset(&m_tCurCloudRecord, 0, sizeof(m_tCurCloudRecord));
        Send(kRecUiCloudStopped);
    }
}

void CRecoder::OnModifyCloudRecordStateRsp(void* pBody1, void*)
{
    if (RestOk(pBody1))
    {
        ConfLogF(L"[CRecoder::OnModifyCloudRecordStateRsp success]!");
        Send(kRecUiCloudStateChanged);
    }
    else
        ConfLogF(L"[CRecoder::OnModifyCloudRecordStateRsp fail]!");
}

// The flag and id are cleared only on success; after a refusal they stay, so the stop can be asked
// again for the same record.
void CRecoder::OnStopCloudRecordRsp(void* pBody1, void*)
{
    ConfLogF(L"[CRecoder::OnStopCloudRecordRsp] 关闭云端录像消息响应 !");
    if (!RestOk(pBody1))
    {
        ConfLogF(L"[CRecoder::OnStopCloudRecordRsp fail]!");
        return;
    }
    ConfLogF(L"[CRecoder::OnStopCloudRecordRsp success]!");
    m_bCloudRecording = 0;
    memset(&m_tCurCloudRecord, 0, sizeof(m_tCurCloudRecord));
    Send(kRecUiCloudStopped);
}
