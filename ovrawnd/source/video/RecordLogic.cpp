#include "video/RecordLogic.h"

#include "IMtcConfig.h"
#include "IMtcRecoder.h"
#include "VerAde.h"
#include "conference/ConfLogicText.h"
#include "conference/ConfModules.h"
#include "log/StandInLog.h"

namespace {
const wchar_t kDefaultRecordFolder[] = L"C:\\ZQCVideo\\";
}  // namespace

IMtcRecoder* CRecordLogic::s_pTestRecoder = nullptr;

IMtcRecoder* CRecordLogic::Recoder() { return s_pTestRecoder ? s_pTestRecoder : GetRecoderPtr(); }

bool CRecordLogic::StartLocalRecord(const CUIString& strName, bool bShare)
{
    IMtcRecoder* pRec = Recoder();
    if (!pRec || strName.IsEmpty())
        return false;
    IMtcConfig* pConfig = ConfLogicConfig();
    CUIString strFolder = pConfig ? pConfig->GetRecordPath() : CUIString();
    if (strFolder.IsEmpty())
        strFolder = kDefaultRecordFolder;
    ConfLogF(L"[CRecordLogic::StartLocalRecord] %s", static_cast<const wchar_t*>(strName));
    return pRec->StartRecCmd(strFolder, strName, bShare ? 1 : 0) == 0;
}

bool CRecordLogic::StartCloudRecord(const CUIString& strName, bool bVod)
{
    IMtcRecoder* pRec = Recoder();
    if (!pRec || strName.IsEmpty())
        return false;
    ConfLogF(L"[CRecordLogic::StartCloudRecord] %s", static_cast<const wchar_t*>(strName));
    return pRec->StartCloudRecord(strName, bVod ? 1 : 0) == 0;
}

void CRecordLogic::StopRecord()
{
    if (IMtcRecoder* pRec = Recoder())
        if (pRec->IsRecording() || pRec->IsRunning())
            pRec->StopRecCmd();
}

CRecordLogic& CRecordLogic::Instance()
{
    static CRecordLogic s_instance;
    return s_instance;
}

void CRecordLogic::OnRecordDiskLow()
{
    NoteStandInCall("CRecordLogic::OnRecordDiskLow");
}

void CRecordLogic::OnRecordDiskFull()
{
    NoteStandInCall("CRecordLogic::OnRecordDiskFull");
}

void CRecordLogic::OnCloudRecStarted()
{
    NoteStandInCall("CRecordLogic::OnCloudRecStarted");
}

void CRecordLogic::NotifyCloudRecState()
{
    NoteStandInCall("CRecordLogic::NotifyCloudRecState");
}

void CRecordLogic::OnCloudRecPauseResume()
{
    NoteStandInCall("CRecordLogic::OnCloudRecPauseResume");
}

void CRecordLogic::OnCloudRecStopped()
{
    NoteStandInCall("CRecordLogic::OnCloudRecStopped");
}
