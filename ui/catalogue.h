#ifndef QUILPOST_CATALOGUE_H
#define QUILPOST_CATALOGUE_H
#include "os2.h"
/* Shows a message of the string table ("NN:SSSSS text": alarm, box style,
   text) and returns the button pressed, or 0 when the entry has no prefix. */
USHORT ShowMessage(USHORT id);
#endif
