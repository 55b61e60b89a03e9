// The job-control plug-in asked at document start for the identity it holds
// for the printer; its passwords pass through the plug-in's transforms
// before they are stored.
#pragma once

#include "plat/base.h"
#include "storage/job_control.h"

struct DriverContext;

// The plug-in's transform interface (interface version 642).
using JcTransformOpenFn = DWORD (*)(DWORD kind, HANDLE *handle);
using JcTransformCloseFn = DWORD (*)(HANDLE handle);
using JcTransformSetParametersFn = DWORD (*)(HANDLE handle, DWORD code, const void *data, DWORD size);
using JcTransformRunFn = DWORD (*)(HANDLE handle, const void *input, DWORD length, void *output, DWORD size,
                                   DWORD *outLength);
struct JcTransform {
  JcTransformOpenFn open;
  JcTransformCloseFn close;
  JcTransformSetParametersFn setParameters;
  JcTransformRunFn transform;
};

constexpr DWORD kJcPrintGroupMask = 0x389F;
// Bytes of the output a transformed password is stored from.
constexpr DWORD kJcTransformedBytes = 257;

// Runs the plug-in for the print-time groups; 1.
int GrCallJobControlPlugin(DriverContext *context, HANDLE printer, DWORD jobId);
// 1 when the plug-in's session was opened and served, else 0.
int GrRunJobControlPlugin(DriverContext *context, HANDLE printer, DWORD jobId, DWORD groupMask);
// 1 when the printer data "AuthenticationSecureMode" has bit 0 set.
int GrIsAuthSecureMode(HANDLE printer);
// A property of the session as UTF-16 text, always terminated within the
// buffer; 0, the plug-in's error, or (DWORD)-1 without a value.
DWORD GrJcReadProperty(const JcInterface *iface, DWORD property, DWORD bufferBytes, LPWSTR buffer, HANDLE session);
// A group's value as ANSI text of at most bufferBytes / 2 bytes with its
// terminator; 1 when a value was read.
int GrJcReadGroup(WORD version, const JcInterface *iface, HANDLE session, DWORD group, DWORD code,
                  DWORD bufferBytes, LPCWSTR userName, char *output, DWORD *length);
// The authentication password, transformed by kind 2 (secure mode) or 4,
// then by kind 1, into an output of kJcTransformedBytes; 0 on success.
DWORD GrTransformPassword(HANDLE printer, char *output, const JcTransform *transform, const JcInterface *iface,
                          HANDLE session);
// A password property transformed by kind 4, then 1; an empty property
// leaves the output empty and succeeds.
DWORD GrTransformProperty(char *output, const JcTransform *transform, const JcInterface *iface, HANDLE session,
                          DWORD property);
DWORD GrTransformParameters(DWORD kind, const JcTransform *transform, const JcInterface *iface, HANDLE handle,
                            HANDLE session);
// The transformed bytes into the output, terminated; their length, or -1.
int GrTransformBytes(const BYTE *input, DWORD length, char *output, DWORD outputSize, DWORD kind,
                     const JcTransform *transform, HANDLE handle);
