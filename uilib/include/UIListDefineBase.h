#pragma once
#include "ListContainerElementUI.h"
#include "MultiSelListUI.h"
#include <vector>

namespace LumoraCore {

class CPaintManagerUI;

struct NodeData {
    int level;
    bool folder;
    bool child_visible;
    bool flag;
    bool has_child;
    bool flag2;
    CStdString text;
    CListContainerElementUI* list_elment;
};

// One node of a tree list; owns its child nodes, not the rows.
class LUMORA_API Node {
public:
    Node();
    explicit Node(const NodeData& d);
    Node(const NodeData& d, Node* parent);
    virtual ~Node();

    NodeData& data() { return m_data; }
    Node* parent() const { return m_parent; }
    Node* child(int i) const { return m_children[static_cast<size_t>(i)]; }
    Node* operator[](int i) const { return child(i); }
    int num_children() const { return static_cast<int>(m_children.size()); }
    bool has_children() const { return !m_children.empty(); }
    bool folder() const { return m_data.folder; }
    void add_child(Node* child);
    void add_child_at(int i, Node* child);
    void remove_child(Node* child);
    void remove_child(int first, int last);
    // The deepest last descendant; the node itself without children.
    Node* get_last_child();

private:
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    void set_parent(Node* parent) { m_parent = parent; }

    std::vector<Node*> m_children;
    Node* m_parent;
    NodeData m_data;
};

// What a subclass's AddNode builds a row from; the library passes it through.
struct ListItemInfo {
    CStdString sName;
    CStdString sText;
    UINT_PTR tag;
    bool bFolder;
};

// A tree list: every row is a container row whose tag holds its node, a
// node's row is followed by the rows of its subtree, and the wheel glides.
class LUMORA_API CUIListDefineBase : public CMultiSelListUI {
public:
    explicit CUIListDefineBase(CPaintManagerUI& paint_manager);
    ~CUIListDefineBase() override;

    void DoEvent(TEventUI& event) override;
    bool Add(CControlUI* pControl) override;
    bool AddAt(CControlUI* pControl, int iIndex) override;
    bool Remove(CControlUI* pControl) override;
    bool RemoveAt(int iIndex) override;
    void RemoveAll() override;

    virtual Node* AddNode(const ListItemInfo& item, Node* parent);
    virtual void SetChildVisible(Node* node, bool visible);
    virtual bool CanExpand(Node* node) const;

    Node* GetRootNode() const { return m_pRoot; }
    bool RemoveNode(Node* node);

    int GetWheelVelocity() const { return m_nDelta; }
    unsigned GetWheelSteps() const { return m_uTotalSteps; }
    unsigned GetWheelStepsLeft() const { return m_uStepsLeft; }

    enum { SCROLL_TIMERID = 10 };

protected:
    static Node* NewRoot();
    // Removes rows first..last in one pass, keeping indexes, anchor and selection set right.
    void RemoveRows(int iFirst, int iLast);
    void ForgetSelected(int iFirst, int iLast);
    // Puts the rows, a new order of rows iFirst onward, in place; the
    // selected rows stay selected wherever they move.
    void ReorderRows(int iFirst, const std::vector<CControlUI*>& rows);

    Node* m_pRoot;
    int m_nDelta;
    unsigned m_uTotalSteps;
    unsigned m_uStepsLeft;
    RECT m_rcItemInset;
    int m_nLevelIndent;
    CPaintManagerUI& m_paintManager;
};

}  // namespace LumoraCore
