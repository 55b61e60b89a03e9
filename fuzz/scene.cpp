// Any text read as a scene: it is accepted with at least one page, or
// refused with a line inside the text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "scene.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  Scene scene;
  SceneError error;
  if (SceneParse(text, &scene, &error)) {
    if (scene.pages.empty()) std::abort();
    for (const SceneSetting &s : scene.settings)
      if (s.key.empty() || s.value.empty()) std::abort();
    for (const ScenePage &p : scene.pages)
      for (const SceneReset &r : p.resets)
        for (const SceneSetting &s : r.settings)
          if (s.key.empty() || s.value.empty()) std::abort();
    for (const SceneOp &op : scene.escapes)
      if (op.kind != SceneOpKind::Escape || op.numbers.size() != 1) std::abort();
    return 0;
  }
  if (error.message.empty() || error.line < 0) std::abort();
  size_t lines = 1;
  for (char c : text) lines += c == '\n';
  if (size_t(error.line) > lines) std::abort();
  return 0;
}
