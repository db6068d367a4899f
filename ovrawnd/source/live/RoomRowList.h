#pragma once
// The live and VOD room lists share their rows' tree, their build from a row layout and their search: a search
// hides every row, then shows those whose key or shown name equals the text.
#include "DialogBuilder.h"
#include "StdString.h"
#include "UIListDefineBase.h"
#include "live/ILiveListInterface.h"

// What a room row shows.
struct TLiveListItem
{
    LumoraCore::CStdString strKey;       // the room number in decimal
    LumoraCore::CStdString strHidden;    // kept with the row, not shown (a VOD room's duration text)
    LumoraCore::CStdString strName;
    LumoraCore::CStdString strPath;
    LumoraCore::CStdString strDescription;
};

class CRoomRowList : public LumoraCore::CUIListDefineBase, public ILiveListInterface
{
public:
    void SetSearchMode(bool bOn) override;
    bool IsSearchMode() const { return m_bSearchMode; }
    LumoraCore::Node* NodeAt(int i) const;

protected:
    struct TRowParts
    {
        UINT nLayout;
        const wchar_t* pszIcon;
        const wchar_t* pszIconImage;
        const wchar_t* pszName;
        // New rows go above the parent's earlier children instead of after them.
        bool bNewestFirst;
    };
    explicit CRoomRowList(LumoraCore::CPaintManagerUI& manager) : CUIListDefineBase(manager) {}
    // The row with its icon and name set, its node placed; null when no row could be built or placed.
    LumoraCore::CListContainerElementUI* AddRoomRow(const TRowParts& parts, const TLiveListItem& item,
                                                     LumoraCore::Node* pParent, LumoraCore::Node*& pNodeOut);
    void ShowMatches(const wchar_t* pszName, const CUIString& strText);

private:
    LumoraCore::CDialogBuilder m_builder;
    bool m_bSearchMode = false;
};

// The conference page's live rooms (row layout 2288).
class CLiveList : public CRoomRowList
{
public:
    explicit CLiveList(LumoraCore::CPaintManagerUI& manager) : CRoomRowList(manager) {}
    LPCWSTR GetClass() const override;
    LumoraCore::Node* AddItem(const TLiveListItem& item, LumoraCore::Node* pParent = nullptr);
    void SearchLiveByName(const CUIString& strText) override;
};

// The conference page's VOD rooms (row layout 2450); the newest row is on top.
class CVodPlayList : public CRoomRowList
{
public:
    explicit CVodPlayList(LumoraCore::CPaintManagerUI& manager) : CRoomRowList(manager) {}
    LPCWSTR GetClass() const override;
    LumoraCore::Node* AddNode(const TLiveListItem& item, LumoraCore::Node* pParent = nullptr);
    void SearchVodByName(const CUIString& strText) override;
};
