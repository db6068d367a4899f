// The tree list with 100,000 rows in 1,000 groups: building it, collapsing and
// expanding a group of 10,000 rows, a Shift range over 10,000 rows and removing
// that group. Prints one line per measure.
#include <windows.h>

#include <cstdio>

#include "BenchClock.h"
#include "ListContainerElementUI.h"
#include "PaintManagerUI.h"
#include "UIListDefineBase.h"

using namespace LumoraCore;

namespace {

// Rows are bare container rows; a node's row goes after its parent's last descendant.
class BenchTree : public CUIListDefineBase {
public:
    explicit BenchTree(CPaintManagerUI& pm) : CUIListDefineBase(pm) {}
    // The new row's index is worked out before add_child, while the parent's last descendant is
    // still an older node. If that node has a row, the new one goes right below it; a node without
    // one, such as the root, sends the row to the end of the list.
    Node* AddNode(const ListItemInfo& item, Node* parent) override
    {
        if (parent == nullptr) parent = GetRootNode();
        CListContainerElementUI* row = new CListContainerElementUI;
        row->SetFixedHeight(24);
        NodeData data = {};
        data.level = parent->data().level + 1;
        data.folder = item.bFolder;
        data.child_visible = true;
        data.has_child = item.bFolder;
        data.list_elment = row;
        Node* node = new Node(data, parent);
        // The tag leads from a row back to its node, as list_elment leads from the node to its
        // row.
        row->SetTag(reinterpret_cast<UINT_PTR>(node));
        Node* last = parent->get_last_child();
        int at = last->data().list_elment ? last->data().list_elment->GetIndex() + 1 : GetCount();
        AddAt(row, at);
        parent->add_child(node);
        return node;
    }
};

// Rewrites the calling thread's own key table, which GetKeyState reads; 0x80 is the bit for a key
// held down. Ctrl and the left button are cleared so that keys really held during a run don't
// change the selection.
void Shift(bool down)
{
    BYTE state[256];
    GetKeyboardState(state);
    state[VK_SHIFT] = down ? 0x80 : 0;
    state[VK_CONTROL] = 0;
    state[VK_LBUTTON] = 0;
    SetKeyboardState(state);
}

}  // namespace

int main()
{
    // Created without WS_VISIBLE, and main runs no message loop, so the times hold no painting
    // from dispatched WM_PAINT messages.
    HWND hWnd = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 600, nullptr, nullptr, nullptr, nullptr);
    CPaintManagerUI pm;
    pm.Init(hWnd);
    BenchTree* tree = new BenchTree(pm);
    tree->SetManager(&pm, nullptr, false);
    tree->SetDelayedDestroy(false);
    tree->GetList()->SetDelayedDestroy(false);

    const int kGroups = 1000, kRows = 100000, kBigChildren = 9999, kBigGroup = kGroups / 2;
    // Every group row counts; the big group holds 10,000 rows with its own.
    const int kOtherChildren = kRows - kGroups - kBigChildren;
    ListItemInfo folder = {};
    folder.bFolder = true;
    ListItemInfo leaf = {};
    Node* big = nullptr;
    double t0 = BenchNowMs();
    for (int g = 0; g < kGroups; g++) {
        Node* group = tree->AddNode(folder, nullptr);
        int j = g < kBigGroup ? g : g - 1;  // place among the other groups
        // The other 999 groups share 89,001 children: 89 each, with the remainder of 90 going one
        // apiece to groups 0 to 89. With the 1,000 group rows and the 9,999 big children that
        // makes 100,000.
        int n = g == kBigGroup ? kBigChildren
                               : kOtherChildren / (kGroups - 1) + (j < kOtherChildren % (kGroups - 1) ? 1 : 0);
        for (int i = 0; i < n; i++) tree->AddNode(leaf, group);
        if (g == kBigGroup) big = group;
    }
    double tBuild = BenchNowMs() - t0;
    int nBuilt = tree->GetCount();

    t0 = BenchNowMs();
    tree->SetChildVisible(big, false);
    double tCollapse = BenchNowMs() - t0;
    t0 = BenchNowMs();
    tree->SetChildVisible(big, true);
    double tExpand = BenchNowMs() - t0;

    int first = big->data().list_elment->GetIndex();
    Shift(false);
    // A plain selection outside the timing sets the row the Shift range starts from; the range
    // then takes in both ends, 9,999 + 1 rows.
    tree->SelectItem(first);
    t0 = BenchNowMs();
    Shift(true);
    tree->SelectItem(first + kBigChildren);
    Shift(false);
    double tShift = BenchNowMs() - t0;
    // Counted before the removal takes the selected rows away.
    size_t nSelected = tree->GetSelectItems().size();

    t0 = BenchNowMs();
    tree->RemoveNode(big);
    double tRemove = BenchNowMs() - t0;

    printf("tree_build rows=%d groups=%d ms=%.1f\n", nBuilt, kGroups, tBuild);
    printf("tree_collapse_group rows=%d ms=%.2f\n", kBigChildren + 1, tCollapse);
    printf("tree_expand_group rows=%d ms=%.2f\n", kBigChildren + 1, tExpand);
    printf("tree_shift_select rows=%zu ms=%.1f\n", nSelected, tShift);
    printf("tree_remove_group rows=%d left=%d ms=%.2f\n", kBigChildren + 1, tree->GetCount(), tRemove);

    // The tree holds a reference to pm, so it goes first, while pm and the window still exist.
    delete tree;
    DestroyWindow(hWnd);
    return 0;
}
