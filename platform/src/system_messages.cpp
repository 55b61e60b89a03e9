// The texts of the error numbers this system reports, in the system's
// form: one sentence and a line break.
#include "plat/system_messages.h"

#include <cstring>
#include <string>

#include "plat/memory.h"

namespace {

struct SystemText {
  DWORD code;
  // Kept whole, with its closing line break, because FormatMessageW copies it out unchanged. It
  // points at a literal, so it lives as long as the program and is not to be freed.
  const char16_t *text;
};

// Searched from the top, so the order of entries carries no meaning, but of two entries with the
// same code only the first would be found. ERROR_SUCCESS has an entry too, so code 0 gives a text
// and not a failure. A code without an entry makes FormatMessageW fail.
constexpr SystemText kTexts[] = {
    {ERROR_SUCCESS, u"The operation completed successfully.\r\n"},
    {ERROR_INVALID_FUNCTION, u"Incorrect function.\r\n"},
    {ERROR_FILE_NOT_FOUND, u"The system cannot find the file specified.\r\n"},
    {ERROR_PATH_NOT_FOUND, u"The system cannot find the path specified.\r\n"},
    {ERROR_TOO_MANY_OPEN_FILES, u"Too many files are open.\r\n"},
    {ERROR_ACCESS_DENIED, u"Access is denied.\r\n"},
    {ERROR_INVALID_HANDLE, u"The handle is invalid.\r\n"},
    {ERROR_NOT_ENOUGH_MEMORY, u"Not enough memory is available to process this command.\r\n"},
    {ERROR_BAD_ENVIRONMENT, u"The environment is incorrect.\r\n"},
    {ERROR_INVALID_DATA, u"The data is invalid.\r\n"},
    {ERROR_OUTOFMEMORY, u"Not enough memory is available to complete this operation.\r\n"},
    {ERROR_NO_MORE_FILES, u"There are no more files.\r\n"},
    {ERROR_WRITE_FAULT, u"The system cannot write to the specified device.\r\n"},
    {ERROR_READ_FAULT, u"The system cannot read from the specified device.\r\n"},
    {ERROR_GEN_FAILURE, u"A device attached to the system is not functioning.\r\n"},
    {ERROR_SHARING_VIOLATION, u"The file is being used by another process.\r\n"},
    {ERROR_LOCK_VIOLATION, u"Another process has locked a portion of the file.\r\n"},
    {ERROR_HANDLE_EOF, u"The end of the file has been reached.\r\n"},
    {ERROR_NOT_SUPPORTED, u"The request is not supported.\r\n"},
    {ERROR_BAD_NETPATH, u"The network path was not found.\r\n"},
    {ERROR_TOO_MANY_CMDS, u"The network has too many commands waiting.\r\n"},
    {ERROR_FILE_EXISTS, u"The file exists.\r\n"},
    {ERROR_INVALID_PARAMETER, u"The parameter is incorrect.\r\n"},
    {ERROR_SEM_IS_SET, u"The semaphore is set and cannot be closed.\r\n"},
    {ERROR_DISK_FULL, u"There is not enough space on the disk.\r\n"},
    {ERROR_BAD_DRIVER_LEVEL, u"The system does not support the command requested.\r\n"},
    {ERROR_CALL_NOT_IMPLEMENTED, u"This function is not supported on this system.\r\n"},
    {ERROR_INSUFFICIENT_BUFFER, u"The data area passed to a system call is too small.\r\n"},
    {ERROR_INVALID_NAME, u"The file name, folder name or volume label syntax is incorrect.\r\n"},
    {ERROR_INVALID_LEVEL, u"The system call level is not correct.\r\n"},
    {ERROR_MOD_NOT_FOUND, u"The specified module could not be found.\r\n"},
    {ERROR_PROC_NOT_FOUND, u"The specified procedure could not be found.\r\n"},
    {ERROR_NEGATIVE_SEEK, u"An attempt was made to move the file pointer before the start of the file.\r\n"},
    {ERROR_DIR_NOT_EMPTY, u"The folder is not empty.\r\n"},
    {ERROR_BAD_PATHNAME, u"The specified path is invalid.\r\n"},
    {ERROR_ALREADY_EXISTS, u"Cannot create a file when that file already exists.\r\n"},
    {ERROR_BAD_EXE_FORMAT, u"The file is not a valid program.\r\n"},
    {ERROR_FILENAME_EXCED_RANGE, u"The file name or extension is too long.\r\n"},
    {ERROR_MORE_DATA, u"More data is available.\r\n"},
    {ERROR_WAIT_TIMEOUT, u"The wait operation timed out.\r\n"},
    {ERROR_NO_MORE_ITEMS, u"No more data is available.\r\n"},
    {ERROR_DIRECTORY, u"The folder name is invalid.\r\n"},
    {ERROR_NOT_OWNER, u"An attempt was made to release a lock not owned by the caller.\r\n"},
    {ERROR_INVALID_ADDRESS, u"The address is invalid.\r\n"},
    {ERROR_NOACCESS, u"The memory location cannot be accessed.\r\n"},
    {ERROR_INVALID_FLAGS, u"The flags are invalid.\r\n"},
    {ERROR_FILE_INVALID, u"The volume of the file has been changed from outside; the file is no longer valid.\r\n"},
    {ERROR_NO_TOKEN, u"An attempt was made to use a token that does not exist.\r\n"},
    {ERROR_BADKEY, u"The configuration registry key is invalid.\r\n"},
    {ERROR_CANTOPEN, u"The configuration registry key could not be opened.\r\n"},
    {ERROR_CANTREAD, u"The configuration registry key could not be read.\r\n"},
    {ERROR_CANTWRITE, u"The configuration registry key could not be written.\r\n"},
    {ERROR_KEY_DELETED, u"The registry key has been marked for deletion.\r\n"},
    {ERROR_NO_UNICODE_TRANSLATION, u"No mapping for the Unicode character exists in the target code page.\r\n"},
    {ERROR_DLL_INIT_FAILED, u"A library failed to initialise.\r\n"},
    {ERROR_MAPPED_ALIGNMENT, u"The base address or file offset is not aligned properly.\r\n"},
    {ERROR_UNKNOWN_PRINTER_DRIVER, u"The printer driver is unknown.\r\n"},
    {ERROR_INVALID_PRINTER_NAME, u"The printer name is invalid.\r\n"},
    {ERROR_PRINTER_ALREADY_EXISTS, u"The printer already exists.\r\n"},
    {ERROR_INVALID_PRINTER_COMMAND, u"The printer command is invalid.\r\n"},
    {ERROR_INVALID_DATATYPE, u"The specified data type is invalid.\r\n"},
    {ERROR_INVALID_ENVIRONMENT, u"The environment specified is invalid.\r\n"},
    {ERROR_RESOURCE_TYPE_NOT_FOUND, u"The specified resource type cannot be found in the image file.\r\n"},
    {ERROR_RESOURCE_NAME_NOT_FOUND, u"The specified resource name cannot be found in the image file.\r\n"},
    {ERROR_PRINTER_NOT_FOUND, u"The printer driver was not found.\r\n"},
};

// Walks the table entry by entry and hands back the table's own text, or null for a code it does
// not hold; the caller must test for null before measuring the text.
const char16_t *TextOf(DWORD code) {
  for (const SystemText &t : kTexts)
    if (t.code == code) return t.text;
  return nullptr;
}

}  // namespace

