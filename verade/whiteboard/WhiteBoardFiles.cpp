// Pictures and element files: where to upload and download, the transfers
// and a tab's element-file synchronisation. Deciding what to fetch and
// retrying are the engine's.
#include "whiteboard/WhiteBoard.h"

#include <cstring>
#include <string>
#include "VerAdeWbMsg.h"
#include "ZqvMtDcs.h"
#include "conf/ConfLog.h"
#include "whiteboard/IWbHost.h"

namespace
{
// Turns a fixed-size UTF-8 field into wide text for a log line; n is the size of the field. A null
// pointer gives an empty string, so %ls still receives a valid one.
std::wstring WbText(const char* p, size_t n)
{
    // The conversion result is copied into the wstring at once, because the pointer taken from it
    // is good only while that temporary lives. In the log calls the returned wstring lives until
    // the end of the statement, which is why c_str() can be passed directly.
    return p ? std::wstring(static_cast<const wchar_t*>(ConfFromUtf8(p, n))) : std::wstring();
}
}

uint32_t CWhiteBoard::GetImgFileUploadAddrReq(const TDcsImageAddr* ptAddr)
{
    // The test protects only the log line, which reads the record. The request below is forwarded
    // with the same pointer in either case.
    if (ptAddr)
        WbLogF(L"[CWhiteBoard::GetImgFileUploadAddrReq] get upload file address request, achConfE164: %ls, achTabId: %ls, "
               L"dwPageId: %d, achWbPicentityId: %ls",
               WbText(ptAddr->achConfE164, DCS_CONF_E164_LEN).c_str(), WbText(ptAddr->achTabId, DCS_TAB_ID_LEN).c_str(),
               ptAddr->dwPageId, WbText(ptAddr->achWbPicentityId, DCS_ENTITY_ID_LEN).c_str());
    // The return value is that of the SDK call. The address itself comes later, in
    // OnGetImgFileUploadAddrRsp.
    return ZqvMt_DCSUploadImageReq(ptAddr, m_dwConnectSessionId);
}

uint32_t CWhiteBoard::UploadFileReq(const char* pchUploadUrl, const TDcsFileInfo* ptFile)
{
    // Only ptFile needs the test: WbText() copes with a null URL, but the record's fields are read
    // directly.
    if (ptFile)
        WbLogF(L"[CWhiteBoard::UploadFileReq] upload file request, pchUploadUrl: %ls, achFilePathName: %ls, "
               L"achWbPicentityId: %ls, achTabid: %ls, bElementCacheFile: %d, dwFileSize: %d.",
               WbText(pchUploadUrl, DCS_URL_LEN).c_str(), WbText(ptFile->achFilePathName, DCS_FILE_PATH_LEN).c_str(),
               WbText(ptFile->achWbPicentityId, DCS_ENTITY_ID_LEN).c_str(), WbText(ptFile->achTabid, DCS_TAB_ID_LEN).c_str(),
               ptFile->bElementCacheFile, ptFile->dwFileSize);
    // The end of the transfer is reported separately, in OnUploadImgFileNtf.
    return ZqvMt_DCSUploadFileCmd(pchUploadUrl, ptFile, m_dwConnectSessionId);
}

uint32_t CWhiteBoard::GetImgFileDownloadAddrReq(const TDcsImageAddr* ptAddr)
{
    if (ptAddr)
        WbLogF(L"[CWhiteBoard::GetImgFileDownloadAddrReq] get download file address request, achConfE164: %ls, "
               L"achTabId: %ls, dwPageId: %d, achWbPicentityId: %ls",
               WbText(ptAddr->achConfE164, DCS_CONF_E164_LEN).c_str(), WbText(ptAddr->achTabId, DCS_TAB_ID_LEN).c_str(),
               ptAddr->dwPageId, WbText(ptAddr->achWbPicentityId, DCS_ENTITY_ID_LEN).c_str());
    // The counterpart of the upload address request, with the same record type. The two differ in
    // the SDK function, and so in the event that answers: this one arrives in
    // OnGetImgFileDownloadAddrRsp.
    return ZqvMt_DCSDownloadImageReq(ptAddr, m_dwConnectSessionId);
}

uint32_t CWhiteBoard::DownloadFileReq(const char* pchDownLoadUrl, const TDcsFileInfo* ptFile)
{
    if (ptFile)
        WbLogF(L"[CWhiteBoard::DownloadFileReq] download file requset, pchDownLoadUrl: %ls, achFilePathName: %ls, "
               L"achWbPicentityId: %ls, achTabid: %ls, bElementCacheFile: %d.",
               WbText(pchDownLoadUrl, DCS_URL_LEN).c_str(), WbText(ptFile->achFilePathName, DCS_FILE_PATH_LEN).c_str(),
               WbText(ptFile->achWbPicentityId, DCS_ENTITY_ID_LEN).c_str(), WbText(ptFile->achTabid, DCS_TAB_ID_LEN).c_str(),
               ptFile->bElementCacheFile);
    // Pictures and element files both go through this one call. They are told apart again when the
    // result arrives in OnDownloadImgFileRsp.
    return ZqvMt_DCSDownloadFileReq(pchDownLoadUrl, ptFile, m_dwConnectSessionId);
}

