// The job-control plug-in built by this project, shipped into a printer's
// driver directory and kept loaded by the test, so that its kept values,
// counts and command log last across the loads of the code under test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../../../platform/components/jobcontrol/include/job_control_plugin.h"
#include "plat/files.h"
#include "plat/modules.h"
#include "storage/job_control.h"

namespace vorntest {

class JcPlugin {
 public:
  ~JcPlugin() {
    if (module_) {
      if (reset_) reset_();
      if (version_) version_(0);
      for (uint32_t p = 0; p < 16 && property_; ++p) property_(p, 0, 0);
      FreeLibrary(module_);
    }
  }
  // Ships the plug-in into the machine's driver directory and loads it.
  void Install() {
    ASSERT_TRUE(plat::ModuleInstallComponent(VORN_BUILD_DIR "/components", "TVNJC64.DLL"));
    const WString path = WString(plat::kDriverDirectory) + u"\\" + kJcLibraryName;
    module_ = LoadLibraryW(path.c_str());
    ASSERT_NE(module_, nullptr);
    put_ = Entry<JcPluginPutFn>("JcPluginPut");
    take_ = Entry<JcPluginTakeFn>("JcPluginTake");
    counts_ = Entry<JcPluginCountsFn>("JcPluginGetCounts");
    reset_ = Entry<JcPluginResetCountsFn>("JcPluginResetCounts");
    version_ = Entry<JcPluginSetVersionFn>("JcPluginSetVersion");
    property_ = Entry<JcPluginSetPropertyFn>("JcPluginSetProperty");
    log_ = Entry<JcPluginGetLogFn>("JcPluginGetLog");
    ASSERT_TRUE(put_ && take_ && counts_ && reset_ && version_ && property_ && log_);
    reset_();
  }
  void PutText(DWORD kind, const std::u16string &text) {
    put_(kind, kJcFormatText, text.data(), uint32_t(text.size() * 2));
  }
  // The kept text of a kind; "<none>" when the plug-in has none.
  std::u16string TakeText(DWORD kind) {
    char16_t data[256] = {};
    uint32_t format = 0;
    const uint32_t bytes = take_(kind, &format, data, sizeof data - 2);
    if (bytes == kJcPluginNoValue) return u"<none>";
    return std::u16string(data, bytes / 2);
  }
  JcPluginCounts Counts() {
    JcPluginCounts c{};
    counts_(&c);
    return c;
  }
  std::string Log() {
    char text[2048] = {};
    log_(text, sizeof text);
    return text;
  }
  void Reset() { reset_(); }
  void SetVersion(uint32_t version) { version_(version); }
  void SetProperty(uint32_t property, uint32_t value) { property_(property, value, 1); }

 private:
  template <typename F>
  F Entry(const char *name) {
    return reinterpret_cast<F>(GetProcAddress(module_, name));
  }
  HMODULE module_ = nullptr;
  JcPluginPutFn put_ = nullptr;
  JcPluginTakeFn take_ = nullptr;
  JcPluginCountsFn counts_ = nullptr;
  JcPluginResetCountsFn reset_ = nullptr;
  JcPluginSetVersionFn version_ = nullptr;
  JcPluginSetPropertyFn property_ = nullptr;
  JcPluginGetLogFn log_ = nullptr;
};

}  // namespace vorntest
