#ifndef QUILPOST_CATALOGUE_H
#define QUILPOST_CATALOGUE_H
#include "os2.h"
/* Shows a message of the string table ("NN:SSSSS text": alarm, box style,
   text) and returns the button pressed, or 0 when the entry has no prefix. */
USHORT ShowMessage(USHORT id);
/* The same, with a line of detail below the entry's text. */
USHORT ShowMessageDetail(USHORT id, PCSZ detail);
/* Splits an entry in place into its alarm number, box style and text;
   FALSE when it lacks the colon or the blank after it. */
BOOL ParseMessageEntry(char* entry, SHORT* alarm, SHORT* style, const char** text);
#endif
