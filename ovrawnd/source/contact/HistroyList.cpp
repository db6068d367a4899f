/*
 * Shows call and chat history as a two-level list: group nodes under m_pRoot, each with its detail
 * nodes, and one list row per node. New and freshly touched groups go to child 0, and new details
 * to child 0 of their group, so index 0 is the newest. Node and row point at each other through
 * list_elment and the row's tag, and outside a batch the rows lie in tree order. Between
 * BeginBatch and EndBatch only the tree is kept in order, while new rows are appended; EndBatch
 * then sorts the rows once from the tree. During a batch m_index speeds up the search for persons.
 */
#include "contact/HistroyList.h"

#include <algorithm>
#include <vector>

#include "ListContainerElementUI.h"
#include "PaintManagerUI.h"
#include "contact/ContactHistroyLogic.h"
#include "controls/PictureUI.h"
#include "mainframe/MainFrameMsg.h"
#include "mainframe/MtcSeam.h"
#include "popup/LangText.h"
#include "system/TextHelpers.h"

using LumoraCore::CControlUI;
using LumoraCore::CListContainerElementUI;
using LumoraCore::CPaintManagerUI;
using LumoraCore::CStdString;
using LumoraCore::Node;
using LumoraCore::NodeData;
using LumoraCore::STRINGorID;

namespace {

const UINT kPersonRowLayout = 1533;
const UINT kGroupRowLayout = 1531;
const UINT kDetailRowLayout = 1532;
const wchar_t kShowDetail[] = L"res='IDB_SHOW_HISTORY_DETAIL' restype='png'";
const wchar_t kHideDetail[] = L"res='IDB_HIDE_HISTORY_DETAIL' restype='png'";

// Modes 9 to 11 count as chat and 1 to 8 as calls; any other value, such as the default 0, is
// neither.
bool IsChatMode(int nMode) { return nMode == 9 || nMode == 10 || nMode == 11; }
bool IsCallMode(int nMode) { return nMode >= 1 && nMode <= 8; }

// An empty search key matches nothing, otherwise a lookup without a number would hit the first
// group that has none either.
bool SameNoCase(const CStdString& a, const CUIString& b) { return !b.IsEmpty() && a.CompareNoCase(b) == 0; }
bool SameNoCase(const CUIString& a, const CUIString& b) { return !b.IsEmpty() && a.CompareNoCase(b) == 0; }

// "Conference duration time" and the length, for a call detail.
CUIString DurationText(int nMode, const CUIString& strDuration)
{
    // Chat modes have no length, so they get an empty text instead of a label with nothing after
    // it.
    if (!IsCallMode(nMode))
        return CUIString();
    CUIString s = LangText(L"STRING_MEETING_LAST_TIME");
    s += strDuration;
    return s;
}

template <size_t N>
CUIString FieldW(const wchar_t (&field)[N])
{
    // wcsnlen stops at N, so a field filled to its last character without a terminator is still
    // read within its bounds.
    return CUIString(field, static_cast<int>(wcsnlen(field, N)));
}

}  // namespace

// What AddGroup needs for a new group row. strKey becomes the node's text, which the searches
// compare; AddRecordItem leaves the number, contact type and state at the defaults given here.
struct CHistroyList::TGroup
{
    CUIString strKey, strNumber, strName, strTime;
    int nCallType = 0, nContactType = 1, nState = 0;
};

// What one detail row shows. strTime also becomes the node's text, and RemoveDetail finds the row
// again by that text.
struct CHistroyList::TDetail
{
    CUIString strTime, strId, strNumber, strModeText, strDescription;
    int nCallType = 0, nCallMode = 0;
};

CHistroyList::CHistroyList(CPaintManagerUI& manager) : CUIListDefineBase(manager)
{
    m_astrImage[emImgMeeting] = L"res='IDB_NORMAL_MEETING_ICON' restype='png'";
    m_astrImage[emImgPersGroup] = L"res='IDB_CHAT_GROUP_PERS_ICON' restype='png'";
    m_astrImage[emImgTempGroup] = L"res='IDB_CHAT_GROUP_TEMP_ICON' restype='png'";
    m_astrImage[emImgVideoOut] = L"res='IDB_VIDEO_CALLOUT' restype='png'";
    m_astrImage[emImgVideoIn] = L"res='IDB_VIDEO_ANSWER' restype='png'";
    m_astrImage[emImgVideoMissed] = L"res='IDB_VIDEO_UNACCEPT' restype='png'";
    m_astrImage[emImgAudioOut] = L"res='IDB_AUDIO_CALLOUT' restype='png'";
    m_astrImage[emImgAudioIn] = L"res='IDB_AUDIO_ANSWER' restype='png'";
    m_astrImage[emImgAudioMissed] = L"res='IDB_AUDIO_UNACCEPT' restype='png'";
    m_astrImage[emImgMessage] = L"res='IDB_MESSAGE' restype='png'";
    m_astrImage[emImgGroupMessage] = L"res='IDB_GROUP_MESSAGE' restype='png'";
}

