// The data-conference requests and commands of the terminal SDK's sobrek
// library. Each is logged by the core, packed into one record (texts in fixed
// fields, an element record at its kind's length) and goes to the simulated
// data-conference service, which answers through the notify callback.
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <vector>
#include "ZqvMtDcs.h"
#include "ZqvSimCore.h"
#include "ZqvSimDcs.h"

namespace
{
// Builds a command's record by appending in call order. Each step returns the pack for chaining,
// so the order of the calls is the layout of the record.
class CPack
{
public:
    CPack& Text(const char* psz, size_t nField)
    {
        // The field takes its full zeroed width first and the text is written over it, leaving at
        // least one zero at the end. With nField 4, "70001" becomes '7', '0', '0', 0; a null text
        // leaves the field all zero.
        size_t at = m_bytes.size();
        m_bytes.resize(at + nField, 0);
        if (psz)
            for (size_t i = 0; i + 1 < nField && psz[i]; ++i)
                m_bytes[at + i] = static_cast<u8>(psz[i]);
        return *this;
    }
    CPack& Raw(const void* p, size_t n)
    {
        const u8* b = static_cast<const u8*>(p);
        // A null source still takes up its n bytes as zeros, so whatever is appended after it
        // keeps its offset.
        if (b)
            m_bytes.insert(m_bytes.end(), b, b + n);
        else
            m_bytes.resize(m_bytes.size() + n, 0);
        return *this;
    }
    // Appends the four bytes in the machine's own byte order.
    CPack& Word(u32 dw) { return Raw(&dw, 4); }
    const std::vector<u8>& Bytes() const { return m_bytes; }

private:
    std::vector<u8> m_bytes;
};

// Common path of the commands: the core is asked first, and only its ZQVMT_OK lets the record go
// on to the data-conference service. The caller gets the core's status; what the service makes of
// the command is not part of it.
u32 Forward(const char* pszFunc, const CPack& pack, const char* pszArgs = nullptr)
{
    const std::vector<u8>& b = pack.Bytes();
    u32 dwLen = static_cast<u32>(b.size());
    u32 dwResult = ZqvSimCore_OnCall(pszFunc, pszArgs, b.empty() ? nullptr : b.data(), dwLen);
    if (dwResult == ZQVMT_OK)
        ZqvSimDcs_OnCommand(pszFunc, b.empty() ? nullptr : b.data(), dwLen);
    return dwResult;
}

// The length sent is sizeof(T), so T has to be the complete record type of the request. A null
// pointer is still logged, with the text "null", but never reaches the service.
template <class T>
u32 ForwardRecord(const char* pszFunc, const T* pt)
{
    if (!pt)
        return ZqvSimCore_OnCall(pszFunc, "null", nullptr, 0);
    return Forward(pszFunc, CPack().Raw(pt, sizeof(T)));
}

// A null number is sent as an all-zero field and logged as empty text; unlike a null record, it
// does not stop the command.
u32 ForwardNumber(const char* pszFunc, const char* pchConfE164)
{
    return Forward(pszFunc, CPack().Text(pchConfE164, DCS_CONF_E164_LEN), pchConfE164 ? pchConfE164 : "");
}

u32 ForwardOper(const char* pszFunc, const TDcsOperHeader* ptHead, const void* ptRecord)
{
    // The kind is looked up by the function's name, and its table entry decides how many bytes are
    // read from ptRecord. A name without an entry, or a missing record where the kind has a
    // length, is only logged as "null".
    const TDcsOperKind* k = DcsOperKind(pszFunc);
    if (!ptHead || !k || (k->dwRecordLen && !ptRecord))
        return ZqvSimCore_OnCall(pszFunc, "null", nullptr, 0);
    return Forward(pszFunc, CPack().Raw(ptHead, sizeof(*ptHead)).Raw(ptRecord, k->dwRecordLen));
}
}


SOBREK_API u32 ZqvMt_DCSLoginSrvReq(const TZqvDcsLoginReq* ptReq, u32)
{
    if (!ptReq)
        return ZqvSimCore_OnCall(__func__, "null", nullptr, 0);
    char szArgs[160];
    // The precision keeps the line inside the buffer: 139 characters, a blank, at most 10 digits
    // and the ending zero make 151 of 160.
    snprintf(szArgs, sizeof(szArgs), "%.139s %u", ptReq->achIp, ptReq->wPort);
    return Forward(__func__, CPack().Raw(ptReq, sizeof(*ptReq)), szArgs);
}

SOBREK_API u32 ZqvMt_DCSLogoutReq(u32)
{
    // The pack stays empty, so Forward passes a null record with length 0.
    return Forward(__func__, CPack());
}

SOBREK_API u32 ZqvMt_DCSCreateConfReq(const tagTDCSCreateConf_Api* ptConf, u32)
{
    return ForwardRecord(__func__, ptConf);
}

SOBREK_API u32 ZqvMt_DCSJoinConfDomainRsp(const TDcsSvrAddr* ptAddr, u32)
{
    return ForwardRecord(__func__, ptAddr);
}

