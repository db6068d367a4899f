#pragma once
// The drop-down of the own contact groups shared by the add-contact dialogs,
// with its button that makes a new group and then selects it.
#include <windows.h>

#include <string>

#include "UIString.h"

namespace LumoraCore {
class CComboUI;
}

class CGroupChooser
{
public:
    void Bind(LumoraCore::CComboUI* pCombo, HWND hOwner)
    {
        m_pCombo = pCombo;
        m_hOwner = hOwner;
    }
    LumoraCore::CComboUI* Combo() const { return m_pCombo; }

    // The model's groups but the recent ones; the ungrouped one by its own text.
    void Fill();
    // The first item of exactly that text, else the ungrouped entry, else nothing.
    void SelectText(const CUIString& strText);
    // The owner hears of group changes from now on, the list is filled and the ungrouped entry chosen.
    void Prepare();
    // After a group change: the selection kept, or the group just made when this chooser asked for it.
    void Refresh();
    // The group-name dialog, unless the middleware already has 1,000 groups.
    void CreateGroup();
    void Clear();

    bool HasSelection() const;
    CUIString SelectedText() const;
    // The middleware group the chosen entry stands for: "1" for the ungrouped
    // entry, else the last group of that name; empty when none has it.
    std::string ChosenGroupSn() const;

    static const size_t kMaxGroups = 1000;
    static const size_t kMaxContacts = 256;

private:
    LumoraCore::CComboUI* m_pCombo = nullptr;
    HWND m_hOwner = nullptr;
};

// The roster's contact count, against which both add dialogs check the limit.
size_t RosterContactCount();
