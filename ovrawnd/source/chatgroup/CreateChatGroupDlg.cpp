/*
 * Opens and runs the dialog that creates a chat group or changes the members of an existing one.
 * OpenCreateChatGroupDlg lets one dialog exist at a time and runs it modally; Init then binds the
 * skin's controls, attaches the contact picker to the contact model and puts the preset members
 * into the selected list. That list is the state the add, delete and drop paths work on, with row
 * 0 kept from removal. OnOk turns its rows into a create request, or compares them with the
 * presets and sends the difference. The picker has to leave the contact model before the window
 * goes.
 */
#include "chatgroup/CreateChatGroupDlg.h"

#include <string.h>

#include <set>

#include "ControlUI.h"
#include "EditUI.h"
#include "IMtcContact.h"
#include "LabelUI.h"
#include "LumoraDropTarget.h"
#include "Tarsk.h"
#include "VerAde.h"
#include "ZqvMtImTypes.h"
#include "chatdlg/ChatMsgFields.h"
#include "chatgroup/ChatGroupLogic.h"
#include "chatgroup/CreateChatGroupList.h"
#include "chatgroup/CreateChatGroupSelList.h"
#include "mainframe/DialogList.h"
#include "mainframe/MainLogic.h"
#include "mainframe/MtcSeam.h"
#include "organization/ArchList.h"
#include "organization/ArchLogic.h"
#include "organization/ContactLogic.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "system/TextHelpers.h"

extern CMainLogic* g_pMainLogic;

namespace {

const UINT kCreateGroupSkin = 1494;
// Counts wide characters. The edit's limit, the cut in SetNameText and the generated default name
// share it, so they agree on the longest name.
const int kNameChars = 21;
const DWORD kCreateGroupStyle = 0x80CC0000;

// Puts an id through a 65-byte UTF-8 field. IsPreset and OnOk both use this form, so ids are
// compared and sent alike.
std::string Id65(const CUIString& s)
{
    char ach[65];
    PutUtf8Field(ach, sizeof(ach), static_cast<const wchar_t*>(s));
    return ach;
}

// Windows can give a destroyed window's handle value to a new window, so the class name is checked
// as well as existence and visibility. A hidden dialog also counts as stale.
bool IsStaleDialog(HWND h)
{
    wchar_t szClass[64] = {};
    return !h || !IsWindow(h) || !IsWindowVisible(h) || !GetClassNameW(h, szClass, 64) ||
           wcscmp(szClass, L"CCreateChatGroupDlg") != 0;
}

}  // namespace

