/*
 * Keeps the members of one chat, their rows in the list control and the row menu in step.
 * m_vecMembers owns the members and gives the display order; a row is tied to its member by
 * bearing the jid as its control name. AddMember appends a member and its row, RefreshContactState
 * sorts and counts, SyncItemOrder then moves the rows, and GetMemberCountTitle writes the counts
 * to the header. Notify turns a right click into a selection and a menu, whose choice comes back
 * through OnMenuCommand. Init has to run before rows can be built.
 */
#include "chatgroup/ChatMemberList.h"

#include <string.h>

#include <algorithm>

#include "ContainerUI.h"
#include "IMtcChat.h"
#include "IMtcConf.h"
#include "IMtcContact.h"
#include "IMtcSus.h"
#include "LabelUI.h"
#include "ListContainerElementUI.h"
#include "ListUI.h"
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "PaintManagerUI.h"
#include "VerAde.h"
#include "ZqvMtImTypes.h"
#include "chatdialogcontainer/ChatDialogContainer.h"
#include "chatdlg/ChatMsgFields.h"
#include "controls/PictureUI.h"
#include "log/AppLog.h"
#include "organization/PinyinMatcher.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "system/TextHelpers.h"

using LumoraCore::CContainerUI;
using LumoraCore::CControlUI;
using LumoraCore::CPaintManagerUI;
using LumoraCore::CListUI;
using LumoraCore::CLabelUI;
using LumoraCore::CListContainerElementUI;
using LumoraCore::CMenuWnd;
using LumoraCore::CMenuElementUI;
using LumoraCore::STRINGorID;
using LumoraCore::TNotifyUI;
using LumoraCore::MENU_ALIGN_LEFT;
using LumoraCore::MENU_ALIGN_TOP;

namespace {

const UINT kMemberRowLayout = 1505;
const UINT kMemberMenuLayout = 1465;
// These three are written as 0x00BBGGRR and must pass through LabelColour before a label gets
// them.
const DWORD kCreatorColour = 0xCA6A00;
const DWORD kOnlineColour = 0x353535;
const DWORD kOfflineColour = 0xA69E91;

// Decides the grey head picture. State 6 is not grey here, yet the name colour treats it as
// offline, so callers test for it separately.
bool IsGreyState(uint32_t dwState) { return dwState == 0 || dwState == 1; }

// Windows colour values (0x00BBGGRR) as the label's ARGB.
DWORD LabelColour(DWORD dwColour)
{
    // Swaps red and blue and sets full opacity: 0xCA6A00 becomes 0xFF006ACA.
    return 0xFF000000 | ((dwColour & 0xFF) << 16) | (dwColour & 0xFF00) | ((dwColour >> 16) & 0xFF);
}

std::string Utf8(const CUIString& s) { return ToUtf8(static_cast<const wchar_t*>(s)); }

// Sort rank of a state, lowest first in the list. Ranks 0 to 3 count as online in
// RefreshContactState; rank 4 takes states 0, 1, 6 and unknown values.
int BucketOf(uint32_t dwState)
{
    switch (dwState)
    {
    case 3: return 0;
    case 5: return 1;
    case 4: return 2;
    case 2: return 3;
    default: return 4;
    }
}

}  // namespace

CChatMemberList::CChatMemberList() = default;

// Deletes the members but not the controls, which this class merely points to.
CChatMemberList::~CChatMemberList()
{
    for (CChatMember* p : m_vecMembers)
        delete p;
}

// With a null panel the list and header stay unset. The methods check for that, so members can be
// kept and searched without any rows.
void CChatMemberList::Init(HWND hOwner, CContainerUI* pPanel, CPaintManagerUI* pManager)
{
    m_hOwner = hOwner;
    m_pPanel = pPanel;
    m_pManager = pManager;
    if (m_pPanel)
    {
        m_pList = dynamic_cast<CListUI*>(m_pPanel->FindSubControl(L"MemberList"));
        m_pHeader = m_pPanel->FindSubControl(L"ListHeaderItem");
    }
}

