/*
 * Holds the terminal's configuration, certificate and self-test state as the SDK reports it, and
 * tells the user interface about changes. The constructor binds each SDK event to a handler, which
 * checks the event's body, stores what is worth keeping and then sends a UI notification through
 * the main manager. Many notifications carry no data, so the value has to be stored before the
 * send: the receiver fetches it through an accessor. Counts inside event bodies are limited to the
 * size of their arrays before they are used. The module creates itself through the factory, where
 * a static initializer registers it.
 */
#include "Config.h"

#include <cstring>
#include <memory>
#include <new>

#include "ConfigLinks.h"
#include "ConfigLog.h"
#include "StrConv.h"
#include "core/MainManager.h"
#include "core/MsgDriver.h"
#include "core/StateMachine.h"
#include "core/VeradeFactory.h"

namespace
{
// Gives null instead of throwing when there is no memory for the object, so the caller has to
// check.
CDispEvent* NewConfig()
{
    return new (std::nothrow) CConfig();
}

// The variable exists for its initializer, which registers the module while the program's static
// objects are set up, before main runs.
const bool s_bRegistered = CVeradeFactory::RegisterModule(emModuleConfig, &NewConfig);

// UI notifications of this module.
enum
{
    // These are the ids SendUi puts on the message. Receivers match on the number, so a changed
    // value here needs the same change there.
    MTC_UI_SEND_PIC_STATUS = 12137,
    MTC_UI_SET_RECALL_DIAL = 12147,
    MTC_UI_RECALL_DIAL_NTF = 12148,
    MTC_UI_RECALL_DIAL_RES = 12149,
    MTC_UI_PORT_INFO_READY = 12152,
    MTC_UI_GET_CA_ID_LIST_END = 12515,
    MTC_UI_GET_CA_INFO_ITEAM = 12516,
    MSG_IMPORT_CA_RESULT = 12517,
    MTC_UI_DELETE_CA_RESULT = 12518,
    MTC_UI_EXPORT_CA_RESULT = 12519,
    MTC_UI_SECURE_TEST_RESULT = 12520,
    MTC_UI_QUANTUM_LOGIN_RESULT = 12521,
    MTC_UI_QUANTUM_UKEY_CHECK_RESULT = 12522,
};

// Position in the port-information block of each single-port kind.
int SinglePortIndex(uint32_t dwType)
{
    // The order is that of adwPort and not numeric: type 12 has position 5 and type 11 position 6.
    // Reordering the table would move ports to other fields. Types not listed give -1.
    static const uint32_t s_adwTypes[7] = {4, 5, 6, 7, 8, 12, 11};
    for (int i = 0; i < 7; ++i)
        if (s_adwTypes[i] == dwType)
            return i;
    return -1;
}

// The largest recall-dial text taken from the SDK; a longer one is cut.
const int kMaxRecallDialBytes = 4096;
}

