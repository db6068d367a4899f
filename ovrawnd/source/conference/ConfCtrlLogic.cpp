/*
 * Keeps the member list of the running conference and carries the control windows' commands to the
 * conference module. Module events come in through methods such as OnTerJoin, OnMtChanged and
 * UpdateConfInfo, which refresh the shared state and then message the windows registered in
 * m_ahSlot; the command methods go the other way, and their effect on the list mostly arrives with
 * a later event. Module pointers are fetched anew on use and may be null. ConfStart builds the
 * list, Reset returns the state to its defaults, and ConfEnd also closes the windows.
 */
#include "conference/ConfCtrlLogic.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "CorvaneString.h"
#include "IMtcConf.h"
#include "IMtcConfig.h"
#include "IMtcContact.h"
#include "Tarsk.h"
#include "VerAde.h"
#include "chatdlg/ChatMsgFields.h"
#include "conference/ConfLogicText.h"
#include "conference/ConfModules.h"
#include "conference/ConfTime.h"
#include "log/AppLog.h"
#include "mainframe/MtcSeam.h"
#include "popup/LangText.h"
#include "popup/TipMsgBox.h"
#include "video/VideoCtrlLogic.h"
#include "whiteboard/InkPanelLibrary.h"

// Null until Instance first runs and again after DestroyInstance; the static timer callback tests
// it before touching the object.
CConfCtrlLogic* CConfCtrlLogic::s_pInstance = nullptr;
// While one of these two hooks is null its window cannot be opened: OnMtRequesting and
// OnRecallDial then log that and give up.
PFN_OpenApplyWnd CConfCtrlLogic::s_pfnOpenApplyWnd = nullptr;
PFN_OpenRecallWnd CConfCtrlLogic::s_pfnOpenRecallWnd = nullptr;

namespace {
// The limit counts UTF-8 bytes, not characters, and leaves out the terminator: 30 Chinese
// characters at three bytes each make 90 bytes, which a limit of 127 lets through and 63 cuts.
// GetContactInfoByMt copies the result raw, so this limit is what bounds that copy.
std::string Utf8Key(const CUIString& s, size_t nMax)
{
    char sz[260] = {};
    CopyCStringTToUtf8(s, sz, sizeof(sz));
    std::string out(sz);
    if (out.size() > nMax)
        out.resize(nMax);
    return out;
}

// Taking the array by reference makes N the field's real length. The zeroing and the N - 1 limit
// keep the last element zero, so longer text is cut but still terminated, and a null text leaves
// the field empty.
template <size_t N>
void PutText(wchar_t (&field)[N], const wchar_t* psz)
{
    memset(field, 0, sizeof(field));
    if (psz)
        wcsncpy(field, psz, N - 1);
}

// Packs two flags into one role number: neither gives 1, chairman 2, speaker 4, both 6. The
// insertion order in AddMemberMt and the cases of ChangeMemberRole rest on these values.
uint32_t RoleOf(bool bChair, bool bSpeaker) { return bChair && bSpeaker ? 6 : bChair ? 2 : bSpeaker ? 4 : 1; }

// Identity is the pair of ids. Names and type play no part, so a member whose alias changes still
// matches.
bool SameLabel(const TConfMemberInfo& m, uint32_t dwMcuId, uint32_t dwTerId)
{
    return m.McuId == dwMcuId && m.MtID == dwTerId;
}

// Turns a null label into a default one and copies any other, so callers hold a value of their
// own. Those that look for the chairman or speaker test IsValid as well, so that a missing label
// matches nobody.
TConfMtInfo LabelOr(const TConfMtInfo* p) { return p ? *p : TConfMtInfo(); }
}

// Reset sets most of these again; m_bConfStarted, m_bChairman and m_nCustomVmpMode get their start
// value only here, since Reset leaves them alone.
CConfCtrlLogic::CConfCtrlLogic()
    : m_bVmpStarted(0),
      m_bAutoVmp(0),
      m_bCustomVmp(0),
      m_bShowAlias(1),
      m_bDiscuss(0),
      m_bAllMute(0),
      m_bConfStarted(0),
      m_bChairman(0),
      m_bCustomVmpRunning(0),
      m_dwPollMediaType(3),
      m_bPollSelectAll(0),
      m_wPollInterval(5),
      m_dwPollAction(2),
      m_tVmpParam(),
      m_dwViewMediaType(3),
      m_nCustomVmpMode(0)
{
    // Reset sends WM_CLOSE to the apply windows whose slots are set, so the handles must be null
    // before it runs.
    for (HWND& h : m_ahSlot)
        h = nullptr;
    Reset();
}

// Built on first use. A failed allocation gives null rather than an exception, and the next call
// tries again.
CConfCtrlLogic* CConfCtrlLogic::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) CConfCtrlLogic();
    return s_pInstance;
}

// The slice timer belongs to no window, so it has to be stopped with the object. A tick already
// queued by then finds no instance in OnStatusSliceTimer and is dropped.
CConfCtrlLogic::~CConfCtrlLogic() { StopStatusAsks(); }

// Pointers kept from an earlier Instance call are stale after this; the next call builds a fresh
// object.
void CConfCtrlLogic::DestroyInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
}

// The message is sent, not posted: the window's handler has run when this returns and may have
// called back into this object. Bring the state up to date before calling.
void CConfCtrlLogic::Notify(EmConfCtrlSlot eSlot, WPARAM wCode, LPARAM lParam) const
{
    // A null slot is a closed window: the system call does nothing with it.
    if (m_ahSlot[eSlot])
        SendMessageW(m_ahSlot[eSlot], WM_CONFCTRL_NOTIFY, wCode, lParam);
}

// OnTerLeft uses this too, whatever the name says. The SLOT_NOTIFY window gets a message number of
// its own instead of WM_CONFCTRL_NOTIFY with a code.
void CConfCtrlLogic::NotifyMembersAdded() const
{
    for (EmConfCtrlSlot e : {SLOT_CTRL_DLG, SLOT_VMP_DLG, SLOT_VIEW, SLOT_POLL})
        Notify(e, CONFCTRL_MEMBERS_CHANGED);
    if (m_ahSlot[SLOT_NOTIFY])
        SendMessageW(m_ahSlot[SLOT_NOTIFY], WM_CONF_MEMBERS_CHANGED, 0, 0);
    Notify(SLOT_REMOTE_CTRL, CONFCTRL_MEMBERS_CHANGED);
    Notify(SLOT_SHORT_MSG, CONFCTRL_MEMBERS_CHANGED);
}

// The pointer leads into the vector, so adding, erasing or rebuilding makes it stale: use it at
// once and do not keep it.
TConfMemberInfo* CConfCtrlLogic::FindMember(uint32_t dwMcuId, uint32_t dwTerId)
{
    for (TConfMemberInfo& m : m_vtConfMemberList)
        if (SameLabel(m, dwMcuId, dwTerId))
            return &m;
    return nullptr;
}

// The module supplies the names and type that belong to the two ids. Without it the result carries
// the ids alone, with everything else at its default.
TConfMtInfo CConfCtrlLogic::CompleteLabel(uint32_t dwMcuId, uint32_t dwTerId) const
{
    IMtcConf* pConf = ConfLogicConf();
    if (pConf)
        return pConf->GetMtByLabel(dwMcuId, dwTerId);
    TConfMtInfo t;
    t.m_dwMcuId = dwMcuId;
    t.m_dwTerId = dwTerId;
    return t;
}

// The pointers hold only until m_vtConfMemberList next changes. A speaker goes to the very front
// and the others keep their order: chairman A, speaker B and participant C come out as B, A, C.
std::vector<const TConfMemberInfo*> CConfCtrlLogic::SpeakersFirst(bool bWithSelf) const
{
    std::vector<const TConfMemberInfo*> vt;
    for (const TConfMemberInfo& m : m_vtConfMemberList)
    {
        if (m.bSelf && !bWithSelf)
            continue;
        if (m.bSpeaker)
            vt.insert(vt.begin(), &m);
        else
            vt.push_back(&m);
    }
    return vt;
}

// ---- the member list --------------------------------------------------------------------------------