void CChatMemberList::SetPanelVisible(bool bVisible)
{
    if (m_pPanel)
        m_pPanel->SetVisible(bVisible);
}

bool CChatMemberList::IsPanelVisible() const { return m_pPanel && m_pPanel->IsVisible(); }

// Called back while a row is built, since BuildMemberRow passes this object to the builder.
// Returns null for a class it does not make.
CControlUI* CChatMemberList::CreateControl(LPCWSTR pstrClass)
{
    if (pstrClass && wcscmp(pstrClass, L"Picture") == 0)
        return new CPictureUI;
    return nullptr;
}

// Pointers handed out earlier by FindMember or SearchMembers are dangling after this.
void CChatMemberList::RemoveAllMembers()
{
    for (CChatMember* p : m_vecMembers)
        delete p;
    m_vecMembers.clear();
    if (m_pList)
        m_pList->RemoveAll();
    // The selection points at one of the members just deleted.
    m_pSelected = nullptr;
}

bool CChatMemberList::IsSelf(const CUIString& strJid) const
{
    IMtcContact* p = GetContactPtr();
    const TAccountInfo* pSelf = p ? p->GetSelfDetailInfo() : nullptr;
    // An own record with an empty jid matches nobody, so an empty strJid is not taken for the
    // user.
    return pSelf && pSelf->achJid[0] && strJid == FieldText(pSelf->achJid).c_str();
}

// Fills tOut for any jid and returns true if the contact module knows it. For a stranger it
// returns false, but tOut still holds the jid and whatever the user cache has, so a member can be
// built either way.
bool CChatMemberList::GetMemberInfo(const CUIString& strJid, tagTImMemberInfo_Api& tOut)
{
    IMtcContact* pContact = GetContactPtr();
    memset(&tOut, 0, sizeof(tOut));
    char achJid[129];
    PutUtf8Field(achJid, sizeof(achJid), static_cast<const wchar_t*>(strJid));
    const int nResult = pContact ? pContact->GetContactInfo(achJid, &tOut) : 0;
    // Result 2 is answered from the user's own account details instead of the contact record.
    if (nResult == 2)
    {
        memset(&tOut, 0, sizeof(tOut));
        PutUtf8Field(tOut.achJid, static_cast<const wchar_t*>(strJid));
        if (const TAccountInfo* pSelf = pContact->GetSelfDetailInfo())
            tOut.tAccount = *pSelf;
        tOut.dwContactType = 1;
        tOut.wValue = 256;
    }
    // Results other than 0 and 1 are known contacts, including the own record filled above. A
    // non-zero result also proves that pContact is not null, so it is used here without a check.
    if (nResult != 0 && nResult != 1)
    {
        if (m_pListener)
            m_pListener->UpdateAtJidToShowName(strJid, pContact->GetContactShowName(&tOut));
        return true;
    }
    // The record is cleared again when the cache has no entry, so that nothing left by the failed
    // lookups shows up as the member's data.
    if (!pContact || !pContact->GetCachedUserInfo(achJid, &tOut))
        memset(&tOut, 0, sizeof(tOut));
    // Both jid fields are written, because the cached record may lack them and the member takes
    // its identity from the outer one.
    PutUtf8Field(tOut.achJid, static_cast<const wchar_t*>(strJid));
    PutUtf8Field(tOut.tAccount.achJid, static_cast<const wchar_t*>(strJid));
    tOut.dwContactType = 1;
    tOut.wValue = 256;
    return false;
}

// Returns false for a jid already listed. The new member goes to the end and the online count is
// left alone, so RefreshContactState and SyncItemOrder are needed after a batch of additions.
bool CChatMemberList::AddMember(const CUIString& strJid, bool bCreator, const TContactState& tState)
{
    // The control is searched too, because two rows with one name could not be told apart later.
    if (FindMember(strJid) || (m_pList && m_pList->FindSubControl(strJid)))
        return false;
    tagTImMemberInfo_Api tRecord;
    GetMemberInfo(strJid, tRecord);
    CChatMember* pMember = new CChatMember(tRecord);
    // Chats of type 2 have no creator mark.
    if (m_nChatType != 2)
        pMember->SetCreator(bCreator);
    pMember->SetState(tState);
    m_vecMembers.push_back(pMember);
    BuildMemberRow(pMember);
    return true;
}

