#include "chatgroup/CreateChatGroupDlg.h"

#include <string.h>

#include <set>

#include "ControlUI.h"
#include "EditUI.h"
#include "IMtcContact.h"
#include "LabelUI.h"
#include "VerAde.h"
#include "ZqvMtImTypes.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/ChatGroupLogic.h"
#include "chatgroup/CreateChatGroupSelList.h"
#include "mainframe/DialogList.h"
#include "mainframe/MainLogic.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "system/TextHelpers.h"

extern CMainLogic* g_pMainLogic;

namespace {

const UINT kCreateGroupSkin = 1494;
const int kNameChars = 21;

std::string Id65(const CUIString& s)
{
    char ach[65];
    PutUtf8Field(ach, sizeof(ach), static_cast<const wchar_t*>(s));
    return ach;
}

bool IsStaleDialog(HWND h)
{
    wchar_t szClass[64] = {};
    return !h || !IsWindow(h) || !IsWindowVisible(h) || !GetClassNameW(h, szClass, 64) ||
           wcscmp(szClass, L"CCreateChatGroupDlg") != 0;
}

void OpenCreateDialog(int nMode, const std::vector<std::string>& vecMembers, HWND hOwner)
{
    CCreateChatGroupMgr& mgr = CCreateChatGroupMgr::Instance();
    if (IsStaleDialog(mgr.GetDlgHwnd()))
        mgr.SetDlgHwnd(nullptr);
    if (!IsImConnected())
    {
        ShowTipMsgBox(LangText(L"STRING_CANNOT_CREATE_GROUP_FOR_SERVER_UNAVAILABLE"), hOwner);
        return;
    }
    if (HWND h = mgr.GetDlgHwnd())
    {
        SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return;
    }
    const CChatGroupLogic& logic = CChatGroupLogic::Instance();
    const bool bPersist = nMode == 1;
    if ((bPersist ? logic.GetPersistGroupCount() : logic.GetTempGroupCount()) >= 32)
    {
        CUIString strTip;
        strTip.Format(LangText(bPersist ? L"STRING_PERSIST_CHAT_GROUP_REACH_LIMIT" : L"STRING_TEMP_CHAT_GROUP_REACH_LIMIT"),
                      32);
        ShowTipMsgBox(strTip, hOwner);
        return;
    }
    CCreateChatGroupDlg dlg(false);
    dlg.SetMode(nMode);
    dlg.SetPreselected(vecMembers);
    if (!dlg.Create(hOwner, L"CCreateChatGroupDlg", WS_POPUP, 0))
        return;
    dlg.CenterWindow();
    mgr.SetDlgHwnd(dlg.GetHWND());
    if (CDialogList* pList = GetDialogList())
        pList->AddDialog(&dlg);
    dlg.ShowModal();
    if (CDialogList* pList = GetDialogList())
        pList->RemoveDialog(&dlg);
    mgr.SetDlgHwnd(nullptr);
}

}  // namespace

CCreateChatGroupMgr& CCreateChatGroupMgr::Instance()
{
    static CCreateChatGroupMgr s_instance;
    return s_instance;
}

void CreatePersistChatGroup(const std::vector<std::string>& vecMembers, HWND hOwner)
{
    OpenCreateDialog(1, vecMembers, hOwner);
}

void CreateTempChatGroup(const std::vector<std::string>& vecMembers, HWND hOwner)
{
    OpenCreateDialog(2, vecMembers, hOwner);
}

LUMORA_BEGIN_MESSAGE_MAP(CCreateChatGroupDlg, LumoraCore::CAppWindow)
LUMORA_ON_NOTIFY(CCreateChatGroupDlg, L"click", L"BtnClose", OnBtnCancel)
LUMORA_ON_NOTIFY(CCreateChatGroupDlg, L"click", L"BtnOk", OnBtnOk)
LUMORA_ON_NOTIFY(CCreateChatGroupDlg, L"click", L"BtnCancel", OnBtnCancel)
LUMORA_ON_NOTIFY(CCreateChatGroupDlg, L"click", L"BtnDelContact", OnBtnDel)
LUMORA_ON_MESSAGE(CCreateChatGroupDlg, WM_CLOSE_CREATE_CHAT_GROUP, OnCloseRequest)
LUMORA_END_MESSAGE_MAP()

CCreateChatGroupDlg::CCreateChatGroupDlg(bool bDeleteOnClose) : CAppWindow(kCreateGroupSkin, 255, bDeleteOnClose) {}

