#include "organization/ContactInfoDlg.h"

#include <string.h>

#include <string>

#include "ControlUI.h"
#include "CorvaneString.h"
#include "ZqvMtImTypes.h"
#include "log/StandInLog.h"

LUMORA_BEGIN_MESSAGE_MAP(CContactInfoDlg, LumoraCore::CAppWindow)
LUMORA_END_MESSAGE_MAP()

CContactInfoDlg::CContactInfoDlg(bool bDeleteOnClose) : CAppWindow(1452, 255, bDeleteOnClose) {}

CContactInfoDlg::~CContactInfoDlg() {}

LPCWSTR CContactInfoDlg::GetWindowClassName() const { return L"CContactInfoDlg"; }

void CContactInfoDlg::SetContactInfo(const tagTImMemberInfo_Api& tContact, const TContactState&)
{
    NoteStandInCall("CContactInfoDlg::SetContactInfo");
    const TAccountInfo& tAccount = tContact.tAccount;
    m_strJid = CopyUtf8ToCStringT(std::string(tContact.achJid, strnlen(tContact.achJid, sizeof(tContact.achJid))).c_str());
    const CUIString strName =
        CopyUtf8ToCStringT(std::string(tAccount.achName, strnlen(tAccount.achName, sizeof(tAccount.achName))).c_str());
    if (LumoraCore::CControlUI* pName = m_PaintManager.FindControl(L"TxtName"))
        pName->SetText(strName);
    if (LumoraCore::CControlUI* pJid = m_PaintManager.FindControl(L"TxtJid"))
        pJid->SetText(m_strJid);
}