CHistroyList::~CHistroyList() = default;

LPCWSTR CHistroyList::GetClass() const { return L"HistroyList"; }

// Instantiate hands this list to the builder, so a "Picture" element in the row markup, in any
// letter case, becomes the CPictureUI that AddGroup and SetPresence cast to.
CControlUI* CHistroyList::CreateControl(LPCWSTR pstrClass)
{
    if (pstrClass && _wcsicmp(pstrClass, L"Picture") == 0)
        return new CPictureUI;
    return nullptr;
}

// Type 1, a person, gets no picture here because AddGroup gives such rows a head picture instead.
CStdString CHistroyList::GroupImage(int nCallType) const
{
    switch (nCallType)
    {
    case 2: return m_astrImage[emImgMeeting];
    case 3: return m_astrImage[emImgTempGroup];
    case 4: return m_astrImage[emImgPersGroup];
    default: return CStdString();
    }
}

// Mode 9 has no case of its own and takes the message picture from the default, as does any
// unlisted mode.
CStdString CHistroyList::ModeImage(int nMode) const
{
    switch (nMode)
    {
    case 1: return m_astrImage[emImgVideoOut];
    case 2: return m_astrImage[emImgVideoIn];
    case 3:
    case 4: return m_astrImage[emImgVideoMissed];
    case 5: return m_astrImage[emImgAudioOut];
    case 6: return m_astrImage[emImgAudioIn];
    case 7:
    case 8: return m_astrImage[emImgAudioMissed];
    case 10:
    case 11: return m_astrImage[emImgGroupMessage];
    default: return m_astrImage[emImgMessage];
    }
}

// Appends the call's direction to the time: modes 1 and 5 get the call-out text, 2 and 6 the
// call-in text, 3, 4, 7 and 8 the unaccepted text. Chat modes show the bare time.
CUIString CHistroyList::ModeText(const CUIString& strTime, int nMode)
{
    CUIString s = strTime;
    if (nMode == 1 || nMode == 5)
        s += LangText(L"STRING_CALLOUT");
    else if (nMode == 2 || nMode == 6)
        s += LangText(L"STRING_CALLIN");
    else if (nMode == 3 || nMode == 4 || nMode == 7 || nMode == 8)
        s += LangText(L"STRING_UNACCEPT");
    return s;
}

CHistoryNode* CHistroyList::NodeOf(CControlUI* pRow)
{
    // The tag was stored as a Node pointer, so it must be read back as Node and only then cast
    // down. A row without a tag gives null.
    return pRow ? dynamic_cast<CHistoryNode*>(reinterpret_cast<Node*>(pRow->GetTag())) : nullptr;
}

// Gives null for a missing node, row or control alike, so callers need only test the result.
CControlUI* CHistroyList::Sub(Node* pNode, LPCWSTR pszName)
{
    CListContainerElementUI* pRow = pNode ? pNode->data().list_elment : nullptr;
    return pRow ? pRow->FindSubControl(pszName) : nullptr;
}

namespace {
// Hash lookups compare exactly, so keys are lowered both when stored and when searched, to agree
// with the case-blind SameNoCase of the plain scan.
std::wstring LowerKey(const wchar_t* psz)
{
    std::wstring s(psz ? psz : L"");
    for (wchar_t& c : s)
        c = static_cast<wchar_t>(towlower(c));
    return s;
}
}  // namespace

// Files the group under its key and its number. A group without a number is filed under the empty
// string, which FindPerson does not look up.
void CHistroyList::IndexGroup(CHistoryNode* pGroup)
{
    m_index.byKey.emplace(LowerKey(pGroup->data().text.GetData()), pGroup);
    m_index.byNumber.emplace(LowerKey(pGroup->Data().strNumber), pGroup);
    NoteAtTop(pGroup);
}

