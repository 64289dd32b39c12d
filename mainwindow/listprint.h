/* Printing many envelopes from an address list, in the dialog and with /L. */
#ifndef QUILPOST_LISTPRINT_H
#define QUILPOST_LISTPRINT_H

#include <vector>

#include "address/addrlist.h"
#include "os2.h"

#define LIST_ERROR_ROOM 200

/* How a list print ended. */
typedef struct _LISTRESULT {
    ULONG printed;
    ULONG failed;
    BOOL stopped;                    /* the user stopped it, or the program is ending */
    CHAR lastError[LIST_ERROR_ROOM]; /* the spooler's latest complaint */
} LISTRESULT;

/* Called before each envelope with its place in the list and its number
   among those to print; FALSE stops the print there. */
typedef BOOL (*PFNLISTSTEP)(ULONG index, ULONG number, ULONG count, PVOID user);

/* Prints the checked addresses of the list with the template at path, on the
   default printer found once for the whole list; each printed one is
   unchecked, each failed one stays checked. FALSE when nothing could start
   (no printer, a template that cannot be used): the user has been told. */
BOOL PrintAddressList(const addrlist::List& list, std::vector<char>* checked, PCSZ path, PFNLISTSTEP step,
                      PVOID user, LISTRESULT* result);

/* The closing message: how many printed and how many failed, and why. */
void ShowListResult(HWND owner, const LISTRESULT* result);

/* "/L FILE": every address of the file, then the after-printing option when
   all were sent. A file without addresses says so and prints nothing. */
void PrintListAtStart(PCSZ path);

/* Handles what is queued now without waiting, so the window answers while a
   list prints; FALSE when a quit request came (it is queued again). */
BOOL PumpWaitingMessages(void);

#endif