extern "C" {

// Looks the text up first, then settles where it goes: the caller's buffer, or a new block when
// FORMAT_MESSAGE_ALLOCATE_BUFFER is set. The source, language and argument parameters are unnamed
// because nothing here reads them. The result counts char16_t units without the terminator, so 0
// can only mean failure, with the reason in the last error.
DWORD FormatMessageW(DWORD flags, LPCVOID, DWORD messageId, DWORD, LPWSTR buffer, DWORD size, va_list *) {
  // The system table must be asked for, and asking for a string or module source as well is
  // refused, not ignored. A null buffer is refused in both modes, since in the allocating mode it
  // is the address that receives the new block's pointer.
  if (!(flags & FORMAT_MESSAGE_FROM_SYSTEM) || (flags & (FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_FROM_HMODULE)) ||
      !buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const char16_t *text = TextOf(messageId);
  if (!text) {
    // Nothing has been written or allocated yet, so the caller's buffer keeps what it held.
    SetLastError(ERROR_MR_MID_NOT_FOUND);
    return 0;
  }
  // Leaves out the terminator, hence the length + 1 in each size below. "The file exists." and its
  // line break make 18 units, so 19 are needed.
  const DWORD length = DWORD(std::char_traits<char16_t>::length(text));
  LPWSTR out = buffer;
  if (flags & FORMAT_MESSAGE_ALLOCATE_BUFFER) {
    // When allocating, size is a minimum and not a limit: for a text of 18 units, size 0 gives a
    // block of 19 units and size 64 gives one of 64.
    const DWORD chars = (size > length + 1 ? size : length + 1);
    // GlobalAlloc counts bytes, so the units are scaled here. The caller owns the block and gives
    // it back through LocalFree below.
    out = static_cast<LPWSTR>(GlobalAlloc(GPTR, SIZE_T(chars) * sizeof(char16_t)));
    if (!out) {
      // The caller's pointer is stored only after this test, so it stays unchanged on failure.
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    *reinterpret_cast<LPWSTR *>(buffer) = out;
  } else if (size < length + 1) {
    // A short buffer gets no partial text: for 18 units, size 18 fails and size 19 succeeds.
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  // The extra unit carries the terminator across from the literal.
  std::memcpy(out, text, (length + 1) * sizeof(char16_t));
  return length;
}

// Must stay paired with the GlobalAlloc in FormatMessageW: blocks from there are released here, so
// changing the allocator of one means changing the other.
HLOCAL LocalFree(HLOCAL block) { return GlobalFree(block); }

}  // extern "C"
