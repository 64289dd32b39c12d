/* The envelope type list: the items of the main window's combo box. */
#ifndef QUILPOST_ENVTYPES_H
#define QUILPOST_ENVTYPES_H

#include "os2.h"

#define ENVTYPE_NAME_BLOCK 60                                    /* the name, filled with blanks */
#define ENVTYPE_ENTRY_ROOM (ENVTYPE_NAME_BLOCK + 2 + CCHMAXPATH) /* name block, ">>", path */
#define ENVTYPE_ENTRY_MAX (ENVTYPE_ENTRY_ROOM - 1)               /* the longest entry kept whole */

/* The template path of the selected envelope type into path (room CCHMAXPATH). */
BOOL QueryTemplatePath(PSZ path);
/* The same for the envelope type at index. */
BOOL QueryTemplatePathAt(SHORT index, PSZ path);
void AddEnvelopeType(HWND hwndDialog);
/* Adds the entry of this name and template path at the end of the list, then
   asks "Save changes now?"; FALSE when the name was refused or the list is full. */
BOOL AddEnvelopeTypeEntry(PCSZ name, PCSZ path);
void DeleteEnvelopeType(HWND hwndDialog);
void SetDefaultEnvelopeType(HWND hwndDialog);
void FillEnvelopeTypeList(HWND hwndDialog, USHORT idListBox);
void OfferSave(void);

#endif
