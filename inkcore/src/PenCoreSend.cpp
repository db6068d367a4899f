// Outbound commands: the command header, the general entity writer and the view.
#include "ElectronicPenCore.h"

#include <cstring>
#include "IMtcWhiteBoard.h"
#include "WbEnv.h"

// pModule is filled in even when the answer is false and may then be null, so callers use it only
// after true.
bool CElectronicPenCore::SendAllowed(IMtcWhiteBoard*& pModule) const
{
    pModule = WbModule();
    return pModule && pModule->IsInDcsConf();
}

void CElectronicPenCore::FillHeader(TDcsOperHeader& h, const CUIString& strTab, uint32_t dwPage) const
{
    // Zeroed first, so that the conference id stays empty rather than random when there is no
    // module.
    memset(&h, 0, sizeof(h));
    if (IMtcWhiteBoard* pModule = WbModule())
        WbPutTextA(h.achConfE164, sizeof(h.achConfE164), pModule->GetDcsConfId());
    WbPutText(h.achTabId, sizeof(h.achTabId), strTab);
    h.dwPageId = dwPage;
}

// The entity's type picks both the body size and the module command. A null entity, a type outside
// the switch or being outside a conference sends nothing.
void CElectronicPenCore::SendWbEntity(const CUIString& strTab, uint32_t dwPage, CEntity* pEntity)
{
    IMtcWhiteBoard* pModule = nullptr;
    if (!pEntity || !SendAllowed(pModule))
        return;
    typedef uint32_t (IMtcWhiteBoard::*PFN_Oper)(const TDcsOperHeader*, const void*);
    size_t cb = 0;
    PFN_Oper pfn = nullptr;
    switch (pEntity->GetType())
    {
    case emDcsWbLine: cb = sizeof(TWbShapeBody), pfn = &IMtcWhiteBoard::OperLineOperInfoCmd; break;
    case emDcsWbCircle: cb = sizeof(TWbShapeBody), pfn = &IMtcWhiteBoard::OperCircleOperInfoCmd; break;
    case emDcsWbRectangle: cb = sizeof(TWbShapeBody), pfn = &IMtcWhiteBoard::OperRectangleOperInfoCmd; break;
    case emDcsWbPencil: cb = sizeof(TWbPenBody), pfn = &IMtcWhiteBoard::OperPencilOperInfoCmd; break;
    case emDcsWbColorPen: cb = sizeof(TWbPenBody), pfn = &IMtcWhiteBoard::OperColorPenOperInfoCmd; break;
    case emDcsWbImage: cb = sizeof(TWbImageBody), pfn = &IMtcWhiteBoard::OperInsertPicCmd; break;
    default: return;
    }
    TDcsOperHeader h;
    FillHeader(h, strTab, dwPage);
    std::vector<uint8_t> body(cb, 0);
    // The page reference is written at offset 0 whichever body was chosen, so TWbShapeBody,
    // TWbPenBody and TWbImageBody must each keep it as their first member.
    TWbPageRef* pRef = reinterpret_cast<TWbPageRef*>(body.data());
    WbPutText(pRef->achTabId, sizeof(pRef->achTabId), strTab);
    pRef->dwPageId = dwPage;
    // ToSdk gets no buffer length, so the size chosen in the switch must cover what it writes for
    // that type.
    pEntity->ToSdk(body.data());
    (pModule->*pfn)(&h, body.data());
}

void CElectronicPenCore::SendView()
{
    IMtcWhiteBoard* pModule = nullptr;
    if (!m_pCurTab || !SendAllowed(pModule))
        return;
    TDcsOperHeader h;
    // Header and body both name the current tab and page, and they must agree.
    FillHeader(h, m_strCurTabId, m_pCurTab->dwCurPage);
    TWbViewBody body = {};
    WbPutText(body.tPage.achTabId, sizeof(body.tPage.achTabId), m_strCurTabId);
    body.tPage.dwPageId = m_pCurTab->dwCurPage;
    WbPutMatrix(body.aachMatrix, m_pCurTab->matrix);
    pModule->OperFullScreenCmd(&h, &body);
}
