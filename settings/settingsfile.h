/* The settings file QUILPOST.INI in the current folder. */
#ifndef QUILPOST_SETTINGSFILE_H
#define QUILPOST_SETTINGSFILE_H
#include "os2.h"

#define SETTINGS_FILE "QUILPOST.INI"
#define REMINDER_ROOM 120

typedef struct _SAVEDPOSITION {
    LONG x;
    LONG y;
} SAVEDPOSITION;

extern SAVEDPOSITION SavedPosition; /* -1, -1: none stored */
extern BOOL SettingsDirty;          /* options or envelope types changed since the last save */

BOOL LoadSettings(void);
void SaveSettings(void);
void LoadSettingsAtStart(void);
void SaveSettingsOnExit(void);
void ResetSettingsState(void);

#endif