void CConfCtrlLogic::ConfStart()
{
    // This can run several times in one conference: OnTerJoin and OnMtChanged call it for a full
    // rebuild. The flag is set ahead of the module test, so the conference counts as started even
    // when no list can be built.
    m_bConfStarted = 1;
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
    {
        WriteConfLog(L"[CConfCtrlLogic::ConfStart] pConf is null 44444 ");
        return;
    }
    const TConfMtInfo tSelf = LabelOr(pConf->GetSelfLabel());
    const TConfMtInfo tChair = LabelOr(pConf->GetChairmanLabel());
    // OnMtChanged compares the next chairman with this one to choose between a rebuild and a mere
    // refresh of roles.
    m_tOldChairman = tChair;
    SetChairman(tChair.IsValid() && tSelf.IsSame(tChair));
    m_vtConfMemberList.clear();
    const std::vector<TConfMtInfo>* pList = pConf->GetConfMtList();
    // A copy, so that the list and the status requests below are built from one fixed set.
    const std::vector<TConfMtInfo> vtList = pList ? *pList : std::vector<TConfMtInfo>();
    ConfLogF(L"[CConfCtrlLogic::ConfStart] MtSize : %d.", static_cast<int>(vtList.size()));
    for (const TConfMtInfo& t : vtList)
    {
        // An entry with neither alias nor number has nothing to show in a row.
        if (t.m_strAlias.IsEmpty() && t.m_strE164Name.IsEmpty())
            continue;
        // OnTerJoin keeps type 5 out as well, so both ways into the list agree.
        if (t.m_emMtType == 5)
            continue;
        // No notice for each member: one full update goes out below when the list is complete.
        AddMemberMt(t, false);
    }
    ConfLogF(L"[CConfCtrlLogic::AddMemberMt] MtSize : %d.", static_cast<int>(m_vtConfMemberList.size()));
    // Requests still waiting from an earlier run belong to the old list. This also sets
    // m_uStatusTimer to 0, which the fallback below relies on to see that no timer was started.
    StopStatusAsks();
    // Only a chairman asks for the others' status, and in slices, so that a large conference does
    // not send every request in one burst. With a slice of four, ten others would be asked in
    // ticks of 4, 4 and 2.
    if (m_bChairman)
    {
        for (const TConfMtInfo& t : vtList)
            if (!t.IsSame(tSelf))
                m_vtStatusAsks.push_back(t);
        if (!m_vtStatusAsks.empty())
            m_uStatusTimer = SetTimer(nullptr, 0, kStatusSliceMs, &CConfCtrlLogic::OnStatusSliceTimer);
        // Without a timer they all go now, as before.
        if (!m_uStatusTimer)
            while (PendingStatusAsks())
                AskStatusSlice();
    }
    for (EmConfCtrlSlot e : {SLOT_CTRL_DLG, SLOT_VMP_DLG, SLOT_VIEW, SLOT_POLL})
        Notify(e, CONFCTRL_FULL_UPDATE);
    if (m_ahSlot[SLOT_NOTIFY])
        SendMessageW(m_ahSlot[SLOT_NOTIFY], WM_CONF_MEMBERS_CHANGED, 0, 0);
    Notify(SLOT_REMOTE_CTRL, CONFCTRL_MEMBERS_CHANGED);
}

// Without a window behind the timer, the timer id is all there is to go by. An id other than the
// current one comes from a timer already replaced, or from an object since destroyed, and is ended
// here without asking anything.
void CALLBACK CConfCtrlLogic::OnStatusSliceTimer(HWND, UINT, UINT_PTR uId, DWORD)
{
    if (!s_pInstance || s_pInstance->m_uStatusTimer != uId)
    {
        KillTimer(nullptr, uId);
        return;
    }
    s_pInstance->AskStatusSlice();
}

// Sends up to kStatusSlice requests and moves m_nStatusAsked on, so the next tick goes on where
// this one stopped. When none is left or the module is gone the queue is cleared, which also ends
// the loop in ConfStart that runs without a timer.
void CConfCtrlLogic::AskStatusSlice()
{
    IMtcConf* pConf = ConfLogicConf();
    for (int n = 0; pConf && n < kStatusSlice && PendingStatusAsks(); ++n)
        pConf->ConfGetSpecTerStatusCmd(m_vtStatusAsks[m_nStatusAsked++]);
    if (!pConf || !PendingStatusAsks())
        StopStatusAsks();
}

// May be called with nothing pending. The queue and m_nStatusAsked are cleared together because
// the one counts into the other, and a zero id marks that no timer runs.
void CConfCtrlLogic::StopStatusAsks()
{
    if (m_uStatusTimer)
        KillTimer(nullptr, m_uStatusTimer);
    m_uStatusTimer = 0;
    m_vtStatusAsks.clear();
    m_nStatusAsked = 0;
}

// Logs only a hit, which AddMemberMt takes as the sign to add no second row.
bool CConfCtrlLogic::IsMtExist(const TConfMtInfo& tMt) const
{
    for (const TConfMemberInfo& m : m_vtConfMemberList)
        if (SameLabel(m, tMt.m_dwMcuId, tMt.m_dwTerId))
        {
            ConfLogF(L"[CConfCtrlLogic::IsMtExist] dwTerid : %d, dwMcuid : %d.", tMt.m_dwTerId, tMt.m_dwMcuId);
            return true;
        }
    return false;
}

// A member already listed is left as it is, not updated, yet bNotify still tells the windows.
// Without the conference or contact module nothing is added and nobody is told.
void CConfCtrlLogic::AddMemberMt(const TConfMtInfo& tMt, bool bNotify)
{
    if (!IsMtExist(tMt))
    {
        IMtcConf* pConf = ConfLogicConf();
        IMtcContact* pContact = ConfLogicContact();
        if (!pConf || !pContact)
            return;
        const TConfMtInfo tSelf = LabelOr(pConf->GetSelfLabel());
        const TConfMtInfo tChair = LabelOr(pConf->GetChairmanLabel());
        const TConfMtInfo tSpeaker = LabelOr(pConf->GetSpeakerLabel());
        TConfMemberInfo m;
        // Fields not filled below, such as the status of another member, thus start at zero.
        memset(&m, 0, sizeof(m));
        // Both flags ask for a valid label first, so that while there is no chairman or speaker
        // the default label is not taken for a match.
        m.bChairm = tChair.IsValid() && tMt.IsSame(tChair);
        m.bSpeaker = tSpeaker.IsValid() && tMt.IsSame(tSpeaker);
        m.dwRole = RoleOf(m.bChairm != 0, m.bSpeaker != 0);
        m.bSelf = tMt.IsSame(tSelf);
        // The sender may have been known before this row existed, so the flag is fetched here
        // rather than left to the next SetDualSender.
        const TConfMtInfo tDual = CVideoCtrlLogic::Instance().GetDualSender();
        m.bSendDual = tDual.IsValid() && tMt.IsSame(tDual);
        m.MtID = tMt.m_dwTerId;
        m.McuId = tMt.m_dwMcuId;
        m.m_bAudOnly = tMt.m_bAudOnly;
        m.m_emMtType = tMt.m_emMtType;
        PutText(m.achE164, tMt.m_strE164Name);
        // The number stands in for a missing alias. It also goes into achName, so the row has a
        // name even if no contact is found below.
        const CUIString& strShown = tMt.m_strAlias.IsEmpty() ? tMt.m_strE164Name : tMt.m_strAlias;
        PutText(m.achAlias, strShown);
        PutText(m.achName, strShown);
        // If this allocation fails the member is still added, just without contact data.
        std::unique_ptr<tagTImMemberInfo_Api> p(new (std::nothrow) tagTImMemberInfo_Api());
        if (p)
        {
            // Type 1, which GetContactInfoByMt logs as a telephone, is looked up by its alias. A
            // result above 1 from FindContactByNumber counts as found; otherwise GetContactInfo is
            // tried, where 0 and 1 both mean not found.
            if (tMt.m_emMtType == 1)
            {
                const std::string key = Utf8Key(tMt.m_strAlias, 127);
                bool bFound = pContact->FindContactByNumber(key.c_str(), p.get()) > 1;
                if (!bFound)
                {
                    const int n = pContact->GetContactInfo(key.c_str(), p.get());
                    bFound = n != 0 && n != 1;
                }
                if (bFound)
                {
                    PutText(m.achXMPP, FieldText(p->achJid).c_str());
                    PutText(m.achName, pContact->GetContactShowName(p.get()));
                }
            }
            else if (!m.bSelf)
            {
                // Other members are looked up by their E.164 number. If that fails, the alias or
                // number set above stays as the name.
                const std::string key = Utf8Key(tMt.m_strE164Name, 127);
                const int n = pContact->GetContactInfo(key.c_str(), p.get());
                if (n != 0 && n != 1)
                {
                    PutText(m.achXMPP, FieldText(p->achJid).c_str());
                    PutText(m.achName, pContact->GetContactShowName(p.get()));
                }
                else
                    UiLog("[CConfCtrlLogic::AddMemberMt]Error:进入else分支，无法获取xmpp和显示名称");
            }
            else if (!IsLoginV4())
            {
                // The own entry needs no look-up by key, as the contact module holds these details
                // itself. An empty own name leaves the earlier one in place.
                if (const TAccountInfo* pSelf = pContact->GetSelfDetailInfo())
                    PutText(m.achXMPP, FieldText(pSelf->achJid).c_str());
                const CUIString strSelf = pContact->GetSelfShowName();
                if (!strSelf.IsEmpty())
                    PutText(m.achName, strSelf);
            }
        }
        // An incomplete row is logged but still added; UpdateMemberName can fill it in when the
        // contact becomes known.
        if (!m.achXMPP[0] || !m.achName[0])
            ConfLogF(L"[CConfCtrlLogic::AddMemberMt]Error:m_vtConfMemberList.size:%u XMPP:%s achName:%s",
                     static_cast<unsigned>(m_vtConfMemberList.size()), m.achXMPP, m.achName);
        // The own microphone and speaker are known locally, which is why ConfStart sends no status
        // request for this terminal. The others get their state through OnMtStatus.
        if (m.bSelf)
        {
            m.tStatus.bIsMute = GetMtcSeam().IsMicMute() ? 1 : 0;
            m.tStatus.bIsQuiet = GetMtcSeam().IsSpeakerQuiet() ? 1 : 0;
        }
        // The chairman leads, the speaker follows, the others keep their arrival order.
        if (m.dwRole == 2 || m.dwRole == 6)
            m_vtConfMemberList.insert(m_vtConfMemberList.begin(), m);
        else if (m.dwRole == 4)
        {
            // Only the first entry is tested, as the insert above puts a chairman there. With
            // chairman, C, D a new speaker lands between the chairman and C; with just C, D it
            // goes first.
            if (m_vtConfMemberList.empty() || (m_vtConfMemberList[0].dwRole != 2 && m_vtConfMemberList[0].dwRole != 6))
                m_vtConfMemberList.insert(m_vtConfMemberList.begin(), m);
            else
                m_vtConfMemberList.insert(m_vtConfMemberList.begin() + 1, m);
        }
        else
            m_vtConfMemberList.push_back(m);
    }
    if (bNotify)
        NotifyMembersAdded();
}

