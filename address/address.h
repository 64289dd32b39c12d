/* The send-to address: six lines of at most 50 characters each. */
#ifndef QUILPOST_ADDRESS_H
#define QUILPOST_ADDRESS_H

#include "os2.h"

#define ADDRESS_LINES 6
#define ADDRESS_LINE_ROOM 51

extern CHAR AddressLines[ADDRESS_LINES][ADDRESS_LINE_ROOM];
extern PSZ AddressBlock[ADDRESS_LINES]; /* line 1 first */
extern const USHORT AddressFieldIds[ADDRESS_LINES];

void ReadAddress(void);
void ClearAddress(void);
void GetClipboardText(void);

#endif
