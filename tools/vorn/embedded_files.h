// The model's files carried inside the program; the table ends with a null
// name.
#pragma once

#include <cstddef>

struct EmbeddedFile {
  const char *name;
  const unsigned char *bytes;
  size_t size;
};

extern const EmbeddedFile kEmbeddedFiles[];