// Puts a changed show name on the existing row; does nothing when the member has no row.
void CChatMemberList::ShowMemberName(CChatMember* pMember)
{
    if (!m_pList)
        return;
    CControlUI* pRow = m_pList->FindSubControl(pMember->GetJid());
    CContainerUI* pContainer = dynamic_cast<CContainerUI*>(pRow);
    CLabelUI* pName = pContainer ? dynamic_cast<CLabelUI*>(pContainer->FindSubControl(L"showname")) : nullptr;
    if (!pName)
        return;
    pName->SetText(pMember->GetShowName());
    pName->SetToolTip(pMember->GetShowName());
}

// Appends a row for the member at the end of the list control. The row shows the state and name of
// this moment; later changes are written to it by the update methods.
void CChatMemberList::BuildMemberRow(CChatMember* pMember)
{
    if (!m_pList || !m_pManager)
        return;
    // The first row loads the layout from the resource; later ones reuse the markup the builder
    // has already parsed.
    CControlUI* p = m_builder.GetMarkup()->IsValid()
                        ? m_builder.Create(this, m_pManager)
                        : m_builder.Create(STRINGorID(kMemberRowLayout), L"xml", this, m_pManager);
    // A layout whose root is not a list element is thrown away, and the member stays without a
    // row.
    CListContainerElementUI* pRow = dynamic_cast<CListContainerElementUI*>(p);
    if (!pRow)
    {
        delete p;
        return;
    }
    // This name is the key by which ShowMemberName, SyncItemOrder, UpdateChatMemberState and
    // Notify find the row's member.
    pRow->SetName(pMember->GetJid());
    const uint32_t dwState = pMember->GetState().dwState;
    if (CPictureUI* pHead = dynamic_cast<CPictureUI*>(pRow->FindSubControl(L"headicon")))
    {
        pHead->SetPicName(static_cast<const wchar_t*>(pMember->GetJid()));
        pHead->SetUserType(pMember->GetKind());
        pHead->SetGray(IsGreyState(dwState));
    }
    if (CControlUI* pDot = pRow->FindSubControl(L"stateicon"))
        pDot->SetBkImage(GetStateIconImage(static_cast<int>(dwState)).GetData());
    const bool bCreatorMark = pMember->IsCreator() && m_nChatType != 2;
    if (CLabelUI* pName = dynamic_cast<CLabelUI*>(pRow->FindSubControl(L"showname")))
    {
        pName->SetText(pMember->GetShowName());
        pName->SetToolTip(pMember->GetShowName());
        // The creator's colour wins over the state colours, so an offline creator is not greyed by
        // name.
        DWORD dwColour = kOfflineColour;
        if (bCreatorMark)
            dwColour = kCreatorColour;
        else if (!IsGreyState(dwState) && dwState != 6)
            dwColour = kOnlineColour;
        pName->SetTextColor(LabelColour(dwColour));
        // The name gives up room for the icons beside it: with both the creator mark and the
        // satellite icon, 120 - 19 - 15 leaves 86.
        int nWidth = 120;
        if (bCreatorMark)
            nWidth -= 19;
        if (pMember->IsSatellite())
            nWidth -= 15;
        pName->SetMaxWidth(nWidth);
    }
    if (CControlUI* pMgr = pRow->FindSubControl(L"mgricon"))
        pMgr->SetVisible(bCreatorMark);
    if (CControlUI* pSat = pRow->FindSubControl(L"mttypeicon"))
        pSat->SetVisible(pMember->IsSatellite());
    m_pList->Add(pRow);
}

// Recreates the rows in the current member order. The selection survives, as it points at a member
// and not at a row.
void CChatMemberList::RebuildRows()
{
    if (m_pList)
        m_pList->RemoveAll();
    for (CChatMember* p : m_vecMembers)
        BuildMemberRow(p);
}