// The handlers all have the same signature, so a wrong pairing here still compiles. It would make
// a handler cast the body to a different structure from the one sent, so check the body type when
// adding a line.
void CWhiteBoard::RegisterFileEvents()
{
    Register(EV_ZQVMT_DCS_UPLOAD_ADDR_RSP, &CWhiteBoard::OnGetImgFileUploadAddrRsp);
    Register(EV_ZQVMT_DCS_UPLOAD_FILE_NTF, &CWhiteBoard::OnUploadImgFileNtf);
    Register(EV_ZQVMT_DCS_DOWNLOAD_ADDR_RSP, &CWhiteBoard::OnGetImgFileDownloadAddrRsp);
    Register(EV_ZQVMT_DCS_DOWNLOAD_FILE_RSP, &CWhiteBoard::OnDownloadImgFileRsp);
    Register(EV_ZQVMT_DCS_PIC_UPLOAD_REQ_NTF, &CWhiteBoard::OnImgFileUploadNtf);
    Register(EV_ZQVMT_DCS_PIC_CAN_DOWNLOAD_NTF, &CWhiteBoard::OnImgFileCanDownloadNtf);
    Register(EV_ZQVMT_DCS_SYN_ELEMENT_START_NTF, &CWhiteBoard::OnSynFileElementOperStartNtf);
    Register(EV_ZQVMT_DCS_SYN_ELEMENT_FINAL_NTF, &CWhiteBoard::OnSynFileElementOperFinalNtf);
}

// The answer comes in two bodies: the first tells success and the error id, the second names the
// picture. Both are required even for a failure, because the engine needs the tab and entity ids
// to know which request failed.
void CWhiteBoard::OnGetImgFileUploadAddrRsp(void* p1, void* p2)
{
    if (!Body1Ok(p1, sizeof(TDcsRspHead), L"OnGetImgFileUploadAddrRsp") ||
        !Body2Ok(p2, sizeof(TDcsImageAddr), L"OnGetImgFileUploadAddrRsp"))
        return;
    const TDcsRspHead* h = static_cast<const TDcsRspHead*>(p1);
    const TDcsImageAddr* a = static_cast<const TDcsImageAddr*>(p2);
    // Converted before the branch because both log lines use them. The URL is converted only on
    // success, where it is logged.
    std::wstring tab = WbText(a->achTabId, DCS_TAB_ID_LEN), entity = WbText(a->achWbPicentityId, DCS_ENTITY_ID_LEN);
    if (h->bSuccess)
    {
        WbLogF(L"[CWhiteBoard::OnGetImgFileUploadAddrRsp] get iamge file upload address success, achTabId: %ls, "
               L"achWbPicentityId: %ls, achPicUrl: %ls.",
               tab.c_str(), entity.c_str(), WbText(a->achPicUrl, DCS_URL_LEN).c_str());
        // The picture record goes in lParam on success and on failure alike, so the receiver finds
        // it in one place. wParam has no error to carry here and is 0.
        Send(MTC_UI_DCS_GET_UPLOAD_ADDR_ACK, 0, reinterpret_cast<LPARAM>(p2));
    }
    else
    {
        WbLogF(L"[CWhiteBoard::OnGetImgFileUploadAddrRsp] get iamge file upload address failed, dwErrorCode: %d, "
               L"achTabId: %ls, achWbPicentityId: %ls.",
               h->dwErrorId, tab.c_str(), entity.c_str());
        // The step through uint32_t stops sign extension where WPARAM has 64 bits: an id of -1
        // goes out as 0xFFFFFFFF, with the upper half zero.
        Send(MTC_UI_DCS_GET_UPLOAD_ADDR_NACK, static_cast<WPARAM>(static_cast<uint32_t>(h->dwErrorId)),
             reinterpret_cast<LPARAM>(p2));
    }
}

