#pragma once
// The contact page's history list: one folding row per person or chat group,
// newest first, with the person's calls and latest chat as detail rows under
// it. The history store drives it through ICallHistoryInterface.
#include <windows.h>

#include <string>
#include <unordered_map>

#include "DialogBuilder.h"
#include "IDialogBuilderCallback.h"
#include "ListContainerElementUI.h"
#include "UIListDefineBase.h"
#include "UIString.h"
#include "contact/ICallHistoryInterface.h"

// What a history row stands for: a group row (kind 0) or a detail row (kind 1).
struct THistoryNodeData
{
    BYTE byKind = 0;
    CUIString strId;       // a group's key; a detail's jid or room id
    CUIString strNumber;   // the person's E.164 number
    int nCallType = 0;     // group rows
    int nCallMode = 0;     // detail rows
    int nContactType = 0;  // group rows: 1 account contact, 2 phone contact
    int nState = 0;        // group rows: the person's presence
};

class CHistoryNode : public LumoraCore::Node
{
public:
    explicit CHistoryNode(const LumoraCore::NodeData& d) : LumoraCore::Node(d) {}
    THistoryNodeData& Data() { return m_tData; }

private:
    THistoryNodeData m_tData;
};

class CHistroyList : public LumoraCore::CUIListDefineBase,
                     public ICallHistoryInterface,
                     public IHistoryListBatch,
                     public LumoraCore::IDialogBuilderCallback
{
public:
    explicit CHistroyList(LumoraCore::CPaintManagerUI& manager);
    ~CHistroyList() override;

    LPCWSTR GetClass() const override;
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;
    void SetChildVisible(LumoraCore::Node* node, bool visible) override;

    // ICallHistoryInterface
    void RemoveAll() override;
    void HideAllItems() override;
    void AddContactItem(TCallHistoryItem tItem) override;
    void AddRecordItem(const TCallHistoryRecord* pRecord, bool bByNumber) override;
    void UpdateContactCallMode(CUIString strE164, CUIString strJid, int nMode, CUIString strDuration) override;
    void UpdateRoomCallMode(CUIString strRoomId, int nMode, CUIString strDuration) override;
    void RemoveContactItem(CUIString strE164, CUIString strJid) override;
    void RemoveRoomItem(CUIString strRoomId) override;
    void RemoveContactDetail(CUIString strE164, CUIString strJid, CUIString strTime) override;
    void RemoveRoomDetail(CUIString strRoomId, CUIString strTime) override;
    void ShowContactItem(CUIString strE164, CUIString strJid) override;
    void ShowRoomItem(CUIString strRoomId) override;
    void SetAllOffline() override;
    void UpdateContactState(CUIString strE164, CUIString strJid, int nState) override;
    void UpdateContactInfo(CUIString strE164, CUIString strJid, CUIString strName) override;
    void UpdateRoomName(CUIString strRoomId, CUIString strName) override;
    void UpdateItemName(CUIString strKey, CUIString strName, int nCallType) override;
    void SetSearchMode(bool bOn) override;

    // IHistoryListBatch: while a batch runs, rows are appended and groups
    // reordered in the tree only; the end lays every row out in tree order.
    // A shown list is hidden within meanwhile, so that rows added ask the
    // window for no repaint one by one: the end asks for one.
    void BeginBatch() override;
    void EndBatch() override;

    void RefreshHeadPicture(const CUIString& strKey);
    CHistoryNode* FindPerson(const CUIString& strJid, const CUIString& strE164) const;
    CHistoryNode* FindRoom(const CUIString& strRoomId) const;
    static CHistoryNode* NodeOf(LumoraCore::CControlUI* pRow);
    // The image of a group row's call type, and of a detail row's mode.
    LumoraCore::CStdString GroupImage(int nCallType) const;
    LumoraCore::CStdString ModeImage(int nMode) const;
    // The time text followed by the mode's direction.
    static CUIString ModeText(const CUIString& strTime, int nMode);

private:
    struct TGroup;
    struct TDetail;
    CHistoryNode* AddGroup(const TGroup& group);
    CHistoryNode* AddDetail(CHistoryNode* pGroup, const TDetail& detail);
    LumoraCore::CListContainerElementUI* Instantiate(int nKind);
    void SetDetail(CHistoryNode* pDetail, const TDetail& detail);
    void MoveToTop(CHistoryNode* pGroup);
    void UpdateNewestCall(CHistoryNode* pGroup, int nMode, const CUIString& strDuration);
    void RemoveGroup(CHistoryNode* pGroup);
    void RemoveDetail(CHistoryNode* pGroup, const CUIString& strTime);
    void ShowGroup(CHistoryNode* pGroup);
    void SetRowName(CHistoryNode* pGroup, const CUIString& strName);
    void SetPresence(CHistoryNode* pGroup, int nState);
    static LumoraCore::CControlUI* Sub(LumoraCore::Node* pNode, LPCWSTR pszName);

    enum
    {
        emImgMeeting,
        emImgPersGroup,
        emImgTempGroup,
        emImgVideoOut,
        emImgVideoIn,
        emImgVideoMissed,
        emImgAudioOut,
        emImgAudioIn,
        emImgAudioMissed,
        emImgMessage,
        emImgGroupMessage,
        emImgCount
    };
    LumoraCore::CStdString m_astrImage[emImgCount];
    // Person rows, other group rows, detail rows.
    LumoraCore::CDialogBuilder m_aBuilder[3];
    bool m_bBatch = false;
    bool m_bBatchHidden = false;
    bool m_bBatchFocus = false;
    // While a batch runs, the groups by lower-case key and by number, each
    // with the turn it last came to the top: a look-up takes the latest, which
    // is the first a walk from the top would meet. A group removed meanwhile
    // sends the look-ups back to the walk.
    struct TBatchIndex
    {
        std::unordered_multimap<std::wstring, CHistoryNode*> byKey, byNumber;
        std::unordered_map<const CHistoryNode*, unsigned> turn;
        unsigned nTurn = 0;
        bool bUsable = false;
    };
    TBatchIndex m_index;
    void IndexGroup(CHistoryNode* pGroup);
    void NoteAtTop(CHistoryNode* pGroup);
};