// A higher turn means nearer the top, which stands in for the tree position. With groups A, B, C
// from the top, BeginBatch gives C 1, B 2 and A 3; moving C up then gives it 4, ahead of A.
void CHistroyList::NoteAtTop(CHistoryNode* pGroup)
{
    if (m_index.bUsable)
        m_index.turn[pGroup] = ++m_index.nTurn;
}

// A group matches by jid or by number, and if several match the topmost wins. The indexed branch
// must give the same answer as the scan below it.
CHistoryNode* CHistroyList::FindPerson(const CUIString& strJid, const CUIString& strE164) const
{
    if (m_bBatch && m_index.bUsable)
    {
        CHistoryNode* pBest = nullptr;
        unsigned nBest = 0;
        auto consider = [&](const std::unordered_multimap<std::wstring, CHistoryNode*>& m, const CUIString& str) {
            if (str.IsEmpty())
                return;
            // Several groups can share a key, since AddRecordItem keeps one per call type, so the
            // whole range is looked at.
            auto range = m.equal_range(LowerKey(str));
            for (auto it = range.first; it != range.second; ++it)
            {
                // The highest turn over both maps wins, which is the match the scan would reach
                // first.
                auto turn = m_index.turn.find(it->second);
                if (turn != m_index.turn.end() && turn->second > nBest)
                    nBest = turn->second, pBest = it->second;
            }
        };
        consider(m_index.byKey, strJid);
        consider(m_index.byNumber, strE164);
        return pBest;
    }
    for (int i = 0; i < m_pRoot->num_children(); ++i)
    {
        CHistoryNode* p = static_cast<CHistoryNode*>(m_pRoot->child(i));
        if (SameNoCase(p->data().text, strJid) || SameNoCase(p->Data().strNumber, strE164))
            return p;
    }
    return nullptr;
}

// Compares the key only and ignores the call type, so the topmost group with this key is returned
// whatever its kind.
CHistoryNode* CHistroyList::FindRoom(const CUIString& strRoomId) const
{
    for (int i = 0; i < m_pRoot->num_children(); ++i)
    {
        CHistoryNode* p = static_cast<CHistoryNode*>(m_pRoot->child(i));
        if (SameNoCase(p->data().text, strRoomId))
            return p;
    }
    return nullptr;
}

// nKind picks both the layout and the builder: 0 for a person, 1 for another group, 2 for a
// detail. The caller owns the returned row until AddAt has taken it.
CListContainerElementUI* CHistroyList::Instantiate(int nKind)
{
    static const UINT s_auLayout[3] = {kPersonRowLayout, kGroupRowLayout, kDetailRowLayout};
    LumoraCore::CDialogBuilder& builder = m_aBuilder[nKind];
    // Parsed once; later rows of the kind come from the parsed markup.
    CControlUI* p = builder.GetMarkup()->IsValid()
                        ? builder.Create(this, &m_paintManager)
                        : builder.Create(STRINGorID(s_auLayout[nKind]), L"xml", this, &m_paintManager);
    CListContainerElementUI* pRow = dynamic_cast<CListContainerElementUI*>(p);
    // Markup whose outermost control is not a list container is of no use as a row, so it is freed
    // and null returned.
    if (!pRow)
        delete p;
    return pRow;
}

