#pragma once
// The list of the message manager's tabs: a tree list with header rows that
// open and close, person rows with a portrait and chat-group rows with an
// icon of their type.
#include <stdint.h>

#include "DialogBuilder.h"
#include "IDialogBuilderCallback.h"
#include "StdString.h"
#include "UIListDefineBase.h"

struct TMsgMgrListItem
{
    uint32_t dwFlags;               // a header whose low byte is set cannot be opened
    LumoraCore::CStdString strId;
    LumoraCore::CStdString strText;
    uint32_t dwType;                // the chat index's row types
};

class CUIMsgMgrList : public LumoraCore::CUIListDefineBase, public LumoraCore::IDialogBuilderCallback
{
public:
    explicit CUIMsgMgrList(LumoraCore::CPaintManagerUI& manager);

    LPCWSTR GetClass() const override { return L"MsgMgrList"; }
    LumoraCore::CControlUI* CreateControl(LPCWSTR pstrClass) override;
    void SetChildVisible(LumoraCore::Node* node, bool visible) override;

    // Index -1: after the parent's last child, else right after the parent.
    LumoraCore::Node* AddHeaderRow(const TMsgMgrListItem& item, LumoraCore::Node* pParent, int nIndex);
    LumoraCore::Node* AddPersonRow(const TMsgMgrListItem& item, LumoraCore::Node* pParent, int nIndex);
    LumoraCore::Node* AddChatGroupRow(const TMsgMgrListItem& item, LumoraCore::Node* pParent, int nIndex);
    LumoraCore::Node* AddChatGroupRow(const TMsgMgrListItem& item, LumoraCore::Node* pParent)
    {
        return AddChatGroupRow(item, pParent, -1);
    }

    // Moves the row at nFrom to stand before the row that was at nTo (nTo may be the count).
    void MoveRow(int nFrom, int nTo);
    // The named label of the row at the index: its text, and whether the row has one.
    LumoraCore::CStdString RowLabel(int nIndex, LPCWSTR pszLabel, bool* pbFound = nullptr);
    static void SetRowLabel(LumoraCore::CControlUI* pRow, LPCWSTR pszLabel, const LumoraCore::CStdString& strText);

    // The image a chat-group row of the type shows; empty for none.
    LumoraCore::CStdString GroupTypeImage(uint32_t dwType) const;
    const LumoraCore::CStdString& ExpandedImage() const { return m_strExpanded; }
    const LumoraCore::CStdString& CollapsedImage() const { return m_strCollapsed; }

private:
    enum ERowKind { ROW_HEADER, ROW_PERSON, ROW_GROUP };
    LumoraCore::Node* AddRow(ERowKind kind, const TMsgMgrListItem& item, LumoraCore::Node* pParent, int nIndex);

    LumoraCore::CStdString m_strExpanded;
    LumoraCore::CStdString m_strCollapsed;
    LumoraCore::CStdString m_strPersistent;
    LumoraCore::CStdString m_strPersistentShielded;
    LumoraCore::CStdString m_strTemporary;
    LumoraCore::CStdString m_strTemporaryShielded;
    LumoraCore::CStdString m_strConference;
    LumoraCore::CStdString m_strQuit;
    LumoraCore::CDialogBuilder m_personBuilder;
    LumoraCore::CDialogBuilder m_headerBuilder;
    LumoraCore::CDialogBuilder m_groupBuilder;
};