// The order of the checks matters: a stale handle is dropped first, so it cannot block a new
// dialog, and a lost connection is reported even when a dialog is already open.
void OpenCreateChatGroupDlg(const std::vector<std::string>& vecMembers, int nKind, HWND hOwner)
{
    if (!hOwner && g_pMainLogic)
        hOwner = g_pMainLogic->GetMainWnd();
    CCreateChatGroupMgr& mgr = CCreateChatGroupMgr::Instance();
    if (IsStaleDialog(mgr.GetDlgHwnd()))
        mgr.SetDlgHwnd(nullptr);
    if (!GetMtcSeam().IsImConnected())
    {
        ShowTipMsgBox(LangText(L"STRING_CANNOT_CREATE_GROUP_FOR_SERVER_UNAVAILABLE"), hOwner);
        return;
    }
    if (HWND h = mgr.GetDlgHwnd())
    {
        // The open dialog is only raised, without moving or resizing. The members and kind of this
        // call are dropped, so it keeps what it was opened with.
        SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return;
    }
    const CChatGroupLogic& logic = CChatGroupLogic::Instance();
    // Kinds 1 and 3 count against the persistent groups, every other kind against the temporary
    // ones. Each has its own limit: 31 existing groups let the dialog open, 32 refuse it.
    const bool bPersist = nKind == 1 || nKind == 3;
    if ((bPersist ? logic.GetPersistGroupCount() : logic.GetTempGroupCount()) >= 32)
    {
        CUIString strTip;
        strTip.Format(LangText(bPersist ? L"STRING_PERSIST_CHAT_GROUP_REACH_LIMIT" : L"STRING_TEMP_CHAT_GROUP_REACH_LIMIT"),
                      32);
        ShowTipMsgBox(strTip, hOwner);
        mgr.SetDlgHwnd(nullptr);
        return;
    }
    std::vector<std::string> vecPreset = vecMembers;
    if (vecPreset.empty())
    {
        // Nobody named: the user alone, as row 0.
        IMtcContact* pContact = GetContactPtr();
        const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
        // Row 0 cannot be removed in the dialog, which keeps the user in the new group. If the own
        // account is not available, the list starts empty.
        if (pSelf && pSelf->achJid[0])
            vecPreset.push_back(FieldUtf8(pSelf->achJid, sizeof(pSelf->achJid)));
    }
    // The dialog lives on this stack frame, so it is built with bDeleteOnClose false; deleting
    // itself on close would free memory it does not own.
    CCreateChatGroupDlg dlg(false);
    dlg.SetMode(nKind);
    dlg.SetPreselected(vecPreset);
    if (!dlg.Create(hOwner, L"CCreateChatGroupDlg", kCreateGroupStyle, WS_EX_WINDOWEDGE))
        return;
    dlg.CenterWindow();
    // Registered before the modal loop starts, because a second call can arrive while ShowModal is
    // running and must find this window.
    mgr.SetDlgHwnd(dlg.GetHWND());
    if (CDialogList* pList = GetDialogList())
        pList->AddDialog(&dlg);
    dlg.ShowModal();
    // The list is asked for again instead of keeping the pointer across the modal loop. The dialog
    // must be taken out before dlg goes out of scope, or the list would hold a dangling pointer.
    if (CDialogList* pList = GetDialogList())
        pList->RemoveDialog(&dlg);
    mgr.SetDlgHwnd(nullptr);
}

// Created on the first call and shared from then on; it carries the handle of the one open dialog
// between calls.
CCreateChatGroupMgr& CCreateChatGroupMgr::Instance()
{
    static CCreateChatGroupMgr s_instance;
    return s_instance;
}

void CreatePersistChatGroup(const std::vector<std::string>& vecMembers, HWND hOwner)
{
    OpenCreateChatGroupDlg(vecMembers, 1, hOwner);
}

void CreateTempChatGroup(const std::vector<std::string>& vecMembers, HWND hOwner)
{
    OpenCreateChatGroupDlg(vecMembers, 2, hOwner);
}

// The close and cancel buttons share OnBtnCancel, and the two closing messages share
// OnCloseRequest. All four end in Finish, so the picker is detached whichever is used.
LUMORA_BEGIN_MESSAGE_MAP(CCreateChatGroupDlg, LumoraCore::CAppWindow)
LUMORA_ON_NOTIFY(CCreateChatGroupDlg, L"click", L"BtnClose", OnBtnCancel)
LUMORA_ON_NOTIFY(CCreateChatGroupDlg, L"click", L"BtnOk", OnBtnOk)
LUMORA_ON_NOTIFY(CCreateChatGroupDlg, L"click", L"BtnCancel", OnBtnCancel)
LUMORA_ON_NOTIFY(CCreateChatGroupDlg, L"click", L"BtnArchTab", OnBtnArchTab)
LUMORA_ON_NOTIFY(CCreateChatGroupDlg, L"click", L"BtnContactTab", OnBtnContactTab)
LUMORA_ON_NOTIFY(CCreateChatGroupDlg, L"childbtndown", L"BtnContactTab", OnContactTabArrow)
LUMORA_ON_NOTIFY(CCreateChatGroupDlg, L"click", L"BtnAddContact", OnBtnAdd)
LUMORA_ON_NOTIFY(CCreateChatGroupDlg, L"click", L"BtnDelContact", OnBtnDel)
LUMORA_ON_NOTIFY(CCreateChatGroupDlg, L"killfocus", L"EditSearchContact", OnSearchFocusOut)
LUMORA_ON_NOTIFY(CCreateChatGroupDlg, L"setfocus", L"EditSearchContact", OnSearchFocusIn)
LUMORA_ON_NOTIFY(CCreateChatGroupDlg, L"click", L"BtnSearch", OnBtnSearch)
LUMORA_ON_NOTIFY(CCreateChatGroupDlg, L"click", L"BtnSearchDel", OnBtnSearchDel)
LUMORA_ON_NOTIFY(CCreateChatGroupDlg, L"timer", L"BtnArchTab", OnTimerNotify)
LUMORA_ON_NOTIFY(CCreateChatGroupDlg, L"timer", L"EditSearchContact", OnTimerNotify)
LUMORA_ON_NOTIFY(CCreateChatGroupDlg, L"textchanged", L"EditSearchContact", OnSearchChanged)
LUMORA_ON_MESSAGE(CCreateChatGroupDlg, LumoraCore::WM_LUMORA_DRAGENTER, OnDragEnter)
LUMORA_ON_MESSAGE(CCreateChatGroupDlg, LumoraCore::WM_LUMORA_DRAGOVER, OnDragOver)
LUMORA_ON_MESSAGE(CCreateChatGroupDlg, LumoraCore::WM_LUMORA_DRAGLEAVE, OnDragLeave)
LUMORA_ON_MESSAGE(CCreateChatGroupDlg, LumoraCore::WM_LUMORA_DROP, OnDrop)
LUMORA_ON_MESSAGE(CCreateChatGroupDlg, WM_CLOSE_CREATE_CHAT_GROUP, OnCloseRequest)
LUMORA_ON_MESSAGE(CCreateChatGroupDlg, WM_CHAT_GROUP_DISSOLVED, OnCloseRequest)
LUMORA_END_MESSAGE_MAP()