// This terminal's own entry leads to a full rebuild, since the members already present have to be
// listed too. Anyone else is added as a single row.
void CConfCtrlLogic::OnTerJoin(const TConfMtInfo& tMt)
{
    IMtcConf* pConf = ConfLogicConf();
    if (!tMt.IsValid() || !pConf)
        return;
    const TConfMtInfo tSelf = LabelOr(pConf->GetSelfLabel());
    if (tMt.IsSame(tSelf))
    {
        const std::vector<TConfMtInfo>* pList = pConf->GetConfMtList();
        // With nothing in the module's list yet there is nothing to build from, and the current
        // list stays.
        if (pList && !pList->empty())
            ConfStart();
        return;
    }
    // Only the two ids are taken from the event. FillMtInfo supplies the names and the type, and
    // the test for type 5 needs that filled value.
    TConfMtInfo t;
    t.m_dwMcuId = tMt.m_dwMcuId;
    t.m_dwTerId = tMt.m_dwTerId;
    pConf->FillMtInfo(t);
    if (t.m_emMtType != 5)
        AddMemberMt(t, true);
}

// At most one row matches, as AddMemberMt adds no duplicates. The break is also needed because
// erase makes the iterator stale. The windows are told even when no row matched.
void CConfCtrlLogic::OnTerLeft(const TConfMtInfo& tMt)
{
    for (auto it = m_vtConfMemberList.begin(); it != m_vtConfMemberList.end(); ++it)
        if (SameLabel(*it, tMt.m_dwMcuId, tMt.m_dwTerId))
        {
            m_vtConfMemberList.erase(it);
            break;
        }
    NotifyMembersAdded();
}

// Refreshes chairman, speaker and role in the existing rows without adding, removing or moving
// any. Members that the module knows but this list does not are passed over.
void CConfCtrlLogic::UpdateMemberRole()
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
    {
        WriteConfLog(L"[CConfCtrlLogic::UpdateMemberRole]5555555555");
        return;
    }
    const TConfMtInfo tChair = LabelOr(pConf->GetChairmanLabel());
    const TConfMtInfo tSpeaker = LabelOr(pConf->GetSpeakerLabel());
    WriteConfLog(L"[CConfCtrlLogic::UpdateMemberRole]");
    if (const std::vector<TConfMtInfo>* pList = pConf->GetConfMtList())
        for (const TConfMtInfo& t : *pList)
        {
            const TConfMtInfo tFull = pConf->GetMtByLabel(t.m_dwMcuId, t.m_dwTerId);
            if (TConfMemberInfo* m = FindMember(tFull.m_dwMcuId, tFull.m_dwTerId))
            {
                m->bChairm = tChair.IsValid() && tFull.IsSame(tChair);
                m->bSpeaker = tSpeaker.IsValid() && tFull.IsSame(tSpeaker);
                m->dwRole = RoleOf(m->bChairm != 0, m->bSpeaker != 0);
            }
        }
    ConfLogF(L"[CConfCtrlLogic::UpdateMemberRole] 会议中，与会人员:%d！", static_cast<int>(m_vtConfMemberList.size()));
    Notify(SLOT_CTRL_DLG, CONFCTRL_MEMBERS_CHANGED);
    Notify(SLOT_VMP_DLG, CONFCTRL_MEMBERS_CHANGED);
}

// The control dialog stays open and refills, while the windows in the loop are told to close.
// bRemoteToo decides on the remote control window: OnMtChanged has it closed, UpdateConfInfo only
// has it refilled.
void CConfCtrlLogic::NotifyLosingChair(bool bRemoteToo) const
{
    Notify(SLOT_CTRL_DLG, CONFCTRL_FULL_UPDATE);
    for (EmConfCtrlSlot e : {SLOT_VMP_DLG, SLOT_VIEW, SLOT_POLL, SLOT_CONF_INFO, SLOT_SHARE_SET, SLOT_ADD_MEMBER})
        Notify(e, CONFCTRL_CLOSE);
    Notify(SLOT_REMOTE_CTRL, bRemoteToo ? CONFCTRL_CLOSE : CONFCTRL_MEMBERS_CHANGED);
}

// Compares the module's word on the chair with m_bChairman to notice a change of role, and clears
// the state if there was one. With members present, a chairman then rebuilds the list or refreshes
// its roles, and anyone else rebuilds it and gives up viewing and polling.
void CConfCtrlLogic::OnMtChanged(WPARAM, LPARAM)
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return;
    const bool bChairNow = pConf->IsChairman() != 0;
    if ((m_bChairman != 0) != bChairNow)
    {
        ConfLogF(L"[CConfCtrlLogic::OnMtChanged] 终端角色改变:%d，Reset！！！", m_bChairman);
        Reset();
    }
    SetChairman(bChairNow);
    const std::vector<TConfMtInfo>* pList = pConf->GetConfMtList();
    const int nSize = pList ? static_cast<int>(pList->size()) : 0;
    ConfLogF(L"[CConfCtrlLogic::OnMtChanged] 终端角色改变，会议中，与会人员:%d！", nSize);
    if (nSize)
    {
        const TConfMtInfo tChair = LabelOr(pConf->GetChairmanLabel());
        if (m_bChairman)
        {
            ConfLogF(L"[CConfCtrlLogic::OnMtChanged] tChairman:McuId:%d, MtId:%d; m_tOldChairman:McuId:%d, MtId:%d！",
                     tChair.m_dwMcuId, tChair.m_dwTerId, m_tOldChairman.m_dwMcuId, m_tOldChairman.m_dwTerId);
            // A chairman other than the one noted by the last ConfStart calls for a rebuild. If it
            // is the same one, refreshing the roles in the rows is enough.
            if (!tChair.IsSame(m_tOldChairman))
            {
                WriteConfLog(L"[CConfCtrlLogic::OnMtChanged] I am chairman 1111");
                ConfStart();
            }
            else
            {
                WriteConfLog(L"[CConfCtrlLogic::OnMtChanged]  I am chairman 2222");
                UpdateMemberRole();
            }
        }
        else
        {
            WriteConfLog(L"[CConfCtrlLogic::OnMtChanged] I am not chairman 3333");
            // Requests for the floor, the chair or a chime are answered by the chairman, so
            // windows still open for them close here.
            for (EmConfCtrlSlot e : {SLOT_APPLY_SPEAKER, SLOT_APPLY_CHAIR, SLOT_APPLY_CHIME})
                if (m_ahSlot[e])
                    SendMessageW(m_ahSlot[e], WM_CLOSE, 0, 0);
            ConfStart();
            // Viewing and polling still under way are ended, a paused poll included.
            if (pConf->IsConfSeeingTer())
                CancelSeeTer();
            if (pConf->IsPolling() || pConf->IsPollingPaused())
                StopPoll();
        }
    }
    // Stands outside the test for members, so the windows close even when the module lists nobody.
    if (!m_bChairman)
        NotifyLosingChair(true);
    if (m_ahSlot[SLOT_NOTIFY])
        SendMessageW(m_ahSlot[SLOT_NOTIFY], WM_CONFCTRL_NOTIFY, CONFCTRL_STATE_CHANGED, 0);
}