// Reorders m_vecMembers by state rank, then by show name, and recounts m_nOnline. Kind 1 members
// with states 1, 2, 3 and 3 end up as 3, 3, 2, 1 with three online. The rows are not touched:
// SyncItemOrder or RebuildRows must follow.
void CChatMemberList::RefreshContactState()
{
    std::vector<CChatMember*> buckets[5];
    for (CChatMember* p : m_vecMembers)
    {
        if (p->GetKind() != 1)
        {
            CUIString strLine;
            strLine.Format(L"[CChatMemberList::RefreshContactState]jid=%s, showname=%s, kind=%d, state=%u",
                           static_cast<const wchar_t*>(p->GetJid()), static_cast<const wchar_t*>(p->GetShowName()),
                           p->GetKind(), p->GetState().dwState);
            WriteChatLog(strLine);
            // Members of other kinds stay listed, after everybody else, rather than drop out while still owned.
            buckets[4].push_back(p);
            continue;
        }
        buckets[BucketOf(p->GetState().dwState)].push_back(p);
    }
    // Nothing is lost or leaked by this, because each member's pointer is now in exactly one
    // bucket.
    m_vecMembers.clear();
    m_nOnline = 0;
    for (int i = 0; i < 5; ++i)
    {
        // Stable, so members with equal names keep their order and do not jump about at each state
        // change.
        std::stable_sort(buckets[i].begin(), buckets[i].end(), [](CChatMember* a, CChatMember* b) {
            return lstrcmpW(a->GetShowName(), b->GetShowName()) < 0;
        });
        // The last bucket holds the offline members and those of other kinds, which are not
        // counted.
        if (i < 4)
            m_nOnline += static_cast<int>(buckets[i].size());
        m_vecMembers.insert(m_vecMembers.end(), buckets[i].begin(), buckets[i].end());
    }
}

// Moves the rows to match m_vecMembers and returns the member count. Going upwards from index 0
// means that the places before i are already filled by the right rows.
int CChatMemberList::SyncItemOrder()
{
    if (m_pList)
        for (size_t i = 0; i < m_vecMembers.size(); ++i)
            m_pList->SetItemIndexByName(m_vecMembers[i]->GetJid(), static_cast<int>(i));
    // Compares pointers without following them, so a selection that is no longer listed can be
    // tested and dropped.
    if (m_pSelected && std::find(m_vecMembers.begin(), m_vecMembers.end(), m_pSelected) == m_vecMembers.end())
        m_pSelected = nullptr;
    return static_cast<int>(m_vecMembers.size());
}

// Despite its name it returns nothing but sets the header text, online count first, then the
// total. The online count is the one from the last RefreshContactState.
void CChatMemberList::GetMemberCountTitle()
{
    if (!m_pHeader)
        return;
    CUIString strTitle;
    strTitle.Format(LangText(L"STRING_GROUP_MEMBER_WITH_NUM"), m_nOnline, static_cast<int>(m_vecMembers.size()));
    m_pHeader->SetText(strTitle);
}

CChatMember* CChatMemberList::FindMember(const CUIString& strJid) const
{
    for (CChatMember* p : m_vecMembers)
        if (p->GetJid() == strJid)
            return p;
    return nullptr;
}

// An unknown jid clears the selection.
void CChatMemberList::SelectMember(const CUIString& strJid) { m_pSelected = FindMember(strJid); }