// Success and failure carry the same record, so the flag chooses only the wording of the log and
// the UI id. The whole result goes in wParam, unlike the address answers, which use lParam.
void CWhiteBoard::OnUploadImgFileNtf(void* p1, void*)
{
    if (!Body1Ok(p1, sizeof(TDcsDownloadResult), L"OnUploadImgFileNtf"))
        return;
    const TDcsDownloadResult* r = static_cast<const TDcsDownloadResult*>(p1);
    const TDcsFileInfo& f = r->tFileInfo;
    // One argument list serves both formats, so the two strings must keep the same placeholders in
    // the same order. A field added to one has to be added to the other.
    WbLogF(r->bSuccess ? L"[CWhiteBoard::OnUploadImgFileNtf] upload image file success, bElementFile: %d, achFilePathName: "
                         L"%ls, achTabId: %ls, achWbPicentityId: %ls."
                       : L"[CWhiteBoard::OnUploadImgFileNtf] upload image file failed, bElementFile: %d, achFilePathName: "
                         L"%ls, achTabId: %ls, achWbPicentityId: %ls.",
           r->bElementFile, WbText(f.achFilePathName, DCS_FILE_PATH_LEN).c_str(), WbText(f.achTabid, DCS_TAB_ID_LEN).c_str(),
           WbText(f.achWbPicentityId, DCS_ENTITY_ID_LEN).c_str());
    Send(r->bSuccess ? MTC_UI_DCS_UPLOAD_FILE_ACK : MTC_UI_DCS_UPLOAD_FILE_NACK, reinterpret_cast<WPARAM>(p1));
}

// Follows the upload address answer step by step, with its own pair of UI ids: the record in
// lParam both times, the error id in wParam on failure.
void CWhiteBoard::OnGetImgFileDownloadAddrRsp(void* p1, void* p2)
{
    if (!Body1Ok(p1, sizeof(TDcsRspHead), L"OnGetImgFileDownloadAddrRsp") ||
        !Body2Ok(p2, sizeof(TDcsImageAddr), L"OnGetImgFileDownloadAddrRsp"))
        return;
    const TDcsRspHead* h = static_cast<const TDcsRspHead*>(p1);
    const TDcsImageAddr* a = static_cast<const TDcsImageAddr*>(p2);
    std::wstring tab = WbText(a->achTabId, DCS_TAB_ID_LEN), entity = WbText(a->achWbPicentityId, DCS_ENTITY_ID_LEN);
    if (h->bSuccess)
    {
        WbLogF(L"[CWhiteBoard::OnGetImgFileDownloadAddrRsp] get image file download addr success, achTabId: %ls, "
               L"achWbPicentityId: %ls, achPicUrl: %ls.",
               tab.c_str(), entity.c_str(), WbText(a->achPicUrl, DCS_URL_LEN).c_str());
        Send(MTC_UI_DCS_GET_DOWNLOAD_ADDR_ACK, 0, reinterpret_cast<LPARAM>(p2));
    }
    else
    {
        WbLogF(L"[CWhiteBoard::OnGetImgFileDownloadAddrRsp] get image file download addr failed, dwErrorCode: %d, "
               L"achTabId: %ls, achWbPicentityId: %ls.",
               h->dwErrorId, tab.c_str(), entity.c_str());
        Send(MTC_UI_DCS_GET_DOWNLOAD_ADDR_NACK, static_cast<WPARAM>(static_cast<uint32_t>(h->dwErrorId)),
             reinterpret_cast<LPARAM>(p2));
    }
}

// Two flags, element file and success, select one of four UI ids. The engine can thus tell a
// finished picture from a finished element file by the id alone.
void CWhiteBoard::OnDownloadImgFileRsp(void* p1, void*)
{
    if (!Body1Ok(p1, sizeof(TDcsDownloadResult), L"OnDownloadImgFileRsp"))
        return;
    const TDcsDownloadResult* r = static_cast<const TDcsDownloadResult*>(p1);
    const TDcsFileInfo& f = r->tFileInfo;
    WbLogF(r->bSuccess ? L"[CWhiteBoard::OnDownloadImgFileRsp] download image file success, bElementFile: %d, "
                         L"achFilePathName: %ls, achTabId: %ls, achWbPicentityId: %ls."
                       : L"[CWhiteBoard::OnDownloadImgFileRsp] download image file failed, bElementFile: %d, "
                         L"achFilePathName: %ls, achTabId: %ls, achWbPicentityId: %ls.",
           r->bElementFile, WbText(f.achFilePathName, DCS_FILE_PATH_LEN).c_str(), WbText(f.achTabid, DCS_TAB_ID_LEN).c_str(),
           WbText(f.achWbPicentityId, DCS_ENTITY_ID_LEN).c_str());
    // The result's own flag tells an element file from a picture, not the file record's.
    unsigned short wId = r->bElementFile ? (r->bSuccess ? MTC_UI_DCS_DOWNLOAD_ELEMENT_FILE_ACK
                                                        : MTC_UI_DCS_DOWNLOAD_ELEMENT_FILE_NACK)
                                         : (r->bSuccess ? MTC_UI_DCS_DOWNLOAD_PIC_ACK : MTC_UI_DCS_DOWNLOAD_PIC_NACK);
    // For example, bElementFile 1 with bSuccess 0 gives the element-file NACK, and 0 with 1 gives
    // the picture ACK. The complete result is passed each time, so the receiver can still read the
    // path and ids of a failed transfer.
    Send(wId, reinterpret_cast<WPARAM>(p1));
}

