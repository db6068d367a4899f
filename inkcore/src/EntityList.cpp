/*
 * Holds the drawing document: tabs by id, their sub-pages, and on each sub-page an ordered list of
 * entities with an undo and a redo set. List order is drawing order, and pictures are inserted
 * ahead of the drawn figures. Entities pass between a page and the operators that took them off
 * it, and an operator's applied flag settles who frees them. The set functions must therefore set
 * that flag before an operator can be deleted. Lookups hand out pointers that the document still
 * owns.
 */
#include "EntityList.h"

#include <algorithm>
#include <memory>
#include "WbEnv.h"

// Gives the place just behind the leading pictures, or the end. InsertEntity puts a new picture
// there, above the earlier pictures and below the figures.
std::list<CEntity*>::iterator WbFirstNonImage(std::list<CEntity*>& lst)
{
    return std::find_if(lst.begin(), lst.end(), [](CEntity* p) { return p->GetType() != emDcsWbImage; });
}

// ---- operators ---------------------------------------------------------------

CAddOperator::~CAddOperator()
{
    // The operator owns the entity only after an undo has taken it off the page; otherwise the
    // page frees it.
    if (!m_bApplied && m_bTaken)
        delete m_pEntity;
}

void CAddOperator::Attach(SubPage* pPage)
{
    m_pPage = pPage;
    // Without a given entity the last one of the page is taken, so attach right after appending. A
    // picture is inserted further forward and may not be last, so its entity should be set
    // beforehand.
    if (!m_pEntity && pPage && !pPage->lstEntity.empty())
        m_pEntity = pPage->lstEntity.back();
}

void CAddOperator::Undo()
{
    if (!m_pPage || !m_pEntity || m_bTaken)
        return;
    // Compares pointers without following them, so an entity that RemoveEntity has already freed
    // is just not found. The taken flag then stays 0, and Redo does nothing.
    auto it = std::find(m_pPage->lstEntity.begin(), m_pPage->lstEntity.end(), m_pEntity);
    if (it == m_pPage->lstEntity.end())
        return;
    m_pPage->lstEntity.erase(it);
    m_bTaken = 1;
}

void CAddOperator::Redo()
{
    if (!m_pPage || !m_pEntity || !m_bTaken)
        return;
    // The entity returns at the end of the list, whatever place it had before.
    m_pPage->lstEntity.push_back(m_pEntity);
    m_bTaken = 0;
}

CClearScreenOperator::~CClearScreenOperator()
{
    // Only an applied clear still holds entities, since Undo moves them all back to the page.
    if (m_bApplied)
        for (CEntity* p : m_lstRemoved)
            delete p;
    m_lstRemoved.clear();
}

void CClearScreenOperator::Attach(SubPage* pPage)
{
    m_pPage = pPage;
    // Attaching carries out the clear itself, so the caller must not clear the page as well.
    Apply();
}

void CClearScreenOperator::Apply()
{
    if (!m_pPage)
        return;
    std::list<CEntity*>& lst = m_pPage->lstEntity;
    // Goes once round the list by its starting length, because kept entities are appended again
    // while it runs. A, K1, B, K2 with K1 and K2 kept leaves K1, K2 on the page and A, B in the
    // removed list, both in their old order.
    for (size_t n = lst.size(); n > 0; --n)
    {
        CEntity* p = lst.front();
        lst.pop_front();
        if (p->IsKeep())
            lst.push_back(p);
        else
            m_lstRemoved.push_back(p);
    }
}

void CClearScreenOperator::Undo()
{
    if (!m_pPage)
        return;
    // Splice moves the nodes and leaves the removed list empty, ready for Redo. The restored
    // entities come after the kept ones: K1, K2, A, B.
    m_pPage->lstEntity.splice(m_pPage->lstEntity.end(), m_lstRemoved);
}

void CClearScreenOperator::Redo()
{
    Apply();
}

