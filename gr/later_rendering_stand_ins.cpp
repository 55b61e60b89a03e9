// Stand-ins for operations of the rendering work that is still to come.
// Each answers as its failure path would, or as the step it stands for
// behaves when it has nothing to do, so that the document and page flow
// runs whole meanwhile.
#include "gr_pdev.h"
#include "job_identity.h"
#include "plat/engine.h"

struct DriverContext;
struct SURFOBJ;
struct XLATEOBJ;

// The job-control plug-in is not asked yet: the job keeps the identity it
// brought.
int GrCallJobControlPlugin(DriverContext *, HANDLE, DWORD) { return 1; }

// Bands are not sent as images yet (the flow does not examine the result).
int GrCopyBitsImage(GrPdev *, XLATEOBJ *, SURFOBJ *, const POINTL *, const RECTL *) { return 0; }

// The raster operation of a 32-bit code: its bits 16-23.
BYTE GrRop3FromCode(DWORD code) { return BYTE(code >> 16); }