// Takes over the discussion and VMP state from the module. A terminal that is not chairman clears
// its flag, has the chairman's windows closed and reads nothing further.
void CConfCtrlLogic::UpdateConfInfo()
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return;
    if (!pConf->IsChairman())
    {
        m_bChairman = 0;
        NotifyLosingChair(false);
        return;
    }
    const tagTMtConfInfo_Api* p = pConf->GetConfInfo();
    if (!p)
        return;
    // Modes 1 and 4 both count as discussion. The result is 1 or 0, the same form as m_bDiscuss,
    // so the two can be compared directly.
    const BYTE bDiscuss = p->dwDiscussMode == 1 || p->dwDiscussMode == 4;
    if (bDiscuss != m_bDiscuss)
    {
        m_bDiscuss = bDiscuss;
        Notify(SLOT_CTRL_DLG, CONFCTRL_STATE_CHANGED);
    }
    // At this bit rate the VMP state is switched off as a whole, without asking the module for it.
    if (p->wBitRate == 64)
    {
        m_bVmpStarted = m_bAutoVmp = m_bCustomVmp = m_bShowAlias = 0;
        Notify(SLOT_VMP_DLG, CONFCTRL_STATE_CHANGED);
        return;
    }
    const BYTE bAuto = pConf->IsAutoVMP() ? 1 : 0;
    const BYTE bCustom = pConf->IsCustomVMP() ? 1 : 0;
    // Must come before the members take the new values, otherwise no difference would be left to
    // see.
    if ((bAuto != m_bAutoVmp || bCustom != m_bCustomVmp) && m_ahSlot[SLOT_NOTIFY])
        SendMessageW(m_ahSlot[SLOT_NOTIFY], WM_CONF_VMP_STATE_CHANGED, 0, 0);
    m_bVmpStarted = bAuto || bCustom;
    m_bAutoVmp = bAuto;
    m_bCustomVmp = bCustom;
    m_bShowAlias = pConf->IsAddMmbAlias() ? 1 : 0;
    ConfLogF(L"[CConfCtrlLogic::UpdateConfInfo] m_bAutoVmp : %d, m_bCustomVmp : %d, m_bShowAlias : %d.", m_bAutoVmp,
             m_bCustomVmp, m_bShowAlias);
    // If the module gives no parameters the last ones stay in place.
    if (const TVmpParam* pVmp = pConf->GetVmpParam())
        m_tVmpParam = *pVmp;
    Notify(SLOT_VMP_DLG, CONFCTRL_FULL_UPDATE);
    Notify(SLOT_CONF_INFO, CONFCTRL_FULL_UPDATE);
}

// A status for someone not in the list is dropped. The message carries the row's index plus one,
// so the member at index 2 sends 3 and 0 never names a row.
void CConfCtrlLogic::OnMtStatus(const TMtLabel& tLabel, const TMtStatus& tStatus)
{
    TConfMtInfo t = TConfMtInfo::FromLabel(tLabel);
    if (TConfMemberInfo* m = FindMember(t.m_dwMcuId, t.m_dwTerId))
    {
        m->tStatus = tStatus;
        // The member's place: the dialog shows the change on that row alone.
        Notify(SLOT_CTRL_DLG, CONFCTRL_MEMBERS_CHANGED, static_cast<LPARAM>(m - m_vtConfMemberList.data()) + 1);
    }
}

// Changes only the state shown for the own row; SetMemberMute is what switches the microphone. If
// the own row is not there yet nothing is lost, as AddMemberMt reads the current state when it
// adds it.
void CConfCtrlLogic::SetSelfMicMute(bool bMute)
{
    for (TConfMemberInfo& m : m_vtConfMemberList)
        if (m.bSelf)
        {
            m.tStatus.bIsMute = bMute ? 1 : 0;
            Notify(SLOT_CTRL_DLG, CONFCTRL_MEMBERS_CHANGED, static_cast<LPARAM>(&m - m_vtConfMemberList.data()) + 1);
            return;
        }
}

// The counterpart of SetSelfMicMute for the speaker. The flag means quiet, so true stores 1 while
// the speaker is off.
void CConfCtrlLogic::SetSelfSpeakerQuiet(bool bQuiet)
{
    for (TConfMemberInfo& m : m_vtConfMemberList)
        if (m.bSelf)
        {
            m.tStatus.bIsQuiet = bQuiet ? 1 : 0;
            Notify(SLOT_CTRL_DLG, CONFCTRL_MEMBERS_CHANGED, static_cast<LPARAM>(&m - m_vtConfMemberList.data()) + 1);
            return;
        }
}

// Takes news of one contact and updates the first row whose number or alias equals the key.
// Nothing happens outside a conference, for a null or empty key, or when no row matches.
void CConfCtrlLogic::UpdateMemberName(const char* pszKey)
{
    IMtcConf* pConf = ConfLogicConf();
    IMtcContact* pContact = ConfLogicContact();
    if (!pConf || !pConf->IsInConf() || !pContact || !pszKey)
        return;
    const CUIString strKey = CopyUtf8ToCStringT(pszKey);
    TConfMemberInfo* pMember = nullptr;
    for (TConfMemberInfo& m : m_vtConfMemberList)
        if (!strKey.IsEmpty() && (strKey == m.achE164 || strKey == m.achAlias))
        {
            pMember = &m;
            break;
        }
    if (!pMember)
        return;
    // The row is overwritten in place below, so the comparison at the end needs this copy of the
    // old name and XMPP text.
    const TConfMemberInfo tBefore = *pMember;
    std::unique_ptr<tagTImMemberInfo_Api> p(new (std::nothrow) tagTImMemberInfo_Api());
    // A 2 takes the own show name and anything above it the contact's name and XMPP text. Lower
    // results, and a failed allocation, which counts as 0, change nothing.
    const int n = p ? pContact->GetContactInfo(pszKey, p.get()) : 0;
    CUIString strName;
    if (n == 2)
        strName = pContact->GetSelfShowName();
    else if (n > 2)
    {
        strName = pContact->GetContactShowName(p.get());
        PutText(pMember->achXMPP, FieldText(p->achJid).c_str());
    }
    // A failed look-up keeps the name shown so far rather than leaving the row blank.
    if (!strName.IsEmpty())
        PutText(pMember->achName, strName);
    // Only a change is told: the windows refill on it and look their members up again, and a look-up the
    // contact module cannot answer from what it holds asks the platform, whose answer comes back here. Told
    // every time, a member that no answer names kept the windows refilling and the UI thread busy for good.
    if (wcscmp(tBefore.achName, pMember->achName) == 0 && wcscmp(tBefore.achXMPP, pMember->achXMPP) == 0)
        return;
    for (EmConfCtrlSlot e : {SLOT_CTRL_DLG, SLOT_VMP_DLG, SLOT_VIEW, SLOT_POLL, SLOT_REMOTE_CTRL, SLOT_SHORT_MSG})
        Notify(e, CONFCTRL_MEMBERS_CHANGED);
}

// Each row is written, so the former sender loses the flag as the new one gains it. An empty key
// clears it for everyone.
void CConfCtrlLogic::SetDualSender(const CUIString& strKey)
{
    for (TConfMemberInfo& m : m_vtConfMemberList)
        m.bSendDual = !strKey.IsEmpty() && (strKey == m.achE164 || strKey == m.achAlias);
    Notify(SLOT_VMP_DLG, CONFCTRL_MEMBERS_CHANGED);
    Notify(SLOT_CTRL_DLG, CONFCTRL_MEMBERS_CHANGED);
}

// Passes the same value on to the ink panel library, so that it follows this flag.
void CConfCtrlLogic::SetChairman(bool bChairman)
{
    m_bChairman = bChairman ? 1 : 0;
    InkPanelLibrary::SetVideoConfManager(bChairman ? TRUE : FALSE);
}