CCreateChatGroupDlg::CCreateChatGroupDlg(bool bDeleteOnClose) : CAppWindow(kCreateGroupSkin, 255, bDeleteOnClose) {}

// The owner is enabled and focused again only while the window handle is still held. The drop
// target is revoked before this object's reference to it is released.
CCreateChatGroupDlg::~CCreateChatGroupDlg()
{
    DetachPickers();
    if (HWND hOwner = m_hWnd ? ::GetWindow(m_hWnd, GW_OWNER) : nullptr)
    {
        ::EnableWindow(hOwner, TRUE);
        ::SetFocus(hOwner);
    }
    if (m_pDropTarget)
    {
        m_pDropTarget->Revoke();
        m_pDropTarget->Release();
        m_pDropTarget = nullptr;
    }
}

LPCWSTR CCreateChatGroupDlg::GetWindowClassName() const { return L"CCreateChatGroupDlg"; }

// Supplies the list types that the skin names by class. Init casts the controls it finds to these
// same types, so a name missing here would leave its list pointer null.
LumoraCore::CControlUI* CCreateChatGroupDlg::CreateControl(LPCWSTR pstrClass)
{
    if (pstrClass && wcscmp(pstrClass, L"CreateChatGroupSelList") == 0)
        return new CCreateChatGroupSelList(*GetPaintManagerPtr());
    if (pstrClass && wcscmp(pstrClass, L"ContactList") == 0)
        return new CCreateChatGroupList(*GetPaintManagerPtr());
    if (pstrClass && wcscmp(pstrClass, L"ArchList") == 0)
        return new CArchRefList(*GetPaintManagerPtr());
    return CAppWindow::CreateControl(pstrClass);
}

void CCreateChatGroupDlg::SetGroupName(const CUIString& strName)
{
    // The full name is kept even before the edit exists; InitByMode shows it later for an existing
    // group.
    m_strGroupName = strName;
    SetNameText(strName);
}

void CCreateChatGroupDlg::SetNameText(const CUIString& strText)
{
    // Text set from code is cut here too: a name of 25 characters is shown as its first 21.
    if (m_pName)
        m_pName->SetText(strText.GetLength() > kNameChars ? strText.Left(kNameChars) : strText);
}