CConfig::CConfig()
    : m_nAudAgc(0), m_nCallFirewall(0), m_bExtendedCallCap(0), m_bCsuCfg(0), m_nStaticPicStatus(0),
      m_nVidCapCtrl(0), m_nVidCapCtrlFlag(0), m_nConfigState(1), m_nRecallDial(1), m_nUsedProxy(0),
      m_nAudioPriorFlag(0), m_bStackOn(0), m_nGmTestResult(0), m_nRandomTestResult(0), m_nQtUkeyCheck(0),
      m_nConfEncryptType(0), m_nAnswerMode(1), m_nCallProtocol(1), m_nSipConnect(0), m_bProtocolSwitchPending(0),
      m_hAvatarThread(nullptr)
{
    // Plain structures, which stay uninitialized unless cleared here. Accessors may be called
    // before any event has come, and then return zeros.
    memset(&m_tDcsSvrCfg, 0, sizeof(m_tDcsSvrCfg));
    memset(&m_tTerminalName, 0, sizeof(m_tTerminalName));
    memset(&m_tLoginAccount, 0, sizeof(m_tLoginAccount));
    m_tLoginAccount.dwType = 6;
    memset(&m_tUsedNetInfo, 0, sizeof(m_tUsedNetInfo));
    memset(&m_tBasePort, 0, sizeof(m_tBasePort));
    memset(&m_tPriVidPrior, 0, sizeof(m_tPriVidPrior));
    memset(&m_tPortInfo, 0, sizeof(m_tPortInfo));

    // One table for all events: each handler has the same signature with two body pointers, of
    // which many use only the first. An event without an entry here doesn't reach its handler.
    Register(EV_ZQVMT_STATIC_PIC_STATUS_NTF, &CConfig::OnStaticPicStatus);
    Register(EV_ZQVMT_RECALL_DIAL_REQ, &CConfig::OnRecallDialReq);
    Register(EV_ZQVMT_RECALL_DIAL_TEXT_NTF, &CConfig::OnRecallDialText);
    Register(EV_ZQVMT_RECALL_DIAL_RSP, &CConfig::OnRecallDialRes);
    Register(EV_ZQVMT_PORT_INFO_RSP, &CConfig::OnPortInfo);
    Register(EV_ZQVMT_CA_ID_ITEMS_NTF, &CConfig::OnCaIdItems);
    Register(EV_ZQVMT_CA_ID_LIST_END_NTF, &CConfig::OnCaIdListEnd);
    Register(EV_ZQVMT_CA_IMPORT_RSP, &CConfig::OnCaImportResult);
    Register(EV_ZQVMT_CA_INFO_ITEM_NTF, &CConfig::OnCaInfoItem);
    Register(EV_ZQVMT_CA_EXPORT_RSP, &CConfig::OnCaExportResult);
    Register(EV_ZQVMT_CA_DELETE_RSP, &CConfig::OnCaDeleteResult);
    Register(EV_ZQVMT_STRONG_AUTH_NTF, &CConfig::OnStrongAuthNtf);
    Register(EV_ZQVMT_SELF_TEST_RSP, &CConfig::OnSelfTestResp);
    Register(EV_ZQVMT_QUANTUM_LOGIN_RSP, &CConfig::OnQuantumLoginResult);
    Register(EV_ZQVMT_SERVICE_STARTED_NTF, &CConfig::OnServiceStarted);
    Register(EV_ZQVMT_QUANTUM_UKEY_CHECK_RSP, &CConfig::OnUkeyCheckResult);
    // A timer id, not an SDK event, but it is dispatched through the same table, so it must differ
    // from the event ids.
    Register(kProtocolSwitchTimer, &CConfig::OnProtocolSwitchTimer);
}

CConfig::~CConfig()
{
    WaitForAvatarPicture();
    if (m_bProtocolSwitchPending)
    {
        // The timer belongs to the driver's window and would go on firing after this object is
        // gone. Existing() is asked because the driver may already have been destroyed, and then
        // there is no window to stop the timer on.
        if (CMsgDriver* pDriver = CMsgDriver::Existing())
            KillTimer(pDriver->GetHwnd(), kProtocolSwitchTimer);
    }
}

// ---- helpers ----

bool CConfig::ReadWord(const void* pBody, const wchar_t* pszWhere, uint32_t* pdwWord)
{
    // On failure *pdwWord stays untouched and the event is logged under the handler's name;
    // callers must leave without using the word.
    if (!pBody)
    {
        configlog::Config(L"[CConfig::%s] [err] event without a body, ignored", pszWhere);
        return false;
    }
    // Copied bytewise, so the body needs no particular alignment. It must hold at least four
    // bytes, which can't be checked here because no length comes with it.
    memcpy(pdwWord, pBody, sizeof(uint32_t));
    return true;
}

void CConfig::SendUi(unsigned short wId, WPARAM wParam, LPARAM lParam)
{
    // Without a main manager, as during start or shutdown, the notification is dropped silently;
    // the stored state is still up to date.
    if (CMainManager* pManager = CMainManager::Existing())
        pManager->SendMsg(wId, wParam, lParam);
}

// ---- SDK events ----

void CConfig::OnStaticPicStatus(void* pBody1, void*)
{
    uint32_t dwStatus = 0;
    if (!ReadWord(pBody1, L"OnStaticPicStatus", &dwStatus))
        return;
    m_nStaticPicStatus = static_cast<int>(dwStatus);
    SendUi(MTC_UI_SEND_PIC_STATUS, dwStatus, 0);
}

