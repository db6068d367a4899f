/*
 * Works out which entries a conference menu drops and which captions it changes, from a snapshot
 * of the call's state. Each Plan function picks a layout, runs its rules through a CPlanner and
 * returns the finished plan by value, without touching a window. The full item list of a layout
 * lives in ConfMenuItems, and KeptMenuItems subtracts a plan's removals from it. Rules only ever
 * remove or retitle, so no later rule can bring an item back.
 */
#include "video/ConfMenus.h"

#include <algorithm>
#include <cwchar>
#include <map>

namespace {

// Collects the rules' results into one plan. Removals are kept unique, while texts are appended as
// they come, because TextOf lets the last entry for an item win.
class CPlanner
{
public:
    explicit CPlanner(UINT nLayout) { m_plan.nLayout = nLayout; }
    void Remove(const wchar_t* pszItem)
    {
        if (!m_plan.Removes(pszItem))
            m_plan.vtRemoved.push_back(pszItem);
    }
    void Text(const wchar_t* pszItem, const wchar_t* pszKey) { m_plan.vtTexts.emplace_back(pszItem, pszKey); }
    // Full screen and picture-in-picture read what a click would do.
    void ViewTexts(const TConfMenuState& s)
    {
        if (s.bFullScreen)
            Text(L"menu_fullscreen", L"STRING_CANCEL_FULL");
        if (s.bPipShown)
            Text(L"menu_pip_ctrl", L"STRING_CLOSE_PIP");
    }
    const TConfMenuPlan& Plan() const { return m_plan; }

private:
    TConfMenuPlan m_plan;
};

// The rules the manager and member menus share.
void PlanRoleItems(CPlanner& p, const TConfMenuState& s)
{
    // One of these conditions is enough to drop the item: it stays only with the account right and
    // the conference capability both present and none of the three restrictions set.
    if (s.bUpRateLow || s.bAudio || s.bShareMode || !s.bAccountRight || !s.bConfCap)
        p.Remove(L"menu_conf_custom_vmp");
    if (s.bSpeaker)
        p.Text(L"menu_apply_speaker", L"STRING_CANCEL_SPEAKER");
    if (s.nConfMode != 2)
        p.Remove(L"menu_apply_chime");
}

}  // namespace

// The list holds wide strings, so the search compares the text and not the pointer, and any buffer
// with the same name matches.
bool TConfMenuPlan::Removes(const wchar_t* pszItem) const
{
    return std::find(vtRemoved.begin(), vtRemoved.end(), pszItem) != vtRemoved.end();
}

// Returns a string key, not the caption itself, or null when no rule retitled the item. The
// pointer refers to storage inside the plan, so it must not be used after the plan is destroyed or
// its texts change.
const wchar_t* TConfMenuPlan::TextOf(const wchar_t* pszItem) const
{
    const wchar_t* pszKey = nullptr;
    // A later rule's text wins.
    for (const auto& t : vtTexts)
        if (t.first == pszItem)
            pszKey = t.second.c_str();
    return pszKey;
}

TConfMenuPlan PlanManagerMenu(const TConfMenuState& s)
{
    CPlanner p(MENU_LAYOUT_MANAGER);
    if (s.bV4)
        p.Remove(L"menu_conf_info_set");
    // The same three conditions also drop menu_conf_custom_vmp in PlanRoleItems, so in these
    // states the manager menu loses four entries in all.
    if (s.bUpRateLow || s.bAudio || s.bShareMode)
        for (const wchar_t* psz : {L"menu_conf_vmp_ctrl", L"menu_conf_view_ctrl", L"menu_conf_poll_ctrl"})
            p.Remove(psz);
    PlanRoleItems(p, s);
    return p.Plan();
}

TConfMenuPlan PlanMemberMenu(const TConfMenuState& s)
{
    CPlanner p(MENU_LAYOUT_MEMBER);
    PlanRoleItems(p, s);
    return p.Plan();
}