// Clears what belongs to one conference, but not m_bChairman, m_bConfStarted or m_tOldChairman,
// which the callers look after. Of the window slots only the three apply windows are closed and
// emptied.
void CConfCtrlLogic::Reset()
{
    StopStatusAsks();
    m_bDiscuss = 0;
    m_bAllMute = 0;
    m_vtConfMemberList.clear();
    m_vtHungUpPhones.clear();
    // The windows stay: ConfEnd closes them, a change of the chair leaves them.
    m_vtTelQuitDlgs.clear();
    m_bVmpStarted = m_bAutoVmp = m_bCustomVmp = m_bCustomVmpRunning = 0;
    m_bShowAlias = 1;
    memset(&m_tVmpParam, 0, sizeof(m_tVmpParam));
    m_dwViewMediaType = 3;
    // These four start values, 3, 0, 5 and 2, stand in the constructor and in StopPoll as well and
    // must be kept in step.
    m_dwPollMediaType = 3;
    m_bPollSelectAll = 0;
    m_wPollInterval = 5;
    m_dwPollAction = 2;
    m_dwDualType = 1;
    m_vtPollSelection.clear();
    for (EmConfCtrlSlot e : {SLOT_APPLY_SPEAKER, SLOT_APPLY_CHAIR, SLOT_APPLY_CHIME})
    {
        // Sent rather than posted, so the window has handled the close before its slot is emptied.
        if (m_ahSlot[e])
            SendMessageW(m_ahSlot[e], WM_CLOSE, 0, 0);
        m_ahSlot[e] = nullptr;
    }
}

// Reset drops the handles in m_vtTelQuitDlgs without closing the windows, so CloseTelQuitDlgs has
// to come before it.
void CConfCtrlLogic::ConfEnd()
{
    m_bConfStarted = 0;
    m_bChairman = 0;
    m_tOldChairman.Clear();
    CloseTelQuitDlgs();
    Reset();
    ClosePopups();
    for (EmConfCtrlSlot e : {SLOT_CTRL_DLG, SLOT_VMP_DLG, SLOT_VIEW, SLOT_POLL, SLOT_CONF_INFO, SLOT_SHARE_SET,
                             SLOT_ADD_MEMBER, SLOT_CAMERA_CTRL, SLOT_REMOTE_CTRL})
        Notify(e, CONFCTRL_CLOSE);
}

// The terminal type chooses the way: 1 is looked up by alias, 0 by number, and others just have
// their names copied. True means that the label and the contact module could be used, not that a
// contact was found, so callers must look at the filled fields.
bool CConfCtrlLogic::GetContactInfoByMt(const TConfMtInfo& tMt, tagTImMemberInfo_Api& tContact) const
{
    IMtcContact* pContact = ConfLogicContact();
    if (!tMt.IsValid() || !pContact)
        return false;
    if (tMt.m_emMtType == 1)
    {
        const std::string key = Utf8Key(tMt.m_strAlias, 127);
        // A result of 1 or less means the search by number found nothing, and the general look-up
        // then tries the same key.
        if (pContact->FindContactByNumber(key.c_str(), &tContact) <= 1)
            pContact->GetContactInfo(key.c_str(), &tContact);
        ConfLogF(L"[CConfCtrlLogic::GetContactInfoByMt]:MT_CALL_TYPE_TELE %s", FieldText(tContact.achJid).c_str());
    }
    else if (tMt.m_emMtType == 0)
    {
        if (tMt.m_strE164Name.IsEmpty())
        {
            // Without a number there is no key to look up, so the alias alone becomes the account
            // name. The copied bytes bring no terminator, which is why the field is zeroed first.
            const std::string s = Utf8Key(tMt.m_strAlias, 63);
            memset(tContact.tAccount.achName, 0, sizeof(tContact.tAccount.achName));
            memcpy(tContact.tAccount.achName, s.data(), s.size());
        }
        else
            pContact->GetContactInfo(Utf8Key(tMt.m_strE164Name, 127).c_str(), &tContact);
        ConfLogF(L"[CConfCtrlLogic::GetContactInfoByMt]:MT_CALL_TYPE_VIDEO %s", FieldText(tContact.achJid).c_str());
    }
    else
    {
        // Any other type gets no look-up: alias and number are copied, each cut to 63 bytes.
        const std::string a = Utf8Key(tMt.m_strAlias, 63), e = Utf8Key(tMt.m_strE164Name, 63);
        memset(tContact.tAccount.achName, 0, sizeof(tContact.tAccount.achName));
        memcpy(tContact.tAccount.achName, a.data(), a.size());
        memset(tContact.tAccount.achE164, 0, sizeof(tContact.tAccount.achE164));
        memcpy(tContact.tAccount.achE164, e.data(), e.size());
        WriteConfLog(L"[CConfCtrlLogic::GetContactInfoByMt]: 进入else分支");
    }
    return true;
}

// The label is completed first because GetContactInfoByMt goes by type and names, which the two
// ids do not carry.
bool CConfCtrlLogic::GetContactInfoByLabel(uint32_t dwMcuId, uint32_t dwTerId, tagTImMemberInfo_Api& tContact) const
{
    IMtcConf* pConf = ConfLogicConf();
    return pConf && GetContactInfoByMt(pConf->GetMtByLabel(dwMcuId, dwTerId), tContact);
}

// ---- commands -------------------------------------------------------------------------------------

bool CConfCtrlLogic::IsChairman() const
{
    // Asks the module itself rather than m_bChairman, which changes only as events are handled
    // here.
    IMtcConf* pConf = ConfLogicConf();
    return pConf && pConf->IsChairman();
}

// Roles use the numbers of RoleOf: 1 participant, 2 chairman, 4 speaker. For this terminal a role
// is often reached by giving up the other one, while for others the module is told to appoint. The
// rows are not touched here; they change when the module reports back.
void CConfCtrlLogic::ChangeMemberRole(uint32_t dwMcuId, uint32_t dwTerId, uint32_t dwRole)
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf || !m_bChairman)
        return;
    const TConfMtInfo tSelf = LabelOr(pConf->GetSelfLabel());
    const TConfMtInfo tSpeaker = LabelOr(pConf->GetSpeakerLabel());
    TConfMtInfo tTarget;
    tTarget.m_dwMcuId = dwMcuId;
    tTarget.m_dwTerId = dwTerId;
    const bool bTargetSelf = tTarget.IsSame(tSelf);
    const bool bSelfSpeaker = tSpeaker.IsValid() && tSelf.IsSame(tSpeaker);
    switch (dwRole)
    {
    case 1:
        if (bTargetSelf)
        {
            // Becoming a plain participant means giving up the chair, and the floor too if it is
            // held.
            pConf->RevokeChairman();
            if (bSelfSpeaker)
                pConf->RevokeSpeaker();
        }
        // Only the member that holds the floor loses it: making someone else a participant leaves
        // the speaker alone.
        else if (tSpeaker.IsValid() && tTarget.IsSame(tSpeaker))
            pConf->RevokeSpeaker();
        break;
    case 2:
        // Only a chairman gets this far, so choosing chairman for oneself can only mean dropping
        // the speaker's part, from 6 to 2.
        if (bTargetSelf)
        {
            if (bSelfSpeaker)
                pConf->RevokeSpeaker();
        }
        else
            pConf->SpecifyChairman(CompleteLabel(dwMcuId, dwTerId));
        break;
    case 4:
        // If the floor is already held, only the chair has to go, from 6 to 4. Otherwise the floor
        // is asked for and the chair is kept.
        if (bTargetSelf)
        {
            if (bSelfSpeaker)
                pConf->RevokeChairman();
            else
                pConf->ReqSpeaker();
        }
        else
            pConf->SpecifySpeaker(CompleteLabel(dwMcuId, dwTerId));
        break;
    default: break;
    }
}

// The own microphone is switched locally, and a request for anyone else goes to the module. The
// row changes later, through SetSelfMicMute or OnMtStatus.
void CConfCtrlLogic::SetMemberMute(uint32_t dwMcuId, uint32_t dwTerId, bool bMute)
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return;
    const TConfMtInfo tSelf = LabelOr(pConf->GetSelfLabel());
    if (tSelf.m_dwMcuId == dwMcuId && tSelf.m_dwTerId == dwTerId)
        GetMtcSeam().MuteLocalMic(bMute ? 1 : 0);
    else
        pConf->Dumb(CompleteLabel(dwMcuId, dwTerId), bMute ? 1 : 0);
}

