/* The code page QUILPOST.INI is written in. The file itself has no room
   for it, so a folder whose file is in another code page than 850 keeps
   the number in QUILPOST.CP beside it ("852" and a line end). A folder
   with QUILPOST.INI and no QUILPOST.CP is 850, as every file written
   before the record existed. */
#ifndef QUILPOST_CODEPAGERECORD_H
#define QUILPOST_CODEPAGERECORD_H
#include "os2.h"
#include "settings/safewrite.h"

#define CODEPAGE_RECORD_FILE "QUILPOST.CP"

/* The folder's code page; the settings file is read and written in it and
   converted to and from the process code page where the two differ. */
extern ULONG SettingsCodePage;

/* Before anything is shown: the folder's code page becomes the process
   code page, unless PM_CODEPAGE chose one. A new folder (no QUILPOST.INI)
   takes the process code page from the locale: 852 for Central European
   languages, 866 for Cyrillic ones, else 850. */
void ChooseCodePageAtStart(void);

/* The folder's code page back to 850, its record unread, as before
   ChooseCodePageAtStart. */
void ResetCodePageRecord(void);

/* The code page a locale name ("pl_PL.UTF-8") asks for. */
ULONG LocaleCodePage(PCSZ locale);

/* A settings file line read, in place into the process code page; FALSE
   when a character had no place there (or the folder's code page is not
   known), so the file must not be written over. */
BOOL LineFromSettingsCodePage(char* line);
/* A line to write, into the folder's code page (room bytes at out). */
void LineToSettingsCodePage(PCSZ text, char* out, ULONG room);

/* Before the settings file is written: the record, where the folder needs
   one and does not have it yet; as CommitSettingsText, with *error saying
   why a write failed. */
COMMITRESULT KeepCodePageRecord(APIRET* error);

#endif
