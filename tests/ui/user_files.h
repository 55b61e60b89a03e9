// User preset files on the simulated disk, written from the Linux side so
// that a test can fill every one of the 10000 names quickly.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "plat/files.h"
#include "settings/paths.h"
#include "storage/settings_file_section.h"
#include "storage/settings_files.h"

namespace vorntest {

// Writes user<first>.rst .. user<first + count - 1>.rst into the context's
// settings folder, each a settings file of this printer ("RstMachine").
inline void WriteUserFiles(DriverContext *context, int first, int count) {
  WCHAR folder[260];
  ASSERT_NE(GetSettingsDirectory(folder, 260, context), 0u);
  ASSERT_TRUE(plat::CreateDirectories(folder));
  std::string host;
  ASSERT_TRUE(plat::ToHostPath(folder, host));
  WCHAR section[260];
  RstChooseSection(context, RST_WRITE, section);
  std::string head = "[";
  for (int i = 0; section[i]; ++i) head += char(section[i]);
  head += "]\r\nRstMachine=106\r\n";
  for (int i = first; i < first + count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/user%04d.rst", i);
    std::ofstream(host + name, std::ios::binary) << head;
  }
}

}  // namespace vorntest
