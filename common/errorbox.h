#ifndef QUILPOST_ERRORBOX_H
#define QUILPOST_ERRORBOX_H
#include "os2.h"
/* A printing error: a message box titled "ERROR" with the literal text. */
void ErrorBox(PCSZ text);
#endif
