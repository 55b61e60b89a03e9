// The model registration in "tvndb.ini": for each model the driver serves,
// the library files from the install INI and the resource library, written
// at install and written again when the recorded entry no longer matches.
#include "ui/setup/model_registration.h"

#include <cstdio>

#include "data/model_constants.h"
#include "plat/memory.h"
#include "plat/wstr.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "settings/paths.h"
#include "ui/framework/driver_env.h"

namespace {

constexpr DWORD kValueChars = 260;

struct Registration {
  WCHAR modelText[kModelNameChars];
  WCHAR loadDll32[kValueChars];
  WCHAR version32[kValueChars];
  WCHAR shippedResDll[kValueChars];
  WCHAR loadDll[kValueChars];
  WCHAR resDll[kValueChars];
  WCHAR version[kValueChars];
  WCHAR registryIni[kValueChars];
};

struct Block {
  Registration *r = static_cast<Registration *>(GlobalAlloc(GPTR, sizeof(Registration)));
  ~Block() { GlobalFree(r); }
};

LPCWSTR ResourceLibrary(DriverContext *context) { return ModelConstantText(context, kMcResourceLibrary); }

// The model under the driver name in Models<i>; empty when there is none.
LPCWSTR ListedModel(Registration &r, int i, DriverContext *context) {
  char name[24];
  std::snprintf(name, sizeof name, "Models%d", i);
  WCHAR section[24] = {};
  for (int j = 0; name[j]; ++j) section[j] = WCHAR(name[j]);
  IniGetString(section, GetDriverNameCached(context), u"", r.modelText, kModelNameChars, GetCommonIniPath(context));
  return SkipLeadingBlanks(r.modelText);
}

void WriteIfSet(LPCWSTR model, LPCWSTR key, LPCWSTR value, LPCWSTR file) {
  if (value[0]) IniWriteString(model, key, value, file);
}

void Register(Registration &r, LPCWSTR model, LPCWSTR resDll, DriverContext *context) {
  InstReadInstallFiles(model, r.loadDll32, kValueChars, r.version32, kValueChars, context);
  JoinSystemDirPath(r.registryIni, kValueChars, u"tvndb.ini");
  if (!r.registryIni[0]) return;
  WriteIfSet(model, u"LoadDll", r.loadDll32, r.registryIni);
  WriteIfSet(model, u"ResDll", resDll, r.registryIni);
  WriteIfSet(model, u"Version", r.version32, r.registryIni);
}

// True when the recorded entry of the model differs from what the install
// INI and the resource library say (letter case aside).
bool Differs(Registration &r, LPCWSTR model, DriverContext *context) {
  InstReadInstallFiles(model, r.loadDll32, kValueChars, r.version32, kValueChars, context);
  JoinSystemDirPath(r.registryIni, kValueChars, u"tvndb.ini");
  InstReadModelRegistration(model, r.loadDll, kValueChars, r.resDll, kValueChars, r.version, kValueChars,
                            r.registryIni, context);
  return lstrcmpiW(r.loadDll32, r.loadDll) != 0 || lstrcmpiW(ResourceLibrary(context), r.resDll) != 0 ||
         lstrcmpiW(r.version32, r.version) != 0;
}

// Models1, Models2 ... until the first without the driver: 0 when even
// Models1 has none (or no memory), else 1. Nothing is done for a model
// while the resource library's name is empty.
int EachListedModel(DriverContext *context, void (*each)(Registration &, LPCWSTR, DriverContext *)) {
  Block block;
  if (!context || !block.r) return 0;
  Registration &r = *block.r;
  for (int i = 1;; ++i) {
    LPCWSTR model = ListedModel(r, i, context);
    if (!model[0]) return i == 1 ? 0 : 1;
    if (!ResourceLibrary(context)[0]) continue;
    WCHAR name[kModelNameChars];
    lstrcpynW(name, model, int(kModelNameChars));
    each(r, name, context);
  }
}

// The model under the driver name in "Models": 0 when there is none (or no
// memory), else 1, with nothing done while the resource library's name is
// empty.
int WithSingleModel(DriverContext *context, void (*each)(Registration &, LPCWSTR, DriverContext *)) {
  Block block;
  if (!context || !block.r) return 0;
  LPCWSTR model = SkipLeadingBlanks(GetModelNameFromIni(context));
  if (!model[0]) return 0;
  WCHAR name[kModelNameChars];
  lstrcpynW(name, model, int(kModelNameChars));
  if (ResourceLibrary(context)[0]) each(*block.r, name, context);
  return 1;
}

}  // namespace

LPCWSTR SkipLeadingBlanks(LPCWSTR text) {
  if (!text) return u"";
  while (*text == u' ' || *text == u'\t') ++text;
  return text;
}

int InstReadInstallFiles(LPCWSTR model, LPWSTR loadDll, DWORD loadDllSize, LPWSTR version, DWORD versionSize,
                         DriverContext *context) {
  if (!model || !model[0] || !loadDll || !version) return 0;
  LPCWSTR ini = InstIniPath(context);
  IniGetString(model, u"LoadDll32", u"", loadDll, loadDllSize, ini);
  IniGetString(model, u"Version32", u"", version, versionSize, ini);
  return 1;
}

int InstReadModelRegistration(LPCWSTR model, LPWSTR loadDll, DWORD loadDllSize, LPWSTR resDll, DWORD resDllSize,
                              LPWSTR version, DWORD versionSize, LPCWSTR registryIni, DriverContext *) {
  if (!model || !model[0] || !loadDll || !resDll || !version || !registryIni) return 0;
  IniGetString(model, u"LoadDll", u"", loadDll, loadDllSize, registryIni);
  IniGetString(model, u"ResDll", u"", resDll, resDllSize, registryIni);
  IniGetString(model, u"Version", u"", version, versionSize, registryIni);
  return 1;
}

int InstRegisterModels(DriverContext *context) {
  return EachListedModel(context, [](Registration &r, LPCWSTR model, DriverContext *c) {
    IniGetString(model, u"ResDll", u"", r.shippedResDll, kValueChars, GetCommonIniPath(c));
    Register(r, model, r.shippedResDll, c);
  });
}

int InstRegisterModel(DriverContext *context) {
  if (InstRegisterModels(context)) return 1;
  return WithSingleModel(context, [](Registration &r, LPCWSTR model, DriverContext *c) {
    Register(r, model, ResourceLibrary(c), c);
  });
}

int InstCheckModelsRegistration(DriverContext *context) {
  return EachListedModel(context, [](Registration &r, LPCWSTR model, DriverContext *c) {
    if (Differs(r, model, c)) InstRegisterModel(c);
  });
}

int InstCheckModelRegistration(DriverContext *context) {
  if (InstCheckModelsRegistration(context)) return 1;
  return WithSingleModel(context, [](Registration &r, LPCWSTR model, DriverContext *c) {
    if (Differs(r, model, c)) InstRegisterModel(c);
  });
}
