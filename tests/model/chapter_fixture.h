// A context of the model printer with a writable driver INI, the chapter
// limits set, and tray values that map onto distinct tray bits.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "../settings/core_context_fixture.h"
#include "data/model_tables.h"
#include "model/chapter_table.h"
#include "plat/files.h"
#include "settings/ini_access.h"
#include "settings/names.h"

namespace chaptertest {

// Tray values 1, 3, 2, 256 and 4 stand for tray bits 0, 1, 2, 3 and 27;
// values 101-109 for nine further distinct bits.
inline const ValueMapEntry kTrayMap[] = {
    {1, 2, 0},     {3, 3, 0},     {2, 5, 0},     {256, 6, 0},   {4, 4, 0},     {101, 2, 0},
    {102, 3, 0},   {103, 5, 0},   {104, 6, 0},   {105, 439, 0}, {106, 839, 0}, {107, 837, 0},
    {108, 7, 0},   {109, 8, 0},   {0, 0, 0},
};

class ChapterTest : public coretest::ContextTest {
 protected:
  void SetUp() override {
    ContextTest::SetUp();
    CreateDirectoryW(u"C:\\_vorn", nullptr);
    ItemRuntimeDescriptor *tray = ItemFindDescriptor(context, ITEM_CHAPTER_TRAY);
    ASSERT_NE(tray, nullptr);
    ASSERT_NE(tray->extension, nullptr);
    tray->extension->valueMap = kTrayMap;
    Set(ITEM_CHAPTER_MAX, 8);
    Set(ITEM_CHAPTER_TRAY_MAX, 8);
    Set(ITEM_CHAPTER_NUM, 0);
  }

  void WriteKey(LPCWSTR key, LPCWSTR value) {
    ASSERT_TRUE(IniWriteString(GetIniSectionName(context), key, value, GetDriverIniPath(context)));
  }
  // The chapter items and two chapters as a store pass would leave them.
  void WriteStoredChapters() {
    WriteKey(u"wdmChapterNum", u"2");
    WriteKey(u"wdmChapterUseTray1", u"3");
    WriteKey(u"wdmChapterTrayNum", u"1");
    WriteKey(u"wdmChapterPage1", u"4");
    WriteKey(u"wdmChapterTray1", u"3");
    WriteKey(u"wdmChapterPage2", u"9");
    WriteKey(u"wdmChapterTray2", u"3");
    WriteKey(u"wdmChapterPrint2", u"1");
    WriteKey(u"ChapterMax", u"6");
    WriteKey(u"ChapterTrayMax", u"3");
    WriteKey(u"dmCopies", u"77");  // not a chapter item: the pass leaves it
  }

  // The values of the next chapters.
  void NewChapter(int kind, int tray, int print) {
    Set(ITEM_CHAPTER_KIND, DWORD(kind));
    Set(ITEM_CHAPTER_TRAY, DWORD(WORD(tray)));
    Set(ITEM_CHAPTER_PRINT, DWORD(print));
  }
  int Add(std::initializer_list<SHORT> list, std::initializer_list<LPCWSTR> texts = {}) {
    std::vector<SHORT> pages(list);
    pages.push_back(0);
    std::vector<LPCWSTR> ranges(texts);
    return ChapterBuildList(context, nullptr, pages.data(), int(list.size()), ranges.empty() ? nullptr : ranges.data());
  }
  // A page range chapter from first to last.
  int AddRange(SHORT first, SHORT last, int tray = 1, int print = 0) {
    NewChapter(CHAPTER_KIND_RANGE, tray, print);
    std::u16string text = Num(first) + u"-" + Num(last);
    return Add({first}, {text.c_str()});
  }
  // The pages of the table up to its end.
  std::vector<int> TablePages() {
    std::vector<int> out;
    int entries = 0;
    const ChapterEntry *table = ChapterTableGet(context, &entries);
    for (int i = 0; table && i < entries && table[i].page != 0; ++i) out.push_back(table[i].page);
    return out;
  }
  ChapterEntry Entry(int n) {
    int entries = 0;
    const ChapterEntry *table = ChapterTableGet(context, &entries);
    return (table && n < entries) ? table[n] : ChapterEntry{};
  }
  static std::u16string Num(int n) {
    std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
  }
  std::u16string IniText(LPCWSTR key, LPCWSTR file = nullptr) {
    char16_t text[64] = {};
    IniGetString(GetIniSectionName(context), key, u"<none>", text, 64, file ? file : GetDriverIniPath(context));
    return text;
  }
};

}  // namespace chaptertest
