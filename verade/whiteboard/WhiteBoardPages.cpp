// Whiteboards (tabs), pages and elements: each slot forwards to one sobrek
// function; each answer and peer operation goes on to the engine as one UI id.
#include "whiteboard/WhiteBoard.h"

#include <cstring>
#include "VerAdeWbMsg.h"
#include "ZqvMtDcs.h"
#include "whiteboard/IWbHost.h"

namespace
{
// Page and element groups: the answer to this terminal's command goes out
// under the group's first id, a peer's operation under its third.
struct TWbOperGroup
{
    // The event numbers have the same width as m_wCurEvent, with which they are compared.
    uint16_t wRspEvent, wNtfEvent;
    // The answer goes out as wFirstId and the peer's operation as wFirstId + 2. The id between
    // them belongs to the group but is not sent from here.
    unsigned short wFirstId;
};
// The columns are answer event, peer event and first UI id. The pairs have to be listed because
// the distance between the two events varies: 8093 - 8070 is 23, but 8091 - 8066 is 25. An event
// number must appear only once in the table, since the lookup stops at the first match. First ids
// are 3 apart except after 12481, where the next is 12487.
const TWbOperGroup kWbOperGroups[] = {
    {8093, 8070, 12430}, {8053, 8110, 12433}, {8089, 8067, 12436}, {8087, 8064, 12439}, {8088, 8065, 12442},
    {8091, 8066, 12445}, {8090, 8068, 12448}, {8092, 8069, 12451}, {8105, 8082, 12454}, {8094, 8071, 12457},
    {8104, 8081, 12460}, {8095, 8072, 12463}, {8100, 8077, 12466}, {8097, 8074, 12469}, {8096, 8073, 12472},
    {8098, 8075, 12475}, {8099, 8076, 12478}, {8101, 8078, 12481}, {8106, 8083, 12487}, {8107, 8084, 12490},
    {8108, 8085, 12493}, {8109, 8086, 12496},
};
// Stops the build when a row is lost or added without changing the count. It does not notice a
// wrong number inside a row.
static_assert(sizeof(kWbOperGroups) / sizeof(kWbOperGroups[0]) == 22, "22 page and element groups");

// Answers whose second body is not passed on. The values repeat entries of the table above and
// have to change together with them.
const uint16_t kWbClearScreenRsp = 8100, kWbRotateLeftRsp = 8098, kWbRotateRightRsp = 8099;
// Peer events whose second part lies inside the first body; OnOperEvent works out its address.
const uint16_t kWbRotateLeftNtf = 8075, kWbRotateRightNtf = 8076;

// Copies text between fixed-size fields, cutting it if needed and leaving the target terminated.
// nDst must be at least 1, and pSrc must be readable for the smaller of the two sizes or up to its
// terminator.
void WbPutField(char* pDst, size_t nDst, const void* pSrc, size_t nSrc)
{
    memset(pDst, 0, nDst);
    // strnlen keeps the read within both fields, so the source needs no terminator.
    size_t n = strnlen(static_cast<const char*>(pSrc), nSrc < nDst ? nSrc : nDst);
    // Leaves room for the terminator. With an 8-byte target and 12 characters of source, n is
    // first 8 and becomes 7, and the last byte keeps the zero from memset.
    if (n >= nDst)
        n = nDst - 1;
    memcpy(pDst, pSrc, n);
}
}

// ---- slots ---------------------------------------------------------------

uint32_t CWhiteBoard::OperFullScreenCmd(const TDcsOperHeader* ptHead, const void* ptRecord)
{
    return ZqvMt_DCSOperFullScreenCmd(ptHead, ptRecord, m_dwConnectSessionId);
}

// Asks for the board currently shown. The board comes back in OnGetCurWbRsp, not through the
// return value, and the other requests below work in the same way.
uint32_t CWhiteBoard::GetCurWhiteBoardReq(const char* pchConfE164)
{
    return ZqvMt_DCSGetCurWhiteBoardReq(pchConfE164, m_dwConnectSessionId);
}