SOBREK_API u32 ZqvMt_DCSQuitConfReq(const char* pchConfE164, u32 dwReason, u32)
{
    char szArgs[96];
    // The longest text is 64 + 1 + 10 + 1 = 76 bytes, inside the 96.
    snprintf(szArgs, sizeof(szArgs), "%.64s %u", pchConfE164 ? pchConfE164 : "", dwReason);
    // The reason follows the full width of the number field, at offset DCS_CONF_E164_LEN however
    // short the number is.
    return Forward(__func__, CPack().Text(pchConfE164, DCS_CONF_E164_LEN).Word(dwReason), szArgs);
}

SOBREK_API u32 ZqvMt_DCSReleaseConfReq(const char* pchConfE164, u32)
{
    return ForwardNumber(__func__, pchConfE164);
}

SOBREK_API u32 ZqvMt_DCSSetConfInfoReq(const void* ptInfo, u32)
{
    // The cast fixes how much is read: the untyped pointer must lead to a whole
    // tagTDCSConfInfo_Api.
    return ForwardRecord(__func__, static_cast<const tagTDCSConfInfo_Api*>(ptInfo));
}

SOBREK_API u32 ZqvMt_DCSAddMemberReq(const void* ptReq, u32)
{
    // Members to add travel in the conference info record, so the pointer has to lead to one of
    // that full size.
    return ForwardRecord(__func__, static_cast<const tagTDCSConfInfo_Api*>(ptReq));
}

SOBREK_API u32 ZqvMt_DCSDelMemberReq(const void* ptReq, u32)
{
    // Takes the same record type as adding a member; only the function name tells the service
    // which of the two is meant.
    return ForwardRecord(__func__, static_cast<const tagTDCSConfInfo_Api*>(ptReq));
}

SOBREK_API u32 ZqvMt_DCSApplyOperReq(const char* pchConfE164, u32)
{
    return ForwardNumber(__func__, pchConfE164);
}

SOBREK_API u32 ZqvMt_DCSAddOperatorReq(const tagTDCSOperator_Api* ptOper, u32)
{
    return ForwardRecord(__func__, ptOper);
}

SOBREK_API u32 ZqvMt_DCSRejectOperatorCmd(const tagTDCSOperator_Api* ptOper, u32)
{
    return ForwardRecord(__func__, ptOper);
}

SOBREK_API u32 ZqvMt_DCSDelOperatorReq(const tagTDCSOperator_Api* ptOper, u32)
{
    return ForwardRecord(__func__, ptOper);
}

SOBREK_API u32 ZqvMt_DCSGetUserListReq(const char* pchConfE164, u32)
{
    return ForwardNumber(__func__, pchConfE164);
}

SOBREK_API u32 ZqvMt_DCSGetCurWhiteBoardReq(const char* pchConfE164, u32)
{
    return ForwardNumber(__func__, pchConfE164);
}

SOBREK_API u32 ZqvMt_DCSGetAllWhiteBoardReq(const char* pchConfE164, u32)
{
    return ForwardNumber(__func__, pchConfE164);
}

SOBREK_API u32 ZqvMt_DCSGetWhiteBoardReq(const char* pchConfE164, const char* pchTabId, u32)
{
    char szArgs[160];
    // Two texts of 64, the blank and the ending zero need 130 of the 160 bytes.
    snprintf(szArgs, sizeof(szArgs), "%.64s %.64s", pchConfE164 ? pchConfE164 : "", pchTabId ? pchTabId : "");
    // The tab id starts at DCS_CONF_E164_LEN even when the number is null or short, because each
    // text fills its whole field.
    return Forward(__func__, CPack().Text(pchConfE164, DCS_CONF_E164_LEN).Text(pchTabId, DCS_TAB_ID_LEN), szArgs);
}

SOBREK_API u32 ZqvMt_DCSNewWhiteBoardReq(const TDcsNewWbInfo* ptInfo, u32)
{
    return ForwardRecord(__func__, ptInfo);
}

SOBREK_API u32 ZqvMt_DCSDelWhiteBoardReq(const char* pchConfE164, const char* pchTabId, u32)
{
    char szArgs[160];
    snprintf(szArgs, sizeof(szArgs), "%.64s %.64s", pchConfE164 ? pchConfE164 : "", pchTabId ? pchTabId : "");
    return Forward(__func__, CPack().Text(pchConfE164, DCS_CONF_E164_LEN).Text(pchTabId, DCS_TAB_ID_LEN), szArgs);
}

SOBREK_API u32 ZqvMt_DCSDelAllWhiteBoardReq(const char* pchConfE164, u32)
{
    return ForwardNumber(__func__, pchConfE164);
}

SOBREK_API u32 ZqvMt_DCSSwitchReq(const TDcsOperHeader* ptHead, u32)
{
    // Here the operation header is the entire record, so it goes the plain record way, without a
    // lookup of its kind.
    return ForwardRecord(__func__, ptHead);
}

