// Between the module loader and the resources: a resource library is a
// resource file that LoadLibrary loads like any other module.
#pragma once

#include <string>

#include "plat/resource_file.h"

namespace plat {

// Records why the last resource file failed to load (ResourceLastError).
void ResourceSetLastError(std::string error);

}  // namespace plat