uint32_t CWhiteBoard::GetAllWhiteBoardReq(const char* pchConfE164)
{
    return ZqvMt_DCSGetAllWhiteBoardReq(pchConfE164, m_dwConnectSessionId);
}

uint32_t CWhiteBoard::GetWhiteBoardReq(const char* pchConfE164, const char* pchTabId)
{
    return ZqvMt_DCSGetWhiteBoardReq(pchConfE164, pchTabId, m_dwConnectSessionId);
}

uint32_t CWhiteBoard::NewWhiteBoardReq(const TDcsNewWbInfo* ptInfo)
{
    return ZqvMt_DCSNewWhiteBoardReq(ptInfo, m_dwConnectSessionId);
}

uint32_t CWhiteBoard::DelWhiteBoardReq(const char* pchConfE164, const char* pchTabId)
{
    return ZqvMt_DCSDelWhiteBoardReq(pchConfE164, pchTabId, m_dwConnectSessionId);
}

uint32_t CWhiteBoard::DelAllWhiteBoardReq(const char* pchConfE164)
{
    return ZqvMt_DCSDelAllWhiteBoardReq(pchConfE164, m_dwConnectSessionId);
}

uint32_t CWhiteBoard::SwitchWhiteBoardReq(const TDcsOperHeader* ptHead)
{
    return ZqvMt_DCSSwitchReq(ptHead, m_dwConnectSessionId);
}

// Builds the method and the SDK call from one name: OperUndoCmd becomes CWhiteBoard::OperUndoCmd
// and calls ZqvMt_DCSOperUndoCmd. The name must therefore exist in both places with this spelling.
#define WB_OPER_SLOT(NAME)                                                          \
    uint32_t CWhiteBoard::NAME(const TDcsOperHeader* ptHead, const void* ptRecord)  \
    {                                                                               \
        return ZqvMt_DCS##NAME(ptHead, ptRecord, m_dwConnectSessionId);             \
    }
// The variant for commands that act on a whole page and have no record to send besides the header.
#define WB_PAGE_SLOT(NAME)                                   \
    uint32_t CWhiteBoard::NAME(const TDcsOperHeader* ptHead) \
    {                                                        \
        return ZqvMt_DCS##NAME(ptHead, m_dwConnectSessionId); \
    }

// The macro has to match the declaration in the class: a slot listed under the wrong one has a
// different parameter list and does not compile.
WB_OPER_SLOT(OperInsertPicCmd)
WB_OPER_SLOT(OperPitchPicZoomCmd)
WB_OPER_SLOT(OperPitchPicRotateCmd)
WB_OPER_SLOT(OperPitchPicDragCmd)
WB_OPER_SLOT(OperPitchPicDelCmd)
WB_OPER_SLOT(OperPencilOperInfoCmd)
WB_OPER_SLOT(OperColorPenOperInfoCmd)
WB_OPER_SLOT(OperLineOperInfoCmd)
WB_OPER_SLOT(OperCircleOperInfoCmd)
WB_OPER_SLOT(OperRectangleOperInfoCmd)
WB_OPER_SLOT(OperImageOperInfoCmd)
WB_OPER_SLOT(OperEraseOperInfoCmd)
WB_OPER_SLOT(OperReginEraseCmd)
WB_PAGE_SLOT(OperClearScreenCmd)
WB_OPER_SLOT(OperZoomInfoCmd)
WB_OPER_SLOT(OperRedoCmd)
WB_OPER_SLOT(OperUndoCmd)
WB_PAGE_SLOT(OperRotateLeftCmd)
WB_PAGE_SLOT(OperRotateRightCmd)
WB_OPER_SLOT(OperScrollScreenCmd)

// ---- events ----------------------------------------------------------------

