#include "receiver/ConfMsgRecver.h"

#include <cstring>

#include "receiver/RecverInstance.h"
#include "selfcheck/SelfCheckLogic.h"

namespace {
const UINT MTC_UI_UP_DOWN_RATE = 12367;
}

CConfMsgRecver* CConfMsgRecver::s_pInstance = nullptr;

LUMORA_BEGIN_MESSAGE_MAP(CConfMsgRecver, LumoraCore::CAppWindow)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_TEMPLATE_LIST_FIN, OnTemplateListFin)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_SAVE_TEMPLATE_OK, OnSaveTemplateOk)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_SAVE_TEMPLATE_FAIL, OnSaveTemplateFail)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_DELETE_TEMPLATE_OK, OnDeleteTemplateOk)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_DELETE_TEMPLATE_FAIL, OnDeleteTemplateFail)
LUMORA_ON_MESSAGE(CConfMsgRecver, MTC_UI_UP_DOWN_RATE, OnUpDownRate)
LUMORA_END_MESSAGE_MAP()

CConfMsgRecver::CConfMsgRecver() : CAppWindow(RECVER_SKIN_EMPTY, RECVER_OPACITY, true) {}

CConfMsgRecver::~CConfMsgRecver()
{
    if (s_pInstance == this)
        s_pInstance = nullptr;
}

CConfMsgRecver* CConfMsgRecver::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CConfMsgRecver();
    return s_pInstance;
}

void CConfMsgRecver::DestroyInstance() { DestroyRecver(s_pInstance); }

LRESULT CConfMsgRecver::OnUpDownRate(WPARAM wParam, LPARAM, bool& bHandled)
{
    bHandled = true;
    PrintMsg("MTC_UI_UP_DOWN_RATE");
    if (!wParam)
        return 0;
    uint32_t adw[5];
    memcpy(adw, reinterpret_cast<const void*>(wParam), sizeof(adw));
    CSelfCheckLogic::Instance().OnSpeedResult(adw[0], adw[1], adw[2], adw[3], adw[4]);
    return 0;
}
