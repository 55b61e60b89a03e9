// Stand-ins for operations of the rendering work that is still to come.
// Each answers as its failure path would, or as the step it stands for
// behaves when it has nothing to do, so that the document and page flow
// runs whole meanwhile.
#include "gr_pdev.h"
#include "job_identity.h"
#include "plat/engine.h"

struct DriverContext;

