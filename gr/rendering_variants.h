// The rendering library's versions of settings-library operations,
// installed into the library's variant table at attach (tests install
// them directly).
#pragma once

void GrVariantsInstall();
void GrVariantsRemove();