void CEraseOperator::Step(int nDirection)
{
    if (!m_pPage || m_pPage->lstEntity.empty())
        return;
    // Moves every figure, hit or not, because EraseStep moved each of their rings as well. The
    // null device context makes CWbGraphics use a memory one, which is enough for region tests.
    for (CEntity* p : m_pPage->lstEntity)
        if (p->GetType() != emDcsWbImage)
            p->StepRing(nDirection, nullptr);
}

COperator* CConcreteOperatorFactory::CreateOperator(int nKind)
{
    switch (nKind)
    {
    case 0: return new CAddOperator;
    case 2: return new CClearScreenOperator;
    case 3: return new CEraseOperator;
    default: return nullptr;
    }
}

// ---- sub-pages and tabs ---------------------------------------------------------

// Entities first; each operator then frees only what its applied flag says it owns.
SubPage::~SubPage()
{
    for (CEntity* p : lstEntity)
        delete p;
    lstEntity.clear();
    // An add operator here may still point to an entity freed above; with its flag at 1 its
    // destructor does not touch it.
    for (COperator* p : lstUndo)
        delete p;
    lstUndo.clear();
    for (COperator* p : lstRedo)
        delete p;
    lstRedo.clear();
}

TabInfo::~TabInfo()
{
    for (SubPage* p : vPages)
        delete p;
}

// ---- the document -------------------------------------------------------------

CEntityList::~CEntityList()
{
    Clear();
}

void CEntityList::Clear()
{
    for (auto& kv : m_mapTabs)
        delete kv.second;
    m_mapTabs.clear();
}

TabInfo* CEntityList::FindTab(const CUIString& strTab) const
{
    auto it = m_mapTabs.find(strTab);
    return it == m_mapTabs.end() ? nullptr : it->second;
}

SubPage* CEntityList::GetSubPage(const CUIString& strTab, uint32_t dwPage) const
{
    TabInfo* pTab = FindTab(strTab);
    // Pages count from 0. The limit is the number of pages that exist, since an update can change
    // dwPageNum without adding any.
    if (!pTab || dwPage >= pTab->vPages.size())
        return nullptr;
    return pTab->vPages[dwPage];
}

// On 1 the page owns the entity. On 0, for a missing page, a null entity or an id already on the
// page, the caller still owns it.
int CEntityList::InsertEntity(const CUIString& strTab, uint32_t dwPage, CEntity* pEntity, int bImage)
{
    SubPage* pPage = GetSubPage(strTab, dwPage);
    if (!pPage || !pEntity)
        return 0;
    for (CEntity* p : pPage->lstEntity)
        if (p->GetId() == pEntity->GetId())
            return 0;
    if (bImage)
        pPage->lstEntity.insert(WbFirstNonImage(pPage->lstEntity), pEntity);
    else
        pPage->lstEntity.push_back(pEntity);
    return 1;
}

CEntity* CEntityList::FindEntity(const CUIString& strTab, uint32_t dwPage, const CUIString& strId) const
{
    SubPage* pPage = GetSubPage(strTab, dwPage);
    if (!pPage)
        return nullptr;
    for (CEntity* p : pPage->lstEntity)
        if (p->GetId() == strId)
            return p;
    return nullptr;
}

CEntity* CEntityList::FindEntityInTab(const CUIString& strTab, const CUIString& strId) const
{
    TabInfo* pTab = FindTab(strTab);
    if (!pTab)
        return nullptr;
    // Only the sub-pages that exist, whatever count the tab was announced with.
    const size_t n = std::min<size_t>(pTab->dwPageNum, pTab->vPages.size());
    // The lowest page wins. With 5 announced and 3 existing pages it searches 0 to 2; with 2
    // announced, only 0 and 1.
    for (size_t i = 0; i < n; ++i)
        if (CEntity* p = FindEntity(strTab, static_cast<uint32_t>(i), strId))
            return p;
    return nullptr;
}