// The argument says speaker on, while both calls below take silence, hence the reversal: true
// sends 0 and false sends 1.
void CConfCtrlLogic::SetMemberQuiet(uint32_t dwMcuId, uint32_t dwTerId, bool bSpeakerOn)
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return;
    const TConfMtInfo tSelf = LabelOr(pConf->GetSelfLabel());
    if (tSelf.m_dwMcuId == dwMcuId && tSelf.m_dwTerId == dwTerId)
        GetMtcSeam().MuteLocalSpeaker(bSpeakerOn ? 0 : 1);
    else
        pConf->Silence(CompleteLabel(dwMcuId, dwTerId), bSpeakerOn ? 0 : 1);
}

// Whoever holds the floor is left out, both when muting and when lifting it.
void CConfCtrlLogic::SetAllMute(bool bMute)
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return;
    m_bAllMute = bMute ? 1 : 0;
    const TConfMtInfo tSpeaker = LabelOr(pConf->GetSpeakerLabel());
    // A copy, because a mute call may lead back into this object and change the list during the
    // loop.
    const std::vector<TConfMemberInfo> vt = m_vtConfMemberList;
    for (const TConfMemberInfo& m : vt)
        if (!(tSpeaker.m_dwMcuId == m.McuId && tSpeaker.m_dwTerId == m.MtID))
            SetMemberMute(m.McuId, m.MtID, bMute);
}

// The flag is set ahead of the module's report. When UpdateConfInfo later reads the same mode it
// sees no difference and sends the control dialog no further notice.
void CConfCtrlLogic::SetDiscuss(bool bOn)
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf || !m_bChairman)
        return;
    m_bDiscuss = bOn ? 1 : 0;
    if (bOn)
        pConf->StartDiscuss();
    else
        pConf->StopDiscuss();
}

// Aimed at this terminal it means leaving the conference; anyone else is dropped from it.
void CConfCtrlLogic::SetMtCallDown(uint32_t dwMcuId, uint32_t dwTerId)
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return;
    TarskPrintf(1, 0, "[CConfCtrlLogic::SetMtCallDown]dwMcuId:%d, dwTerId:%d\n", dwMcuId, dwTerId);
    // Completed before the drop, because type and names are needed afterwards and the module may
    // no longer know the member by then.
    const TConfMtInfo tMt = CompleteLabel(dwMcuId, dwTerId);
    const TConfMtInfo tSelf = LabelOr(pConf->GetSelfLabel());
    if (tMt.IsSame(tSelf))
    {
        pConf->QuitConf(28);
        Notify(SLOT_CTRL_DLG, CONFCTRL_CLOSE);
        return;
    }
    pConf->DropConfMt(tMt);
    // Remembered so that OnRecallDial can tell a phone hung up on purpose from one that dropped
    // out.
    if (tMt.m_emMtType == 1)
        m_vtHungUpPhones.push_back(tMt);
}

void CConfCtrlLogic::ToggleChairman()
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return;
    if (!pConf->IsChairman())
    {
        pConf->ReqChairman();
        return;
    }
    // Viewing is ended while this terminal still holds the chair, before giving it up.
    if (pConf->IsConfSeeingTer())
        StopSeeOrPoll(true);
    pConf->RevokeChairman();
}

void CConfCtrlLogic::ToggleSpeaker()
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return;
    if (pConf->IsSpeaker())
        pConf->RevokeSpeaker();
    else
        pConf->ReqSpeaker();
}

void CConfCtrlLogic::RequestChime()
{
    if (IMtcConf* pConf = ConfLogicConf())
        pConf->ReqChime();
}

// First step of a custom layout: SetVmpStyle and SetVmpMember then fill it in and StartCustomVmp
// sends it. Starting from zero keeps cells of an earlier layout from being sent again.
void CConfCtrlLogic::ResetVmpParam()
{
    memset(&m_tVmpParam, 0, sizeof(m_tVmpParam));
    m_tVmpParam.emVmpMode = 1;
    m_tVmpParam.bIsBroadcast = 1;
    m_tVmpParam.emStyle = 1;
}

void CConfCtrlLogic::SetVmpStyle(uint32_t dwStyle, uint32_t dwCount)
{
    m_tVmpParam.emStyle = dwStyle;
    m_tVmpParam.dwCount = dwCount;
}

// Cells count from 0, and an index at or above ZQVMT_VMP_CELLS is ignored without notice.
void CConfCtrlLogic::SetVmpMember(uint32_t dwMcuId, uint32_t dwTerId, uint32_t dwIndex)
{
    if (dwIndex >= ZQVMT_VMP_CELLS)
        return;
    m_tVmpParam.atMember[dwIndex].dwMcuId = dwMcuId;
    m_tVmpParam.atMember[dwIndex].dwTerId = dwTerId;
}

// Sends what was collected in m_tVmpParam. With m_nCustomVmpMode at 1 no chair is needed and the
// running flag is set here; otherwise only a chairman may start it, and the state comes back
// through UpdateConfInfo.
void CConfCtrlLogic::StartCustomVmp()
{
    UiLog("[CConfCtrlLogic::StartCustomVmp]\n");
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return;
    ConfLogF(L"[CConfCtrlLogic::StartCustomVmp]画面合成风格:%d\n", m_tVmpParam.emStyle);
    for (int i = 0; i < ZQVMT_VMP_CELLS; ++i)
        ConfLogF(L"[CConfCtrlVMPDlg::OnStartVMP]画面合成成员%d,终端标识:%u,%u\n", i, m_tVmpParam.atMember[i].dwMcuId,
                 m_tVmpParam.atMember[i].dwTerId);
    if (m_nCustomVmpMode == 1)
    {
        pConf->StartCustomVMP(m_tVmpParam);
        m_bCustomVmpRunning = 1;
    }
    else if (m_bChairman)
    {
        // Under a V4 login the alias is switched on whatever m_bShowAlias says.
        m_tVmpParam.bAddMmbAlias = (m_bShowAlias || IsLoginV4()) ? 1 : 0;
        pConf->StartVMP(m_tVmpParam);
    }
}

// If it already runs, only the alias display is brought up to date, with no restart. The
// parameters are built in a local variable, so a custom layout in m_tVmpParam is kept.
void CConfCtrlLogic::StartAutoVmp()
{
    if (m_bAutoVmp)
    {
        UpdateVmpAlias(m_bShowAlias != 0);
        return;
    }
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf || !m_bChairman)
        return;
    TVmpParam t;
    memset(&t, 0, sizeof(t));
    t.emVmpMode = 2;
    t.emStyle = 1;
    t.bIsBroadcast = 1;
    t.bAddMmbAlias = (m_bShowAlias || IsLoginV4()) ? 1 : 0;
    pConf->StartVMP(t);
}

void CConfCtrlLogic::UpdateVmpAlias(bool bOn)
{
    IMtcConf* pConf = ConfLogicConf();
    if (pConf && m_bChairman)
        pConf->UpdateVMPAlias(bOn ? 1 : 0);
}

// Mirrors StartCustomVmp: mode 1 needs no chair and clears the running flag, while otherwise it
// takes a chairman and a VMP that is running.
void CConfCtrlLogic::StopVmp()
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return;
    if (m_nCustomVmpMode == 1)
    {
        pConf->StopCustomVMP();
        m_bCustomVmpRunning = 0;
    }
    else if (m_bChairman && (pConf->IsAutoVMP() || pConf->IsCustomVMP()))
        pConf->StopVMP();
}

// The result is zeroed first, so a caller gets an empty layout when the module has none. Outside
// mode 1 the module's parameters are copied; in mode 1 its custom parameters have another shape
// and are converted cell by cell.
void CConfCtrlLogic::GetVmpParam(TVmpParam& tOut) const
{
    memset(&tOut, 0, sizeof(tOut));
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return;
    if (m_nCustomVmpMode != 1)
    {
        if (const TVmpParam* p = pConf->GetVmpParam())
            tOut = *p;
        return;
    }
    TCustomVmpParam t;
    memset(&t, 0, sizeof(t));
    if (!pConf->ConfGetCurCustomVmpParam(&t))
        return;
    tOut.emVmpMode = t.emVmpMode;
    tOut.emStyle = t.emStyle;
    tOut.dwCount = t.dwCount;
    if (t.emVmpMode != 1)
        return;
    // The count comes from the module and bounds the reads of atMember, so it is held to
    // ZQVMT_VMP_CELLS.
    const uint32_t nEntries = t.dwCount > ZQVMT_VMP_CELLS ? ZQVMT_VMP_CELLS : t.dwCount;
    // With no entries, nEntries - 1 below would wrap round to a huge index.
    if (!nEntries)
        return;
    // The last entry sets the length, so entries are expected in rising order of position.
    // Positions 0, 2 and 3 give a length of 4, and cell 1 then keeps its position with zero ids.
    uint32_t nPositions = t.atMember[nEntries - 1].dwPos + 1;
    if (nPositions > ZQVMT_VMP_CELLS)
        nPositions = ZQVMT_VMP_CELLS;
    // Cells are placed densely by position: a position no entry names stays an empty cell.
    for (uint32_t p = 0; p < nPositions; ++p)
    {
        tOut.atMember[p].dwPos = p;
        for (uint32_t i = 0; i < nEntries; ++i)
            if (t.atMember[i].dwPos == p)
            {
                tOut.atMember[p].dwMemberType = 1;
                tOut.atMember[p].dwMcuId = t.atMember[i].dwMcuId;
                tOut.atMember[p].dwTerId = t.atMember[i].dwTerId;
                break;
            }
    }
}