// Creates the row and its node, puts the row into the list and only then the node into the tree. A
// failure on the way leaves neither behind and returns null.
CHistoryNode* CHistroyList::AddGroup(const TGroup& group)
{
    const bool bPerson = group.nCallType == 1;
    CListContainerElementUI* pRow = Instantiate(bPerson ? 0 : 1);
    if (!pRow)
        return nullptr;
    NodeData d = {};
    d.level = m_pRoot->data().level + 1;
    d.folder = true;
    d.has_child = true;
    // A new group starts collapsed, so AddDetail hides the detail rows it adds beneath it.
    d.child_visible = false;
    d.text = static_cast<const wchar_t*>(group.strKey);
    d.list_elment = pRow;
    CHistoryNode* pNode = new CHistoryNode(d);
    THistoryNodeData& data = pNode->Data();
    data.byKind = 0;
    data.strId = group.strKey;
    data.strNumber = group.strNumber;
    data.nCallType = group.nCallType;
    data.nContactType = group.nContactType;
    data.nState = group.nState;
    // Cast to Node first, because NodeOf reads the tag back as exactly that type.
    pRow->SetTag(reinterpret_cast<UINT_PTR>(static_cast<Node*>(pNode)));
    RECT rc = m_rcItemInset;
    rc.left += d.level * m_nLevelIndent;
    pRow->SetInset(rc);
    if (bPerson)
    {
        const bool bOlderPlatform = GetMtcSeam().GetPreLoginPlatformType() == 1;
        if (CPictureUI* pPic = dynamic_cast<CPictureUI*>(pRow->FindSubControl(L"histroyicon")))
        {
            pPic->SetUserType(group.nContactType);
            pPic->SetPicName(static_cast<const wchar_t*>(group.strKey));
            // States 0 and 1 give a grey picture, 2 and above a coloured one. On platform type 1
            // the picture stays coloured and the state icon is hidden.
            pPic->SetGray(!bOlderPlatform && group.nState <= 1);
        }
        if (CControlUI* pState = pRow->FindSubControl(L"stateicon"))
        {
            if (bOlderPlatform)
                pState->SetVisible(false);
            else
                pState->SetBkImage(GetStateIconImage(group.nState).GetData());
        }
    }
    else if (CControlUI* pIcon = pRow->FindSubControl(L"histroyicon"))
        pIcon->SetBkImage(GroupImage(group.nCallType).GetData());
    SetRowName(pNode, group.strName);
    if (CControlUI* pDesc = pRow->FindSubControl(L"histroydescription"))
        pDesc->SetText(group.strTime);
    // Row 0 matches child 0 of the tree. In a batch the row is appended instead, which spares
    // shifting the rows below it for each record.
    if (!AddAt(pRow, m_bBatch ? GetCount() : 0))
    {
        delete pRow;
        delete pNode;
        return nullptr;
    }
    m_pRoot->add_child_at(0, pNode);
    if (m_bBatch && m_index.bUsable)
        IndexGroup(pNode);
    return pNode;
}

// Fills a new detail or overwrites an old one in place. The node's strId and strNumber are left
// alone, so the detail must stay within the same group.
void CHistroyList::SetDetail(CHistoryNode* pDetail, const TDetail& detail)
{
    pDetail->data().text = static_cast<const wchar_t*>(detail.strTime);
    pDetail->Data().nCallMode = detail.nCallMode;
    if (CControlUI* p = Sub(pDetail, L"detailicon"))
        p->SetBkImage(ModeImage(detail.nCallMode).GetData());
    if (CControlUI* p = Sub(pDetail, L"detailname"))
        p->SetText(detail.strModeText);
    if (CControlUI* p = Sub(pDetail, L"detaildescription"))
        p->SetText(detail.strDescription);
}

// Adds the detail as the group's newest. The group must already have its row in the list, as the
// new row's place is worked out from it.
CHistoryNode* CHistroyList::AddDetail(CHistoryNode* pGroup, const TDetail& detail)
{
    CListContainerElementUI* pGroupRow = pGroup->data().list_elment;
    CListContainerElementUI* pRow = pGroupRow ? Instantiate(2) : nullptr;
    if (!pRow)
        return nullptr;
    NodeData d = {};
    d.level = pGroup->data().level + 1;
    d.text = static_cast<const wchar_t*>(detail.strTime);
    d.list_elment = pRow;
    CHistoryNode* pNode = new CHistoryNode(d);
    THistoryNodeData& data = pNode->Data();
    data.byKind = 1;
    data.strId = detail.strId;
    data.strNumber = detail.strNumber;
    pRow->SetTag(reinterpret_cast<UINT_PTR>(static_cast<Node*>(pNode)));
    // A row below a collapsed or hidden group must not show up on its own.
    if (!pGroup->data().child_visible || !pGroupRow->IsVisible())
        pRow->SetVisible(false);
    RECT rc = m_rcItemInset;
    rc.left += d.level * m_nLevelIndent;
    pRow->SetInset(rc);
    SetDetail(pNode, detail);
    // Directly below the group's row, which is where child 0 belongs.
    if (!AddAt(pRow, m_bBatch ? GetCount() : pGroupRow->GetIndex() + 1))
    {
        delete pRow;
        delete pNode;
        return nullptr;
    }
    pGroup->add_child_at(0, pNode);
    return pNode;
}

