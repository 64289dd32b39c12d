/* The settings file QUILPOST.INI in the current folder. */
#ifndef QUILPOST_SETTINGSFILE_H
#define QUILPOST_SETTINGSFILE_H
#include "os2.h"

#define SETTINGS_FILE "QUILPOST.INI"
#define REMINDER_ROOM 120
#define REMINDER_LIMIT 99 /* the reminder field's text limit */

typedef struct _SAVEDPOSITION {
    LONG x;
    LONG y;
} SAVEDPOSITION;

extern SAVEDPOSITION SavedPosition; /* -1, -1: none stored */
extern BOOL SettingsDirty;          /* options or envelope types changed since the last save */
/* The file there could not be read whole, or holds lines the controls
   cannot keep whole (a NUL, an entry longer than its room, more entries
   than a list holds): it is never written over, as a read-only one. */
extern BOOL SettingsFileKept;
/* The envelope type list was changed here since the file was last read or
   written: a save over a file that another program saved since then asks
   first. Without such a change the file's own list is kept. */
extern BOOL SettingsListChanged;

BOOL LoadSettings(void);
void SaveSettings(void);
/* The settings at start-up, with the questions about a missing file; TRUE
   when they were read and the window placed, so start-up goes on. */
BOOL LoadSettingsAtStart(void);
void SaveSettingsOnExit(void);
void ResetSettingsState(void);

#endif
