/* The ways the marker scan can run. The print command takes the fastest one
   the processor has; tests run the substitution on every one of them. */
#pragma once

#include "os2.h"

enum class ScanPath { Portable, Sse2, Avx2, Avx512 };
inline constexpr ScanPath kScanPaths[] = {ScanPath::Portable, ScanPath::Sse2, ScanPath::Avx2,
                                          ScanPath::Avx512};

const char* ScanPathName(ScanPath path);
/* Whether this build and this processor can run it. */
bool ScanPathSupported(ScanPath path);
/* The one SubstituteMarkers runs. */
ScanPath ChosenScanPath();
/* SubstituteMarkers on the path given, which must be supported. */
BOOL SubstituteMarkersOn(ScanPath path, PCHAR* data, PULONG length, PSZ* lines, PBOOL postScript);