void CHistroyList::MoveToTop(CHistoryNode* pGroup)
{
    if (m_pRoot->num_children() < 2 || m_pRoot->child(0) == pGroup)
        return;
    // Only the tree and the turn change here; EndBatch moves the rows.
    if (m_bBatch)
    {
        m_pRoot->remove_child(pGroup);
        m_pRoot->add_child_at(0, pGroup);
        NoteAtTop(pGroup);
        return;
    }
    CListContainerElementUI* pRow = pGroup->data().list_elment;
    const int iFirst = pRow ? pRow->GetIndex() : -1;
    if (iFirst <= 0)
        return;
    // A group's details follow its row without gaps. A group at row 4 with two details covers rows
    // 4 to 6, so the new order is 4, 5, 6, 0, 1, 2, 3 and the rows from 7 on stay put.
    const int iLast = iFirst + pGroup->num_children();
    std::vector<CControlUI*> rows;
    for (int i = iFirst; i <= iLast && i < GetCount(); ++i)
        rows.push_back(GetItemAt(i));
    for (int i = 0; i < iFirst; ++i)
        rows.push_back(GetItemAt(i));
    ReorderRows(0, rows);
    m_pRoot->remove_child(pGroup);
    m_pRoot->add_child_at(0, pGroup);
}

// Must be paired with EndBatch, since until then the rows are not in tree order and the list may
// be hidden.
void CHistroyList::BeginBatch()
{
    m_bBatch = true;
    m_index = TBatchIndex();
    m_index.bUsable = true;
    // Runs from the bottom up so that the top group is noted last and gets the highest turn.
    for (int i = m_pRoot->num_children(); i-- > 0;)
        IndexGroup(static_cast<CHistoryNode*>(m_pRoot->child(i)));
    // Remembers whether this call is what hides the list. A list that was hidden already must stay
    // so after EndBatch.
    m_bBatchHidden = IsVisible();
    if (!m_bBatchHidden)
        return;
    // Asked before hiding, so that EndBatch can give the focus back.
    m_bBatchFocus = m_paintManager.GetFocus() == this;
    SetInternVisible(false);
}

void CHistroyList::EndBatch()
{
    m_bBatch = false;
    m_index = TBatchIndex();
    // Each group's row, then its details' rows, in the tree's order: what
    // inserting and moving one record at a time would have made.
    std::vector<CControlUI*> rows;
    rows.reserve(static_cast<size_t>(GetCount()));
    for (int i = 0; i < m_pRoot->num_children(); ++i)
    {
        Node* pGroup = m_pRoot->child(i);
        rows.push_back(pGroup->data().list_elment);
        for (int k = 0; k < pGroup->num_children(); ++k)
            rows.push_back(pGroup->child(k)->data().list_elment);
    }
    // Reorders only if the tree accounts for every row in the list; otherwise a row would be lost,
    // so the order is left as it is. Adding A with a1 and then B with b1 appended A, a1, B, b1,
    // which here becomes B, b1, A, a1.
    if (static_cast<int>(rows.size()) == GetCount() && std::find(rows.begin(), rows.end(), nullptr) == rows.end())
        ReorderRows(0, rows);
    if (m_bBatchHidden)
    {
        m_bBatchHidden = false;
        SetInternVisible(true);
        NeedUpdate();
        if (m_bBatchFocus)
            SetFocus();
    }
}

void CHistroyList::SetRowName(CHistoryNode* pGroup, const CUIString& strName)
{
    if (CControlUI* p = Sub(pGroup, L"histroyname"))
    {
        p->SetText(strName);
        p->SetToolTip(strName);
    }
}

// Keeps the node's state, the state icon and the picture in step, with the same grey limit as
// AddGroup.
void CHistroyList::SetPresence(CHistoryNode* pGroup, int nState)
{
    pGroup->Data().nState = nState;
    if (CControlUI* p = Sub(pGroup, L"stateicon"))
        p->SetBkImage(GetStateIconImage(nState).GetData());
    if (CPictureUI* pPic = dynamic_cast<CPictureUI*>(Sub(pGroup, L"histroyicon")))
        pPic->SetGray(nState <= 1);
}

// ---- ICallHistoryInterface ---------------------------------------------------

void CHistroyList::RemoveAll()
{
    // The index holds plain pointers to groups that are about to go, so it is emptied first. Its
    // usable flag is kept, because an empty index is right for an empty list and a running batch
    // can go on.
    const bool bIndexed = m_index.bUsable;
    m_index = TBatchIndex();
    m_index.bUsable = bIndexed;
    CUIListDefineBase::RemoveAll();
}

void CHistroyList::HideAllItems()
{
    for (int i = 0; i < m_pRoot->num_children(); ++i)
    {
        Node* p = m_pRoot->child(i);
        // Collapses the group and resets its arrow. This returns early for a group already
        // collapsed, so the rows are hidden one by one as well.
        SetChildVisible(p, false);
        for (int k = 0; k < p->num_children(); ++k)
            p->child(k)->data().list_elment->SetVisible(false);
        p->data().list_elment->SetVisible(false);
    }
}