// This terminal is left out and speakers come first. The names are copied into each item, so the
// result stays valid when the member list changes.
std::vector<TViewMtItem> CConfCtrlLogic::GetViewMtList() const
{
    std::vector<TViewMtItem> vt;
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return vt;
    for (const TConfMemberInfo* m : SpeakersFirst(false))
    {
        TViewMtItem item;
        item.tMt = CompleteLabel(m->McuId, m->MtID);
        item.bSeeing = pConf->IsSeeingTer(item.tMt) ? 1 : 0;
        PutText(item.achName, m->achName);
        PutText(item.achXMPP, m->achXMPP);
        vt.push_back(item);
    }
    return vt;
}

// Viewing and polling exclude each other, so a poll is ended before the request goes out. False
// means nothing was requested: the module is missing, or the terminal is already being viewed and
// the window is just refreshed.
bool CConfCtrlLogic::ReqSeeTer(const TConfMtInfo& tMt, int bRemoteCtrl)
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return false;
    if (pConf->IsSeeingTer(tMt))
    {
        RefreshViewDlg();
        return false;
    }
    StopSeeOrPoll(false);
    pConf->ReqConfSendThisTer(tMt, m_dwViewMediaType, bRemoteCtrl);
    return true;
}

void CConfCtrlLogic::SeeTerminal(uint32_t dwMcuId, uint32_t dwTerId)
{
    if (!ConfLogicConf())
        return;
    StopSeeOrPoll(false);
    const TConfMtInfo tMt = CompleteLabel(dwMcuId, dwTerId);
    // Has to be set before ReqSeeTer, which reads it. The value then stays for later requests too.
    m_dwViewMediaType = 1;
    ReqSeeTer(tMt, 1);
}

void CConfCtrlLogic::CancelSeeTer()
{
    if (IMtcConf* pConf = ConfLogicConf())
        pConf->CancelConfSeeTer();
}

bool CConfCtrlLogic::IsSeeingTer(const TConfMtInfo& tMt) const
{
    IMtcConf* pConf = ConfLogicConf();
    return pConf && pConf->IsSeeingTer(tMt);
}

void CConfCtrlLogic::RefreshViewDlg() { Notify(SLOT_VIEW, CONFCTRL_MEMBERS_CHANGED); }

// True ends viewing and false ends polling, so callers name the activity that must give way:
// StartPoll passes true, ReqSeeTer false. The matching window is told to close even if nothing was
// running.
void CConfCtrlLogic::StopSeeOrPoll(bool bView)
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return;
    if (bView)
    {
        if (pConf->IsConfSeeingTer())
            CancelSeeTer();
        Notify(SLOT_VIEW, CONFCTRL_CLOSE);
    }
    else
    {
        if (pConf->IsPolling() || pConf->IsPollingPaused())
            StopPoll();
        Notify(SLOT_POLL, CONFCTRL_CLOSE);
    }
}

// Keeps to one failure box: one still visible is raised instead of opening a second. IsWindow is
// needed because the slot may hold the handle of a box closed since.
void CConfCtrlLogic::ShowInspectFail()
{
    HWND h = m_ahSlot[SLOT_INSPECT_FAIL];
    if (h && IsWindow(h) && IsWindowVisible(h))
    {
        SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        return;
    }
    WriteConfLog(L"[CConfCtrlLogic::ShowInspectFail] 选看失败");
    m_ahSlot[SLOT_INSPECT_FAIL] = ShowTipMsgBox(LangText(L"STRING_INSPECT_FAIL"), m_ahSlot[SLOT_VIEW]);
}

// Unlike the view list, this one includes this terminal. bInPollList tells what the module is
// polling, not what is gathered in m_vtPollSelection.
std::vector<TPollMtItem> CConfCtrlLogic::GetPollMtList() const
{
    std::vector<TPollMtItem> vt;
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return vt;
    const uint32_t bNotPolling = pConf->IsPolling() ? 0 : 1;
    for (const TConfMemberInfo* m : SpeakersFirst(true))
    {
        TPollMtItem item = {};
        item.MtID = m->MtID;
        item.McuId = m->McuId;
        PutText(item.achName, m->achName);
        PutText(item.achXMPP, m->achXMPP);
        item.bSpeaker = m->bSpeaker;
        item.bNotPolling = bNotPolling;
        item.bInPollList = pConf->IsInPollList(CompleteLabel(m->McuId, m->MtID)) ? 1 : 0;
        item.m_emMtType = m->m_emMtType;
        vt.push_back(item);
    }
    return vt;
}

// Edits the selection that the next StartPoll sends; a poll already running is not touched. Adding
// a member twice leaves one entry, and removing one that is not there does nothing.
void CConfCtrlLogic::SetPollMember(uint32_t dwMcuId, uint32_t dwTerId, bool bAdd)
{
    if (!ConfLogicConf())
        return;
    const TConfMtInfo tMt = CompleteLabel(dwMcuId, dwTerId);
    if (bAdd)
    {
        if (!IsPollMember(tMt))
            m_vtPollSelection.push_back(tMt);
        return;
    }
    for (auto it = m_vtPollSelection.begin(); it != m_vtPollSelection.end(); ++it)
        if (it->IsSame(tMt))
        {
            m_vtPollSelection.erase(it);
            return;
        }
}

bool CConfCtrlLogic::IsPollMember(const TConfMtInfo& tMt) const
{
    for (const TConfMtInfo& t : m_vtPollSelection)
        if (t.IsSame(tMt))
            return true;
    return false;
}

// Switching on records just the flag, and members still come in through SetPollMember. Switching
// off drops the whole selection.
void CConfCtrlLogic::SetPollSelectAll(bool bOn)
{
    m_bPollSelectAll = bOn ? 1 : 0;
    if (!bOn)
        m_vtPollSelection.clear();
}

// An empty selection starts nothing, and viewing is left alone in that case. Otherwise viewing
// ends first, as the two do not run side by side.
void CConfCtrlLogic::StartPoll()
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf || m_vtPollSelection.empty())
        return;
    StopSeeOrPoll(true);
    pConf->StartPoll(m_dwPollMediaType, m_wPollInterval, m_vtPollSelection);
}

void CConfCtrlLogic::PausePoll()
{
    if (IMtcConf* pConf = ConfLogicConf())
        pConf->PausePoll();
}

void CConfCtrlLogic::ResumePoll()
{
    if (IMtcConf* pConf = ConfLogicConf())
        pConf->ResumePoll();
}

// Takes over the module's own settings, so the poll window shows what is in force rather than what
// was last asked for. Action 2, the value StopPoll also sets, clears the select-all flag.
void CConfCtrlLogic::OnPollUpdated()
{
    IMtcConf* pConf = ConfLogicConf();
    if (!pConf)
        return;
    m_wPollInterval = pConf->GetPollInterval();
    m_dwPollMediaType = pConf->GetPollMediaType();
    m_dwPollAction = pConf->GetPollAction();
    if (m_dwPollAction == 2)
        m_bPollSelectAll = 0;
    CVideoCtrlLogic::Instance().UpdateVideoHandle();
    Notify(SLOT_POLL, CONFCTRL_FULL_UPDATE);
}

TConfPollParam CConfCtrlLogic::GetPollParam() const
{
    TConfPollParam t = {};
    t.dwMediaType = m_dwPollMediaType;
    t.bSelectAll = m_bPollSelectAll;
    t.wInterval = m_wPollInterval;
    t.dwAction = m_dwPollAction;
    return t;
}

