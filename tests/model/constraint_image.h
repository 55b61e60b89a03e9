// A relocated model image compiled from a data file held in a string, with
// the compiler tests' own names (md_fixture.h), or from the shipped file
// with the model's names.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "md_fixture.h"
#include "model/model_image.h"

namespace vorntest {

struct TestImage {
  ModelImage *image = nullptr;
  TestImage() = default;
  TestImage(const TestImage &) = delete;
  TestImage &operator=(const TestImage &) = delete;
  ~TestImage() { MdImageFree(image); }

  void Build(const std::string &text, const MdNameLookups *names = &mdtest::kNames) {
    MdCompileState *state = MdCompileBuffer(text.data(), uint32_t(text.size()), names);
    if (!state) return;
    image = MdImageBuild(state);
    MdCompileStateFree(state);
    if (image && !MdImageRelocate(image, image->length)) {
      MdImageFree(image);
      image = nullptr;
    }
  }

  // The shipped data file, compiled with the model database's names.
  void BuildShipped() {
    std::ifstream in(VORN_SOURCE_DIR "/data/KT5AE100.VRD", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    Build(text.str(), MdDatabaseLookups());
  }
};

}  // namespace vorntest