// Adds a person's call or chat, found by jid or number, and brings that group to the top.
void CHistroyList::AddContactItem(TCallHistoryItem tItem)
{
    // SendMessageW returns only after the window has handled the message, so the pointer to the
    // local copy is good for that long.
    if (HWND hMain = m_paintManager.GetPaintWindow())
        SendMessageW(hMain, WM_HISTORY_CONTACT_ADDED, reinterpret_cast<WPARAM>(&tItem), 0);
    TDetail detail;
    detail.strTime = CContactHistroyLogic::FormatCallTime(tItem.nCallTime);
    detail.strId = FieldW(tItem.szXmppID);
    detail.strNumber = FieldW(tItem.szE164);
    detail.nCallType = tItem.nCallType;
    detail.nCallMode = tItem.nCallMode;
    detail.strModeText = ModeText(detail.strTime, tItem.nCallMode);
    // Mode 9 shows the message text and calls show their length; modes 10 and 11 end up with an
    // empty description.
    detail.strDescription = tItem.nCallMode == 9 ? FieldW(tItem.szEventText)
                                                 : DurationText(tItem.nCallMode, FieldW(tItem.szLastTime));
    CHistoryNode* pGroup = FindPerson(detail.strId, detail.strNumber);
    if (!pGroup)
    {
        TGroup group;
        group.strKey = detail.strId;
        group.strNumber = detail.strNumber;
        group.strName = FieldW(tItem.szName);
        group.strTime = detail.strTime;
        group.nCallType = tItem.nCallType;
        group.nContactType = tItem.nContactType;
        group.nState = tItem.nState;
        pGroup = AddGroup(group);
        if (pGroup)
            AddDetail(pGroup, detail);
        return;
    }
    if (tItem.nCallMode == 9)
    {
        // A person keeps one chat detail, the latest.
        CHistoryNode* pFirst = pGroup->num_children() ? static_cast<CHistoryNode*>(pGroup->child(0)) : nullptr;
        // The newest detail is already the chat, so it can be overwritten without changing the
        // order.
        if (pFirst && pFirst->Data().nCallMode == 9)
            SetDetail(pFirst, detail);
        else
        {
            // A call lies above the old chat. With modes 1, 9, 5 the 9 is taken out and the new
            // chat added on top, giving 9, 1, 5.
            for (int i = 0; i < pGroup->num_children(); ++i)
                if (static_cast<CHistoryNode*>(pGroup->child(i))->Data().nCallMode == 9)
                {
                    RemoveNode(pGroup->child(i));
                    break;
                }
            AddDetail(pGroup, detail);
        }
    }
    else
        AddDetail(pGroup, detail);
    // Comes after the detail is added, so that its row is counted and moves along with the group.
    MoveToTop(pGroup);
    if (CControlUI* p = Sub(pGroup, L"histroydescription"))
        p->SetText(detail.strTime);
}

// With bByNumber the record is a call keyed by number and call type, and each call gets its own
// detail. Otherwise it belongs to a room, keyed by room id, which keeps a single detail that is
// overwritten.
void CHistroyList::AddRecordItem(const TCallHistoryRecord* pRecord, bool bByNumber)
{
    if (!pRecord)
        return;
    if (HWND hMain = m_paintManager.GetPaintWindow())
        SendMessageW(hMain, WM_HISTORY_RECORD_ADDED, reinterpret_cast<WPARAM>(pRecord), 0);
    TDetail detail;
    detail.strTime = CContactHistroyLogic::FormatCallTime(pRecord->nCallTime);
    detail.nCallType = pRecord->nCallType;
    detail.nCallMode = pRecord->nCallMode;
    detail.strModeText = ModeText(detail.strTime, pRecord->nCallMode);
    if (bByNumber)
    {
        detail.strId = FieldW(pRecord->szE164);
        detail.strDescription = DurationText(pRecord->nCallMode, FieldW(pRecord->szLastTime));
    }
    else
    {
        detail.strId = FieldW(pRecord->szRoomID);
        detail.strDescription = FieldW(pRecord->szEventText);
    }
    CHistoryNode* pGroup = nullptr;
    if (!bByNumber)
        pGroup = FindRoom(detail.strId);
    else
        for (int i = 0; i < m_pRoot->num_children() && !pGroup; ++i)
        {
            CHistoryNode* p = static_cast<CHistoryNode*>(m_pRoot->child(i));
            // The call type must match too, so one number can have a separate group for each type.
            if (SameNoCase(p->data().text, detail.strId) && p->Data().nCallType == pRecord->nCallType)
                pGroup = p;
        }
    if (!pGroup)
    {
        TGroup group;
        group.strKey = detail.strId;
        group.strName = FieldW(pRecord->szName);
        group.strTime = detail.strTime;
        group.nCallType = pRecord->nCallType;
        if (CHistoryNode* p = AddGroup(group))
            AddDetail(p, detail);
        return;
    }
    if (!bByNumber && pGroup->num_children())
        SetDetail(static_cast<CHistoryNode*>(pGroup->child(0)), detail);
    else if (!bByNumber)
        AddDetail(pGroup, detail);
    else
    {
        AddDetail(pGroup, detail);
        // A later record may carry a newer name; key and type are those that found the group
        // above.
        UpdateItemName(detail.strId, FieldW(pRecord->szName), pRecord->nCallType);
    }
    MoveToTop(pGroup);
    if (CControlUI* p = Sub(pGroup, L"histroydescription"))
        p->SetText(detail.strTime);
}

