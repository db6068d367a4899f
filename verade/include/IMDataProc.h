// IMDataProc: the organisation directory in memory, one store for the process.
// Departments sit in 100 buckets by id, employees in 400 buckets by a hash of
// their jid; the tree hangs below department 1. Records are the SDK's, copied
// whole. Pointers handed out stay valid until the next reset.
#pragma once

#include <stdint.h>
#include "ZqvMtOrgTypes.h"

#ifndef VERADE_CLASS
#ifdef VERADE_EXPORTS
#define VERADE_CLASS __declspec(dllexport)
#else
#define VERADE_CLASS __declspec(dllimport)
#endif
#endif

#define IMDATA_DEPARTMENT_BUCKETS 100
#define IMDATA_EMPLOYEE_BUCKETS   400
#define IMDATA_ROOT_DEPARTMENT_ID 1

// A link of a doubly linked circular list; an empty list is a head pointing
// at itself.
struct _LIST_HEAD
{
    _LIST_HEAD* next;
    _LIST_HEAD* prev;
};

struct _DEPARTMENT
{
    _LIST_HEAD tUserList;       // its _USER nodes
    _LIST_HEAD tChildList;      // sibling links of its sub-departments
    _LIST_HEAD tHashLink;
    _LIST_HEAD tSiblingLink;
    tagTMTWbParse_Zorvik_Department_Api tDepartment;
};

struct _USER
{
    _LIST_HEAD tLink;
    tagTMTWbParse_Zorvik_User_Api tUser;
};

// Indexes a _USER by jid; does not own it.
struct _EmployeeNode
{
    _LIST_HEAD tLink;
    _USER* pUser;
};

typedef int (*PFN_IMDataDepCallback)(_DEPARTMENT* pDepartment, void* pUserData);
typedef int (*PFN_IMDataUserCallback)(_USER* pUser);

class VERADE_CLASS IMDataProc
{
public:
    static IMDataProc* Instance();
    IMDataProc();
    ~IMDataProc();
    // The state belongs to the class: an assignment copies nothing.
    IMDataProc& operator=(const IMDataProc&);

    int InsertDepartment(const tagTMTWbParse_Zorvik_Department_Api* ptDepartment);
    int InsertUser(const tagTMTWbParse_Zorvik_User_Api* ptUser);
    void InsertUserToHash(_EmployeeNode* ptNode);
    void CreateDepartmentTree();
    void CreateDepartmentTree(_DEPARTMENT* ptParent, int nDepth);
    _DEPARTMENT* GetRootDepartment();
    _DEPARTMENT* GetDepartmentById(unsigned long dwId);
    const tagTMTWbParse_Zorvik_User_Api* QueryEmploreeInfo(const char* pszJid) const;
    _LIST_HEAD* GetHashTable();
    _LIST_HEAD* GetEmployeeHashTable();

    // Children before their parent; the result is the start department's callback's.
    int ListForEachDepFromTree(_DEPARTMENT* ptStart, PFN_IMDataDepCallback pfn, void* pUserData);
    int ListForEachUserFromTree(_DEPARTMENT* ptStart, PFN_IMDataUserCallback pfn);
    int ListForEachDepFromHash(PFN_IMDataDepCallback pfn, void* pUserData);
    int ListForEachUserFromHash(PFN_IMDataUserCallback pfn);

    // Stops running walks (they end early and return 0), waits for them while
    // serving messages sent to this thread, then releases everything.
    void ResetOrganlStructure();
    // A walk is running on some thread; writers hold their changes until it ends.
    static bool IsWalking();

    static uint32_t JidHash(const char* pszJid);

private:
    void DestroyDepartmentTree(_DEPARTMENT* ptDepartment);
    void DestroyEmploreeHash();
    void ShowTree(_DEPARTMENT* ptDepartment, int nDepth);
    void WalkDepartmentsFromTree(_DEPARTMENT* ptStart, PFN_IMDataDepCallback pfn, void* pUserData, int& nLast);
    int WalkUsersFromTree(_DEPARTMENT* ptStart, PFN_IMDataUserCallback pfn);
    static void ReleaseAll();
};
