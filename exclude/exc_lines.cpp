// The "@PJL SET" line grammar, the written line form and the growing texts
// that blocks are built in.
#include <cstdlib>
#include <cstring>

#include "exclude/exc_handle.h"

namespace {

// Reads and writes the lines strictly: CmdParsePjlSet splits one line into name and value buffers,
// and CmdFindValue walks a block by adding each length the parser returns. The writers append to
// an ExcText, which stays NUL-terminated after each successful append. Its failed flag is sticky,
// so a chain of appends needs only one check at the end.
constexpr size_t kTextStep = 4096;

bool Blank(char c) { return c == ' ' || c == '\t'; }
bool TokenEnd(char c) { return c == 0 || Blank(c) || c == '\r' || c == '\n'; }

const char *SkipBlanks(const char *p) {
  while (Blank(*p)) ++p;
  return p;
}

// A token into a 272-byte buffer; null when it is longer than 271.
const char *Token(const char *p, char *out) {
  size_t n = 0;
  while (!TokenEnd(p[n])) {
    if (n + 1 >= size_t(kExcTokenBytes)) return nullptr;
    ++n;
  }
  if (out) {
    std::memcpy(out, p, n);
    out[n] = 0;
  }
  return p + n;
}

}  // namespace

bool ExcTextAppend(ExcText *text, const char *bytes, size_t length) {
  if (text->failed) return false;
  if (text->length + length + 1 > text->capacity) {
    // Room for the NUL is included before rounding up to whole steps: 4090 held bytes plus 10 new
    // ones need 4101, so 8192 are allocated.
    const size_t wanted = (text->length + length + 1 + kTextStep - 1) / kTextStep * kTextStep;
    auto *grown = static_cast<char *>(std::realloc(text->data, wanted));
    // The old block still belongs to the text here, and ExcTextFree releases it.
    if (!grown) return !(text->failed = true);
    std::memset(grown + text->capacity, 0, wanted - text->capacity);
    text->data = grown;
    text->capacity = wanted;
  }
  if (length) std::memcpy(text->data + text->length, bytes, length);
  text->length += length;
  text->data[text->length] = 0;
  return true;
}

bool ExcTextAppendText(ExcText *text, const char *bytes) {
  return ExcTextAppend(text, bytes ? bytes : "", bytes ? std::strlen(bytes) : 0);
}

void ExcTextFree(ExcText *text) {
  std::free(text->data);
  *text = ExcText{};
}

// Returns the bytes consumed including CR LF, 0 for null or blank text, and -1 for a malformed
// line. A name ends only at a blank or line end, so "A=B" is refused while "A =B" passes. An empty
// value is accepted.
int CmdParsePjlSet(const char *text, char *name, char *value) {
  if (!text) return 0;
  const char *p = SkipBlanks(text);
  if (*p == 0) return 0;
  if (std::strncmp(p, "@PJL", 4) != 0) return -1;
  p = SkipBlanks(p + 4);
  if (std::strncmp(p, "SET", 3) != 0) return -1;
  p = SkipBlanks(p + 3);
  if (TokenEnd(*p)) return -1;
  if (!(p = Token(p, name))) return -1;
  p = SkipBlanks(p);
  if (*p != '=') return -1;
  p = SkipBlanks(p + 1);
  if (!(p = Token(p, value))) return -1;
  p = SkipBlanks(p);
  if (p[0] != '\r' || p[1] != '\n') return -1;
  return int(p + 2 - text);
}

bool CmdAppendLine(ExcText *text, const char *name, const char *value) {
  return ExcTextAppend(text, "@PJL SET ", 9) && ExcTextAppendText(text, name) && ExcTextAppend(text, " = ", 3) &&
         ExcTextAppendText(text, value) && ExcTextAppend(text, " \r\n", 3);
}

bool CmdFindValue(const char *block, const char *name, char *value) {
  value[0] = 0;
  if (!block || !name) return false;
  char lineName[kExcTokenBytes], lineValue[kExcTokenBytes];
  for (const char *p = block;;) {
    const int length = CmdParsePjlSet(p, lineName, lineValue);
    // The end of the block and a malformed line both stop the search, so lines after a bad one are
    // not looked at.
    if (length <= 0) return false;
    if (std::strcmp(lineName, name) == 0) {
      std::memcpy(value, lineValue, std::strlen(lineValue) + 1);
      return true;
    }
    p += length;
  }
}
