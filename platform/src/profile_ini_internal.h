// The private-profile functions' view of an INI file: its lines, as bytes
// and as text, so that lines a write does not touch keep their bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plat/base.h"
#include "plat/wstr.h"

namespace plat {

// A line of the file. Lines read from the file are spans of the document's
// bytes and of its text (decoded once, into one buffer for the whole file),
// so reading a file makes no allocation per line; a written line holds its
// own text.
struct IniLine {
  uint32_t raw = 0, rawEnd = 0;  // the line's bytes as stored, without the line end
  uint32_t eolEnd = 0;           // [rawEnd, eolEnd): the line end as stored ("" on a last line without one)
  uint32_t text = 0, textEnd = 0;  // the line as text, in IniDocument::units
  bool changed = false;    // written from `own`, ended in CR LF
  bool endsInCrLf = false;  // its stored line end is replaced by CR LF
  WString own;
};

struct IniDocument {
  bool unicode = false;  // UTF-16LE with a byte-order mark, else ANSI
  std::string bytes;     // the file as read
  WString units;         // the text of every line read, one after another
  std::vector<IniLine> lines;

  WStringView Text(const IniLine &line) const {
    return line.changed ? WStringView(line.own) : WStringView(units).substr(line.text, line.textEnd - line.text);
  }
  WStringView Text(size_t i) const { return Text(lines[i]); }
  // Makes line i a written line of that text.
  void SetText(size_t i, WString text) {
    lines[i].own = std::move(text);
    lines[i].changed = true;
  }
};

// Reads the file; a missing file gives an empty document. False (last error
// set) only when an existing file cannot be read.
bool IniLoad(const std::string &host, IniDocument &doc);
// The document from a file's bytes, and back.
void IniParse(const std::string &bytes, IniDocument &doc);
std::string IniBytes(const IniDocument &doc);
// The document of a profile file as the reading calls see it, kept by the
// process while the file is unchanged (profile_ini_cache.cpp): empty, with
// the last error ERROR_FILE_NOT_FOUND, when the file or its folder is
// missing or is a folder; else the last error is ERROR_SUCCESS. False (last
// error set) for a bad path or a file that cannot be read.
bool IniLoadKept(LPCWSTR fileName, std::shared_ptr<const IniDocument> &doc);
// The Windows path of a profile file name: a bare file name is in the
// Windows directory.
WString IniWinPath(LPCWSTR fileName);

// Line shapes. Blanks (space, tab) around names and values are not part of
// them; lines that begin with ';' are comments. The names and values are
// views into the line.
bool IniHeaderName(WStringView line, WStringView &name);
bool IniKeyValue(WStringView line, WStringView &key, WStringView &value);
bool IniIsComment(WStringView line);
WStringView IniTrim(WStringView s);

// A section's lines: [header, end) where the body starts at header + 1.
struct IniSpan {
  size_t header = 0;
  size_t end = 0;
};
// The sections of the document in order (duplicates included).
std::vector<std::pair<WString, IniSpan>> IniSections(const IniDocument &doc);
// The first section of that name, if any.
bool IniFindSection(const IniDocument &doc, WStringView name, IniSpan &span);

// Adds a new line (ended in CR LF) before `at`.
void IniInsertLine(IniDocument &doc, size_t at, WString text);

}  // namespace plat