void CWhiteBoard::RegisterPageEvents()
{
    Register(EV_ZQVMT_DCS_GET_CUR_WB_RSP, &CWhiteBoard::OnGetCurWbRsp);
    Register(EV_ZQVMT_DCS_CUR_WB_NTF, &CWhiteBoard::OnCurWbNtf);
    Register(EV_ZQVMT_DCS_GET_ALL_WB_RSP, &CWhiteBoard::OnGetAllWbRsp);
    Register(EV_ZQVMT_DCS_GET_WB_RSP, &CWhiteBoard::OnGetWbRsp);
    Register(EV_ZQVMT_DCS_NEW_WB_RSP, &CWhiteBoard::OnNewWbRsp);
    Register(EV_ZQVMT_DCS_NEW_WB_NTF, &CWhiteBoard::OnNewWbNtf);
    Register(EV_ZQVMT_DCS_DEL_WB_RSP, &CWhiteBoard::OnDelWbRsp);
    Register(EV_ZQVMT_DCS_DEL_WB_NTF, &CWhiteBoard::OnDelWbNtf);
    Register(EV_ZQVMT_DCS_DEL_ALL_WB_RSP, &CWhiteBoard::OnDelAllWbRsp);
    Register(EV_ZQVMT_DCS_DEL_ALL_WB_NTF, &CWhiteBoard::OnDelAllWbNtf);
    Register(EV_ZQVMT_DCS_SWITCH_RSP, &CWhiteBoard::OnSwitchWbRsp);
    Register(EV_ZQVMT_DCS_SWITCH_NTF, &CWhiteBoard::OnSwitchWbNtf);
    // Both events of a group go to one handler, so a new row in the table is registered without
    // further code here.
    for (const TWbOperGroup& g : kWbOperGroups)
    {
        Register(g.wRspEvent, &CWhiteBoard::OnOperEvent);
        Register(g.wNtfEvent, &CWhiteBoard::OnOperEvent);
    }
    Register(EV_ZQVMT_DCS_PAGE_NTF, &CWhiteBoard::OnPageNtf);
    Register(EV_ZQVMT_DCS_CLEAR_SCREEN_NTF, &CWhiteBoard::OnClearScreenNtf);
}

// On success the board in the second body goes on. On failure the engine receives the whole
// response head, not just the error number, and OnNewWbRsp does the same.
void CWhiteBoard::OnGetCurWbRsp(void* p1, void* p2)
{
    if (!Body1Ok(p1, sizeof(TDcsRspHead), L"OnGetCurWbRsp"))
        return;
    if (static_cast<const TDcsRspHead*>(p1)->bSuccess)
        Send(MTC_UI_DCS_GET_CUR_WB_ACK, reinterpret_cast<WPARAM>(p2));
    else
        Send(MTC_UI_DCS_GET_CUR_WB_NACK, reinterpret_cast<WPARAM>(p1));
}

void CWhiteBoard::OnCurWbNtf(void* p1, void*) { Send(MTC_UI_DCS_CUR_WB_NTF, reinterpret_cast<WPARAM>(p1)); }

void CWhiteBoard::OnGetAllWbRsp(void* p1, void* p2)
{
    if (!Body1Ok(p1, sizeof(TDcsRspHead), L"OnGetAllWbRsp"))
        return;
    const TDcsRspHead* h = static_cast<const TDcsRspHead*>(p1);
    // Here a failure carries the error number itself in wParam, so the receiver must not treat it
    // as a pointer. OnGetWbRsp follows this form too.
    if (h->bSuccess)
        Send(MTC_UI_DCS_GET_ALL_WB_ACK, reinterpret_cast<WPARAM>(p2));
    else
        Send(MTC_UI_DCS_GET_ALL_WB_NACK, static_cast<WPARAM>(static_cast<uint32_t>(h->dwErrorId)));
}

void CWhiteBoard::OnGetWbRsp(void* p1, void* p2)
{
    if (!Body1Ok(p1, sizeof(TDcsRspHead), L"OnGetWbRsp"))
        return;
    const TDcsRspHead* h = static_cast<const TDcsRspHead*>(p1);
    if (h->bSuccess)
        Send(MTC_UI_DCS_GET_WB_ACK, reinterpret_cast<WPARAM>(p2));
    else
        Send(MTC_UI_DCS_GET_WB_NACK, static_cast<WPARAM>(static_cast<uint32_t>(h->dwErrorId)));
}