void CEntityList::RemoveEntity(const CUIString& strTab, uint32_t dwPage, const CUIString& strId)
{
    SubPage* pPage = GetSubPage(strTab, dwPage);
    if (!pPage)
        return;
    for (auto it = pPage->lstEntity.begin(); it != pPage->lstEntity.end(); ++it)
        if ((*it)->GetId() == strId)
        {
            // The pointer is saved because erasing ends the iterator; for the same reason the loop
            // is left at once. Pointers to this entity held elsewhere are dead afterwards.
            CEntity* p = *it;
            pPage->lstEntity.erase(it);
            delete p;
            return;
        }
}

unsigned CEntityList::ImageCount(const CUIString& strTab, uint32_t dwPage) const
{
    SubPage* pPage = GetSubPage(strTab, dwPage);
    if (!pPage)
        return 0;
    unsigned n = 0;
    for (CEntity* p : pPage->lstEntity)
    {
        // Counts only the leading run of pictures and stops at the first figure, whereas HasImage
        // looks through the whole list.
        if (p->GetType() != emDcsWbImage)
            break;
        ++n;
    }
    return n;
}

int CEntityList::HasImage(const CUIString& strTab, uint32_t dwPage) const
{
    SubPage* pPage = GetSubPage(strTab, dwPage);
    if (!pPage)
        return 0;
    for (CEntity* p : pPage->lstEntity)
        if (p->GetType() == emDcsWbImage)
            return 1;
    return 0;
}

void CEntityList::DrawPage(HDC hdc, int bImagesOnly, const CUIString& strTab, uint32_t dwPage,
                           const TWbDrawEnv& env) const
{
    SubPage* pPage = GetSubPage(strTab, dwPage);
    if (!pPage)
    {
        WbTrace(L"[CEntityList::DrawPage]: 图片图元列表为空\n");
        return;
    }
    const TabInfo* pTab = FindTab(strTab);
    const CWbMatrix view = pTab ? pTab->matrix : CWbMatrix();
    std::unique_ptr<CWbGraphics> pShapes;
    for (CEntity* p : pPage->lstEntity)
    {
        const bool bImage = p->GetType() == emDcsWbImage;
        // The double negation turns any non-zero flag into true before the comparison. One call
        // draws either the pictures or the figures, so a full page takes two.
        if (bImage != !!bImagesOnly)
            continue;
        if (bImage)
        {
            // A picture's matrix already includes the view, so the tab's matrix must not be
            // applied on top.
            const CWbMatrix own = static_cast<CEntityImage*>(p)->m_matrix;
            p->Draw(hdc, &own, env);
            continue;
        }
        // Without this test CWbGraphics would make its own memory DC and the figures would be
        // drawn into nothing.
        if (!hdc)
            continue;
        // Set up at the first figure, so a page without figures does not pay for it.
        if (!pShapes)
        {
            pShapes.reset(new CWbGraphics(hdc));
            pShapes->SetWorld(view);
        }
        p->DrawWith(*pShapes, view, env);
    }
}

int CEntityList::ErasePage(HDC hdc, const Gdiplus::Region* pRegion, int bTestOnly, const CUIString& strTab,
                           uint32_t dwPage)
{
    SubPage* pPage = GetSubPage(strTab, dwPage);
    if (!pRegion || !pPage || pPage->lstEntity.empty())
        return 0;
    int bHit = 0;
    for (CEntity* p : pPage->lstEntity)
    {
        if (p->GetType() == emDcsWbImage)
            continue;
        // A real erase must visit each figure to keep their rings in step, so only a test may stop
        // at the first hit. The rings move even when the result is 0, so an undo record has to go
        // with each real erase.
        bHit |= p->EraseStep(pRegion, hdc, bTestOnly);
        if (bTestOnly && bHit)
            break;
    }
    return bHit;
}

void CEntityList::TrimSet(std::list<COperator*>& lst)
{
    while (lst.size() > WB_MAX_OPERATORS)
    {
        // The oldest operator stands at the front. Deleting it also frees the entities its flag
        // says it owns, and that step can no longer be undone.
        COperator* p = lst.front();
        lst.pop_front();
        delete p;
    }
}