// Takes a presence change for one member: stores it, repaints the row's icons and name, then
// re-sorts. A jid outside this chat is just logged. The header caption is not renewed here; that
// takes a call to GetMemberCountTitle.
void CChatMemberList::UpdateChatMemberState(const TContactState& tState)
{
    const CUIString strJid = FieldText(tState.achJid).c_str();
    CUIString strLine;
    strLine.Format(L"[CChatMemberList::UpdateChatMemberState]状态信息: achNO=%s, MaxState=%u, %sState=%u",
                   static_cast<const wchar_t*>(strJid), tState.dwState, L"Velmora", tState.atTerminal[0].dwState);
    WriteChatLog(strLine);
    CChatMember* pMember = FindMember(strJid);
    if (!pMember)
    {
        WriteChatLog(L"[CChatMemberList::UpdateChatMemberState]m_tContactList中没找到对应的成员项");
        return;
    }
    // Stored before the row is looked for, so the model has the state even if there is no row to
    // show it.
    pMember->SetState(tState);
    CListContainerElementUI* pRow =
        m_pList ? dynamic_cast<CListContainerElementUI*>(m_pList->FindSubControl(strJid)) : nullptr;
    if (!pRow)
    {
        WriteChatLog(L"[CChatMemberList::UpdateChatMemberState]ListUI中没找到对应的成员项");
        return;
    }
    if (CPictureUI* pHead = dynamic_cast<CPictureUI*>(pRow->FindSubControl(L"headicon")))
        pHead->SetGray(IsGreyState(tState.dwState));
    if (CControlUI* pDot = pRow->FindSubControl(L"stateicon"))
        pDot->SetBkImage(GetStateIconImage(static_cast<int>(tState.dwState)).GetData());
    // The creator's name keeps its own colour whatever the state.
    if (!pMember->IsCreator())
        if (CLabelUI* pName = dynamic_cast<CLabelUI*>(pRow->FindSubControl(L"showname")))
        {
            const bool bOnline = !IsGreyState(tState.dwState) && tState.dwState != 6;
            WriteChatLog(bOnline ? L"在线颜色" : L"灰白色");
            pName->SetTextColor(LabelColour(bOnline ? kOnlineColour : kOfflineColour));
            pName->Invalidate();
        }
    // The order matters: the members are sorted first, then the rows are moved to the new
    // positions.
    RefreshContactState();
    SyncItemOrder();
}

// Takes new account details for a listed member. A mark name still wins, so a changed account name
// may leave the shown name as it was. The row keeps its place until the next sort.
void CChatMemberList::UpdateMemberByAccount(const TAccountInfo& tInfo)
{
    CChatMember* p = FindMember(FieldText(tInfo.achJid).c_str());
    if (!p)
        return;
    p->SetName(FieldText(tInfo.achName).c_str());
    p->SetMobile(FieldText(tInfo.achMobileNum).c_str());
    p->SetExtension(FieldText(tInfo.achExtNum).c_str());
    p->SetEmail(FieldText(tInfo.achentMail).c_str());
    p->SetSatellite(tInfo.bEnableSatellite != 0);
    p->SetSatelliteP2P(tInfo.bEnableSatellitep2p != 0);
    p->UpdateShowName();
    ShowMemberName(p);
}

// Takes over just the mark name; when that is now empty, UpdateShowName falls back to the account
// name.
void CChatMemberList::UpdateMemberByContact(const tagTImMemberInfo_Api& tContact)
{
    CChatMember* p = FindMember(FieldText(tContact.achJid).c_str());
    if (!p)
        return;
    p->SetMarkName(FieldText(tContact.achRemarkName).c_str());
    p->UpdateShowName();
    ShowMemberName(p);
}

void CChatMemberList::Repaint()
{
    if (m_pPanel)
        m_pPanel->Invalidate();
}

// Marks everybody offline. Rows are rebuilt rather than moved, because their icons and colours
// change as well as their order.
void CChatMemberList::ResetMemberStates()
{
    if (!m_pPanel)
        return;
    for (CChatMember* p : m_vecMembers)
    {
        TContactState t = p->GetState();
        // Changed in a copy, so the other fields of the state record are kept.
        t.dwState = 1;
        p->SetState(t);
    }
    RefreshContactState();
    RebuildRows();
    Repaint();
}