void CWhiteBoard::OnNewWbRsp(void* p1, void* p2)
{
    if (!Body1Ok(p1, sizeof(TDcsRspHead), L"OnNewWbRsp"))
        return;
    if (static_cast<const TDcsRspHead*>(p1)->bSuccess)
        Send(MTC_UI_DCS_NEW_WB_ACK, reinterpret_cast<WPARAM>(p2));
    else
        Send(MTC_UI_DCS_NEW_WB_NACK, reinterpret_cast<WPARAM>(p1));
}

void CWhiteBoard::OnNewWbNtf(void* p1, void*) { Send(MTC_UI_DCS_NEW_WB_NTF, reinterpret_cast<WPARAM>(p1)); }

void CWhiteBoard::OnDelWbRsp(void* p1, void*)
{
    if (!Body1Ok(p1, sizeof(TDcsRspHead), L"OnDelWbRsp"))
        return;
    const TDcsRspHead* h = static_cast<const TDcsRspHead*>(p1);
    // The tab id follows the head in the same body, so success needs a second, longer length
    // check. A success too short to hold the id sends nothing, which is why the other branch tests
    // bSuccess again instead of being a plain else. The 73 in the pointer and the offsetof in the
    // check must keep meaning the same place.
    if (h->bSuccess && Body1Ok(p1, offsetof(TDcsDelWbRsp, achTabId) + 1, L"OnDelWbRsp"))
        Send(MTC_UI_DCS_DEL_WB_ACK, reinterpret_cast<WPARAM>(static_cast<const uint8_t*>(p1) + 73));
    else if (!h->bSuccess)
        Send(MTC_UI_DCS_DEL_WB_NACK, static_cast<WPARAM>(static_cast<uint32_t>(h->dwErrorId)));
}

void CWhiteBoard::OnDelWbNtf(void* p1, void*)
{
    if (!Body1Ok(p1, sizeof(TDcsDelWbNtf), L"OnDelWbNtf"))
        return;
    const TDcsDelWbNtf* n = static_cast<const TDcsDelWbNtf*>(p1);
    // wParam points at the tab id, 65 bytes into the body, past the operator's number. lParam is 1
    // when this terminal deleted the board and 0 when somebody else did.
    Send(MTC_UI_DCS_DEL_WB_NTF, reinterpret_cast<WPARAM>(static_cast<const uint8_t*>(p1) + 65),
         IsSelf(n->achOperE164, sizeof(n->achOperE164)) ? 1 : 0);
}

void CWhiteBoard::OnDelAllWbRsp(void* p1, void*)
{
    SendAckNack(p1, MTC_UI_DCS_DEL_ALL_WB_ACK, MTC_UI_DCS_DEL_ALL_WB_NACK, false, L"OnDelAllWbRsp");
}

// Shares the structure of the single deletion but uses only the operator's number. With no tab to
// name, the own-deletion flag moves to wParam.
void CWhiteBoard::OnDelAllWbNtf(void* p1, void*)
{
    if (!Body1Ok(p1, sizeof(TDcsDelWbNtf), L"OnDelAllWbNtf"))
        return;
    const TDcsDelWbNtf* n = static_cast<const TDcsDelWbNtf*>(p1);
    Send(MTC_UI_DCS_DEL_ALL_WB_NTF, IsSelf(n->achOperE164, sizeof(n->achOperE164)) ? 1 : 0);
}

void CWhiteBoard::OnSwitchWbRsp(void* p1, void* p2)
{
    // No success flag is read here: both bodies go on as they came, under one id, and the receiver
    // reads the result from them.
    Send(MTC_UI_DCS_SWITCH_WB_ACK, reinterpret_cast<WPARAM>(p1), reinterpret_cast<LPARAM>(p2));
}

