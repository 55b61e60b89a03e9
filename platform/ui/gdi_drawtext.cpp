// DrawTextW: lines, word breaks, prefixes, alignment and ellipses in a
// rectangle, measured with the same widths that draw the text.
#include <algorithm>

#include "gdi_text.h"

using namespace plat::ui::gdi;

namespace {

// Turns a string into lines and draws them in a rectangle, or only measures them. DrawTextW
// expands tabs, splits paragraphs, strips prefixes, wraps at blanks and shortens with an ellipsis,
// in that order, so each step works on the text the one before left. Measuring and drawing share
// these steps, which keeps a measured rectangle in agreement with what is drawn later. The helpers
// work on plain strings, and those that measure need the DC for its font.
const std::u16string kEllipsis = u"...";

// Removes '&' prefixes: "&&" stands for '&', "&x" underlines x.
TextLine StripPrefix(const std::u16string &s, bool show) {
  TextLine out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == u'&' && i + 1 < s.size()) {
      ++i;
      // The underline is an index into the stripped text, and only the first mark counts: "&File"
      // gives "File" with underline 0. A lone '&' at the end is dropped.
      if (s[i] != u'&' && show && out.underline < 0) out.underline = static_cast<int>(out.text.size());
    } else if (s[i] == u'&') {
      continue;
    }
    out.text += s[i];
  }
  return out;
}

std::u16string ExpandTabs(const std::u16string &s) {
  std::u16string out;
  for (char16_t c : s) {
    if (c != u'\t') {
      out += c;
      continue;
    }
    // At least one blank is added, up to the next multiple of 8: after "ab" a tab adds six, after
    // eight characters another eight.
    do out += u' ';
    while (out.size() % 8);
  }
  return out;
}

// The longest prefix of `s` (or, at a word end, for word ellipses) that
// fits with "..." behind it.
std::u16string EndEllipsis(Dc *d, const std::u16string &s, int width, bool words) {
  if (TextWidth(d, s) <= width) return s;
  size_t lo = 0, hi = s.size();
  while (lo < hi) {  // largest n with width(prefix n + "...") <= width
    // Rounding up makes `lo = mid` always advance; rounding down would loop forever once hi is lo
    // + 1.
    const size_t mid = (lo + hi + 1) / 2;
    if (TextWidth(d, s.substr(0, mid) + kEllipsis) <= width) lo = mid;
    else hi = mid - 1;
  }
  size_t n = lo;
  // Moves back to a word edge: "hello world" cut at 8 goes to 6, and the blank is trimmed below,
  // giving "hello...". A first word that is itself too long keeps the cut between letters.
  if (words) {
    size_t cut = n;
    while (cut > 0 && s[cut - 1] != u' ' && (cut >= s.size() || s[cut] != u' ')) --cut;
    if (cut > 0) n = cut;
  }
  while (n > 0 && s[n - 1] == u' ') --n;
  return s.substr(0, n) + kEllipsis;
}

// Keeps the last path component and as much of the start as fits.
std::u16string PathEllipsis(Dc *d, const std::u16string &s, int width) {
  if (TextWidth(d, s) <= width) return s;
  const size_t slash = s.find_last_of(u"\\/");
  if (slash == std::u16string::npos || slash == 0) return EndEllipsis(d, s, width, false);
  const std::u16string tail = s.substr(slash);
  // When even the last component does not fit, it is shortened at its end instead. Past this check
  // the loop below is sure to fit by n = 0.
  if (TextWidth(d, kEllipsis + tail) > width) return EndEllipsis(d, kEllipsis + tail, width, false);
  size_t n = slash;
  while (n > 0 && TextWidth(d, s.substr(0, n) + kEllipsis + tail) > width) --n;
  return s.substr(0, n) + kEllipsis + tail;
}

// Breaks one paragraph into lines of at most `width` at blanks; a word
// wider than the rectangle keeps a line of its own.
std::vector<std::u16string> Wrap(Dc *d, const std::u16string &s, int width) {
  std::vector<std::u16string> lines;
  std::u16string line;
  size_t i = 0;
  while (i < s.size()) {
    size_t end = s.find(u' ', i);
    if (end == std::u16string::npos) end = s.size();
    const std::u16string word = s.substr(i, end - i);
    const std::u16string candidate = line.empty() ? word : line + u' ' + word;
    // An empty line takes any word, however wide, so the loop never pushes an empty line ahead of
    // a long word.
    if (line.empty() || TextWidth(d, candidate) <= width) {
      line = candidate;
    } else {
      lines.push_back(line);
      line = word;
    }
    i = end + 1;
  }
  // Pushed even when empty, so a blank paragraph still takes up one line.
  lines.push_back(line);
  return lines;
}

}  // namespace

