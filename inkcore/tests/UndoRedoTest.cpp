// Sub-page lists and the undo and redo sets: step sequences with the list
// order, the set sizes and the erase-ring indices after each step.
#include "WbEngineTestSupport.h"

namespace
{
// A pencil that counts its live instances, so that a double free or a leak shows.
int g_nAlive = 0;
// Counts strokes wherever they are held, on a page or inside an operator. The counter is shared
// between tests, so each test that checks it sets it to 0 first.
class CCountedPen : public CEntityPen
{
public:
    CCountedPen() { ++g_nAlive; }
    ~CCountedPen() override { --g_nAlive; }
};

CEntityImage* NewImage(const char* pszId)
{
    CEntityImage* p = new CEntityImage;
    p->SetId(pszId);
    p->SetKeep(1);
    p->m_rc = Gdiplus::RectF(0, 0, 50, 50);
    return p;
}
}  // namespace

// Works on sub-page 0 of a fresh tab. Strokes pass between the page's list and the operators in
// its undo and redo sets, so the tests check ids, set sizes and the live count together.
class UndoRedo : public WbEngineTest
{
protected:
    void SetUp() override
    {
        WbEngineTest::SetUp();
        MakeCurrentTab();
    }
    // The helpers use the result without a null check, so the tab and its sub-page 0 must exist.
    SubPage* Page() { return engine->Document().GetSubPage(strTab, 0); }
    size_t Undos() { return Page()->lstUndo.size(); }
    size_t Redos() { return Page()->lstRedo.size(); }
    // What an arriving stroke does, with a counted pencil.
    CEntity* Arrive(const char* pszId, int bKeep = 0, float y = 100)
    {
        CCountedPen* p = new CCountedPen;
        p->SetId(pszId);
        p->SetKeep(bKeep);
        CDrawArgMap a;
        a.SetInt(emArgWidth, 6);
        a.SetPoint(emArgCurPoint, Gdiplus::PointF(100, y));
        p->SetParams(a);
        a.SetPoint(emArgPrevPoint, Gdiplus::PointF(100, y));
        a.SetPoint(emArgCurPoint, Gdiplus::PointF(300, y));
        p->UpdateParams(a);
        EXPECT_EQ(1, engine->Document().InsertEntity(strTab, 0, p, 0));
        CAddOperator* pOp = new CAddOperator(p);
        // A new operator has no page, so it is given one before it goes into the undo set.
        pOp->Attach(Page());
        engine->Document().AddUndoOperator(strTab, 0, pOp);
        // A new stroke ends the redo line, and the strokes held by the undone adds are deleted
        // with it.
        engine->Document().ClearRedoOperator(strTab, 0);
        return p;
    }
    std::vector<int> Rings()
    {
        std::vector<int> v;
        for (CEntity* p : Page()->lstEntity)
            v.push_back(p->GetRingIndex());
        return v;
    }
    std::vector<std::string> Ids()
    {
        std::vector<std::string> v;
        for (const CUIString& s : PageIds())
            v.push_back(WbTest::Utf8(s));
        return v;
    }
    typedef std::vector<std::string> Names;
};

TEST_F(UndoRedo, SixStrokesKeepFiveUndoStepsAndTheFirstStrokeStays)
{
    g_nAlive = 0;
    for (const char* id : {"s1", "s2", "s3", "s4", "s5", "s6"})
        Arrive(id);
    // The sixth add pushes out the oldest step, that of s1. Its stroke stays on the page, but no
    // undo reaches it any more.
    EXPECT_EQ(5u, Undos());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(1, engine->DoUndo(strTab, 0)) << i;
    EXPECT_EQ(0, engine->DoUndo(strTab, 0));
    // The text is matched character by character, full-width colon included.
    EXPECT_TRUE(WbTest::HasTrace(L"[CElectronicPenCore::DoUndo]：UndoSet为空"));
    EXPECT_EQ(Names({"s1"}), Ids());
    EXPECT_EQ(5u, Redos());
    // One stroke is on the page and five are in the redo set.
    EXPECT_EQ(6, g_nAlive) << "undone strokes belong to their operators";
    // Deletes the page and both sets. A stroke freed twice would take the count below 0, and a
    // forgotten one would leave it above.
    engine.reset();
    EXPECT_EQ(0, g_nAlive) << "everything freed once";
}