CCreateChatGroupDlg::~CCreateChatGroupDlg()
{
    if (HWND hOwner = m_hWnd ? ::GetWindow(m_hWnd, GW_OWNER) : nullptr)
    {
        ::EnableWindow(hOwner, TRUE);
        ::SetFocus(hOwner);
    }
}

LPCWSTR CCreateChatGroupDlg::GetWindowClassName() const { return L"CCreateChatGroupDlg"; }

LumoraCore::CControlUI* CCreateChatGroupDlg::CreateControl(LPCWSTR pstrClass)
{
    if (pstrClass && wcscmp(pstrClass, L"CreateChatGroupSelList") == 0)
        return new CCreateChatGroupSelList(*GetPaintManagerPtr());
    return CAppWindow::CreateControl(pstrClass);
}

void CCreateChatGroupDlg::SetGroupName(const CUIString& strName)
{
    m_strGroupName = strName;
    SetNameText(strName);
}

void CCreateChatGroupDlg::SetNameText(const CUIString& strText)
{
    if (m_pName)
        m_pName->SetText(strText.GetLength() > kNameChars ? strText.Left(kNameChars) : strText);
}

void CCreateChatGroupDlg::Init()
{
    LumoraCore::CPaintManagerUI* pm = GetPaintManagerPtr();
    m_pSelList = dynamic_cast<CCreateChatGroupSelList*>(pm->FindControl(L"SelectedList"));
    m_pName = dynamic_cast<LumoraCore::CEditUI*>(pm->FindControl(L"EditGroupName"));
    m_pBtnAdd = pm->FindControl(L"BtnAddContact");
    m_pBtnDel = pm->FindControl(L"BtnDelContact");
    if (m_pName)
        m_pName->SetMaxChar(kNameChars);
    if (LumoraCore::CControlUI* p = pm->FindControl(L"ErrorInfo"))
        p->SetVisible(false);
    if (m_pBtnAdd)
        m_pBtnAdd->SetEnabled(false);
    if (m_pBtnDel)
        m_pBtnDel->SetEnabled(false);
    IMtcContact* pContact = GetContactPtr();
    const bool bArch = pContact && pContact->HaveArchAuthority();
    for (const wchar_t* n : {L"SelectBtnArea", L"CtrlSepL", L"CtrlSepR"})
        if (!bArch)
            if (LumoraCore::CControlUI* p = pm->FindControl(n))
                p->SetVisible(false);
    InitByMode();
    AddPreselectedMembers();
}

void CCreateChatGroupDlg::InitByMode()
{
    LumoraCore::CPaintManagerUI* pm = GetPaintManagerPtr();
    LumoraCore::CControlUI* pTitle = pm->FindControl(L"LabTitle");
    LumoraCore::CControlUI* pOk = pm->FindControl(L"BtnOk");
    const wchar_t* pszTitle = nullptr;
    const wchar_t* pszOk = L"STRING_OK_WITH_SPACE";
    if (m_nMode == 1 || m_nMode == 3)
        pszTitle = L"STRING_CREATE_PERSIST_CHAT_GROUP";
    else if (m_nMode == 2 || m_nMode == 4)
        pszTitle = L"STRING_CREATE_TEMP_CHAT_GROUP";
    else if (m_nMode == 5)
        pszTitle = L"STRING_ADD_DEL_GROUP_MEMBER";
    else if (m_nMode == 6)
        pszTitle = L"STRING_INVITE_CHAT_GROUP_MEMBER";
    else
        return;
    if (m_nMode <= 4)
        pszOk = L"STRING_CREATE_WITH_SPACE";
    if (pTitle)
        pTitle->SetText(LangText(pszTitle));
    if (pOk)
        pOk->SetText(LangText(pszOk));
    if (m_nMode <= 4)
    {
        IMtcContact* pContact = GetContactPtr();
        CUIString strDefault;
        strDefault.Format(LangText(L"STRING_DEFAULT_GROUP_NAME"),
                          static_cast<const wchar_t*>(pContact ? pContact->GetSelfShowName() : CUIString()));
        SetNameText(MakeUniqueChatGroupName(strDefault, kNameChars));
        if (m_pName)
            m_pName->SetReadOnly(false);
    }
    else
    {
        SetNameText(m_strGroupName);
        if (m_pName)
            m_pName->SetReadOnly(true);
    }
}

