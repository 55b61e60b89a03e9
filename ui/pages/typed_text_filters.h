// Filters of typed and pasted text in the user-id, name and password
// fields. A paste is read from the clipboard's ANSI text and only its first
// bytes are examined; the edit control then applies its own length limit.
#pragma once

#include <cstddef>

#include "plat/base.h"
#include "plat/window.h"

enum class PasteRule {
  LettersDigits,  // no lead byte, only '0'-'9', 'A'-'Z', 'a'-'z'
  NoQuote,        // no '"' (a lead byte's trail byte is not looked at)
  NameChars,      // no lead byte, only characters allowed in names
};

// True when the paste must be dropped: a byte among the first maxBytes
// breaks the rule, or the clipboard's text cannot be read at all.
bool PasteRefused(PasteRule rule, size_t maxBytes);
// Rule check over the given ANSI bytes (up to the terminator or maxBytes).
bool PasteBytesRefused(const char *text, PasteRule rule, size_t maxBytes);

// Printable ASCII (32-126) or backspace.
bool CharPrintableOrBackspace(WPARAM ch);
