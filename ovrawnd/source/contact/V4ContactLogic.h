#pragma once
#include <windows.h>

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

private:
    CV4ContactLogic() = default;
};