void CCreateChatGroupDlg::AddPreselectedMembers()
{
    for (const std::string& id : m_vecPreset)
        AddMember(FromUtf8(id).c_str());
}

bool CCreateChatGroupDlg::IsSelected(const CUIString& strId) const
{
    if (!m_pSelList)
        return false;
    for (int i = 0; i < m_pSelList->GetCount(); ++i)
        if (m_pSelList->IdAt(i) == strId)
            return true;
    return false;
}

bool CCreateChatGroupDlg::IsMemberLimitReached() const
{
    return m_pSelList && m_pSelList->GetCount() >= CREATE_CHAT_GROUP_ROW_LIMIT;
}

bool CCreateChatGroupDlg::IsPreset(const CUIString& strId) const
{
    const std::string id = Id65(strId);
    for (const std::string& p : m_vecPreset)
        if (p == id)
            return true;
    return false;
}

void CCreateChatGroupDlg::AddMember(const CUIString& strId)
{
    if (strId.IsEmpty() || !m_pSelList || IsSelected(strId))
        return;
    IMtcContact* pContact = GetContactPtr();
    char achId[65];
    PutUtf8Field(achId, sizeof(achId), static_cast<const wchar_t*>(strId));
    TContactState tState;
    memset(&tState, 0, sizeof(tState));
    if (pContact)
        pContact->GetContactState(achId, &tState, 1);
    TSelMemberInfo item;
    item.strId = strId;
    const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    tagTImMemberInfo_Api tMember;
    memset(&tMember, 0, sizeof(tMember));
    int nFound = 0;
    if (pSelf && pSelf->achJid[0] && FieldUtf8(pSelf->achJid, sizeof(pSelf->achJid)) == achId)
    {
        if (const TContactState* pState = pContact->GetSelfState())
            tState = *pState;
        item.strName = pContact->GetSelfShowName();
        item.nContactType = 1;
        item.bSatellite = pSelf->bEnableSatellite != 0;
    }
    else if (pContact && (nFound = pContact->GetContactInfo(achId, &tMember)) != 0 && nFound != 1)
    {
        item.nContactType = static_cast<int>(tMember.dwContactType);
        item.strName = pContact->GetContactShowName(&tMember);
        item.bSatellite = tMember.tAccount.bEnableSatellite != 0;
    }
    else
    {
        item.nContactType = 0;
        item.strName = strId;
    }
    if (item.strName.IsEmpty())
        item.strName = strId;
    item.bOffline = tState.dwState == 0 || tState.dwState == 1;
    item.strStateImage = GetStateIconImage(static_cast<int>(tState.dwState));
    m_pSelList->AddItem(item, nullptr);
}

bool CCreateChatGroupDlg::CanDeleteSelected() const
{
    if (!m_pSelList)
        return false;
    const std::set<int> sel = m_pSelList->GetSelectItems();
    if (sel.size() == 1 && *sel.begin() == 0)
        return false;
    if (!PresetsLocked())
        return true;
    for (int i : sel)
        if (i > 0 && !IsPreset(m_pSelList->IdAt(i)))
            return true;
    return false;
}

void CCreateChatGroupDlg::OnDelContact()
{
    if (!m_pSelList)
        return;
    const std::set<int> sel = m_pSelList->GetSelectItems();
    for (auto it = sel.rbegin(); it != sel.rend(); ++it)
    {
        if (*it == 0 || (PresetsLocked() && IsPreset(m_pSelList->IdAt(*it))))
            continue;
        m_pSelList->RemoveAt(*it);
    }
    if (m_pBtnDel)
        m_pBtnDel->SetEnabled(CanDeleteSelected());
}

void CCreateChatGroupDlg::Tip(const CUIString& strText, HWND hOwner)
{
    m_strLastTip = strText;
    ShowTipMsgBox(strText, hOwner);
}

void CCreateChatGroupDlg::DropAddMembers(const std::vector<std::string>& vecIds)
{
    for (const std::string& id : vecIds)
    {
        if (id.size() <= 1)
            continue;
        if (IsMemberLimitReached())
        {
            CUIString strTip;
            strTip.Format(LangText(L"STRING_GROUP_MEMBER_NUM_LIMIT"), CREATE_CHAT_GROUP_ROW_LIMIT - 1);
            Tip(strTip, m_hWnd);
            break;
        }
        AddMember(FromUtf8(id).c_str());
    }
    if (m_pBtnAdd)
        m_pBtnAdd->SetEnabled(false);
}