void CWhiteBoard::OnSwitchWbNtf(void* p1, void* p2)
{
    Send(MTC_UI_DCS_SWITCH_WB_NTF, reinterpret_cast<WPARAM>(p1), reinterpret_cast<LPARAM>(p2));
}

// Finds the group by the current event number, adjusts the second body where the event needs it,
// and sends both parts under the group's UI id. An event outside the table falls through the loop
// and sends nothing.
void CWhiteBoard::OnOperEvent(void* p1, void* p2)
{
    for (const TWbOperGroup& g : kWbOperGroups)
    {
        bool bRsp = m_wCurEvent == g.wRspEvent;
        if (!bRsp && m_wCurEvent != g.wNtfEvent)
            continue;
        // Only peer operations are checked. An answer to this terminal's own command goes on even
        // without a first body.
        if (!bRsp && !Body1Ok(p1, 1, L"OnOperEvent"))
            return;   // a peer's operation without its bodies never reaches the engine
        if (bRsp && (m_wCurEvent == kWbClearScreenRsp || m_wCurEvent == kWbRotateLeftRsp || m_wCurEvent == kWbRotateRightRsp))
            p2 = nullptr;
        if (!bRsp && (m_wCurEvent == kWbRotateLeftNtf || m_wCurEvent == kWbRotateRightNtf))
        {
            // The 9 is the 8 bytes skipped below plus at least one byte of what follows them.
            if (!Body1Ok(p1, 9, L"OnOperEvent"))
                return;
            // The engine expects the second part in lParam, but these events pack it into the
            // first body, so p2 is pointed at byte 8 of that body.
            p2 = static_cast<uint8_t*>(p1) + 8;
        }
        // Event 8093 gives 12430 + 0 = 12430, and its peer event 8070 gives 12430 + 2 = 12432.
        Send(static_cast<unsigned short>(g.wFirstId + (bRsp ? 0 : 2)), reinterpret_cast<WPARAM>(p1),
             reinterpret_cast<LPARAM>(p2));
        return;
    }
}

// The event names only a tab and a page, so a full operation header is built for the engine from
// the event and the current conference.
void CWhiteBoard::OnPageNtf(void* p1, void*)
{
    if (!Body1Ok(p1, sizeof(TDcsPageNtf), L"OnPageNtf"))
        return;
    const TDcsPageNtf* n = static_cast<const TDcsPageNtf*>(p1);
    TDcsOperHeader h;
    memset(&h, 0, sizeof(h));
    // The conference number comes from the module's state, so the header names the conference held
    // at this moment.
    WbPutField(h.achConfE164, sizeof(h.achConfE164), GetDcsConfId(), DCS_CONF_E164_LEN);
    WbPutField(h.achTabId, sizeof(h.achTabId), n->achTabId, sizeof(n->achTabId));
    h.dwPageId = n->dwPageId;
    // The header is a local, so the receiver has to copy what it wants to keep before Send()
    // returns.
    Send(MTC_UI_DCS_PAGE_NTF, reinterpret_cast<WPARAM>(&h), 0);
}

void CWhiteBoard::OnClearScreenNtf(void* p1, void*)
{
    if (!Body1Ok(p1, sizeof(TDcsClearScreenNtf), L"OnClearScreenNtf"))
        return;
    const TDcsClearScreenNtf* n = static_cast<const TDcsClearScreenNtf*>(p1);
    TDcsClearScreenInfo r;
    memset(&r, 0, sizeof(r));
    WbPutField(r.achTabId, sizeof(r.achTabId), n->achTabId, sizeof(n->achTabId));
    r.dwPageId = n->dwPageId;
    // wParam keeps the original body and lParam adds the tab and page copied from it. The second
    // record is a local with the same short life as the header in OnPageNtf.
    Send(MTC_UI_DCS_CLEAR_SCREEN_NTF, reinterpret_cast<WPARAM>(p1), reinterpret_cast<LPARAM>(&r));
}
