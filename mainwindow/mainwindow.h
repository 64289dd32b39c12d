#ifndef QUILPOST_MAINWINDOW_H
#define QUILPOST_MAINWINDOW_H
#include "os2.h"

HWND CreateMainWindow(PVOID pCreateParams);
void ShowMainWindow(PVOID argument);
MRESULT EXPENTRY FNWPMAINWINDOW(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY FNWPABOUTBOX(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
USHORT RunAboutBox(PVOID pCreateParams);
/* The Print command. */
void PrintEnvelope(void);

#endif