extern "C" {

int DrawTextW(HDC dc, LPCWSTR text, int count, LPRECT rect, UINT format) {
  std::lock_guard g(Lock());
  Dc *d = FindDc(dc);
  if (!d || !rect || (count != 0 && !text)) return 0;
  std::u16string s = count < 0 ? std::u16string(text) : std::u16string(text, static_cast<size_t>(count));
  if (format & DT_EXPANDTABS) s = ExpandTabs(s);
  const int width = rect->right - rect->left;
  const TEXTMETRICW &tm = FontMetrics(d);

  // Lines: the paragraphs, broken at words when asked.
  std::vector<std::u16string> raw;
  if (format & DT_SINGLELINE) {
    raw.push_back(s);
  } else {
    size_t start = 0;
    for (size_t i = 0; i <= s.size(); ++i) {
      // The loop runs one step past the end so that the last paragraph is pushed as well.
      if (i < s.size() && s[i] != u'\n' && s[i] != u'\r') continue;
      raw.push_back(s.substr(start, i - start));
      // A CR LF pair is one break, not two.
      if (i + 1 < s.size() && s[i] == u'\r' && s[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  std::vector<TextLine> lines;
  for (const std::u16string &para : raw) {
    const TextLine stripped =
        format & DT_NOPREFIX ? TextLine{para, -1} : StripPrefix(para, !(format & DT_HIDEPREFIX));
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
      // Prefix marks do not survive a break; the text does.
      std::vector<std::u16string> wrapped = Wrap(d, stripped.text, width);
      // The underline index counts from the start of the paragraph, so only the first line can
      // keep it, and only if it falls inside that line.
      for (size_t k = 0; k < wrapped.size(); ++k)
        lines.push_back(TextLine{wrapped[k], k == 0 && stripped.underline < static_cast<int>(wrapped[k].size())
                                                 ? stripped.underline
                                                 : -1});
    } else {
      lines.push_back(stripped);
    }
  }
  for (TextLine &line : lines) {
    std::u16string cut = line.text;
    if (format & DT_PATH_ELLIPSIS) cut = PathEllipsis(d, line.text, width);
    else if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS))
      cut = EndEllipsis(d, line.text, width, (format & DT_WORD_ELLIPSIS) && !(format & DT_END_ELLIPSIS));
    // A shortened line loses its underline, whose letter may have been cut away.
    if (cut != line.text) line = TextLine{cut, -1};
  }

  const int lineHeight = tm.tmHeight;
  const int total = lineHeight * static_cast<int>(lines.size());
  // Only the right and bottom edges change, and nothing is drawn.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const TextLine &line : lines) widest = std::max(widest, TextWidth(d, line.text));
    rect->right = rect->left + widest;
    rect->bottom = rect->top + total;
    return total;
  }
  int top = rect->top;
  if (format & DT_SINGLELINE) {
    // A 16-pixel line in a 40-pixel rectangle starts 12 pixels down.
    if (format & DT_VCENTER) top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    else if (format & DT_BOTTOM) top = rect->bottom - lineHeight;
  }
  Canvas c(d);
  if (c.ok()) {
    const POINT o = d->st.viewportOrg;
    RECT limit = *rect;
    OffsetRect(&limit, o.x, o.y);
    const RECT *clip = format & DT_NOCLIP ? nullptr : &limit;
    const uint32_t back = c.Colour(d->st.bkColour);
    int y = top;
    for (const TextLine &line : lines) {
      const int w = TextWidth(d, line.text);
      int x = rect->left;
      if (format & DT_CENTER) x = rect->left + (width - w) / 2;
      else if (format & DT_RIGHT) x = rect->right - w;
      if (d->st.bkMode == OPAQUE) {
        RECT cell{x + o.x, y + o.y, x + o.x + w, y + o.y + lineHeight};
        // Without overlap the cell becomes empty, and FillBox ignores it.
        if (clip) IntersectRect(&cell, &cell, clip);
        FillBox(c, cell, back);
      }
      DrawLine(d, c, line, x + o.x, y + o.y, clip);
      y += lineHeight;
    }
  }
  // For centred or bottom text the height runs from the rectangle's top to the text's lower edge:
  // 12 + 16 = 28 in the case above.
  return (format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)) ? top - rect->top + total : total;
}
}
