// The tokens of a rule's value read a window ahead of their use. A large
// model's name tables are far bigger than the processor's cache, so most
// look-ups of its names miss it, and the tokenizer's work between two
// look-ups keeps the processor from starting the next before the last one
// is answered. Each token is shown to the reader's `ahead` as soon as its
// window is read (in one loop, MdExprTokens), which starts fetching the
// slots its name will be looked up in, so that the misses of a window
// overlap. The tokens are those MdExprToken reads, in the same order.
#pragma once

#include "model/md_cond.h"

struct MdTokenWindow {
  static constexpr int kTokens = 32;

  MdExprSource *source;
  int next = 0;
  int count = 0;
  int kinds[kTokens];
  MdNameKey keys[kTokens];  // set for identifiers only; a key's name is its token
  char tokens[kTokens][kMdTokenSize];

  explicit MdTokenWindow(MdExprSource *from) : source(from) {}
  MdTokenWindow(const MdTokenWindow &) = delete;
  MdTokenWindow &operator=(const MdTokenWindow &) = delete;
};

// The next token's kind, as MdExprToken answers it, with its text (valid
// until the window is next read) and, for an identifier, its key. A window
// is read through the end of the value at most; past it the text reads as
// its end again, as it does to MdExprToken. `ahead(kind, token, key)` sees
// each token of a window once it is read, before any is taken (a hint: it
// must change nothing).
template <class Ahead>
inline int MdTokenNext(MdTokenWindow *window, Ahead &ahead, const char **token, const MdNameKey **key) {
  if (window->next == window->count) {
    const int n = MdExprTokens(window->source, MdTokenWindow::kTokens, window->kinds, window->tokens, window->keys);
    for (int i = 0; i < n; ++i) ahead(window->kinds[i], window->tokens[i], window->keys[i]);
    window->next = 0;
    window->count = n;
  }
  const int at = window->next++;
  *token = window->tokens[at];
  *key = &window->keys[at];
  return window->kinds[at];
}