// Mode, presets and group name must be set before this runs, since InitByMode and
// AddPreselectedMembers read them here. A control missing from the skin leaves a null pointer,
// which is why later uses are tested.
void CCreateChatGroupDlg::Init()
{
    LumoraCore::CPaintManagerUI* pm = GetPaintManagerPtr();
    m_pSelList = dynamic_cast<CCreateChatGroupSelList*>(pm->FindControl(L"SelectedList"));
    m_pContactList = dynamic_cast<CCreateChatGroupList*>(pm->FindControl(L"ContactList"));
    m_pArchList = dynamic_cast<CArchRefList*>(pm->FindControl(L"ArchList"));
    m_pName = dynamic_cast<LumoraCore::CEditUI*>(pm->FindControl(L"EditGroupName"));
    m_pSearch = dynamic_cast<LumoraCore::CEditUI*>(pm->FindControl(L"EditSearchContact"));
    m_pBtnAdd = pm->FindControl(L"BtnAddContact");
    m_pBtnDel = pm->FindControl(L"BtnDelContact");
    m_pBtnSearch = pm->FindControl(L"BtnSearch");
    m_pBtnSearchDel = pm->FindControl(L"BtnSearchDel");
    m_pBtnContactTab = pm->FindControl(L"BtnContactTab");
    m_pBtnArchTab = pm->FindControl(L"BtnArchTab");
    m_pFindNothing = pm->FindControl(L"FindNothingInfo");
    m_pTipLoadArch = pm->FindControl(L"LabTipLoadArch");
    m_pSepL = pm->FindControl(L"CtrlSepL");
    m_pSepR = pm->FindControl(L"CtrlSepR");
    if (m_pContactList)
    {
        m_pContactList->SetAcceptPhoneContacts(false);
        // From here on the contact model knows this list. The flag records that, so DetachPickers
        // takes it out once and does nothing if the list was never attached.
        CContactLogic::Instance().AttachRefList(m_pContactList, true);
        m_bPickerAttached = true;
    }
    if (m_pSelList)
        m_pSelList->SetDropAvailable(true);
    if (m_pName)
        m_pName->SetMaxChar(kNameChars);
    if (LumoraCore::CControlUI* p = pm->FindControl(L"ErrorInfo"))
        p->SetVisible(false);
    if (m_pBtnAdd)
        m_pBtnAdd->SetEnabled(false);
    if (m_pBtnDel)
        m_pBtnDel->SetEnabled(false);
    IMtcContact* pContact = GetContactPtr();
    // Without the organisation right, or without a contact interface, the tab area and both
    // separators are hidden and only the contact picker can be reached.
    const bool bArch = pContact && pContact->HaveArchAuthority();
    if (bArch)
        Show(pm->FindControl(L"SelectBtnArea"), true);
    else
        for (const wchar_t* n : {L"SelectBtnArea", L"CtrlSepL", L"CtrlSepR"})
            Show(pm->FindControl(n), false);
    InitByMode();
    // The contacts are loaded first, then the presets are put into the selected list, and the
    // contact tab is opened last.
    LoadContactList();
    AddPreselectedMembers();
    OnContactTab();
    // Made after the window exists, because registration needs its handle. The object is counted
    // by reference and this dialog holds one reference until its destructor.
    m_pDropTarget = new LumoraCore::CLumoraDropTarget();
    m_pDropTarget->RegisterFormat(CREATE_CHAT_GROUP_DRAG_TYPE);
    m_pDropTarget->Register(m_hWnd);
}

// Modes 1 and 3 create a persistent group and 2 and 4 a temporary one; 5 adds and removes members
// of an existing group and 6 invites to it. Any other mode returns before a text is changed.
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
    // Modes below 1 have returned already, so this test means 1 to 4, the modes that create a
    // group.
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
        // The default name is built from the user's show name and then made unique within the
        // length the edit accepts.
        SetNameText(MakeUniqueChatGroupName(strDefault, kNameChars));
        if (m_pName)
            m_pName->SetReadOnly(false);
    }
    else
    {
        // An existing group's name is shown for information only and cannot be edited here.
        SetNameText(m_strGroupName);
        if (m_pName)
            m_pName->SetReadOnly(true);
    }
}

void CCreateChatGroupDlg::AddPreselectedMembers()
{
    // Presets pass through AddMember like other members, so empty and repeated ids are dropped.
    // The first one that is added becomes row 0.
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
    // Without a selected list this answers false; AddMember then does nothing, so no row can slip
    // past the limit that way.
    return m_pSelList && m_pSelList->GetCount() >= CREATE_CHAT_GROUP_ROW_LIMIT;
}