// Lists the members with at least one field matching strText, in display order. The pointers still
// belong to this list.
void CChatMemberList::SearchMembers(const CUIString& strText, std::vector<CChatMember*>& vecOut) const
{
    vecOut.clear();
    CPinyinMatcher* pMatcher = CPinyinMatcher::Instance();
    for (CChatMember* p : m_vecMembers)
    {
        if (p->GetShowName().IsEmpty())
            continue;
        // Pointers to the member's own strings, valid for this pass of the loop. The numbers
        // searched depend on the kind; mark name, name and e-mail are searched for all kinds.
        std::vector<const CUIString*> fields;
        if (p->GetKind() == 1)
            fields = {&p->GetE164(), &p->GetExtension(), &p->GetMobile()};
        else if (p->GetKind() == 2)
            fields = {&p->GetJid()};
        fields.push_back(&p->GetMarkName());
        fields.push_back(&p->GetName());
        fields.push_back(&p->GetEmail());
        for (const CUIString* f : fields)
            if (!f->IsEmpty() && pMatcher->IsMatch(*f, strText))
            {
                vecOut.push_back(p);
                // One matching field is enough; going on would list the member twice.
                break;
            }
    }
}

// Returns an empty string for a jid not in this chat.
CUIString CChatMemberList::GetShowNameByJid(const CUIString& strJid) const
{
    const CChatMember* p = FindMember(strJid);
    if (!p)
        return CUIString();
    return p->GetShowName().IsEmpty() ? p->GetE164() : p->GetShowName();
}

// Works out the menu for the selected member: the chat type and ownership decide which items
// exist, the member and the call state which are enabled. With nothing selected, all are enabled.
std::vector<TMemberMenuItem> CChatMemberList::MemberMenuItems() const
{
    std::vector<TMemberMenuItem> items = {{L"discuss", L"STRING_CHAT", true},
                                          {L"AddContact", L"STRING_ADD_CONTACT", true}};
    if (m_bOwner && m_nChatType != 2)
        items.push_back({L"OutMember", L"STRING_OUT_GROUP_MEMBER", true});
    items.push_back({L"ViewInfo", L"STRING_VIEW_DETAIL_INFO", true});
    if (m_nChatType != 2)
    {
        items.push_back({L"VideoCall", L"STRING_VIDEO_CALL", true});
        items.push_back({L"AudioCall", L"STRING_AUDIO_CALL", true});
    }
    if (!m_pSelected)
        return items;
    // A name that is not in the menu is passed over, so callers need not ask whether the item was
    // added.
    auto grey = [&items](const wchar_t* pszName) {
        for (TMemberMenuItem& i : items)
            if (i.strName == pszName)
                i.bEnabled = false;
    };
    // The user cannot chat with, add, remove or call themselves; viewing the details stays
    // possible.
    if (IsSelf(m_pSelected->GetJid()))
        for (const wchar_t* n : {L"AddContact", L"discuss", L"OutMember", L"VideoCall", L"AudioCall"})
            grey(n);
    const uint32_t dwState = m_pSelected->GetState().dwState;
    // Calls are ruled out in three steps: by the member's state, then by the state of the
    // conference module, then by the satellite flags. A later step runs only if the earlier ones
    // found no obstacle.
    bool bNoCall = dwState == 4 || dwState == 5;
    if (!bNoCall)
    {
        IMtcConf* pConf = GetConfPtr();
        IMtcSus* pSus = GetSusPtr();
        // A missing conference module rules calls out, while a missing update module does not;
        // with one present, a running download does.
        bNoCall = !pConf || !pConf->IsGKConnected() || pConf->IsCalling() || pConf->IsWaitAnswer() ||
                  pConf->IsInP2PConf() || pConf->IsInMConf() || (pSus && pSus->IsUpdateDownloading());
    }
    if (!bNoCall)
    {
        IMtcContact* pContact = GetContactPtr();
        const TAccountInfo* pSelf = pContact ? pContact->GetSelfDetailInfo() : nullptr;
        // Either end can prevent the call: it is enough that the member or the user has the
        // satellite flag without the point-to-point one.
        bNoCall = (m_pSelected->IsSatellite() && !m_pSelected->IsSatelliteP2P()) ||
                  (pSelf && pSelf->bEnableSatellite && !pSelf->bEnableSatellitep2p);
    }
    if (bNoCall)
    {
        grey(L"VideoCall");
        grey(L"AudioCall");
    }
    return items;
}