void CConfig::OnRecallDialReq(void* pBody1, void*)
{
    uint32_t dwValue = 0;
    if (!ReadWord(pBody1, L"OnRecallDialReq", &dwValue))
        return;
    m_nRecallDial = static_cast<int>(dwValue);
    // Carries no value: the receiver reads the new setting with GetRecallDial, which is why it is
    // stored first.
    SendUi(MTC_UI_SET_RECALL_DIAL, 0, 0);
}

void CConfig::OnRecallDialText(void* pBody1, void*)
{
    if (!pBody1)
    {
        configlog::Config(L"[CConfig::OnRecallDialText] [err] event without a body, ignored");
        return;
    }
    // The SDK's text is NUL-terminated; the bound keeps a missing terminator
    // from running past the body.
    const char* pszText = static_cast<const char*>(pBody1);
    int nBytes = static_cast<int>(strnlen(pszText, kMaxRecallDialBytes));
    // One wide character per byte plus the terminator is always enough, as UTF-8 never needs fewer
    // bytes than UTF-16 needs units: a three-byte character becomes one unit, a four-byte one
    // becomes two.
    std::unique_ptr<wchar_t[]> pszWide(new wchar_t[nBytes + 1]);
    CopyUtf8ToTChar(pszText, pszWide.get(), nBytes + 1, nBytes);
    // Copied into the member because the buffer ends with this method, while the receiver fetches
    // the text later through GetRecallDialText.
    m_strRecallDialText = pszWide.get();
    SendUi(MTC_UI_RECALL_DIAL_NTF, 0, 0);
}

void CConfig::OnRecallDialRes(void* pBody1, void*)
{
    uint32_t dwResult = 0;
    if (!ReadWord(pBody1, L"OnRecallDialRes", &dwResult))
        return;
    SendUi(MTC_UI_RECALL_DIAL_RES, dwResult, 0);
}

void CConfig::OnPortInfo(void* pBody1, void*)
{
    if (!pBody1)
        return;
    const TMtPortInfoList* ptList = static_cast<const TMtPortInfoList*>(pBody1);
    // Cleared first, so a port missing from this event doesn't keep its value from an earlier one.
    memset(&m_tPortInfo, 0, sizeof(m_tPortInfo));
    // The announced number of entries is limited to the array before the loop indexes it.
    unsigned nEntries = ptList->byEntryCount;
    if (nEntries > MT_PORT_INFO_ENTRIES)
        nEntries = MT_PORT_INFO_ENTRIES;
    for (unsigned i = 0; i < nEntries; ++i)
    {
        const TMtPortInfoEntry& tEntry = ptList->atEntry[i];
        unsigned nItems = tEntry.byItemCount;
        // Type 0 is the one kind that holds a list of ports. An empty list is passed over, leaving
        // what is there; a later filled one replaces the count and overwrites from the first
        // position.
        if (tEntry.dwType == 0)
        {
            if (nItems == 0)
                continue;
            if (nItems > MTC_PORT_LIST_MAX)
                nItems = MTC_PORT_LIST_MAX;
            m_tPortInfo.dwListCount = nItems;
            for (unsigned k = 0; k < nItems; ++k)
                m_tPortInfo.adwList[k] = tEntry.atItem[k].dwPort;
            continue;
        }
        int nIndex = SinglePortIndex(tEntry.dwType);
        // A single-port kind counts only with exactly one item. Type 8 with one item goes to
        // adwPort[4]; with two items, or with an unlisted type, the entry is ignored.
        if (nIndex >= 0 && nItems == 1)
            m_tPortInfo.adwPort[nIndex] = tEntry.atItem[0].dwPort;
    }
    // Sent even when no entry was usable; GetNetInfoBlock then returns zeros.
    SendUi(MTC_UI_PORT_INFO_READY, 0, 0);
}