// The settings return to their defaults even without the module. The selection is kept, so the
// same members can be polled again.
void CConfCtrlLogic::StopPoll()
{
    if (IMtcConf* pConf = ConfLogicConf())
        pConf->StopPoll();
    m_dwPollMediaType = 3;
    m_bPollSelectAll = 0;
    m_wPollInterval = 5;
    m_dwPollAction = 2;
}

// Kind 0 is the chair, 1 the floor and 2 the chime; any other is ignored. A null handle frees the
// slot, and IsApplying then reports no open request.
void CConfCtrlLogic::SetApplyWndPt(int nKind, HWND hWnd)
{
    UiLog("[CConfLogic::SetApplyWndPt]\n");
    if (nKind == 0)
        m_ahSlot[SLOT_APPLY_CHAIR] = hWnd;
    else if (nKind == 1)
        m_ahSlot[SLOT_APPLY_SPEAKER] = hWnd;
    else if (nKind == 2)
        m_ahSlot[SLOT_APPLY_CHIME] = hWnd;
}

// phWnd may be null. If given, it receives null when no window is open or the kind is unknown.
bool CConfCtrlLogic::IsApplying(int nKind, HWND* phWnd) const
{
    UiLog("[CConfLogic::IsApplying]\n");
    HWND h = nKind == 0   ? m_ahSlot[SLOT_APPLY_CHAIR]
             : nKind == 1 ? m_ahSlot[SLOT_APPLY_SPEAKER]
             : nKind == 2 ? m_ahSlot[SLOT_APPLY_CHIME]
                          : nullptr;
    if (phWnd)
        *phWnd = h;
    return h != nullptr;
}

// There is one window per kind: if it is already open it gets a message and no second one is
// opened. A new one is preceded by leaving full screen and closing the telephone prompts.
void CConfCtrlLogic::OnMtRequesting(int nKind, const TConfMtInfo& tMt)
{
    HWND hWnd = nullptr;
    if (IsApplying(nKind, &hWnd))
    {
        TConfMtInfo t = tMt;
        IMtcConf* pConf = ConfLogicConf();
        // FillMtInfo serves as a test here: the open window hears only of a requester the module
        // can complete.
        if (pConf && pConf->FillMtInfo(t))
        {
            SendMessageW(hWnd, WM_CONFCTRL_NOTIFY, 0, 0);
            TarskPrintf(1, 0, "CreateWnd: %p ", static_cast<void*>(hWnd));
        }
        return;
    }
    if (CVideoCtrlLogic::Instance().IsFullScreen())
        CVideoCtrlLogic::Instance().ExitFullScreen();
    CloseTelQuitDlgs();
    if (!s_pfnOpenApplyWnd)
    {
        ConfLogF(L"[CConfCtrlLogic::OnMtRequesting] 申请应答窗口未提供，kind:%d", nKind);
        return;
    }
    s_pfnOpenApplyWnd(nKind, tMt);
}

// Asks whether a telephone that dropped out should be invited again. Nothing is asked when there
// is no number, when this terminal is not chairman, or when the phone was hung up from here.
void CConfCtrlLogic::OnRecallDial()
{
    IMtcConfig* pConfig = ConfLogicConfig();
    if (!pConfig)
        return;
    const CUIString strText = pConfig->GetRecallDialText();
    if (strText.IsEmpty() || !IsChairman())
        return;
    // This phone was hung up through SetMtCallDown. Its entry is used up by the match, so if the
    // number is invited again and then drops, the question does appear.
    for (auto it = m_vtHungUpPhones.begin(); it != m_vtHungUpPhones.end(); ++it)
        if (it->m_emMtType == 1 && (it->m_strAlias == strText || it->m_strE164Name == strText))
        {
            m_vtHungUpPhones.erase(it);
            return;
        }
    ConfLogF(L"[CConfCtrlLogic::OnRecallDial] 电话[%s]已掉线", static_cast<const wchar_t*>(strText));
    if (CVideoCtrlLogic::Instance().IsFullScreen())
        CVideoCtrlLogic::Instance().ExitFullScreen();
    if (!s_pfnOpenRecallWnd)
    {
        WriteConfLog(L"[CConfCtrlLogic::OnRecallDial] 重新邀请窗口未提供");
        return;
    }
    const CUIString strNote = LangFormat(L"STRING_CONFIRM_REINVITE_PHONE_TO_CONF", static_cast<const wchar_t*>(strText));
    // Only a window that really opened is noted, for CloseTelQuitDlgs to close later.
    if (HWND hWnd = s_pfnOpenRecallWnd(strNote, strText, !GetRecallDial()))
        AddTelQuitDlg(hWnd);
}

// Null and repeated handles are ignored, so each window is listed once and gets one WM_CLOSE.
void CConfCtrlLogic::AddTelQuitDlg(HWND hWnd)
{
    if (hWnd && std::find(m_vtTelQuitDlgs.begin(), m_vtTelQuitDlgs.end(), hWnd) == m_vtTelQuitDlgs.end())
        m_vtTelQuitDlgs.push_back(hWnd);
}

// An unknown handle changes nothing. That matters when CloseTelQuitDlgs has already emptied the
// list and a window then reports its own end.
void CConfCtrlLogic::RemoveTelQuitDlg(HWND hWnd)
{
    m_vtTelQuitDlgs.erase(std::remove(m_vtTelQuitDlgs.begin(), m_vtTelQuitDlgs.end(), hWnd), m_vtTelQuitDlgs.end());
}

void CConfCtrlLogic::CloseTelQuitDlgs()
{
    // A window removes itself as it closes: work on a copy.
    const std::vector<HWND> vt = m_vtTelQuitDlgs;
    m_vtTelQuitDlgs.clear();
    for (HWND h : vt)
        if (IsWindow(h))
            SendMessageW(h, WM_CLOSE, 0, 0);
}

void CConfCtrlLogic::SetRecallDial(bool bOn)
{
    if (IMtcConfig* pConfig = ConfLogicConfig())
        pConfig->ConfSetRecallDial(bOn ? 1 : 0);
}

// Counts as off when the configuration module is missing.
bool CConfCtrlLogic::GetRecallDial() const
{
    IMtcConfig* pConfig = ConfLogicConfig();
    return pConfig && pConfig->GetRecallDial() != 0;
}

CUIString CConfCtrlLogic::GetConfName() const
{
    IMtcConf* pConf = ConfLogicConf();
    const tagTMtConfInfo_Api* p = pConf ? pConf->GetConfInfo() : nullptr;
    return p ? CUIString(FieldText(p->achConfName, sizeof(p->achConfName)).c_str()) : CUIString();
}

// Zero means that no end is known, either for want of conference data or because the duration is
// 0.
time_t CConfCtrlLogic::GetConfEndTime() const
{
    IMtcConf* pConf = ConfLogicConf();
    const tagTMtConfInfo_Api* p = pConf ? pConf->GetConfInfo() : nullptr;
    if (!p || !p->wDuration)
        return 0;
    const bool bValid = p->wYear > 1899 && p->byMonth >= 1 && p->byMonth <= 12 && p->byDay >= 1 && p->byDay <= 31 &&
                        p->byHour <= 23 && p->byMinute <= 59 && p->bySecond < 60;
    // Without a usable start time, for example with month 0, the end is counted from now: a
    // duration of 90 minutes gives now plus 5400 seconds.
    if (!bValid)
        return time(nullptr) + static_cast<time_t>(p->wDuration) * 60;
    return ConfTimeUtc(*p, p->wDuration);
}

void CConfCtrlLogic::RefreshInfoDlg() { Notify(SLOT_CONF_INFO, CONFCTRL_FULL_UPDATE); }

void CConfCtrlLogic::SendRestTime(uint16_t wMinutes) { Notify(SLOT_CONF_INFO, CONFCTRL_REST_TIME, wMinutes); }

// Both registers and removes. Adding a handle twice or removing an unknown one changes nothing.
void CConfCtrlLogic::SetPopupOpen(HWND hWnd, bool bRemove)
{
    for (auto it = m_vtPopups.begin(); it != m_vtPopups.end(); ++it)
        if (*it == hWnd)
        {
            if (bRemove)
                m_vtPopups.erase(it);
            return;
        }
    if (!bRemove)
        m_vtPopups.push_back(hWnd);
}

// A popup may call SetPopupOpen while it closes, which would upset a loop over m_vtPopups itself,
// so the loop runs on a copy. IsWindow passes over handles that went away in the meantime.
void CConfCtrlLogic::ClosePopups()
{
    const std::vector<HWND> vt = m_vtPopups;
    m_vtPopups.clear();
    for (HWND h : vt)
        if (IsWindow(h))
            SendMessageW(h, WM_CLOSE, 0, 0);
}