void CChatMemberList::ShowMemberMenu()
{
    if (!m_pManager)
        return;
    CMenuWnd* pMenu = new (std::nothrow) CMenuWnd(STRINGorID(kMemberMenuLayout), L"xml", m_pManager);
    if (!pMenu)
        return;
    POINT pt;
    GetCursorPos(&pt);
    pMenu->TrackPopupMenu(MENU_ALIGN_LEFT | MENU_ALIGN_TOP, pt, m_hOwner);
    // Fetched once, so that both loops below work on the same items even if the call state changes
    // meanwhile.
    const std::vector<TMemberMenuItem> items = MemberMenuItems();
    for (const TMemberMenuItem& i : items)
    {
        CMenuElementUI* pItem = new CMenuElementUI();
        pItem->SetName(i.strName.c_str());
        pItem->SetText(LangText(i.pszTextKey));
        pItem->SetFixedHeight(32);
        pMenu->AddMenuItem(pItem);
    }
    // A second pass, because an item has to be in the menu before it can be disabled by name.
    for (const TMemberMenuItem& i : items)
        if (!i.bEnabled)
            pMenu->EnableMenuItem(i.strName.c_str(), false);
}

// Returns true for any of the six member commands, even when nothing could be done, and false for
// other names so that the caller can tell they are not its own.
bool CChatMemberList::OnMenuCommand(const CUIString& strName)
{
    static const wchar_t* const kCommands[] = {L"discuss", L"AddContact", L"OutMember",
                                               L"ViewInfo", L"VideoCall", L"AudioCall"};
    // The name is matched without regard to case, and the table's own spelling is then used for
    // the exact comparisons below.
    const wchar_t* pszCommand = nullptr;
    for (const wchar_t* c : kCommands)
        if (_wcsicmp(c, strName) == 0)
            pszCommand = c;
    if (!pszCommand)
        return false;
    if (!m_pSelected)
        return true;
    // A copy, so it does not hang on the selected member, which may go while a dialog is open.
    const CUIString strJid = m_pSelected->GetJid();
    if (wcscmp(pszCommand, L"discuss") == 0)
        CChatDialogContainer::Instance().CreateChat(strJid);
    else if (wcscmp(pszCommand, L"OutMember") == 0)
    {
        // Removal applies to chat types 3 and 4; for others the command is swallowed.
        if (m_nChatType != 3 && m_nChatType != 4)
            return true;
        TChatGroupMemberReq tReq;
        memset(&tReq, 0, sizeof(tReq));
        PutUtf8Field(tReq.achRoomId, static_cast<const wchar_t*>(m_strChatId));
        tReq.dwCount = 1;
        PutUtf8Field(tReq.aachJid[0], static_cast<const wchar_t*>(strJid));
        // The request is complete before the modal box opens and is sent if the answer is 1. The
        // member stays in the list here; nothing is removed locally.
        if (ShowModalMsgBox(LangText(L"STRING_CONFIRM_OUT_GROUP_MEMBER"), LangText(L"STRING_OUT_GROUP_MEMBER"), 1,
                            m_hOwner) == 1)
            if (IMtcChat* pChat = GetChatPtr())
                pChat->DelMultiChatMember(&tReq);
    }
    else if (!m_pActions)
        return true;
    else if (wcscmp(pszCommand, L"AddContact") == 0)
    {
        tagTImMemberInfo_Api tContact;
        memset(&tContact, 0, sizeof(tContact));
        IMtcContact* pContact = GetContactPtr();
        const std::string jid = ToUtf8(static_cast<const wchar_t*>(strJid)).substr(0, 127);
        // An unknown user (0 or 1) cannot be added.
        const int nKnown = pContact ? pContact->GetContactInfo(jid.c_str(), &tContact) : 0;
        if (nKnown != 0 && nKnown != 1)
            m_pActions->OpenAddContact(tContact);
    }
    else if (wcscmp(pszCommand, L"ViewInfo") == 0)
        ShowMemberInfo(*m_pSelected);
    else if (wcscmp(pszCommand, L"VideoCall") == 0)
        m_pActions->CallMember(m_pSelected->GetE164(), false);
    else
        m_pActions->CallMember(m_pSelected->GetKind() == 1 ? m_pSelected->GetE164() : strJid, true);
    return true;
}