// Applies the rules in stages: the layout, then the call's mode, then recording limits, then what
// the bar already shows, and last the audio-only removals. For example, a two-party audio call
// with bV4 unset, nothing recording and all slots set to BTN_SLOT_MENU starts from nine items,
// loses menu_shortmsg and the five audio removals, and keeps menu_diagnose, menu_fullscreen and
// menu_chat.
TConfMenuPlan PlanMoreMenu(const TConfMenuState& s)
{
    // The two-party test comes first, so bChairman has no effect unless bMulti is set.
    const UINT nLayout = !s.bMulti ? MENU_LAYOUT_MORE_P2P : s.bChairman ? MENU_LAYOUT_MORE_CHAIR : MENU_LAYOUT_MORE;
    const bool bChairLayout = nLayout == MENU_LAYOUT_MORE_CHAIR;
    CPlanner p(nLayout);
    if (!s.bV4)
        p.Remove(L"menu_shortmsg");
    if (s.bMulti)
    {
        // Share mode is tested before the low rate, so when both are set only the share rules run.
        if (s.bShareMode)
        {
            for (const wchar_t* psz : {L"menu_snapshot", L"menu_record", L"menu_local_cam", L"menu_pip_ctrl"})
                p.Remove(psz);
            if (bChairLayout)
            {
                p.Remove(L"menu_remote_cam");
                p.Remove(L"menu_cloud_record");
                if (s.bAudio && !s.bRecvDual)
                    p.Remove(L"menu_fullscreen");
            }
            if (s.bLocalRecording)
                p.Text(L"menu_record_sound", L"STRING_STOP_REC_SOUND");
            // ViewTexts is not used here because menu_pip_ctrl has just been removed and needs no
            // caption.
            if (s.bFullScreen)
                p.Text(L"menu_fullscreen", L"STRING_CANCEL_FULL");
        }
        else if (s.bUpRateLow)
        {
            for (const wchar_t* psz : {L"menu_snapshot", L"menu_record", L"menu_record_sound", L"menu_local_cam",
                                       L"menu_chat"})
                p.Remove(psz);
            if (bChairLayout)
                p.Remove(L"menu_remote_cam");
            p.ViewTexts(s);
        }
        else
        {
            // With bV4 set the record item goes away, so the stop caption is only needed in the
            // other case.
            if (s.bV4)
            {
                p.Remove(L"menu_record");
                p.Remove(L"menu_chat");
            }
            else if (s.bLocalRecording)
                p.Text(L"menu_record", L"STRING_STOP_REC");
            p.Remove(L"menu_record_sound");
            if (bChairLayout)
                p.Remove(L"menu_cloud_record");
            if (s.bStaticPic || s.bRecvDual)
                p.Remove(L"menu_local_cam");
            p.ViewTexts(s);
            if (bChairLayout && s.bNoOtherTerminal)
                p.Remove(L"menu_remote_cam");
        }
    }
    else
    {
        if (s.bV4)
            p.Remove(L"menu_record");
        else if (s.bLocalRecording)
            p.Text(L"menu_record", L"STRING_STOP_REC");
        if (s.bStaticPic)
            p.Remove(L"menu_local_cam");
        p.ViewTexts(s);
    }
    // This runs after the mode rules and overrides them: a stop caption set above may stay in the
    // plan, but the item is still removed. Cloud recording blocks the local record item only in a
    // two-party call.
    if (s.bRecordForbidden || (!s.bMulti && s.bCloudRecording))
        p.Remove(L"menu_record");
    // What the bar shows itself is not offered twice.
    const std::pair<EButtonSlot, const wchar_t*> kBarItems[] = {
        {SLOT_BTN_DIAGNOSE, L"menu_diagnose"},
        {SLOT_BTN_FULLSCREEN, L"menu_fullscreen"},
        {SLOT_BTN_PIP, L"menu_pip_ctrl"},
        {SLOT_BTN_CHAT, L"menu_chat"},
    };
    // Only a slot equal to BTN_SLOT_MENU leaves its item in the menu; every other slot value
    // removes it.
    for (const auto& item : kBarItems)
        if (s.slots[item.first] != BTN_SLOT_MENU)
            p.Remove(item.second);
    // The two-party layout has no menu_record_sound, so the slot matters only when bMulti is set.
    if (s.bMulti && s.slots[SLOT_BTN_SOUND_RECORD] != BTN_SLOT_MENU)
        p.Remove(L"menu_record_sound");
    // The list is the same for all layouts. Naming an item the layout lacks, such as
    // menu_remote_cam in MENU_LAYOUT_MORE, does no harm, since KeptMenuItems walks the layout's
    // own items.
    if (s.bAudio)
        for (const wchar_t* psz : {L"menu_snapshot", L"menu_local_cam", L"menu_remote_cam", L"menu_pip_ctrl",
                                   L"menu_record"})
            p.Remove(psz);
    return p.Plan();
}

// The names must match the literals in the rules exactly, or a removal silently has no effect. The
// table is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<std::wstring>& ConfMenuItems(UINT nLayout)
{
    static const std::map<UINT, std::vector<std::wstring>> kItems = {
        {MENU_LAYOUT_MANAGER,
         {L"menu_conf_member_manager", L"menu_conf_info_set", L"menu_add_conf_member", L"menu_conf_vmp_ctrl",
          L"menu_conf_view_ctrl", L"menu_conf_poll_ctrl", L"menu_conf_custom_vmp", L"menu_release_chairm",
          L"menu_apply_speaker", L"menu_apply_chime"}},
        {MENU_LAYOUT_MEMBER,
         {L"menu_conf_member_info", L"menu_conf_custom_vmp", L"menu_apply_chairm", L"menu_apply_speaker",
          L"menu_apply_chime"}},
        {MENU_LAYOUT_MORE_CHAIR,
         {L"menu_diagnose", L"menu_snapshot", L"menu_cloud_record", L"menu_record", L"menu_fullscreen",
          L"menu_record_sound", L"menu_local_cam", L"menu_remote_cam", L"menu_pip_ctrl", L"menu_chat",
          L"menu_shortmsg"}},
        {MENU_LAYOUT_MORE,
         {L"menu_diagnose", L"menu_snapshot", L"menu_record", L"menu_fullscreen", L"menu_record_sound",
          L"menu_local_cam", L"menu_pip_ctrl", L"menu_chat", L"menu_shortmsg"}},
        {MENU_LAYOUT_MORE_P2P,
         {L"menu_diagnose", L"menu_snapshot", L"menu_record", L"menu_fullscreen", L"menu_local_cam",
          L"menu_remote_cam", L"menu_pip_ctrl", L"menu_chat", L"menu_shortmsg"}},
        {MENU_LAYOUT_HANGUP, {L"menu_end_conf", L"menu_quit_conf"}},
        {MENU_LAYOUT_DATA_OPER, {L"menu_quit_data_oper", L"menu_end_data_oper"}},
    };
    // An unknown layout gets this shared empty list, so callers can loop over the result without a
    // check.
    static const std::vector<std::wstring> kNone;
    const auto it = kItems.find(nLayout);
    return it == kItems.end() ? kNone : it->second;
}

// Keeps the order of the layout's list, whatever order the rules ran in. Captions are not applied
// here; TextOf supplies them separately.
std::vector<std::wstring> KeptMenuItems(const TConfMenuPlan& plan)
{
    std::vector<std::wstring> vt;
    for (const std::wstring& s : ConfMenuItems(plan.nLayout))
        if (!plan.Removes(s.c_str()))
            vt.push_back(s);
    return vt;
}