// Children run from newest to oldest, so the first one that is not a chat is the latest call. With
// modes 9, 7, 1 it is the 7 that changes; its time is kept.
void CHistroyList::UpdateNewestCall(CHistoryNode* pGroup, int nMode, const CUIString& strDuration)
{
    if (!pGroup)
        return;
    for (int i = 0; i < pGroup->num_children(); ++i)
    {
        CHistoryNode* p = static_cast<CHistoryNode*>(pGroup->child(i));
        if (IsChatMode(p->Data().nCallMode))
            continue;
        TDetail detail;
        detail.strTime = static_cast<const wchar_t*>(p->data().text);
        detail.nCallMode = nMode;
        detail.strModeText = ModeText(detail.strTime, nMode);
        detail.strDescription = DurationText(nMode, strDuration);
        SetDetail(p, detail);
        return;
    }
}

// The public methods take the number first and FindPerson the jid first. Both are CUIString, so
// the compiler will not notice a swap.
void CHistroyList::UpdateContactCallMode(CUIString strE164, CUIString strJid, int nMode, CUIString strDuration)
{
    UpdateNewestCall(FindPerson(strJid, strE164), nMode, strDuration);
}

void CHistroyList::UpdateRoomCallMode(CUIString strRoomId, int nMode, CUIString strDuration)
{
    UpdateNewestCall(FindRoom(strRoomId), nMode, strDuration);
}

void CHistroyList::RemoveGroup(CHistoryNode* pGroup)
{
    CListContainerElementUI* pRow = pGroup->data().list_elment;
    // Told while the row still stands, so the page can read what it was.
    m_paintManager.SendNotify(this, L"DelCallHistory", reinterpret_cast<WPARAM>(pRow), 0, false);
    // The index may still point to this group, so it is dropped before the node is removed.
    m_index = TBatchIndex();
    RemoveNode(pGroup);
}

// Removes the first detail whose time text equals strTime, so of two with the same time only the
// newer goes. The text must be in the form FormatCallTime gave it.
void CHistroyList::RemoveDetail(CHistoryNode* pGroup, const CUIString& strTime)
{
    if (!pGroup)
        return;
    for (int i = 0; i < pGroup->num_children(); ++i)
    {
        Node* p = pGroup->child(i);
        if (strTime != static_cast<const wchar_t*>(p->data().text))
            continue;
        RemoveNode(p);
        if (pGroup->num_children())
        {
            // The group shows the time of its newest detail, which may be the one just removed.
            if (CControlUI* pDesc = Sub(pGroup, L"histroydescription"))
                pDesc->SetText(pGroup->child(0)->data().text);
        }
        else
            RemoveGroup(pGroup);
        return;
    }
}

void CHistroyList::RemoveContactItem(CUIString strE164, CUIString strJid)
{
    if (CHistoryNode* p = FindPerson(strJid, strE164))
        RemoveGroup(p);
}

void CHistroyList::RemoveRoomItem(CUIString strRoomId)
{
    if (CHistoryNode* p = FindRoom(strRoomId))
        RemoveGroup(p);
}

void CHistroyList::RemoveContactDetail(CUIString strE164, CUIString strJid, CUIString strTime)
{
    RemoveDetail(FindPerson(strJid, strE164), strTime);
}

