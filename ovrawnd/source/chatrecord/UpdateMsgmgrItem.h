#pragma once
#include <vector>

#include "UIString.h"

// The message manager's updater: system messages wait here for the message
// manager window. One instance, freed at log-out.
class CUpdateMsgmgrItem
{
public:
    static CUpdateMsgmgrItem* Instance();
    static bool HasInstance() { return s_pInstance != nullptr; }
    static void DestroyInstance();

    void AddSystemMsg(const CUIString& strText);
    const std::vector<CUIString>& GetSystemMsgs() const { return m_vecSystemMsgs; }

private:
    CUpdateMsgmgrItem() = default;
    static CUpdateMsgmgrItem* s_pInstance;
    std::vector<CUIString> m_vecSystemMsgs;
};