bool CCreateChatGroupDlg::IsPreset(const CUIString& strId) const
{
    // Presets are stored as UTF-8, so the list's wide id is converted once before the comparison.
    const std::string id = Id65(strId);
    for (const std::string& p : m_vecPreset)
        if (p == id)
            return true;
    return false;
}

// Adds one row for an id, with the name, state and type known for it. An empty or already selected
// id is ignored. The row limit is not tested here; DropAddMembers asks IsMemberLimitReached before
// each call.
void CCreateChatGroupDlg::AddMember(const CUIString& strId)
{
    if (strId.IsEmpty() || !m_pSelList || IsSelected(strId))
        return;
    IMtcContact* pContact = GetContactPtr();
    char achId[65];
    PutUtf8Field(achId, sizeof(achId), static_cast<const wchar_t*>(strId));
    TContactState tState;
    // The zeroed state shows as offline if there is no contact interface to fill it.
    memset(&tState, 0, sizeof(tState));
    if (pContact)
        pContact->GetContactState(achId, &tState, 1);
    TSelMemberInfo item;
    item.strId = strId;
    const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
    tagTImMemberInfo_Api tMember;
    memset(&tMember, 0, sizeof(tMember));
    // Three sources are tried in turn: the user's own account, a contact, and last the bare id.
    // Results 0 and 1 of GetContactInfo both fall through to the bare id; with any other result
    // the details in tMember are used.
    int nFound = 0;
    if (pSelf && pSelf->achJid[0] && FieldUtf8(pSelf->achJid, sizeof(pSelf->achJid)) == achId)
    {
        // The user's own state replaces the one queried above when it is available.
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
    // A member without a show name is listed by id, so no row is blank.
    if (item.strName.IsEmpty())
        item.strName = strId;
    // States 0 and 1 both count as offline.
    item.bOffline = tState.dwState == 0 || tState.dwState == 1;
    item.strStateImage = GetStateIconImage(static_cast<int>(tState.dwState));
    m_pSelList->AddItem(item, nullptr);
}

bool CCreateChatGroupDlg::CanDeleteSelected() const
{
    if (!m_pSelList)
        return false;
    const std::set<int> sel = m_pSelList->GetSelectItems();
    // Row 0 alone can never be deleted. Together with other rows it does not stop the deletion,
    // since OnDelContact skips it.
    if (sel.size() == 1 && *sel.begin() == 0)
        return false;
    if (!PresetsLocked())
        return true;
    // With presets locked, one removable row is enough: rows 0, 2 and 3 selected with only 3 not a
    // preset gives true.
    for (int i : sel)
        if (i > 0 && !IsPreset(m_pSelList->IdAt(i)))
            return true;
    return false;
}

void CCreateChatGroupDlg::OnDelContact()
{
    TarskPrintf(TRUE, FALSE, "[CCreateChatGroupDlg::OnDelContact]Enter\n");
    if (!m_pSelList)
        return;
    // A copy of the selection, because RemoveAt changes the list while the loop runs.
    const std::set<int> sel = m_pSelList->GetSelectItems();
    TarskPrintf(TRUE, FALSE, "[CCreateChatGroupDlg::OnDelContact]vtSelSize = %d\n", static_cast<int>(sel.size()));
    // Goes from the highest index down so that a removal does not shift rows still to come. With 2
    // and 4 selected, 4 goes first; the other way round, old row 4 would have become row 3.
    for (auto it = sel.rbegin(); it != sel.rend(); ++it)
    {
        if (*it == 0 || (PresetsLocked() && IsPreset(m_pSelList->IdAt(*it))))
            continue;
        TarskPrintf(TRUE, FALSE, "[CCreateChatGroupDlg::OnDelContact]RemoveAt\n");
        m_pSelList->RemoveAt(*it);
    }
    if (m_pBtnDel)
        m_pBtnDel->SetEnabled(false);
    if (m_pBtnAdd)
        m_pBtnAdd->SetEnabled(CanAddFromList(m_pContactList && m_pContactList->IsVisible()
                                                 ? static_cast<LumoraCore::CUIListDefineBase*>(m_pContactList)
                                                 : m_pArchList));
    // Asked again after the removals, because the answer depends on the rows and selection that
    // remain.
    if (m_pBtnDel)
        m_pBtnDel->SetEnabled(CanDeleteSelected());
}

void CCreateChatGroupDlg::Tip(const CUIString& strText, HWND hOwner)
{
    // Keeps the last text shown, so it can still be read after the box has closed.
    m_strLastTip = strText;
    ShowTipMsgBox(strText, hOwner);
}

void CCreateChatGroupDlg::DropAddMembers(const std::vector<std::string>& vecIds)
{
    for (const std::string& id : vecIds)
    {
        // Ids of one byte or less are skipped and do not count towards the limit.
        if (id.size() <= 1)
            continue;
        // Tested before each id, so members added earlier in the same drop stay, the tip appears
        // once and the rest are left out. At the limit, even an id that is already listed ends the
        // loop here.
        if (IsMemberLimitReached())
        {
            ShowLimitTip();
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
        // Starts at 1, so dropping row 0 out of the list has no effect.
        for (int i = 1; i < m_pSelList->GetCount(); ++i)
            if (m_pSelList->IdAt(i) == strId)
            {
                if (!(PresetsLocked() && IsPreset(strId)))
                    m_pSelList->RemoveAt(i);
                // The search ends at the first match, as AddMember keeps an id from being listed
                // twice. Going on after RemoveAt would also skip the row that moved into this
                // index.
                break;
            }
    }
    if (m_pBtnAdd)
        m_pBtnAdd->SetEnabled(CanAddFromList(ActivePicker()));
}

// Creates a group in modes 1 to 4 and sends member changes in modes 5 and 6. A refused creation
// returns early and leaves the dialog open for correction; every other path ends in Finish.
void CCreateChatGroupDlg::OnOk()
{
    CChatGroupLogic& logic = CChatGroupLogic::Instance();
    if (m_nMode >= 1 && m_nMode <= 4)
    {
        const CUIString strTyped = m_pName ? CUIString(m_pName->GetText().GetData()) : CUIString();
        CUIString strTrimmed = strTyped;
        strTrimmed.Trim();
        // Only the first reason that applies is shown: a name that is empty or just blanks, then
        // fewer than two rows, then a name in use. Two rows are needed because row 0 alone makes
        // no group.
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
        // Row 0 is sent along with the others, so the request holds the whole membership.
        for (int i = 0; i < m_pSelList->GetCount(); ++i)
            tReq.vecMembers.push_back(Id65(m_pSelList->IdAt(i)));
        logic.CreateMultiChat(tReq);
    }
    else if (m_nMode == 5 || m_nMode == 6)
    {
        // The group can be dissolved while the dialog is open. The tip then belongs to the main
        // window, because this dialog closes right after it.
        if (!logic.FindChatGroup(m_strRoomId))
            Tip(LangText(L"STRING_GROUP_DESTROYED"), g_pMainLogic ? g_pMainLogic->GetMainWnd() : nullptr);
        else
        {
            // The change is the difference between rows and presets: with presets a and b and rows
            // a and c, c is added and b is removed.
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
            // An unchanged list sends nothing, and the dialog simply closes.
            if (!vecAdd.empty() || !vecDel.empty())
                logic.SendChatGroupMemberModifyInfo(m_strRoomId, vecAdd, vecDel);
        }
    }
    Finish();
}

// Called from Finish, OnClose, OnDestroy and the destructor, so one closing can reach it several
// times. The flag lets only the first call through; without it the model would be asked to drop a
// list that may already be gone.
void CCreateChatGroupDlg::DetachPickers()
{
    if (m_bPickerAttached)
    {
        CContactLogic::Instance().AttachRefList(m_pContactList, false);
        m_bPickerAttached = false;
    }
}

void CCreateChatGroupDlg::Finish()
{
    // Detached before Close, while the list control still exists.
    DetachPickers();
    Close(1);
}

LRESULT CCreateChatGroupDlg::OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // Alt+F4 and the system menu: the picker leaves the model before it goes.
    DetachPickers();
    return CAppWindow::OnClose(uMsg, wParam, lParam, bHandled);
}

LRESULT CCreateChatGroupDlg::OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled)
{
    // Covers a window destroyed without passing through Finish or OnClose. The drop target is
    // revoked here because its registration is tied to a window that is about to vanish; its
    // reference is released in the destructor.
    DetachPickers();
    if (m_pDropTarget)
        m_pDropTarget->Revoke();
    return CAppWindow::OnDestroy(uMsg, wParam, lParam, bHandled);
}

