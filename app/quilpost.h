/* The program: its entry point and the program-wide state it sets up. */
#ifndef QUILPOST_APP_H
#define QUILPOST_APP_H

#include "common/globals.h"

/* The program's entry point; ends the process with DosExit. */
int QuilpostMain(int argc, char** argv);
/* The program-wide state as at start-up (the first step of QuilpostMain). */
void InitProgramGlobals(int argc, char** argv);

#endif