void CConfig::OnCaIdItems(void* pBody1, void*)
{
    if (!pBody1)
    {
        configlog::Config(L"[CConfig::OnCaIdItems] [err] event without a body, ignored");
        return;
    }
    const TMtCaIdBatch* ptBatch = static_cast<const TMtCaIdBatch*>(pBody1);
    unsigned nCount = ptBatch->byCount;
    // An excessive count is logged and cut, not rejected, so the identifiers that do fit are still
    // taken.
    if (nCount > MT_CA_ID_BATCH)
    {
        configlog::Config(L"[CConfig::OnCaIdItems] [err] %u identifiers announced, %u read", nCount,
                          static_cast<unsigned>(MT_CA_ID_BATCH));
        nCount = MT_CA_ID_BATCH;
    }
    // Appends, because one listing may come in several batches, closed by OnCaIdListEnd. Nothing
    // here empties the list before a new listing.
    m_vecCaId.insert(m_vecCaId.end(), ptBatch->atId, ptBatch->atId + nCount);
}

void CConfig::OnCaIdListEnd(void*, void*)
{
    SendUi(MTC_UI_GET_CA_ID_LIST_END, 0, 0);
}

void CConfig::OnCaImportResult(void* pBody1, void* pBody2)
{
    uint32_t dwResult = 0;
    uint32_t dwReason = 0;
    // Both words are needed. If either body is missing the import result isn't passed on at all,
    // rather than sent with a made-up reason.
    if (!ReadWord(pBody1, L"OnCaImportResult", &dwResult) || !ReadWord(pBody2, L"OnCaImportResult", &dwReason))
        return;
    SendUi(MSG_IMPORT_CA_RESULT, dwResult, dwReason);
}

void CConfig::OnCaInfoItem(void* pBody1, void*)
{
    if (!pBody1)
    {
        configlog::Config(L"[CConfig::OnCaInfoItem] [err] event without a body, ignored");
        return;
    }
    const TMtCaInfo* ptInfo = static_cast<const TMtCaInfo*>(pBody1);
    // The entry is stored before the notification, so GetCaInfoList already includes it. The
    // receiver gets a separate copy, since an address inside the vector would become invalid when
    // a later push_back moves its elements.
    m_vecCaInfo.push_back(*ptInfo);
    // The receiver reads the copy while the notification is being handled;
    // it is freed once the synchronous send returns.
    std::unique_ptr<TMtCaInfo> ptCopy(new (std::nothrow) TMtCaInfo(*ptInfo));
    // Without memory for the copy the entry stays in the list but isn't announced.
    if (!ptCopy)
        return;
    SendUi(MTC_UI_GET_CA_INFO_ITEAM, reinterpret_cast<WPARAM>(ptCopy.get()), 0);
}

void CConfig::OnCaExportResult(void* pBody1, void*)
{
    uint32_t dwResult = 0;
    // Result 0 means success, and only that is announced; other results and a missing body send
    // nothing.
    if (ReadWord(pBody1, L"OnCaExportResult", &dwResult) && dwResult == 0)
        SendUi(MTC_UI_EXPORT_CA_RESULT, 0, 0);
}

void CConfig::OnCaDeleteResult(void* pBody1, void*)
{
    uint32_t dwResult = 0;
    if (ReadWord(pBody1, L"OnCaDeleteResult", &dwResult) && dwResult == 0)
        SendUi(MTC_UI_DELETE_CA_RESULT, 0, 0);
}

void CConfig::OnStrongAuthNtf(void* pBody1, void*)
{
    uint32_t dwEnabled = 0;
    if (!ReadWord(pBody1, L"OnStrongAuthNtf", &dwEnabled))
        return;
    // The event's word decides only which line is logged. The notification carries the self-test
    // results stored by OnSelfTestResp, which are 0 as long as no test has reported.
    configlog::Conf(dwEnabled ? L"[CMtcConf::OnEnableStrongAutNtf] Success."
                              : L"[CMtcConf::OnEnableStrongAutNtf] Faild.");
    SendUi(MTC_UI_SECURE_TEST_RESULT, m_nGmTestResult, m_nRandomTestResult);
}