TEST_F(UndoRedo, ANewStrokeAfterUndosEmptiesTheRedoSet)
{
    g_nAlive = 0;
    Arrive("a");
    Arrive("b");
    Arrive("c");
    engine->DoUndo(strTab, 0);
    engine->DoUndo(strTab, 0);
    EXPECT_EQ(Names({"a"}), Ids());
    EXPECT_EQ(2u, Redos());
    EXPECT_EQ(3, g_nAlive);
    Arrive("d");
    EXPECT_EQ(0u, Redos());
    // Three were alive, d makes four, and b and c are gone.
    EXPECT_EQ(2, g_nAlive) << "the two undone strokes were deleted";
    EXPECT_EQ(Names({"a", "d"}), Ids());
    // These are the adds of a and d.
    EXPECT_EQ(2u, Undos());

    EXPECT_EQ(1, engine->DoUndo(strTab, 0));
    EXPECT_EQ(1, engine->DoRedo(strTab, 0));
    EXPECT_EQ(0, engine->DoRedo(strTab, 0)) << "undo, redo, redo";
    EXPECT_TRUE(WbTest::HasTrace(L"[CElectronicPenCore::DoRedo]：RedoSet为空"));
    EXPECT_EQ(Names({"a", "d"}), Ids());
    engine.reset();
    EXPECT_EQ(0, g_nAlive);
}

TEST_F(UndoRedo, AClearKeepsPicturesAndKeptStrokesAndItsUndoPutsTheRestBack)
{
    g_nAlive = 0;
    ASSERT_EQ(1, engine->Document().InsertEntity(strTab, 0, NewImage("img1"), 1));
    Arrive("s1");
    Arrive("kept", 1);
    Arrive("s3");
    // Inserted last, yet it goes behind img1 and ahead of the strokes.
    ASSERT_EQ(1, engine->Document().InsertEntity(strTab, 0, NewImage("img2"), 1));
    EXPECT_EQ(Names({"img1", "img2", "s1", "kept", "s3"}), Ids()) << "pictures head the list";
    EXPECT_EQ(0, engine->Document().InsertEntity(strTab, 0, NewImage("img1"), 1)) << "duplicate id refused";
    EXPECT_EQ(2u, engine->GetTabImageCount(strTab, 0));

    EXPECT_EQ(1, engine->ClearPage(strTab, 0, 0));
    EXPECT_EQ(Names({"img1", "img2", "kept"}), Ids());
    // Three adds and the clear. The pictures went in through InsertEntity without an operator, so
    // they count for nothing here.
    EXPECT_EQ(4u, Undos());
    EXPECT_EQ(3, g_nAlive) << "the cleared strokes live on in the operator";

    EXPECT_EQ(1, engine->Undo(strTab, 0, 0));
    // The old order is not restored: s1 stood ahead of the kept stroke and now follows it.
    EXPECT_EQ(Names({"img1", "img2", "kept", "s1", "s3"}), Ids()) << "put back at the end";
    EXPECT_EQ(1, engine->Redo(strTab, 0, 0));
    EXPECT_EQ(Names({"img1", "img2", "kept"}), Ids());
    // After the redo, s1 and s3 belong to the clear operator and the kept stroke to the page, so
    // each holder has its own share to free.
    engine.reset();
    EXPECT_EQ(0, g_nAlive) << "the applied clear freed what it held, once";
}

TEST_F(UndoRedo, UndoingAnAddTakesOutItsOwnStrokeAfterAClearWasUndone)
{
    g_nAlive = 0;
    Arrive("a");
    Arrive("b", 1);
    engine->ClearPage(strTab, 0, 0);
    EXPECT_EQ(Names({"b"}), Ids());
    engine->DoUndo(strTab, 0);
    EXPECT_EQ(Names({"b", "a"}), Ids()) << "the cleared stroke comes back last";
    // The list order no longer matches the order of the adds, so the operator must look for its
    // own stroke; taking the last one would remove a.
    engine->DoUndo(strTab, 0);   // the add of b
    EXPECT_EQ(Names({"a"}), Ids()) << "b left, not the last entity";
    engine->DoUndo(strTab, 0);   // the add of a
    EXPECT_EQ(Names({}), Ids());
    EXPECT_EQ(2, g_nAlive);
    engine->DoRedo(strTab, 0);
    engine->DoRedo(strTab, 0);
    // Redo runs the undone adds in reverse, a first, which brings back the order of arrival.
    EXPECT_EQ(Names({"a", "b"}), Ids());
    engine.reset();
    EXPECT_EQ(0, g_nAlive);
}

