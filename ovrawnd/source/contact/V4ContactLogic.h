#pragma once
#include <windows.h>

#include "UIString.h"

// The older platform's address book of the contact page. Least form: each
// answer is noted until the address-book page is built.
class CV4ContactLogic
{
public:
    static CV4ContactLogic& Instance();
    void OnAddrBookEntryAdded(WPARAM wParam, LPARAM lParam);
    void OnAddrBookLoadLocal(WPARAM wParam);
    void OnAddrBookEntriesLoaded(LPARAM lParam);
    void OnAddrBookImportDone();
    // The address book to and from its file.
    void ImportAddrBook();
    void ExportAddrBook();
    // Removes the address-book contact of that alias in the middleware's older-platform list.
    void DeleteContact(const CUIString& strAlias);

private:
    CV4ContactLogic() = default;
};
