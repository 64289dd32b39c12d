#ifndef QUILPOST_ERRORBOX_H
#define QUILPOST_ERRORBOX_H
#include "os2.h"
/* A printing error: a message box titled "ERROR" with the literal text. */
void ErrorBox(PCSZ text);
/* While a list of envelopes prints, each error is kept in buffer (room
   bytes, the latest error) instead of shown: a box per envelope would bury
   the list. NULL shows boxes again. */
void KeepErrors(PSZ buffer, ULONG room);
#endif
