// What the user can do to an employee or a department of the organisation
// page: the availability of calls, chat and adding, the menu items, and
// adding a whole department to a contact group in timed batches.
#include <string.h>

#include <algorithm>

#include "ControlUI.h"
#include "ListContainerElementUI.h"
#include "MenuElementUI.h"
#include "MenuWnd.h"
#include "PaintManagerUI.h"
#include "ZqvMtImTypes.h"
#include "mainframe/MtcSeam.h"
#include "mainpanel/PageMenu.h"
#include "organization/ArchList.h"
#include "organization/ArchLogic.h"
#include "organization/ArchPage.h"
#include "organization/BaseContact.h"
#include "organization/ContactGroup.h"
#include "organization/ContactLogic.h"
#include "organization/DepartmentNode.h"
#include "popup/LangText.h"

using namespace LumoraCore;

namespace {

// Decides by the person's domain kaid alone, compared as text. ComputeOperationStates leaves such
// a person callable but takes chat and adding away.
bool IsExternalDevice(const Employee& e)
{
    return e.GetDomainKaid() == L"531";
}

}  // namespace

// Works out the four flags that ShowEmployeeMenu reads afterwards. They start as available and
// each rule below only switches some off, so rules can overlap without undoing one another. A node
// without an employee, or the user's own entry, ends with all four off.
void CArchPage::ComputeOperationStates(Node* pNode)
{
    m_bVideoUnavailable = m_bAudioUnavailable = m_bChatUnavailable = m_bAddUnavailable = false;
    Employee* p = EmployeeOf(pNode);
    IMtcSeam& seam = GetMtcSeam();
    if (!p || CArchLogic::Instance().IsSelf(p->GetJid()))
    {
        m_bVideoUnavailable = m_bAudioUnavailable = m_bChatUnavailable = m_bAddUnavailable = true;
        return;
    }
    if (IsExternalDevice(*p))
        m_bChatUnavailable = m_bAddUnavailable = true;
    const TAccountInfo* pSelf = seam.GetSelfDetailInfo();
    const uint32_t dwState = p->GetState()->dwState;
    // One true term is enough to block both kinds of call. GetState never gives null, since a
    // person without a record of their own gets the shared fresh one. A person with the satellite
    // flag stays callable only if the second flag is set too; the user's own account is held to
    // the same pair when its details are there.
    const bool bNoCall = !seam.IsGKConnected() || seam.IsCalling() || seam.IsWaitAnswer() || seam.IsInP2PConf() ||
                         (seam.IsInMConf() && !seam.IsChairman()) || seam.IsUpdateDownloading() ||
                         dwState == CONTACT_STATE_NODISTURB || dwState == CONTACT_STATE_CONF ||
                         p->GetE164().IsEmpty() || (p->IsSatelliteEnabled() && !p->GetSecondSatelliteFlag()) ||
                         (pSelf && pSelf->bEnableSatellite && !pSelf->bEnableSatellitep2p);
    // A chairman in a conference gets past the test above. In a video conference audio is then
    // switched off and video stays available; in any other it is the reverse.
    if (bNoCall)
        m_bVideoUnavailable = m_bAudioUnavailable = true;
    else if (seam.IsInMConf() && seam.IsChairman())
    {
        // The chairman adds only the conference's own kind.
        if (seam.IsVideoCall())
            m_bAudioUnavailable = true;
        else
            m_bVideoUnavailable = true;
    }
    if (!seam.IsImConnected())
        m_bChatUnavailable = m_bAddUnavailable = true;
    if (seam.IsMyContact(ContactUtf8Of(p->GetJid()).c_str()))
        m_bAddUnavailable = true;
}

