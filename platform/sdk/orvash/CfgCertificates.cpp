// Certificate, strong-authentication, self-test and key-device calls of the
// base module. Requests are answered later by events on the SDK's thread.
#include <memory>
#include <vector>
#include "ZqvMtCfgApi.h"
#include "ZqvMtCfgEvent.h"
#include "SimCfgCall.h"

using namespace simcfg;

namespace
{
// The certificate list lives in the platform's configuration as one packed array under "CaIdList",
// loaded afresh by each request that needs it. Requests first call the core, and a refusal is
// returned with no event raised. Once accepted, the return value says only that the request was
// taken; its outcome follows in an event, where delete and export use 0 for found and 1 for not
// found.
std::vector<TMtCaId> LoadCaIds()
{
    // Makes room for 256 identifiers; the length passed on is in bytes, not entries.
    std::vector<TMtCaId> ids(256);
    int n = ZqvSim_GetConfig("CaIdList", ids.data(), static_cast<u32>(ids.size() * sizeof(TMtCaId)));
    // n counts bytes: three stored identifiers give 3 * sizeof(TMtCaId), hence 3. Zero or a
    // negative answer gives an empty list.
    ids.resize(n > 0 ? n / sizeof(TMtCaId) : 0);
    return ids;
}

void StoreCaIds(const std::vector<TMtCaId>& ids)
{
    ZqvSim_SetConfig("CaIdList", ids.data(), static_cast<u32>(ids.size() * sizeof(TMtCaId)));
}

bool SameId(const TMtCaId& a, const TMtCaId& b)
{
    // Compares the full byte array, so a zero byte inside an identifier does not end the
    // comparison.
    return memcmp(a.abyId, b.abyId, sizeof(a.abyId)) == 0;
}

void RaiseWord(u32 dwEvent, u32 dwWord)
{
    ZqvSim_InjectEvent(dwEvent, &dwWord, sizeof(dwWord), nullptr, 0);
}
}

ORVASH_API u32 ZqvMt_CFGGetCACertIDListReq(u32)
{
    u32 dwResult = Call(__func__);
    if (dwResult != ZQVMT_OK)
        return dwResult;
    std::vector<TMtCaId> ids = LoadCaIds();
    // Sends the list in steps of the batch size: if that were 4, ten identifiers would go out as
    // 4, 4 and 2. An empty list sends no batch.
    for (size_t i = 0; i < ids.size(); i += MT_CA_ID_BATCH)
    {
        // Zeroed anew for each batch, so the unused slots of a short last one hold no identifiers
        // from the batch before.
        TMtCaIdBatch tBatch = {};
        size_t n = ids.size() - i < MT_CA_ID_BATCH ? ids.size() - i : MT_CA_ID_BATCH;
        tBatch.byCount = static_cast<u8>(n);
        memcpy(tBatch.atId, &ids[i], n * sizeof(TMtCaId));
        ZqvSim_InjectEvent(EV_ZQVMT_CA_ID_ITEMS_NTF, &tBatch, sizeof(tBatch), nullptr, 0);
    }
    // Raised after the batches and also for an empty list, so a listener can wait for it in every
    // accepted request.
    ZqvSim_InjectEvent(EV_ZQVMT_CA_ID_LIST_END_NTF, nullptr, 0, nullptr, 0);
    return dwResult;
}

ORVASH_API u32 ZqvMt_CFGQueryCACertInfoReq(TMtCaId tId, u32)
{
    u32 dwResult = Call(__func__, nullptr, &tId, sizeof(tId));
    if (dwResult == ZQVMT_OK)
    {
        // The platform's certificate details begin with the identifier.
        std::unique_ptr<TMtCaInfo> ptInfo(new TMtCaInfo());
        // The rest of the structure stays zero from its value-initialisation. The stored list is
        // not consulted, so an identifier that is not in it gets an answer too.
        memcpy(ptInfo->abyData, tId.abyId, sizeof(tId.abyId));
        ZqvSim_InjectEvent(EV_ZQVMT_CA_INFO_ITEM_NTF, ptInfo.get(), sizeof(*ptInfo), nullptr, 0);
    }
    return dwResult;
}

ORVASH_API u32 ZqvMt_ResumeZorvikCaCert_Cmd(u32)
{
    return Call(__func__);
}