void CConfig::OnSelfTestResp(void* pBody1, void*)
{
    if (!pBody1)
    {
        // Unlike in the other handlers, a missing body isn't ignored here: it counts as both tests
        // failed, and the interface is told so.
        m_nGmTestResult = 0;
        m_nRandomTestResult = 0;
        configlog::Conf(L"[CMtcConf::OnGmAndRendTestResp] RendNumTestResult Failed.");
        configlog::Conf(L"[CMtcConf::OnGmAndRendTestResp] GmTest Faild");
    }
    else
    {
        const TMtSelfTestResult* ptResult = static_cast<const TMtSelfTestResult*>(pBody1);
        // The SDK reports 0 for success, while the member and the notification use 1 for passed,
        // so the value is turned round.
        m_nRandomTestResult = ptResult->dwRandomResult == 0 ? 1 : 0;
        configlog::Conf(m_nRandomTestResult ? L"[CMtcConf::OnGmAndRendTestResp] RendNumTestResult success."
                                            : L"[CMtcConf::OnGmAndRendTestResp] RendNumTestResult Failed.");
        // The pairs end where the random-number result begins.
        uint32_t dwPairs = ptResult->dwPairCount;
        if (dwPairs > MT_SELF_TEST_PAIRS)
        {
            configlog::Config(L"[CConfig::OnSelfTestResp] [err] %u pairs announced, %u read", dwPairs,
                              static_cast<unsigned>(MT_SELF_TEST_PAIRS));
            dwPairs = MT_SELF_TEST_PAIRS;
        }
        for (uint32_t k = 0; k < dwPairs; ++k)
        {
            const TMtSelfTestPair& tPair = ptResult->atPair[k];
            // Skipped pairs have no influence on the result.
            if (tPair.dwKind == ZQVMT_SELF_TEST_KIND_SKIP)
                continue;
            // Each passed pair sets the result to 1, and the first failed one sets it to 0 and
            // ends the loop, so a later success can't cover a failure. Results 0, 0 give 1;
            // results 0, 5, 0 give 0 after the second pair.
            if (tPair.dwResult == 0)
            {
                m_nGmTestResult = 1;
                configlog::Conf(L"[CMtcConf::OnGmAndRendTestResp] GmTest success");
                continue;
            }
            m_nGmTestResult = 0;
            configlog::Conf(L"[CMtcConf::OnGmAndRendTestResp] GmTest Faild");
            break;
        }
    }
    SendUi(MTC_UI_SECURE_TEST_RESULT, m_nGmTestResult, m_nRandomTestResult);
}

void CConfig::OnQuantumLoginResult(void* pBody1, void*)
{
    uint32_t dwResult = 0;
    if (!ReadWord(pBody1, L"OnQuantumLoginResult", &dwResult))
        return;
    // Reduced to 0 or 1, so receivers don't see the SDK's own non-zero values.
    SendUi(MTC_UI_QUANTUM_LOGIN_RESULT, dwResult ? 1 : 0, 0);
}

void CConfig::OnServiceStarted(void* pBody1, void* pBody2)
{
    uint32_t dwStarted = 0;
    // Only a started service is of interest; the word 0 ends the handler without a log line.
    if (!ReadWord(pBody1, L"OnServiceStarted", &dwStarted) || dwStarted == 0)
        return;
    if (!pBody2)
    {
        configlog::Config(L"[CConfig::OnServiceStarted] [err] event without a service name, ignored");
        return;
    }
    const TMtServiceName* ptName = static_cast<const TMtServiceName*>(pBody2);
    // A length equal to the field's size means that no terminator was found. Sorting that out
    // first is what allows strcmp below to read the name without running past the field.
    size_t nLen = strnlen(ptName->achName, sizeof(ptName->achName));
    if (nLen == sizeof(ptName->achName))
        return;     // no terminator inside the field: not a name
    if (strcmp(ptName->achName, ZQVMT_GRESHO_SERVICE_NAME) != 0)
        return;
    // The link is optional: if no one has set it, the start of the service goes unannounced.
    if (CConfigLinks::Get().setProtocolServiceStarted)
        CConfigLinks::Get().setProtocolServiceStarted(1);
}