// Routes a click by the item's name: the fixed names first, then the name is taken as a contact
// group's id, which is what AddGroupsItem puts there. True means the click was dealt with, even if
// nothing opened. The two list-wide items must come before the node check, because ShowListMenu
// gives them a null tag.
bool CArchPage::OnMenuItemClick(CControlUI* pItem)
{
    if (!pItem)
        return false;
    const CStdString strName = pItem->GetName();
    CArchLogic& model = CArchLogic::Instance();
    if (strName.CompareNoCase(L"ShowAllEmployee") == 0)
    {
        // The named object lives until the return, so the row changes made by the model fall
        // inside one batch.
        CListUI::CRowBatch batch(m_pArchList);
        model.SetSearchMode(false);
        return true;
    }
    if (strName.CompareNoCase(L"ShowOnlineEmployee") == 0)
    {
        CListUI::CRowBatch batch(m_pArchList);
        model.SetSearchMode(true);
        model.ShowOnlineOnly();
        return true;
    }
    Node* pNode = reinterpret_cast<Node*>(pItem->GetTag());
    // Only a node of this page's list, never what another menu left in a tag.
    if (!pNode || !m_pArchList || !pNode->data().list_elment || m_pArchList->GetItemIndex(pNode->data().list_elment) < 0)
        return false;
    if (strName.CompareNoCase(L"SendMsg") == 0)
    {
        // The user's own entry and external devices are refused here as well as in the menu; the
        // click still counts as handled.
        if (Employee* p = EmployeeOf(pNode))
            if (!model.IsSelf(p->GetJid()) && !IsExternalDevice(*p))
                OpenChatOf(pNode);
        return true;
    }
    if (strName.CompareNoCase(L"VideoCall") == 0 || strName.CompareNoCase(L"AudioCall") == 0)
    {
        CallEmployee(pNode, strName.CompareNoCase(L"AudioCall") == 0);
        return true;
    }
    if (strName.CompareNoCase(L"ViewDetailInfo") == 0)
    {
        if (!pNode->folder())
            OnViewEmployeeInfo(CUIString(pNode->data().text.GetData()));
        return true;
    }
    CContactGroup* pGroup = nullptr;
    // Ids are compared without regard to case. A name that fits no group leaves pGroup null, and
    // the click is reported as not handled.
    for (CContactGroup* g : CContactLogic::Instance().GetGroupsExceptRecent())
        if (g->GetId().CompareNoCase(strName.GetData()) == 0)
            pGroup = g;
    if (!pGroup)
        return false;
    // The node's text means different things: a department's id on a folder, a jid on a person's
    // row.
    if (pNode->folder())
        AddAllContactsToGroup(CUIString(pNode->data().text.GetData()), ContactUtf8Of(pGroup->GetId()));
    else
        AddEmployeeToGroup(pNode, pGroup->GetId());
    return true;
}

void CArchPage::AddEmployeeToGroup(Node* pNode, const CUIString& strGroupSn)
{
    IMtcSeam& seam = GetMtcSeam();
    const std::string strJid = ContactUtf8Of(CUIString(pNode->data().text.GetData()));
    tagTImMemberInfo_Api tInfo;
    // Zeroed first, so that a lookup which fills in nothing leaves an empty jid for the test
    // below, and the copy of at most size - 1 bytes stays terminated.
    memset(&tInfo, 0, sizeof(tInfo));
    seam.GetContactInfo(strJid.c_str(), &tInfo);
    // The record's jid comes from the row when the module knew no such person.
    if (!tInfo.achJid[0])
        memcpy(tInfo.achJid, strJid.data(), std::min(strJid.size(), sizeof(tInfo.achJid) - 1));
    // The lookup may have filled in a member sn; the new membership goes out without one and with
    // the chosen group's sn.
    memset(tInfo.achMemberSn, 0, sizeof(tInfo.achMemberSn));
    ContactPutUtf8Field(tInfo.achGroupSn, sizeof(tInfo.achGroupSn), strGroupSn);
    seam.AddContact(&tInfo);
}

CMenuWnd* CArchPage::NewMenu()
{
    return OpenPageMenu(m_pManager, m_hOwner);
}

void CArchPage::AddMenuItem(CMenuWnd* pMenu, LPCWSTR pszName, LPCWSTR pszKey, Node* pTag)
{
    pMenu->AddMenuItem(NewPageMenuItem(pszName, LangText(pszKey), reinterpret_cast<UINT_PTR>(pTag)));
}

// Each child item carries the group's id as its name and the node as its tag, the pair
// OnMenuItemClick needs to add to that group. The recent group is not offered.
void CArchPage::AddGroupsItem(CMenuWnd* pMenu, LPCWSTR pszName, LPCWSTR pszKey, Node* pTag)
{
    CMenuElementUI* pParent = NewPageMenuParent(pszName, LangText(pszKey));
    for (CContactGroup* g : CContactLogic::Instance().GetGroupsExceptRecent())
        pParent->Add(NewPageMenuItem(g->GetId(), g->GetName(), reinterpret_cast<UINT_PTR>(pTag)));
    pMenu->AddMenuItem(pParent);
}

