// Text for the device: UTF-16 to the engine's ANSI code page, and the job
// payloads built from such text.
#pragma once

#include "gr_pdev.h"

constexpr DWORD GR_TEXT_SINGLE_LOW = 0x80;

// With flag 0x80 every unit up to U+0080 becomes its own byte and every other
// unit is converted alone into the ANSI code page (at most 2 bytes). Writes
// at most `capacity` bytes (a unit that does not fit ends the text); returns
// the count written; the output is not terminated.
DWORD GrUnicodeToDeviceText(char *out, DWORD capacity, LPCWSTR text, DWORD textBytes, DWORD flags);

// The ANSI code page of the engine.
UINT GrAnsiCodePage();

// The job-name line as a 0xF3 element: "@PJL SET JOBNAME = "<name>"" with
// CR LF, the name cut to 232 bytes (a lead byte that would be the last is
// dropped), its double quotes turned into apostrophes and its control bytes
// left out. FALSE when the header or the text cannot be written.
BOOL GrPutJobNameElement(GrRecordBuffer *buffer, const char *name, DWORD nameBytes);
// The bytes of the job-name line, for the element and for tests.
DWORD GrJobNameLine(const char *name, DWORD nameBytes, char *out, DWORD capacity);

// The 0xF7 element: the context's settings buffer from its first byte, as
// long as the larger of the driver's devmode size and the current devmode's.
BOOL GrPutSettingsSnapshot(GrRecordBuffer *buffer, DriverContext *context);