void CCreateChatGroupDlg::OnCancel() { Finish(); }

// Like the button handlers below, this only forwards to a method without a notification argument,
// so that other routes can call it directly, as OnCloseRequest does with OnCancel.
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

bool CCreateChatGroupDlg::OnBtnAdd(LumoraCore::TNotifyUI&)
{
    OnAddContact();
    return true;
}

bool CCreateChatGroupDlg::OnBtnContactTab(LumoraCore::TNotifyUI&)
{
    OnContactTab();
    return true;
}

bool CCreateChatGroupDlg::OnBtnArchTab(LumoraCore::TNotifyUI&)
{
    OnArchTab();
    return true;
}

bool CCreateChatGroupDlg::OnContactTabArrow(LumoraCore::TNotifyUI&)
{
    OnContactGroupMenu();
    return true;
}

bool CCreateChatGroupDlg::OnBtnSearch(LumoraCore::TNotifyUI&)
{
    OnSearch();
    return true;
}

bool CCreateChatGroupDlg::OnBtnSearchDel(LumoraCore::TNotifyUI&)
{
    OnSearchDel();
    return true;
}

bool CCreateChatGroupDlg::OnSearchFocusOut(LumoraCore::TNotifyUI&)
{
    OnSearchKillFocus();
    return true;
}