// The applied flag says what the operator owns: 1 in the undo set, 0 in the redo set.
void CEntityList::AddToSet(const CUIString& strTab, uint32_t dwPage, COperator* pOperator, bool bUndo)
{
    if (!pOperator)
        return;
    // Set before anything below can delete the operator, because its destructor reads the flag.
    // The call takes ownership even without a page, where the operator is freed at once.
    pOperator->m_bApplied = bUndo ? 1 : 0;
    SubPage* pPage = GetSubPage(strTab, dwPage);
    if (!pPage)
    {
        WbTrace(bUndo ? L"[CEntityList::AddUndoOperator]：UndoSet = NULL\n" : L"[CEntityList::AddRedoOperator]：RedoSet = NULL\n");
        delete pOperator;
        return;
    }
    std::list<COperator*>& lst = bUndo ? pPage->lstUndo : pPage->lstRedo;
    lst.push_back(pOperator);
    TrimSet(lst);
}

void CEntityList::AddUndoOperator(const CUIString& strTab, uint32_t dwPage, COperator* pOperator)
{
    AddToSet(strTab, dwPage, pOperator, true);
}

void CEntityList::AddRedoOperator(const CUIString& strTab, uint32_t dwPage, COperator* pOperator)
{
    AddToSet(strTab, dwPage, pOperator, false);
}

void CEntityList::ClearRedoOperator(const CUIString& strTab, uint32_t dwPage)
{
    SubPage* pPage = GetSubPage(strTab, dwPage);
    if (!pPage)
    {
        WbTrace(L"[CEntityList::ClearRedoOperator]：RedoSet = NULL\n");
        return;
    }
    // These operators have the flag at 0, so an undone add frees its entity here for good.
    for (COperator* p : pPage->lstRedo)
        delete p;
    pPage->lstRedo.clear();
}

int CEntityList::AddOrUpdateTab(const CUIString& strTab, const CUIString& strName, int emMode, uint32_t dwOrder,
                                uint32_t dwSequence, uint32_t dwAnonymous, const CUIString& strOwner,
                                uint32_t dwPageNum)
{
    TabInfo* pTab = FindTab(strTab);
    const bool bNew = !pTab;
    // Sub-pages are made only for a new tab. A later call refreshes the details and the announced
    // count but leaves the pages and their drawings alone.
    if (bNew)
    {
        pTab = new TabInfo;
        for (uint32_t i = 0; i < dwPageNum; ++i)
            pTab->vPages.push_back(new SubPage);
        m_mapTabs[strTab] = pTab;
    }
    pTab->emMode = emMode;
    pTab->dwOrder = dwOrder;
    pTab->dwSequence = dwSequence;
    pTab->dwAnonymous = dwAnonymous;
    pTab->dwPageNum = dwPageNum;
    pTab->strOwner = strOwner;
    pTab->strName = strName;
    return bNew ? 1 : 0;
}

void CEntityList::RemoveTab(const CUIString& strTab)
{
    auto it = m_mapTabs.find(strTab);
    if (it == m_mapTabs.end())
        return;
    delete it->second;
    m_mapTabs.erase(it);
}

std::vector<CUIString> CEntityList::TabIds() const
{
    // The ids are copied, so the caller may remove tabs while going through them.
    std::vector<CUIString> v;
    for (const auto& kv : m_mapTabs)
        v.push_back(kv.first);
    return v;
}

// Does not mark the tab as synced, so the same one comes back until its flag is set elsewhere.
// With none left, both strings are emptied.
bool CEntityList::FirstUnsyncedTab(CUIString& strTab, CUIString& strUrl) const
{
    for (const auto& kv : m_mapTabs)
        if (!kv.second->bDetailsSynced)
        {
            strTab = kv.first;
            strUrl = kv.second->strElementUrl;
            return true;
        }
    strTab.Empty();
    strUrl.Empty();
    return false;
}