SOBREK_API u32 ZqvMt_DCSOperFullScreenCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32)
{
    // __func__ is the key into the table of operation kinds, so renaming this function or its
    // table entry alone would end in the "null" path. The same holds for the other operation
    // commands below.
    return ForwardOper(__func__, ptHead, ptRecord);
}

SOBREK_API u32 ZqvMt_DCSOperInsertPicCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32)
{
    return ForwardOper(__func__, ptHead, ptRecord);
}

SOBREK_API u32 ZqvMt_DCSOperPitchPicZoomCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32)
{
    return ForwardOper(__func__, ptHead, ptRecord);
}

SOBREK_API u32 ZqvMt_DCSOperPitchPicRotateCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32)
{
    return ForwardOper(__func__, ptHead, ptRecord);
}

SOBREK_API u32 ZqvMt_DCSOperPitchPicDragCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32)
{
    return ForwardOper(__func__, ptHead, ptRecord);
}

SOBREK_API u32 ZqvMt_DCSOperPitchPicDelCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32)
{
    return ForwardOper(__func__, ptHead, ptRecord);
}

SOBREK_API u32 ZqvMt_DCSOperPencilOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32)
{
    return ForwardOper(__func__, ptHead, ptRecord);
}

SOBREK_API u32 ZqvMt_DCSOperColorPenOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32)
{
    return ForwardOper(__func__, ptHead, ptRecord);
}

SOBREK_API u32 ZqvMt_DCSOperLineOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32)
{
    return ForwardOper(__func__, ptHead, ptRecord);
}

SOBREK_API u32 ZqvMt_DCSOperCircleOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32)
{
    return ForwardOper(__func__, ptHead, ptRecord);
}

SOBREK_API u32 ZqvMt_DCSOperRectangleOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32)
{
    return ForwardOper(__func__, ptHead, ptRecord);
}

SOBREK_API u32 ZqvMt_DCSOperImageOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32)
{
    return ForwardOper(__func__, ptHead, ptRecord);
}

SOBREK_API u32 ZqvMt_DCSOperEraseOperInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32)
{
    return ForwardOper(__func__, ptHead, ptRecord);
}

SOBREK_API u32 ZqvMt_DCSOperReginEraseCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32)
{
    return ForwardOper(__func__, ptHead, ptRecord);
}

SOBREK_API u32 ZqvMt_DCSOperClearScreenCmd(const TDcsOperHeader* ptHead, u32)
{
    // Passing no record gets through ForwardOper only while the table gives this kind a record
    // length of 0.
    return ForwardOper(__func__, ptHead, nullptr);
}

SOBREK_API u32 ZqvMt_DCSOperZoomInfoCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32)
{
    return ForwardOper(__func__, ptHead, ptRecord);
}

SOBREK_API u32 ZqvMt_DCSOperRedoCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32)
{
    return ForwardOper(__func__, ptHead, ptRecord);
}

SOBREK_API u32 ZqvMt_DCSOperUndoCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32)
{
    return ForwardOper(__func__, ptHead, ptRecord);
}

SOBREK_API u32 ZqvMt_DCSOperRotateLeftCmd(const TDcsOperHeader* ptHead, u32)
{
    // Sends the header alone, which also relies on a record length of 0 in the table.
    return ForwardOper(__func__, ptHead, nullptr);
}

SOBREK_API u32 ZqvMt_DCSOperRotateRightCmd(const TDcsOperHeader* ptHead, u32)
{
    return ForwardOper(__func__, ptHead, nullptr);
}

SOBREK_API u32 ZqvMt_DCSOperScrollScreenCmd(const TDcsOperHeader* ptHead, const void* ptRecord, u32)
{
    return ForwardOper(__func__, ptHead, ptRecord);
}

SOBREK_API u32 ZqvMt_DCSUploadImageReq(const TDcsImageAddr* ptAddr, u32)
{
    return ForwardRecord(__func__, ptAddr);
}

SOBREK_API u32 ZqvMt_DCSUploadFileCmd(const char* pchUploadUrl, const TDcsFileInfo* ptFile, u32)
{
    // Only the file info is required. A null address is packed as an all-zero field and the
    // command still goes out.
    if (!ptFile)
        return ZqvSimCore_OnCall(__func__, "null", nullptr, 0);
    // The file info begins at offset DCS_URL_LEN, behind the full address field.
    return Forward(__func__, CPack().Text(pchUploadUrl, DCS_URL_LEN).Raw(ptFile, sizeof(*ptFile)));
}

SOBREK_API u32 ZqvMt_DCSDownloadImageReq(const TDcsImageAddr* ptAddr, u32)
{
    return ForwardRecord(__func__, ptAddr);
}

SOBREK_API u32 ZqvMt_DCSDownloadFileReq(const char* pchDownloadUrl, const TDcsFileInfo* ptFile, u32)
{
    if (!ptFile)
        return ZqvSimCore_OnCall(__func__, "null", nullptr, 0);
    // Same layout as the upload: the address field, then the file info. For a download the info
    // names the local file to write.
    return Forward(__func__, CPack().Text(pchDownloadUrl, DCS_URL_LEN).Raw(ptFile, sizeof(*ptFile)));
}
