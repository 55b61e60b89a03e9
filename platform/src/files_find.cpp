// Folder searches: FindFirstFileW / FindNextFileW / FindClose with the
// wildcards '*' and '?', compared without regard to case.
#include <dirent.h>

#include <algorithm>
#include <cstring>

#include "files_internal.h"
#include "plat/handles.h"
#include "change_stamps_note.h"

namespace plat {

// Answers a folder search from a snapshot. FindFirstFileW splits the pattern into folder and last
// component, resolves the folder on the host, gathers the matching entries into a heap-allocated
// Search and gives out the first. FindNextFileW steps through that list without reading the folder
// again, so entries that appear or vanish later change nothing. The handle owns the Search until
// FindClose frees it.
bool WildMatch(WStringView pattern, WStringView name) {
  if (pattern == u"*.*") pattern = u"*";  // every name, with or without a dot
  size_t p = 0, n = 0, starP = WStringView::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == u'*') {
      // The latest '*' first stands for nothing; each later mismatch makes it swallow one more
      // character. With "*ab" and "aab", 'b' meets the second 'a', so p goes back to the pattern's
      // 'a' and n restarts at 1, which matches.
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == u'?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
      ++p;
      ++n;
    } else if (starP != WStringView::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == u'*') ++p;
  return p == pattern.size();
}

namespace {

struct Search {
  std::vector<WIN32_FIND_DATAW> found;
  size_t next = 0;
};

bool MakeEntry(const std::string &host, const WString &name, WIN32_FIND_DATAW &data) {
  FileInfo info;
  // The name must stay below MAX_PATH so that the zeroing below leaves a terminator after it.
  // StatHost follows links, so a dangling link gets no entry.
  if (name.size() >= MAX_PATH || !StatHost(host, info)) return false;
  std::memset(&data, 0, sizeof data);
  data.dwFileAttributes = info.attributes;
  data.ftCreationTime = info.created;
  data.ftLastAccessTime = info.accessed;
  data.ftLastWriteTime = info.written;
  data.nFileSizeHigh = DWORD(info.size >> 32);
  data.nFileSizeLow = DWORD(info.size);
  std::memcpy(data.cFileName, name.data(), name.size() * sizeof(char16_t));
  return true;
}

bool HasWild(const WString &s) { return s.find_first_of(u"*?") != WString::npos; }

}  // namespace
}  // namespace plat

using namespace plat;

extern "C" HANDLE FindFirstFileW(LPCWSTR pattern, WIN32_FIND_DATAW *data) {
  if (!data) return FailHandle(ERROR_INVALID_PARAMETER);
  WinPath w;
  if (!ParseWinPath(pattern, true, w)) return INVALID_HANDLE_VALUE;
  // "folder\" names nothing to find, nor does a bare drive root.
  WStringView raw(pattern);
  if (w.parts.empty() || raw.back() == u'\\' || raw.back() == u'/') return FailHandle(ERROR_FILE_NOT_FOUND);
  WString last = w.parts.back();
  w.parts.pop_back();
  HostPath dir = ResolveHostPath(w);
  FileInfo dirInfo;
  if (!dir.complete() || !StatHost(dir.host, dirInfo) || !dirInfo.directory) return FailHandle(ERROR_PATH_NOT_FOUND);

  auto *s = new Search;
  WIN32_FIND_DATAW entry;
  // Without wildcards there is at most one entry, reported with its case on disk rather than the
  // case asked for.
  if (!HasWild(last)) {
    std::string real = FindEntryNoCase(dir.host, last);
    if (!real.empty() && MakeEntry(dir.host + "/" + real, Utf8ToWide(real), entry)) s->found.push_back(entry);
  } else {
    // Folders other than a drive root list "." and ".." first, as on Windows.
    if (!w.parts.empty()) {
      // The pattern applies to the dots too: "*" lists both, "*.txt" neither.
      for (const char16_t *dot : {u".", u".."})
        if (WildMatch(last, dot) && MakeEntry(dir.host + "/" + WideToUtf8(dot), dot, entry)) s->found.push_back(entry);
    }
    size_t dots = s->found.size();
    DIR *listed = ::opendir(dir.host.c_str());
    if (listed) NoteFd(dir.host, ::dirfd(listed));
    else NoteStat(dir.host, -1, nullptr);
    if (DIR *d = listed) {
      while (dirent *e = ::readdir(d)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        if (IsTemporaryName(e->d_name, nullptr)) continue;  // a rewrite's file, not yet in place
        WString name = Utf8ToWide(e->d_name);
        if (WideToUtf8(name) != e->d_name) continue;  // not a name Windows could show
        if (WildMatch(last, name) && MakeEntry(dir.host + "/" + e->d_name, name, entry)) s->found.push_back(entry);
      }
      ::closedir(d);
    }
    // readdir promises no order. Sorting starts behind the dot entries, which keeps them in front.
    std::sort(s->found.begin() + long(dots), s->found.end(), [](const WIN32_FIND_DATAW &a, const WIN32_FIND_DATAW &b) {
      return CompareNoCase(a.cFileName, b.cFileName) < 0;
    });
  }
  // An empty result never becomes a handle, so the Search is freed here and found[0] below exists.
  if (s->found.empty()) {
    delete s;
    return FailHandle(ERROR_FILE_NOT_FOUND);
  }
  *data = s->found[0];
  s->next = 1;
  return HandleCreate(kHandleFind, s);
}

extern "C" BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW *data) {
  auto *s = static_cast<Search *>(HandleObject(find, kHandleFind));
  if (!s) return FALSE;
  if (!data) return Fail(ERROR_INVALID_PARAMETER);
  // The position stays at the end, so further calls keep reporting ERROR_NO_MORE_FILES.
  if (s->next >= s->found.size()) return Fail(ERROR_NO_MORE_FILES);
  *data = s->found[s->next++];
  return TRUE;
}

extern "C" BOOL FindClose(HANDLE find) {
  auto *s = static_cast<Search *>(HandleRelease(find, kHandleFind));
  if (!s) return Fail(ERROR_INVALID_HANDLE);
  delete s;
  return TRUE;
}