void CCreateChatGroupDlg::DropRemoveMembers(const std::vector<std::string>& vecIds)
{
    if (!m_pSelList)
        return;
    for (const std::string& id : vecIds)
    {
        if (id.size() <= 1)
            continue;
        const CUIString strId = FromUtf8(id).c_str();
        for (int i = 1; i < m_pSelList->GetCount(); ++i)
            if (m_pSelList->IdAt(i) == strId)
            {
                if (!(PresetsLocked() && IsPreset(strId)))
                    m_pSelList->RemoveAt(i);
                break;
            }
    }
}

void CCreateChatGroupDlg::OnOk()
{
    CChatGroupLogic& logic = CChatGroupLogic::Instance();
    if (m_nMode >= 1 && m_nMode <= 4)
    {
        const CUIString strTyped = m_pName ? CUIString(m_pName->GetText().GetData()) : CUIString();
        CUIString strTrimmed = strTyped;
        strTrimmed.Trim();
        const wchar_t* pszRefusal = nullptr;
        if (strTrimmed.IsEmpty())
            pszRefusal = L"STRING_CREATE_AFTER_ENTER_GROUP_NAME";
        else if (!m_pSelList || m_pSelList->GetCount() < 2)
            pszRefusal = L"STRING_SEL_NO_MEMBER";
        else if (logic.IsChatGroupNameUsed(strTrimmed))
            pszRefusal = L"STRING_GROUP_NAME_EXIST";
        if (pszRefusal)
        {
            Tip(LangText(pszRefusal), m_hWnd);
            if (m_pName)
                m_pName->SetFocus();
            return;
        }
        TChatGroupCreateReq tReq;
        PutUtf8Field(tReq.tInfo.achName, static_cast<const wchar_t*>(strTyped));
        tReq.tInfo.bPersistent = (m_nMode == 1 || m_nMode == 3) ? 1 : 0;
        tReq.tInfo.nRoomType = 1;
        for (int i = 0; i < m_pSelList->GetCount(); ++i)
            tReq.vecMembers.push_back(Id65(m_pSelList->IdAt(i)));
        logic.CreateMultiChat(tReq);
    }
    else if (m_nMode == 5 || m_nMode == 6)
    {
        if (!logic.FindChatGroup(m_strRoomId))
            Tip(LangText(L"STRING_GROUP_DESTROYED"), g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr);
        else
        {
            std::vector<std::string> vecAdd, vecDel;
            std::set<std::string> rows;
            for (int i = 0; m_pSelList && i < m_pSelList->GetCount(); ++i)
            {
                const std::string id = Id65(m_pSelList->IdAt(i));
                rows.insert(id);
                if (!IsPreset(m_pSelList->IdAt(i)))
                    vecAdd.push_back(id);
            }
            for (const std::string& p : m_vecPreset)
                if (!rows.count(p))
                    vecDel.push_back(p);
            if (!vecAdd.empty() || !vecDel.empty())
                logic.SendChatGroupMemberModifyInfo(m_strRoomId, vecAdd, vecDel);
        }
    }
    Finish();
}

void CCreateChatGroupDlg::Finish() { Close(1); }

void CCreateChatGroupDlg::OnCancel() { Finish(); }

bool CCreateChatGroupDlg::OnBtnCancel(LumoraCore::TNotifyUI&)
{
    OnCancel();
    return true;
}

bool CCreateChatGroupDlg::OnBtnOk(LumoraCore::TNotifyUI&)
{
    OnOk();
    return true;
}

bool CCreateChatGroupDlg::OnBtnDel(LumoraCore::TNotifyUI&)
{
    OnDelContact();
    return true;
}

LRESULT CCreateChatGroupDlg::OnCloseRequest(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    OnCancel();
    return 0;
}

bool CCreateChatGroupDlg::Notify(LumoraCore::TNotifyUI& msg)
{
    if (m_pSelList && msg.pSender)
    {
        if (msg.sType == L"itemselect" && msg.pSender == m_pSelList)
        {
            if (m_pBtnDel)
                m_pBtnDel->SetEnabled(CanDeleteSelected());
            return true;
        }
        const int nRow = m_pSelList->GetItemIndex(msg.pSender);
        if (msg.sType == L"itemactivate" && nRow >= 0)
        {
            if (!(PresetsLocked() && IsPreset(m_pSelList->IdAt(nRow))))
                OnDelContact();
            return true;
        }
    }
    return CAppWindow::Notify(msg);
}
