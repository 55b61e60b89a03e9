// The system's texts of its error numbers, handed out into the caller's
// buffer or into a block that LocalFree takes back.
#include <gtest/gtest.h>

#include <string>

#include "plat/system_messages.h"

namespace {

// Ignoring inserts leaves any placeholders in a text as they are, so the calls can pass null for
// the arguments.
constexpr DWORD kSystem = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
const DWORD kLanguage = MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);

TEST(SystemMessagesTest, AllocatedTextsOfTheErrorsTheSystemReports) {
  // Every error number the system sets has a sentence ending in a line break.
  for (DWORD code : {ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_INVALID_PARAMETER,
                     ERROR_INSUFFICIENT_BUFFER, ERROR_DISK_FULL, ERROR_INVALID_PRINTER_NAME, ERROR_PRINTER_NOT_FOUND,
                     ERROR_FILENAME_EXCED_RANGE, ERROR_CANTWRITE}) {
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the function stores the address of a new block here,
    // which is why the calls pass the address of this pointer cast to a string. The caller frees
    // the block with LocalFree.
    LPWSTR text = nullptr;
    const DWORD length = FormatMessageW(kSystem | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, code, kLanguage,
                                        reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    // More than 2 characters means there is a text besides the closing line break.
    ASSERT_GT(length, 2u) << code;
    ASSERT_NE(text, nullptr);
    const std::u16string s(text);
    EXPECT_EQ(s.size(), length);
    EXPECT_EQ(s.substr(s.size() - 2), u"\r\n") << code;
    EXPECT_EQ(LocalFree(text), nullptr);
  }
  LPWSTR text = nullptr;
  FormatMessageW(kSystem | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, ERROR_ACCESS_DENIED, 0,
                 reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  EXPECT_EQ(std::u16string(text), u"Access is denied.\r\n");
  LocalFree(text);
  EXPECT_EQ(LocalFree(nullptr), nullptr);
}

TEST(SystemMessagesTest, RefusalsAndTheCallersBuffer) {
  // {flags, code, size, expected length, expected error}
  const struct {
    // "Access is denied." has 17 characters and the line break 2, which gives the length 19. The
    // terminator is not counted in it but needs room, so a size of 20 is enough and 19 is refused.
    DWORD flags, code, size, length, error;
  } cases[] = {
      {kSystem, ERROR_ACCESS_DENIED, 64, 19, 0},
      {kSystem, ERROR_ACCESS_DENIED, 20, 19, 0},  // exactly with the terminator
      {kSystem, ERROR_ACCESS_DENIED, 19, 0, ERROR_INSUFFICIENT_BUFFER},
      {kSystem, 0x7FFF0001, 64, 0, ERROR_MR_MID_NOT_FOUND},
      {FORMAT_MESSAGE_FROM_STRING, ERROR_ACCESS_DENIED, 64, 0, ERROR_INVALID_PARAMETER},
      {FORMAT_MESSAGE_IGNORE_INSERTS, ERROR_ACCESS_DENIED, 64, 0, ERROR_INVALID_PARAMETER},
  };
  for (const auto &c : cases) {
    // One element more than the largest size, so that buffer[c.size] always exists as a guard
    // behind the space offered.
    char16_t buffer[65];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    SetLastError(0);
    EXPECT_EQ(FormatMessageW(c.flags, nullptr, c.code, kLanguage, buffer, c.size, nullptr), c.length) << c.code;
    if (c.length) {
      EXPECT_EQ(buffer[c.length], 0);
      EXPECT_EQ(buffer[c.size], u'#');
    } else {
      EXPECT_EQ(GetLastError(), c.error) << c.code;
      // A refusal leaves the caller's buffer as it was, without even a terminator.
      EXPECT_EQ(buffer[0], u'#');
    }
  }
  // A value no allocation would give, so that any write to the pointer shows.
  LPWSTR text = reinterpret_cast<LPWSTR>(1);
  EXPECT_EQ(FormatMessageW(kSystem | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr, 0x7FFF0001, kLanguage,
                           reinterpret_cast<LPWSTR>(&text), 0, nullptr),
            0u);
  EXPECT_EQ(text, reinterpret_cast<LPWSTR>(1)) << "no block for a number without a text";
}

}  // namespace
