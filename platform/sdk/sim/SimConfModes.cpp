// What a conference shows: the chair's poll (every member told its state),
// discussion and composition (the chair answered, every member given the new
// conference information), a member's own custom view (only its owner told),
// and watching a chosen member (both sides told; the speaker is seen by all).
#include "SimConf.h"

#include <cstring>
#include "SimText.h"
#include "ZqvMtConf.h"

using namespace simconf;

// The frame goes straight onto the terminal's link and not through Send, so an entry in m_dropNext
// cannot lose it.
void CSimConfServer::CustomVmpFrame(TTerm& t, const TCustomVmpParam& param)
{
    SimConfSendFrame(t.s, SIMCONF_FRAME_CUSTOM_VMP, &param, sizeof(param));
}

// With no speaker, or one whose terminal Find no longer knows, the zeroed record still goes out:
// bySeeing 0 tells the members that nobody is seen.
void CSimConfServer::SendYouAreSeeing(TConf& c)
{
    TTerm* speaker = Find(c.speaker);
    TMtYouAreSeeing see = {};
    if (speaker)
    {
        see.dwMcuId = m_settings.dwMcuId;
        see.dwTerId = speaker->dwTerId;
        see.bySeeing = 1;
    }
    for (const std::string& number : c.members)
        if (TTerm* m = Find(number))
            Send(*m, EV_ZQVMT_CONF_YOU_ARE_SEEING, &see, sizeof(see));
}

