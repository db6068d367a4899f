/*
 * Provides the single address-book object of the contact page: its import, export and load
 * handlers only log that they were called, while DeleteContact also passes the alias on to the
 * contact manager.
 */
#include "contact/V4ContactLogic.h"

#include "IMtcV4ContactManager.h"
#include "VerAde.h"
#include "log/StandInLog.h"

CV4ContactLogic& CV4ContactLogic::Instance()
{
    // Built on the first call and kept until the program ends.
    static CV4ContactLogic s_instance;
    return s_instance;
}

void CV4ContactLogic::OnAddrBookEntryAdded(WPARAM, LPARAM) { NoteStandInCall("CV4ContactLogic::OnAddrBookEntryAdded"); }
void CV4ContactLogic::OnAddrBookLoadLocal(WPARAM) { NoteStandInCall("CV4ContactLogic::OnAddrBookLoadLocal"); }
void CV4ContactLogic::OnAddrBookEntriesLoaded(LPARAM) { NoteStandInCall("CV4ContactLogic::OnAddrBookEntriesLoaded"); }
void CV4ContactLogic::OnAddrBookImportDone() { NoteStandInCall("CV4ContactLogic::OnAddrBookImportDone"); }
void CV4ContactLogic::ImportAddrBook() { NoteStandInCall("CV4ContactLogic::ImportAddrBook"); }
void CV4ContactLogic::ExportAddrBook() { NoteStandInCall("CV4ContactLogic::ExportAddrBook"); }

void CV4ContactLogic::DeleteContact(const CUIString& strAlias)
{
    // The call is logged even when there is no manager, in which case nothing is deleted.
    NoteStandInCall("CV4ContactLogic::DeleteContact");
    if (IMtcV4ContactManager* p = GetV4ContactManagerPtr())
        p->DelContact(strAlias);
}