ORVASH_API u32 ZqvMt_CFGDeleteCACertByIDReq(TMtCaId tId, u32)
{
    u32 dwResult = Call(__func__, nullptr, &tId, sizeof(tId));
    if (dwResult != ZQVMT_OK)
        return dwResult;
    std::vector<TMtCaId> ids = LoadCaIds();
    // Stays 1 when no entry matches; the response event is raised either way.
    u32 dwOutcome = 1;
    for (size_t i = 0; i < ids.size(); ++i)
    {
        if (SameId(ids[i], tId))
        {
            // Erasing shifts the later entries, and the loop stops right after, so one request
            // removes one entry even if the identifier is stored twice.
            ids.erase(ids.begin() + i);
            StoreCaIds(ids);
            dwOutcome = 0;
            break;
        }
    }
    RaiseWord(EV_ZQVMT_CA_DELETE_RSP, dwOutcome);
    return dwResult;
}

ORVASH_API u32 ZqvMt_CFGImportCACertCmd(u32 dwValue, u32)
{
    char args[16];
    snprintf(args, sizeof(args), "%u", dwValue);
    u32 dwResult = Call(__func__, args);
    if (dwResult == ZQVMT_OK)
    {
        // Outcome and reason come from the configuration, both 0 unless set, which lets a test
        // choose the answer.
        u32 dwOutcome = ZqvSim_GetConfigWord("CaImportResult", 0);
        u32 dwReason = ZqvSim_GetConfigWord("CaImportReason", 0);
        ZqvSim_InjectEvent(EV_ZQVMT_CA_IMPORT_RSP, &dwOutcome, sizeof(dwOutcome), &dwReason, sizeof(dwReason));
    }
    return dwResult;
}

ORVASH_API u32 ZqvMt_CFGExportCACertByIDReq(TMtCaId tId, u32 dwValue, u32)
{
    char args[16];
    snprintf(args, sizeof(args), "%u", dwValue);
    u32 dwResult = Call(__func__, args, &tId, sizeof(tId));
    if (dwResult != ZQVMT_OK)
        return dwResult;
    u32 dwOutcome = 1;
    for (const TMtCaId& id : LoadCaIds())
        if (SameId(id, tId))
            dwOutcome = 0;
    RaiseWord(EV_ZQVMT_CA_EXPORT_RSP, dwOutcome);
    return dwResult;
}

ORVASH_API u32 ZqvMt_CFGSetEnableStrongAutCmd(u32 dwValue, u32)
{
    u32 dwResult = SetWord(__func__, "StrongAuth", dwValue);
    // The event's word is a constant 1, not dwValue, so switching off raises the same word as
    // switching on.
    if (dwResult == ZQVMT_OK)
        RaiseWord(EV_ZQVMT_STRONG_AUTH_NTF, 1);
    return dwResult;
}

ORVASH_API u32 ZqvMt_CFGGetEnableStrongAut(u32* pdwValue, u32)
{
    return GetWord(__func__, "StrongAuth", pdwValue);
}

ORVASH_API u32 ZqvMt_GmAndRandomNumSelfTestCmd(u32)
{
    u32 dwResult = Call(__func__);
    if (dwResult != ZQVMT_OK)
        return dwResult;
    // A terminal whose cipher and random-number generator both pass, unless a
    // test gave the platform another answer.
    TMtSelfTestResult tResult = {};
    // A negative length means that no result was stored; a stored one is sent as it is.
    if (ZqvSim_GetConfig("SelfTestResult", &tResult, sizeof(tResult)) < 0)
    {
        tResult.dwPairCount = 2;
        tResult.atPair[0] = {1, 0};
        tResult.atPair[1] = {2, 0};
        tResult.dwRandomResult = 0;
    }
    ZqvSim_InjectEvent(EV_ZQVMT_SELF_TEST_RSP, &tResult, sizeof(tResult), nullptr, 0);
    return dwResult;
}

ORVASH_API u32 ZqvMt_SecTestQTDeviceReq(u32 dwValue, u32)
{
    char args[16];
    snprintf(args, sizeof(args), "%u", dwValue);
    u32 dwResult = Call(__func__, args);
    if (dwResult == ZQVMT_OK)
    {
        // Filled by position: presence first, 1 unless "UkeyPresent" says otherwise, then the
        // caller's own value returned to it. Reordering the structure's fields would swap them.
        TMtUkeyCheckResult tCheck = {ZqvSim_GetConfigWord("UkeyPresent", 1), dwValue};
        ZqvSim_InjectEvent(EV_ZQVMT_QUANTUM_UKEY_CHECK_RSP, &tCheck, sizeof(tCheck), nullptr, 0);
    }
    return dwResult;
}
