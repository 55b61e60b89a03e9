// The model's string table installed as the language resource library of a
// language: the shipped table of language "us" (data/QL730dus.str) under the
// name the context loads for that language, QL730d<code>.dll in the driver
// directory, with extra lines of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "model_printer.h"
#include "plat/files.h"
#include "plat/handles.h"
#include "plat/resources.h"
#include "settings/names.h"

namespace restest {

// Extra lines ("<id>\t<text>\n") override the shipped ones.
inline bool InstallResourceLibrary(DriverContext *context, const std::u16string &code,
                                   const std::string &extra = std::string()) {
  std::ifstream in(vorntest::ModelSourceFile("QL730dus.str"), std::ios::binary);
  if (!in) return false;
  std::stringstream shipped;
  shipped << in.rdbuf();
  std::string text = shipped.str();
  if (!text.empty() && text.back() != '\n') text += "\n";
  text += extra;
  std::u16string path = GetDriverDirectory(context);
  path += u"QL730d" + code + u".dll";
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL ok = WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) && written == text.size();
  CloseHandle(file);
  return ok;
}

}  // namespace restest