// Opens the details window for a member. m_pActions must be set, which OnMenuCommand checks before
// calling.
void CChatMemberList::ShowMemberInfo(const CChatMember& tMember)
{
    IMtcContact* pContact = GetContactPtr();
    if (!pContact)
        return;
    const std::string jid = ToUtf8(static_cast<const wchar_t*>(tMember.GetJid())).substr(0, 127);
    tagTImMemberInfo_Api tContact;
    memset(&tContact, 0, sizeof(tContact));
    const int nKnown = pContact->GetContactInfo(jid.c_str(), &tContact);
    if (nKnown == 0)
        return;
    // With result 1 the record may lack the jid, which is needed below as the key for the account
    // request.
    if (nKnown == 1)
        PutUtf8Field(tContact.achJid, static_cast<const wchar_t*>(tMember.GetJid()));
    TContactState tState;
    memset(&tState, 0, sizeof(tState));
    // Falls back first to the user's own state if the member is the user, then to the state last
    // stored for the member.
    if (!pContact->GetContactState(jid.c_str(), &tState, 1))
    {
        if (IsSelf(tMember.GetJid()) && pContact->GetSelfState())
            tState = *pContact->GetSelfState();
        else
            tState = tMember.GetState();
    }
    // The account is asked for by the first of jid, number and e-mail that is filled.
    std::string key = FieldUtf8(tContact.achJid, sizeof(tContact.achJid));
    if (key.empty())
        key = FieldUtf8(tContact.tAccount.achE164, sizeof(tContact.tAccount.achE164));
    if (key.empty())
        key = FieldUtf8(tContact.tAccount.achentMail, sizeof(tContact.tAccount.achentMail));
    if (key.empty())
        UiLog("[CChatMemberList::ShowMemberInfo]the contact has no account to ask for");
    else
        pContact->GetAccountInfo(key.c_str());
    // Opened even when no account could be asked for, with the record and state gathered above.
    m_pActions->OpenContactInfo(tContact, tState);
}

// While the panel is hidden nothing is handled, not even by the base class. True means that the
// notification is used up.
bool CChatMemberList::Notify(TNotifyUI& msg)
{
    if (!IsPanelVisible())
        return false;
    // The notification's sender is a plain copy; the row itself is the original.
    CControlUI* pSender = msg.pOrigSender ? msg.pOrigSender : msg.pSender;
    // The index check makes sure that the row belongs to this list and not to another one in the
    // same window.
    if (msg.sType == L"rbuttonup" && dynamic_cast<CListContainerElementUI*>(pSender) &&
        pSender->GetParent() && m_pList && m_pList->GetItemIndex(pSender) >= 0)
    {
        SelectMember(pSender->GetName().GetData());
        if (m_pSelected)
            ShowMemberMenu();
        return true;
    }
    if (msg.sType == L"itemactivate" && dynamic_cast<CListContainerElementUI*>(pSender) && m_pList &&
        m_pList->GetItemIndex(pSender) >= 0)
    {
        const CUIString strJid = pSender->GetName().GetData();
        // The user's own row, or a lost connection, opens no chat, but the notification still
        // counts as handled.
        if (!IsSelf(strJid) && IsImConnected())
            CChatDialogContainer::Instance().CreateChat(strJid);
        return true;
    }
    // Menu items carry their command as control name. A click on a member row also arrives here,
    // but its jid matches no command.
    if (msg.sType == L"itemclick" && pSender)
        return OnMenuCommand(pSender->GetName().GetData());
    return CNotifyUIImpl::Notify(msg);
}
