#pragma once
// The device lists of the middleware as the tool windows show them.
#include <windows.h>

#include <cstring>
#include <string>

#include "ComboUI.h"
#include "ListLabelElementUI.h"
#include "ZqvMtEvent.h"

// A UTF-8 field of a record, up to its size or its terminator.
inline std::wstring ToolFromUtf8(const char* psz, size_t nMax)
{
    const size_t nLen = strnlen(psz, nMax);
    const int n = nLen ? MultiByteToWideChar(CP_UTF8, 0, psz, static_cast<int>(nLen), nullptr, 0) : 0;
    std::wstring s(static_cast<size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, psz, static_cast<int>(nLen), &s[0], n);
    return s;
}

// The combo filled with the devices' names, the one in use chosen; the number listed.
inline int FillDeviceCombo(LumoraCore::CComboUI* pCombo, const TMtDevList* pList, int nCurrent)
{
    if (!pCombo)
        return 0;
    pCombo->RemoveAll();
    const int nCount = pList ? (pList->byCnt < ZQVMT_MAX_DEV ? pList->byCnt : ZQVMT_MAX_DEV) : 0;
    for (int i = 0; i < nCount; ++i)
    {
        LumoraCore::CListLabelElementUI* pItem = new LumoraCore::CListLabelElementUI;
        pItem->SetText(ToolFromUtf8(pList->atDev[i].achDevName, sizeof pList->atDev[i].achDevName).c_str());
        pItem->SetFixedHeight(26);
        pCombo->Add(pItem);
    }
    if (nCurrent >= 0 && nCurrent < nCount)
        pCombo->SelectItem(nCurrent);
    return nCount;
}