TEST_F(UndoRedo, ErasesMoveEveryRingAndUndoMovesThemBack)
{
    CEntity* a = Arrive("a", 0, 100);
    CEntity* b = Arrive("b", 0, 300);
    const size_t nUndos = Undos();
    // Over the middle of a only.
    EXPECT_EQ(1, engine->EraseRect(0, strTab, 0, Gdiplus::RectF(180, 80, 40, 40)));
    // An applied erase moves the ring of each entity on the page, hit or not. That keeps the
    // indices level, so one undo can step them all back together.
    EXPECT_EQ(std::vector<int>({1, 1}), Rings());
    EXPECT_EQ(nUndos + 1, Undos());
    EXPECT_EQ(0u, Redos());
    EXPECT_EQ(0, a->IsWhollyErased());
    CWbGraphics g(nullptr);
    EXPECT_FALSE(a->GetRingSlot(1)->IsEmpty(g.Get()));
    EXPECT_TRUE(b->GetRingSlot(1)->IsEmpty(g.Get())) << "b was not touched, its slot stays empty";

    // Over nothing: no hit, no operator, yet in apply mode every ring moves.
    EXPECT_EQ(0, engine->EraseRect(0, strTab, 0, Gdiplus::RectF(500, 400, 30, 30)));
    EXPECT_EQ(std::vector<int>({2, 2}), Rings());
    EXPECT_EQ(nUndos + 1, Undos());

    // Test-only leaves the rings alone.
    EXPECT_EQ(1, engine->EraseRect(1, strTab, 0, Gdiplus::RectF(0, 0, 640, 480)));
    EXPECT_EQ(std::vector<int>({2, 2}), Rings());

    // Wholly over b.
    EXPECT_EQ(1, engine->EraseRect(0, strTab, 0, Gdiplus::RectF(50, 250, 300, 100)));
    EXPECT_EQ(std::vector<int>({3, 3}), Rings());
    EXPECT_EQ(1, b->IsWhollyErased());
    EXPECT_EQ(0, a->IsWhollyErased());

    EXPECT_EQ(1, engine->DoUndo(strTab, 0));
    // Back by one, from 3 to 2, which is where the erase that hit nothing had left the rings.
    EXPECT_EQ(std::vector<int>({2, 2}), Rings());
    EXPECT_EQ(0, b->IsWhollyErased()) << "the earlier erased area is back";
    EXPECT_EQ(1, engine->DoRedo(strTab, 0));
    EXPECT_EQ(std::vector<int>({3, 3}), Rings());
    EXPECT_EQ(1, b->IsWhollyErased());

    // A wholly erased entity is hit no more.
    EXPECT_EQ(0, engine->EraseRect(1, strTab, 0, Gdiplus::RectF(50, 250, 300, 100)));
}

TEST_F(UndoRedo, TheSetsRefuseAMissingSubPage)
{
    // The tab exists but has no sub-page 9, while the two calls after this one fail on the tab id.
    // These calls return nothing that is checked, so the traces are the evidence.
    engine->Document().AddUndoOperator(strTab, 9, new CEraseOperator);
    engine->Document().AddRedoOperator(L"none", 0, new CEraseOperator);
    engine->Document().ClearRedoOperator(L"none", 0);
    EXPECT_TRUE(WbTest::HasTrace(L"[CEntityList::AddUndoOperator]：UndoSet = NULL"));
    EXPECT_TRUE(WbTest::HasTrace(L"[CEntityList::AddRedoOperator]：RedoSet = NULL"));
    EXPECT_TRUE(WbTest::HasTrace(L"[CEntityList::ClearRedoOperator]：RedoSet = NULL"));
    EXPECT_EQ(0, engine->ClearPage(strTab, 0, 0)) << "nothing to clear";
    EXPECT_TRUE(WbTest::HasTrace(L"[CElectronicPenCore::ClearPage]：图元列表为空"));
    CConcreteOperatorFactory f;
    for (int n : {0, 2, 3})
    {
        // The caller owns the new operator. Numbers 0, 2 and 3 give one, unapplied and without a
        // page; 1 and 4 give null.
        std::unique_ptr<COperator> p(f.CreateOperator(n));
        ASSERT_NE(nullptr, p) << n;
        EXPECT_EQ(0, p->m_bApplied);
        EXPECT_EQ(nullptr, p->m_pPage);
    }
    EXPECT_EQ(nullptr, f.CreateOperator(1));
    EXPECT_EQ(nullptr, f.CreateOperator(4));
}