// A request from the conference, not an answer to a call of this terminal: there is no response
// head, and the picture record is the first body.
void CWhiteBoard::OnImgFileUploadNtf(void* p1, void*)
{
    if (!Body1Ok(p1, sizeof(TDcsImageAddr), L"OnImgFileUploadNtf"))
        return;
    const TDcsImageAddr* a = static_cast<const TDcsImageAddr*>(p1);
    WbLogF(L"[CWhiteBoard::OnImgFileUploadNtf] notify image owner to upload image, achTabId: %ls, achWbPicentityId: %ls.",
           WbText(a->achTabId, DCS_TAB_ID_LEN).c_str(), WbText(a->achWbPicentityId, DCS_ENTITY_ID_LEN).c_str());
    Send(MTC_UI_DCS_UPLOAD_PIC_REQ_NTF, reinterpret_cast<WPARAM>(p1));
}

void CWhiteBoard::OnImgFileCanDownloadNtf(void* p1, void*)
{
    if (!Body1Ok(p1, sizeof(TDcsImageAddr), L"OnImgFileCanDownloadNtf"))
        return;
    const TDcsImageAddr* a = static_cast<const TDcsImageAddr*>(p1);
    WbLogF(L"[CWhiteBoard::OnImgFileUploadNtf] notify user image have been uploaded, now can download, achTabId: %ls, "
           L"achWbPicentityId: %ls, achPicUrl: %ls.",
           WbText(a->achTabId, DCS_TAB_ID_LEN).c_str(), WbText(a->achWbPicentityId, DCS_ENTITY_ID_LEN).c_str(),
           WbText(a->achPicUrl, DCS_URL_LEN).c_str());
    // The record already holds the picture's URL in achPicUrl, and it is passed on whole.
    Send(MTC_UI_DCS_PIC_CAN_DOWNLOAD_NTF, reinterpret_cast<WPARAM>(p1));
}

// The two bodies are raw values, not structures: the tab id as text and a 4-byte sequence number.
void CWhiteBoard::OnSynFileElementOperStartNtf(void* p1, void* p2)
{
    // One byte is enough for the tab id because its length varies. The second body needs all 4
    // bytes, since the copy below reads exactly that many.
    if (!Body1Ok(p1, 1, L"OnSynFileElementOperStartNtf") || !Body2Ok(p2, 4, L"OnSynFileElementOperStartNtf"))
        return;
    uint32_t dwLen = CDispEvent::GetBodyLen1();
    // Limits how far the log reads into the tab id. A body of 10 bytes gives 10, provided that is
    // below DCS_TAB_ID_LEN; an unknown length (0) or a longer body gives the full field size.
    size_t nField = dwLen && dwLen < DCS_TAB_ID_LEN ? dwLen : DCS_TAB_ID_LEN;
    uint32_t dwSeq = 0;
    // Copied byte by byte because nothing here guarantees that the body is aligned for a uint32_t.
    memcpy(&dwSeq, p2, 4);
    WbLogF(L"[CWhiteBoard::OnSynFileElementOperStartNtf]pchTabId: %ls, dwStartMsgSequence: %d.",
           WbText(static_cast<const char*>(p1), nField).c_str(), dwSeq);
    // The sequence number travels by value in lParam, while the tab id goes as a pointer into the
    // event body.
    Send(MTC_UI_DCS_SYN_FILE_ELEMENT_START_NTF, reinterpret_cast<WPARAM>(p1), static_cast<LPARAM>(dwSeq));
}

// Unlike the start notice, the end comes as one structure. bParseSuccess does not change the UI
// id: the receiver has to read it from the record to learn how the synchronisation ended.
void CWhiteBoard::OnSynFileElementOperFinalNtf(void* p1, void*)
{
    if (!Body1Ok(p1, sizeof(TDcsSynFinalNtf), L"OnSynFileElementOperFinalNtf"))
        return;
    const TDcsSynFinalNtf* n = static_cast<const TDcsSynFinalNtf*>(p1);
    WbLogF(L"[CWhiteBoard::OnSynFileElementOperFinalNtf]pchTabId: %ls, dwEndMsgSequence: %d, bParseSuccess: %d.",
           WbText(n->achTabId, DCS_TAB_ID_LEN).c_str(), n->dwEndMsgSequence, n->bParseSuccess);
    Send(MTC_UI_DCS_SYN_FILE_ELEMENT_FINAL_NTF, reinterpret_cast<WPARAM>(p1));
}