bool CCreateChatGroupDlg::OnSearchFocusIn(LumoraCore::TNotifyUI&)
{
    OnSearchSetFocus();
    return true;
}

bool CCreateChatGroupDlg::OnSearchChanged(LumoraCore::TNotifyUI&)
{
    OnSearchTextChanged();
    return true;
}

bool CCreateChatGroupDlg::OnTimerNotify(LumoraCore::TNotifyUI& msg)
{
    // Two controls send their timers here. Only the organisation tab's own timer id leads to work;
    // any other timer is consumed without effect.
    if (msg.pOrigSender == m_pBtnArchTab && msg.wParam == CREATE_CHAT_GROUP_ARCH_TIMER)
        OnArchTimer();
    return true;
}

LRESULT CCreateChatGroupDlg::OnCloseRequest(WPARAM, LPARAM, bool& bHandled)
{
    bHandled = true;
    OnCancel();
    return 0;
}

// Handles drag start, the press position and Enter in the search box, then offers the message to
// the pickers and last to the base class. The drag and press steps do not consume the message, so
// the later ones still see it.
bool CCreateChatGroupDlg::Notify(LumoraCore::TNotifyUI& msg)
{
    // The high bit of GetKeyState means the button is down, so entering a control with the left
    // button held is treated as a possible drag.
    if (msg.sType == L"mouseenter" && (GetKeyState(VK_LBUTTON) & 0x8000) != 0)
        TryStartDrag();
    if (msg.sType == L"buttondown")
    {
        POINT pt;
        GetCursorPos(&pt);
        // The cursor comes in screen coordinates and is stored relative to this window, so the
        // point does not depend on where the window stands.
        ScreenToClient(m_hWnd, &pt);
        m_ptDown = pt;
        m_bButtonDown = true;
    }
    else if (msg.sType == L"buttonup")
        m_bButtonDown = false;
    if (msg.sType == L"return" && msg.pOrigSender && msg.pOrigSender == m_pSearch)
    {
        // Enter searches only while the search button is visible, but it is consumed either way
        // and does not reach the base class.
        if (m_pBtnSearch && m_pBtnSearch->IsVisible())
            OnSearch();
        return true;
    }
    if (NotifyPicker(msg))
        return true;
    return CAppWindow::Notify(msg);
}
