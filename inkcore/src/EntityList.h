// The document: tabs by id, each with its sub-pages; a sub-page holds its
// entities (pictures first) and the undo and redo sets of the changes applied
// to it. COperator and its kinds record those changes.
#pragma once

#include <list>
#include <map>
#include <stdint.h>
#include <vector>
#include "Entity.h"
#include "UIString.h"
#include "WbMatrix.h"

struct SubPage;

class COperator
{
public:
    virtual ~COperator() {}
    virtual void Attach(SubPage* pPage) = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;

    SubPage* m_pPage = nullptr;
    int m_bApplied = 0;   // 1 in an undo set, 0 in a redo set
};

// Kind 0: an entity arrived. It takes out exactly its own entity on undo and
// owns it while it is off the page.
class CAddOperator : public COperator
{
public:
    explicit CAddOperator(CEntity* pEntity = nullptr) : m_pEntity(pEntity) {}
    ~CAddOperator() override;
    void Attach(SubPage* pPage) override;
    void Undo() override;
    void Redo() override;

    CEntity* m_pEntity;
    int m_bTaken = 0;   // the entity is off the page and ours
};

// Kind 2: a clear-screen. Owns what it removed while it is applied.
class CClearScreenOperator : public COperator
{
public:
    ~CClearScreenOperator() override;
    void Attach(SubPage* pPage) override;   // applies the clear
    void Undo() override;
    void Redo() override;

    std::list<CEntity*> m_lstRemoved;

private:
    void Apply();
};

// Kind 3: an erase. Every non-image entity's ring moves back or forward.
class CEraseOperator : public COperator
{
public:
    void Attach(SubPage* pPage) override { m_pPage = pPage; }
    void Undo() override { Step(-1); }
    void Redo() override { Step(1); }

private:
    void Step(int nDirection);
};

class COperatorFactory
{
public:
    virtual ~COperatorFactory() {}
    virtual COperator* CreateOperator(int nKind) = 0;
};

// Kinds 0, 2 and 3; nothing in the system makes the rotate kind 1.
class CConcreteOperatorFactory : public COperatorFactory
{
public:
    COperator* CreateOperator(int nKind) override;
};

#define WB_MAX_OPERATORS 5

struct SubPage
{
    std::list<CEntity*> lstEntity;
    std::list<COperator*> lstUndo;
    std::list<COperator*> lstRedo;

    SubPage() = default;
    ~SubPage();
    SubPage(const SubPage&) = delete;
    SubPage& operator=(const SubPage&) = delete;
};

struct TabInfo
{
    CWbMatrix matrix;
    CUIString strName;
    int emMode = 0;
    uint32_t dwPageNum = 1;
    uint32_t dwCurPage = 0;
    uint32_t dwOrder = 0;
    uint32_t dwSequence = 0;
    uint32_t dwAnonymous = 0;
    uint32_t dwZoom = 100;
    CUIString strOwner;
    CUIString strElementUrl;
    int bDetailsSynced = 0;
    int bDelRequested = 0;
    int nFirstSeq = -1;
    int nLastSeq = -1;
    std::vector<SubPage*> vPages;

    TabInfo() = default;
    ~TabInfo();
    TabInfo(const TabInfo&) = delete;
    TabInfo& operator=(const TabInfo&) = delete;
};

class CEntityList
{
public:
    CEntityList() = default;
    virtual ~CEntityList();

    TabInfo* FindTab(const CUIString& strTab) const;
    SubPage* GetSubPage(const CUIString& strTab, uint32_t dwPage) const;
    // Refuses (0) a missing sub-page or an id already there; the caller keeps the entity then.
    int InsertEntity(const CUIString& strTab, uint32_t dwPage, CEntity* pEntity, int bImage);
    CEntity* FindEntity(const CUIString& strTab, uint32_t dwPage, const CUIString& strId) const;
    CEntity* FindEntityInTab(const CUIString& strTab, const CUIString& strId) const;
    void RemoveEntity(const CUIString& strTab, uint32_t dwPage, const CUIString& strId);
    unsigned ImageCount(const CUIString& strTab, uint32_t dwPage) const;
    int HasImage(const CUIString& strTab, uint32_t dwPage) const;
    void DrawPage(HDC hdc, int bImagesOnly, const CUIString& strTab, uint32_t dwPage, const TWbDrawEnv& env) const;
    int ErasePage(HDC hdc, const Gdiplus::Region* pRegion, int bTestOnly, const CUIString& strTab, uint32_t dwPage);
    void AddUndoOperator(const CUIString& strTab, uint32_t dwPage, COperator* pOperator);
    void AddRedoOperator(const CUIString& strTab, uint32_t dwPage, COperator* pOperator);
    void ClearRedoOperator(const CUIString& strTab, uint32_t dwPage);

    // New tab, or the record of an existing one refreshed (0); sub-pages are only made for a new tab.
    int AddOrUpdateTab(const CUIString& strTab, const CUIString& strName, int emMode, uint32_t dwOrder,
                       uint32_t dwSequence, uint32_t dwAnonymous, const CUIString& strOwner, uint32_t dwPageNum);
    void RemoveTab(const CUIString& strTab);
    void Clear();
    std::vector<CUIString> TabIds() const;
    size_t TabCount() const { return m_mapTabs.size(); }
    const std::map<CUIString, TabInfo*>& Tabs() const { return m_mapTabs; }
    std::map<CUIString, TabInfo*>& Tabs() { return m_mapTabs; }
    // The first tab, in id order, whose element file was not applied yet.
    bool FirstUnsyncedTab(CUIString& strTab, CUIString& strUrl) const;

private:
    void TrimSet(std::list<COperator*>& lst);
    void AddToSet(const CUIString& strTab, uint32_t dwPage, COperator* pOperator, bool bUndo);
    std::map<CUIString, TabInfo*> m_mapTabs;
};

// Pictures head the list: the first entity that is not one, or the end.
std::list<CEntity*>::iterator WbFirstNonImage(std::list<CEntity*>& lst);