void CConfig::OnUkeyCheckResult(void* pBody1, void*)
{
    if (!pBody1)
    {
        configlog::Config(L"[CConfig::OnUkeyCheckResult] [err] event without a body, ignored");
        return;
    }
    const TMtUkeyCheckResult* ptCheck = static_cast<const TMtUkeyCheckResult*>(pBody1);
    // The accessor's value is reduced to 0 or 1, while the notification passes on the SDK's result
    // and detail unchanged.
    m_nQtUkeyCheck = ptCheck->dwResult ? 1 : 0;
    SendUi(MTC_UI_QUANTUM_UKEY_CHECK_RESULT, ptCheck->dwResult, ptCheck->dwDetail);
}

// ---- accessors ----

int CConfig::IsLoginPlatformV4()
{
    return GetLoginPlatformType() == emPlatformV4 ? 1 : 0;
}

int CConfig::SetCsuCfgFlag(int nFlag)
{
    m_bCsuCfg = nFlag;
    return m_bCsuCfg;
}

TMtTerminalName* CConfig::GetTerminalNameRec(TMtTerminalName* ptName)
{
    // Copies into the caller's record, so later changes don't show there. A null pointer copies
    // nothing and is returned as it came.
    if (ptName)
        memcpy(ptName, &m_tTerminalName, sizeof(*ptName));
    return ptName;
}

int CConfig::SetStackOn(int bOn)
{
    m_bStackOn = bOn;
    return m_bStackOn;
}

int CConfig::IsStackOn()
{
    return m_bStackOn;
}

TMtDcsSvrCfg* CConfig::GetDcsSvrCfg()
{
    // Points at the member itself: what a caller writes through it changes the configuration
    // directly, and it is valid only as long as this object.
    return &m_tDcsSvrCfg;
}

void CConfig::SetDcsSvrCfg(const TMtDcsSvrCfg* ptCfg)
{
    // Null leaves the present settings as they are.
    if (ptCfg)
        memcpy(&m_tDcsSvrCfg, ptCfg, sizeof(m_tDcsSvrCfg));
}

TMtUsedNetInfo* CConfig::GetUsedNetInfo()
{
    return &m_tUsedNetInfo;
}

int CConfig::GetStaticPicStatus()
{
    return m_nStaticPicStatus;
}

int CConfig::GetVidCapCtrl()
{
    return m_nVidCapCtrl;
}

int CConfig::SetConfigState(int nState)
{
    m_nConfigState = nState;
    return m_nConfigState;
}

int CConfig::GetConfigState()
{
    return m_nConfigState;
}

int CConfig::SetVidCapCtrlFlag(int nFlag)
{
    m_nVidCapCtrlFlag = nFlag;
    return m_nVidCapCtrlFlag;
}

int CConfig::GetVidCapCtrlFlag()
{
    return m_nVidCapCtrlFlag;
}

int CConfig::GetRecallDial()
{
    return m_nRecallDial;
}

CUIString CConfig::GetRecallDialText()
{
    return m_strRecallDialText;
}

int CConfig::SetAudioPriorFlag(int nFlag)
{
    m_nAudioPriorFlag = nFlag;
    return m_nAudioPriorFlag;
}

TMtPortInfoBlock* CConfig::GetNetInfoBlock(TMtPortInfoBlock* ptBlock)
{
    // A copy of the ports as of the last event; the next OnPortInfo doesn't alter it.
    if (ptBlock)
        memcpy(ptBlock, &m_tPortInfo, sizeof(*ptBlock));
    return ptBlock;
}

std::vector<TMtCaId>* CConfig::GetCaIdList()
{
    // The live list, not a copy: OnCaIdItems may extend it, which can invalidate iterators and
    // element addresses a caller has kept.
    return &m_vecCaId;
}

std::vector<TMtCaInfo>* CConfig::GetCaInfoList()
{
    return &m_vecCaInfo;
}

int CConfig::GetRandomTestResult()
{
    // 1 means passed; 0 means failed or not yet tested, which the value alone doesn't tell apart.
    return m_nRandomTestResult;
}

int CConfig::GetGmTestResult()
{
    return m_nGmTestResult;
}

int CConfig::GetQtUkeyCheckResult()
{
    return m_nQtUkeyCheck;
}
