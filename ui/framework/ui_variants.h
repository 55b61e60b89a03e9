// The printer-interface library's versions of settings-library operations,
// installed into the settings library's variant table at process attach.
#pragma once

void UiVariantsInstall();
void UiVariantsRemove();