CMenuWnd* CArchPage::ShowListMenu()
{
    CMenuWnd* pMenu = NewMenu();
    if (!pMenu)
        return nullptr;
    AddMenuItem(pMenu, L"ShowAllEmployee", L"STRING_SHOW_ALL_EMPLOYEE", nullptr);
    AddMenuItem(pMenu, L"ShowOnlineEmployee", L"STRING_SHOW_CURRENT_ONLINE", nullptr);
    return pMenu;
}

// Null means no menu: for a missing node, a person's row, the external devices' department, or
// when no menu could be opened. A department that is not found still gets its menu.
CMenuWnd* CArchPage::ShowDepartmentMenu(Node* pNode)
{
    if (!pNode || !pNode->folder())
        return nullptr;
    // The external devices' department offers nothing to add.
    CDepartmentNode* pDept = CArchLogic::Instance().FindDepartment(_wtoi(pNode->data().text.GetData()));
    if (pDept && pDept->GetName() == L"第三方设备")
        return nullptr;
    CMenuWnd* pMenu = NewMenu();
    if (pMenu)
        AddGroupsItem(pMenu, L"AddALLContactTo", L"STRING_ADD_ALL_CONTACT_TO", pNode);
    return pMenu;
}

CMenuWnd* CArchPage::ShowEmployeeMenu(Node* pNode)
{
    if (!pNode || pNode->folder())
        return nullptr;
    // The flags belong to the page and may still describe another person, so they are worked out
    // anew before the items are switched off below.
    ComputeOperationStates(pNode);
    CMenuWnd* pMenu = NewMenu();
    if (!pMenu)
        return nullptr;
    AddMenuItem(pMenu, L"VideoCall", L"STRING_VIDEO_CALL", pNode);
    AddMenuItem(pMenu, L"AudioCall", L"STRING_AUDIO_CALL", pNode);
    AddMenuItem(pMenu, L"SendMsg", L"STRING_SEND_GROUP_MSG", pNode);
    AddGroupsItem(pMenu, L"AddContactTo", L"STRING_ADD_CONTACT_TO", pNode);
    AddMenuItem(pMenu, L"ViewDetailInfo", L"STRING_VIEW_DETAIL_INFO", pNode);
    if (m_bVideoUnavailable)
        pMenu->EnableMenuItem(L"VideoCall", false);
    if (m_bAudioUnavailable)
        pMenu->EnableMenuItem(L"AudioCall", false);
    if (m_bChatUnavailable)
        pMenu->EnableMenuItem(L"SendMsg", false);
    if (m_bAddUnavailable)
        pMenu->EnableMenuItem(L"AddContactTo", false);
    return pMenu;
}

// Queues up to nLimit people for the group and returns how many were queued. People skipped use up
// none of the limit: with a limit of 3 and five employees, of whom one is the user and one is
// already in the group, the other three are queued and 3 is returned.
int CArchPage::CollectDepartmentEmployees(const std::vector<Employee*>& vecEmployees, int nLimit,
                                          const std::string& strGroupSn)
{
    IMtcSeam& seam = GetMtcSeam();
    int nLeft = nLimit;
    for (Employee* p : vecEmployees)
    {
        if (nLeft <= 0)
            break;
        const std::string strJid = ContactUtf8Of(p->GetJid());
        if (seam.IsContactInGroup(strJid.c_str(), strGroupSn.c_str()) || CArchLogic::Instance().IsSelf(p->GetJid()))
            continue;
        TPendingAdd add;
        // Only the plain record is zeroed; the entry also holds a std::string, which memset must
        // not touch.
        memset(&add.tItem, 0, sizeof(add.tItem));
        ContactPutUtf8Field(add.tItem.achJid, sizeof(add.tItem.achJid), p->GetJid());
        ContactPutUtf8Field(add.tItem.achName, sizeof(add.tItem.achName), p->GetName());
        ContactPutUtf8Field(add.tItem.achE164, sizeof(add.tItem.achE164), p->GetE164());
        add.tItem.dwContactType = 1;
        add.tItem.wRecordWord = p->GetRecordWord();
        add.strGroupSn = strGroupSn;
        // Comparing the whole field works because ContactPutUtf8Field zeroes it before writing, so
        // equal jids have equal bytes after the terminator too. The same person may be queued for
        // another group.
        const bool bQueued = std::any_of(m_vecPending.begin(), m_vecPending.end(), [&](const TPendingAdd& q) {
            return q.strGroupSn == strGroupSn &&
                   memcmp(q.tItem.achJid, add.tItem.achJid, sizeof(add.tItem.achJid)) == 0;
        });
        if (bQueued)
            continue;
        m_vecPending.push_back(add);
        --nLeft;
    }
    return nLimit - nLeft;
}