void CHistroyList::RemoveRoomDetail(CUIString strRoomId, CUIString strTime)
{
    RemoveDetail(FindRoom(strRoomId), strTime);
}

// Shows the group's own row only; its details stay as they are. This brings back single groups
// after HideAllItems or SetSearchMode has hidden them.
void CHistroyList::ShowGroup(CHistoryNode* pGroup)
{
    if (pGroup && pGroup->data().list_elment)
        pGroup->data().list_elment->SetVisible(true);
}

void CHistroyList::ShowContactItem(CUIString strE164, CUIString strJid) { ShowGroup(FindPerson(strJid, strE164)); }

void CHistroyList::ShowRoomItem(CUIString strRoomId) { ShowGroup(FindRoom(strRoomId)); }

void CHistroyList::SetAllOffline()
{
    for (int i = 0; i < m_pRoot->num_children(); ++i)
    {
        CHistoryNode* p = static_cast<CHistoryNode*>(m_pRoot->child(i));
        // Only person groups have a presence; state 1 turns their picture grey.
        if (p->Data().nCallType == 1)
            SetPresence(p, 1);
    }
}

void CHistroyList::UpdateContactState(CUIString strE164, CUIString strJid, int nState)
{
    if (CHistoryNode* p = FindPerson(strJid, strE164))
        SetPresence(p, nState);
}

// Finds the group by either value and then stores both, so a group known by number alone gains its
// jid. Both are written as given, even when empty, so pass the full pair.
void CHistroyList::UpdateContactInfo(CUIString strE164, CUIString strJid, CUIString strName)
{
    CHistoryNode* p = FindPerson(strJid, strE164);
    if (!p)
        return;
    p->data().text = static_cast<const wchar_t*>(strJid);
    p->Data().strId = strJid;
    p->Data().strNumber = strE164;
    SetRowName(p, strName);
}

void CHistroyList::UpdateRoomName(CUIString strRoomId, CUIString strName)
{
    if (CHistoryNode* p = FindRoom(strRoomId))
        SetRowName(p, strName);
}

// Unlike FindRoom this compares the call type as well, since groups of different types may share a
// key.
void CHistroyList::UpdateItemName(CUIString strKey, CUIString strName, int nCallType)
{
    for (int i = 0; i < m_pRoot->num_children(); ++i)
    {
        CHistoryNode* p = static_cast<CHistoryNode*>(m_pRoot->child(i));
        if (SameNoCase(p->data().text, strKey) && p->Data().nCallType == nCallType)
        {
            SetRowName(p, strName);
            return;
        }
    }
}

// Turning the mode on hides the groups until ShowContactItem or ShowRoomItem brings back the
// matches; turning it off shows them again. Either way every group ends up collapsed.
void CHistroyList::SetSearchMode(bool bOn)
{
    for (int i = 0; i < m_pRoot->num_children(); ++i)
    {
        Node* p = m_pRoot->child(i);
        // Set directly, so the arrow and the detail rows have to be brought in line by hand below.
        p->data().child_visible = false;
        if (CControlUI* pArrow = Sub(p, L"ShowDetail"))
            pArrow->SetAttribute(L"normalimage", kShowDetail);
        p->data().list_elment->SetVisible(!bOn);
        for (int k = 0; k < p->num_children(); ++k)
            p->child(k)->data().list_elment->SetVisible(false);
    }
}

void CHistroyList::SetChildVisible(Node* node, bool visible)
{
    // The root has no arrow to switch, and a group already in the wanted state needs no work.
    if (!node || node == m_pRoot || node->data().child_visible == visible)
        return;
    if (CControlUI* pArrow = Sub(node, L"ShowDetail"))
        pArrow->SetAttribute(L"normalimage", visible ? kHideDetail : kShowDetail);
    CUIListDefineBase::SetChildVisible(node, visible);
}

// Sets the picture name again and repaints, for the topmost group with this key only. Rows whose
// icon is not a CPictureUI are left alone.
void CHistroyList::RefreshHeadPicture(const CUIString& strKey)
{
    for (int i = 0; i < m_pRoot->num_children(); ++i)
    {
        Node* p = m_pRoot->child(i);
        if (!SameNoCase(p->data().text, strKey))
            continue;
        if (CPictureUI* pPic = dynamic_cast<CPictureUI*>(Sub(p, L"histroyicon")))
        {
            pPic->SetPicName(static_cast<const wchar_t*>(strKey));
            pPic->Invalidate();
        }
        return;
    }
}
