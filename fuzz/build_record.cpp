// Any bytes as the record of the build whose files the driver directory
// holds: read or refused, a record read names its build, and it is the same
// build as itself.
#include <cstdint>
#include <string>

#include "fuzz_machine.h"
#include "model_install.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  vornfuzz::MachineSetUp();
  const std::u16string record = std::u16string(kModelInstallDriverDirectory) + kModelInstallBuildFile;
  vornfuzz::Check(vornfuzz::PutFile(record.c_str(), data, size));
  ModelBuild build;
  if (!ModelInstalledBuild(&build)) return 0;
  vornfuzz::Check(!build.fingerprint.empty() && ModelBuildSame(build, build));
  vornfuzz::Check(ModelBuildName(build).find(" build ") != std::string::npos);
  return 0;
}