int CArchPage::CollectDepartmentTree(CDepartmentNode* pDept, int nLimit, const std::string& strGroupSn)
{
    // Depth first with a stack of its own: the department's employees, then
    // each sub-department's in child-list order.
    int n = 0;
    std::vector<CDepartmentNode*> stack{pDept};
    while (!stack.empty() && n < nLimit)
    {
        CDepartmentNode* p = stack.back();
        stack.pop_back();
        // Each department gets only what the earlier ones left of the limit, so the total cannot
        // pass nLimit.
        n += CollectDepartmentEmployees(p->GetEmployeeList(), nLimit - n, strGroupSn);
        const std::vector<CDepartmentNode*>& children = p->GetChildList();
        // Pushed in reverse because the stack gives back the last one first: children 10, 20, 30
        // go in as 30, 20, 10, and 10 is visited next with its whole subtree before 20.
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return n;
}

void CArchPage::AddAllContactsToGroup(const CUIString& strDepartmentId, const std::string& strGroupSn)
{
    if (strGroupSn.empty())
        return;
    // The roster itself: the groups' counts hold only the matches while the
    // contacts tab searches.
    IMtcSeam& seam = GetMtcSeam();
    const int nExisting = seam.GetRosterSize();
    CDepartmentNode* pDept = CArchLogic::Instance().FindDepartment(_wtoi(strDepartmentId));
    // The room left in the roster is the limit, and never below zero when the roster is already
    // over it. With room for 10 and 30 candidates, 10 are queued and the tip below names 10.
    const int nAdded = pDept ? CollectDepartmentTree(pDept, std::max(0, kContactLimit - nExisting), strGroupSn) : 0;
    // Must be told before SendBatch, which takes entries off the queue. The number covers
    // everything queued, including what an earlier request left there.
    seam.SetAddContactPending(static_cast<int>(m_vecPending.size()));
    if (!m_vecPending.empty())
    {
        SendBatch();
        // The first batch goes out at once; the timer, every 2000 ms, is started only if something
        // remains.
        if (!m_vecPending.empty() && m_pManager && m_pArchPage)
            m_pManager->SetTimer(m_pArchPage, kBatchTimer, 2000);
    }
    if (nExisting + nAdded >= kContactLimit)
    {
        CStdString strTip;
        strTip.Format(LangText(L"STRING_MAX_CONTACT_TIP"), nAdded);
        s_pfnTipOf()(strTip.GetData(), m_hOwner);
    }
}

// Sends one batch from the front of the queue. AddContacts takes a single group, so the batch also
// ends where the group changes: three entries for one group followed by four for another go out as
// two batches even if seven would fit.
void CArchPage::SendBatch()
{
    if (m_vecPending.empty())
        return;
    // A copy, because the erase below destroys the entry it comes from while the name is still
    // needed.
    const std::string strGroupSn = m_vecPending.front().strGroupSn;
    std::vector<TBatchAddContactItem> vecBatch;
    size_t n = 0;
    while (n < m_vecPending.size() && n < kBatchSize && m_vecPending[n].strGroupSn == strGroupSn)
        vecBatch.push_back(m_vecPending[n++].tItem);
    m_vecPending.erase(m_vecPending.begin(), m_vecPending.begin() + static_cast<std::ptrdiff_t>(n));
    GetMtcSeam().AddContacts(vecBatch, strGroupSn.c_str());
}

bool CArchPage::OnBatchAddTimer(TNotifyUI& msg)
{
    if (msg.wParam != kBatchTimer)
        return false;
    // The timer is stopped by the tick that finds the queue empty, not by the one that sends the
    // last batch. With two batches, the first goes at once, the first tick sends the second, and
    // the second tick stops the timer.
    if (m_vecPending.empty())
    {
        if (m_pManager && m_pArchPage)
            m_pManager->KillTimer(m_pArchPage);
        return true;
    }
    SendBatch();
    return true;
}