// True means the command is used up, also when it was refused or changed nothing; false lets
// OnCommand try its next handler. The record's length is part of several conditions, so a layout
// command of the wrong size ends in false.
bool CSimConfServer::OnModeCommand(TConf& c, TTerm& t, const std::string& func, u32 dwArg, const u8* pRec, u32 dwLen)
{
    auto everyone = [&](u32 dwEvent, const void* p, u32 n) {
        for (const std::string& number : c.members)
            if (TTerm* m = Find(number))
                Send(*m, dwEvent, p, n);
    };
    auto infoToAll = [&] {
        for (const std::string& number : c.members)
            if (TTerm* m = Find(number))
                SendConfInfo(c, *m);
    };
    // The custom view, the layout query and watching a member are left out of this list, so they
    // are open to members who are not the chair.
    bool bChairOnly = func == "ZqvMt_ConfMtChairPollCmd" || func == "ZqvMt_ConfStartDiscussCmd" ||
                      func == "ZqvMt_ConfStopDiscussCmd" || func == "ZqvMt_ConfStartConfVMPCmd" ||
                      func == "ZqvMt_ConfStopConfVMPCmd" || func == "ZqvMt_ConfModifyVmpShowAliasCmd";
    if (bChairOnly && !IsChair(c, t))
    {
        SimConfLog("%s from %s, not the chair, ignored", func.c_str(), t.number.c_str());
        return true;
    }
    if (func == "ZqvMt_ConfMtChairPollCmd")
    {
        if (dwLen != sizeof(TPollParam))
            return true;
        TPollParam p;
        memcpy(&p, pRec, sizeof(p));
        if (p.byMtNum > ZQVMT_POLL_MAX)
            p.byMtNum = ZQVMT_POLL_MAX;
        // Action 1 stores the chair's list, 2 wipes it, 3 and 4 only switch a running poll between
        // the states 3 and 1. The actions 1, 3, 4 therefore leave the states 1, 3, 1 with the list
        // kept, while a 3 before any start or after a 2 returns without an event.
        if (p.emAction == 1)
        {
            c.poll = p;
            c.poll.emAction = 1;
        }
        else if (p.emAction == 2)
        {
            // The media type is carried over the reset, so the members told of the stop still
            // learn which kind of poll ended.
            u32 dwType = c.poll.emMtMediaType;
            c.poll = TPollParam();
            c.poll.emMtMediaType = dwType;
            c.poll.emAction = 2;
        }
        else if (p.emAction == 3 || p.emAction == 4)
        {
            if (c.poll.emAction == 0 || c.poll.emAction == 2)
                return true;
            c.poll.emAction = p.emAction == 3 ? 3 : 1;
        }
        else
            return true;
        everyone(EV_ZQVMT_CONF_POLL_STATE_IND, &c.poll, sizeof(c.poll));
        return true;
    }
    if (func == "ZqvMt_ConfStartDiscussCmd" || func == "ZqvMt_ConfStopDiscussCmd")
    {
        bool bStart = func == "ZqvMt_ConfStartDiscussCmd";
        // The answer goes first: the chair's module judges it by the old state.
        SendWord(t, bStart ? EV_ZQVMT_CONF_START_DISCUSS_RSP : EV_ZQVMT_CONF_STOP_DISCUSS_RSP, 1);
        c.dwDiscuss = bStart ? 1 : 0;
        infoToAll();
        return true;
    }
    if (func == "ZqvMt_ConfStartConfVMPCmd" && dwLen == sizeof(TVmpParam))
    {
        memcpy(&c.vmp, pRec, sizeof(c.vmp));
        // Clamped before it is stored for good, because this same record is later sent whole to
        // whoever asks for the layout.
        if (c.vmp.dwCount > ZQVMT_VMP_CELLS)
            c.vmp.dwCount = ZQVMT_VMP_CELLS;
        SendWord(t, EV_ZQVMT_CONF_START_VMP_RSP, 1);
        infoToAll();
        return true;
    }
    if (func == "ZqvMt_ConfStopConfVMPCmd")
    {
        // The whole record is replaced, so the alias flag that ZqvMt_ConfModifyVmpShowAliasCmd
        // sets goes with the layout.
        c.vmp = TVmpParam();
        SendWord(t, EV_ZQVMT_CONF_STOP_VMP_RSP, 1);
        infoToAll();
        return true;
    }
    if (func == "ZqvMt_ConfModifyVmpShowAliasCmd")
    {
        c.vmp.bAddMmbAlias = dwArg ? 1 : 0;
        infoToAll();
        return true;
    }
    if (func == "ZqvMt_ConfGetConfVMPParamCmd")
    {
        Send(t, EV_ZQVMT_CONF_VMP_PARAM_RSP, &c.vmp, sizeof(c.vmp));
        return true;
    }
    if (func == "ZqvMt_ConfStartCustomVMPCmd" && dwLen == sizeof(TCustomVmpParam))
    {
        TCustomVmpParam p;
        memcpy(&p, pRec, sizeof(p));
        if (p.dwCount > ZQVMT_VMP_CELLS)
            p.dwCount = ZQVMT_VMP_CELLS;
        // Kept by number, one view for each member: a second start overwrites the first.
        c.custom[t.number] = p;
        CustomVmpFrame(t, p);
        SendWord(t, EV_ZQVMT_CONF_START_CUSTOM_VMP_RSP, 1);
        return true;
    }
    if (func == "ZqvMt_ConfStopCustomVMPCmd")
    {
        c.custom.erase(t.number);
        // The owner gets an empty record in the same kind of frame as at the start, but no answer
        // event.
        CustomVmpFrame(t, TCustomVmpParam());
        return true;
    }
    if (func == "ZqvMt_ConfSeeSpecTerCmd" && dwLen == sizeof(TSeeTerParam))
    {
        TSeeTerParam p;
        memcpy(&p, pRec, sizeof(p));
        TTerm* m = MemberByLabel(c, reinterpret_cast<const u8*>(&p.tMt), sizeof(p.tMt));
        // A label that matches no member, or the asker's own, counts as watching nobody.
        u32 dwSeeing = m && m != &t ? 1 : 0;
        // This must run before t.seeing is overwritten, which holds the only trace of the member
        // watched so far. Going from A to B sends A the cancel, the asker 1 with B's label, and B
        // the notice. Choosing A again sends A no cancel. An unknown label cancels A and answers 0
        // with an empty label.
        if (TTerm* old = Find(t.seeing))
            if (old != m)
                Send(*old, EV_ZQVMT_CONF_CANCEL_SEEN_BY_OTHER);
        t.seeing = dwSeeing ? m->number : std::string();
        TMtLabel l = dwSeeing ? Label(*m) : TMtLabel();
        Send(t, EV_ZQVMT_CONF_SEND_TER_RSP, &dwSeeing, 4, &l, sizeof(l));
        if (dwSeeing)
            Send(*m, EV_ZQVMT_CONF_SEEN_BY_OTHER);
        return true;
    }
    if (func == "ZqvMt_ConfCancelSeeTerCmd")
    {
        if (TTerm* old = Find(t.seeing))
            Send(*old, EV_ZQVMT_CONF_CANCEL_SEEN_BY_OTHER);
        t.seeing.clear();
        return true;
    }
    return false;
}
