// The one message-box builder and its thin wrappers, and the box of a
// system error text.
#include "ui/framework/message_box.h"

#include <string>

#include "plat/dialog.h"
#include "plat/memory.h"
#include "plat/system_messages.h"
#include "settings/names.h"
#include "settings/resource_strings.h"
#include "ui/framework/message_format.h"

namespace {

constexpr DWORD kTemplateChars = 1024;
constexpr DWORD kCaptionChars = 261;
constexpr WORD kIconWarning = 0x30;
constexpr WCHAR kTwoBreaks[] = u"\r\n\r\n";

size_t Length(LPCWSTR text) { return text ? std::char_traits<char16_t>::length(text) : 0; }

// Appends within a buffer of capacity characters, cutting at its end.
void Append(LPWSTR buffer, size_t capacity, LPCWSTR text) {
  // Stops one short of the capacity to leave room for the terminator: with capacity 5 and "ab"
  // present, two more characters fit. A null text adds nothing.
  size_t at = Length(buffer);
  for (; text && *text && at + 1 < capacity; ++text) buffer[at++] = *text;
  buffer[at] = 0;
}

// The three buffers of one box, each of S bytes, freed together.
struct BoxBuffers {
  LPWSTR message = nullptr, part = nullptr, text = nullptr;
  // GPTR zero-fills the memory, so each buffer starts as an empty string; Append relies on that to
  // find the end of message.
  explicit BoxBuffers(size_t bytes) {
    message = static_cast<LPWSTR>(GlobalAlloc(GPTR, bytes));
    part = static_cast<LPWSTR>(GlobalAlloc(GPTR, bytes));
    text = static_cast<LPWSTR>(GlobalAlloc(GPTR, bytes));
  }
  ~BoxBuffers() {
    for (LPWSTR b : {message, part, text})
      if (b) GlobalFree(b);
  }
  // A copy would free the same three blocks a second time.
  BoxBuffers(const BoxBuffers &) = delete;
  BoxBuffers &operator=(const BoxBuffers &) = delete;
  bool ok() const { return message && part && text; }
};

// The kind is 1 even when text is null; UiMessageBox then sees no argument and shows the string
// without formatting it. The fallback to the active window happens here, as UiMessageBox passes
// its owner on unchanged.
int WarnBox(DriverContext *context, HWND owner, WORD messageId, WORD iconStyle, WORD buttonStyle, LPCWSTR text) {
  MessageBoxRequest request{};
  request.messageId = messageId;
  request.iconStyle = iconStyle;
  request.buttonStyle = buttonStyle;
  request.argumentKind = 1;
  request.argument = text;
  return UiMessageBox(context, &request, owner ? owner : GetActiveWindow());
}

}  // namespace

// Loads the template into text, formats it into part when there is an argument, and gathers
// prefix, body and suffix in message. Separate buffers keep the template intact while its
// formatted form is written.
int UiMessageBox(DriverContext *context, const MessageBoxRequest *request, HWND owner) {
  if (!request) return 0;
  const MessageBoxRequest &r = *request;
  if (r.argument && (r.argumentKind == 0 || (r.argumentKind == 2 && r.numberCount == 0))) return 0;

  // Counts bytes: 2048 for the template's 1024 characters, two per character plus a terminator for
  // each string, and 32 (16 characters) per number. A lone 10-character argument gives 2048 + 22 =
  // 2070 bytes, or 1035 characters. Append cuts whatever still does not fit.
  size_t bytes = 2048;
  for (LPCWSTR extra : {r.prefix, r.suffix})
    if (extra) bytes += 2 * Length(extra) + 2;
  if (r.argument) bytes += r.argumentKind == 1 ? 2 * Length(static_cast<LPCWSTR>(r.argument)) + 2 : 32 * size_t(r.numberCount);
  BoxBuffers buffers(bytes);
  if (!buffers.ok()) return 0;
  const size_t chars = bytes / sizeof(WCHAR);

  WCHAR caption[kCaptionChars] = {};
  // Without a caption id or a printer name the caption stays the empty string.
  if (r.captionId) {
    ResGetString(context, r.captionId, caption, kCaptionChars, TRUE);
  } else if (LPCWSTR name = GetPrinterNameCached(context)) {
    Append(caption, kCaptionChars, name);
  }

  if (r.prefix) {
    Append(buffers.message, chars, r.prefix);
    Append(buffers.message, chars, kTwoBreaks);
  }
  ResGetString(context, r.messageId, buffers.text, DWORD(chars < kTemplateChars ? chars : kTemplateChars), TRUE);
  if (!r.argument) {
    Append(buffers.message, chars, buffers.text);
  } else {
    // The template is the language library's text: only the placeholders
    // this request's values can fill are filled.
    UiFormatArgs args;
    LONG numbers[kUiFormatMaxNumbers] = {};
    if (r.argumentKind == 1) {
      args.text = static_cast<LPCWSTR>(r.argument);
    } else {
      const WORD *list = static_cast<const WORD *>(r.argument);
      // A count outside 1 to kUiFormatMaxNumbers falls back to 1, so the loop cannot run past
      // numbers.
      const UINT count = r.numberCount >= 1 && r.numberCount <= kUiFormatMaxNumbers ? r.numberCount : 1;
      // Widened from an unsigned 16-bit value, so 65535 stays 65535 and never turns negative.
      for (UINT i = 0; i < count; ++i) numbers[i] = LONG(list[i]);
      args.numbers = numbers;
      args.numberCount = count;
    }
    UiFormatText(buffers.text, args, buffers.part, chars);
    Append(buffers.message, chars, buffers.part);
  }
  if (r.suffix) {
    Append(buffers.message, chars, kTwoBreaks);
    Append(buffers.message, chars, r.suffix);
    Append(buffers.message, chars, kTwoBreaks);
  }
  // MessageBoxW returns only once the box is closed, so the buffers outlive their use and are
  // freed on return.
  return MessageBoxW(owner, buffers.message, caption, UINT(r.buttonStyle) | UINT(r.iconStyle));
}

int UiWarnBoxButtons(DriverContext *context, HWND owner, WORD messageId, WORD buttonStyle) {
  return WarnBox(context, owner, messageId, kIconWarning, buttonStyle, nullptr);
}

int UiWarnBox(DriverContext *context, HWND owner, WORD messageId) {
  return UiWarnBoxButtons(context, owner, messageId, MB_OK);
}

int UiWarnBoxOkCancel(DriverContext *context, HWND owner, WORD messageId) {
  return UiWarnBoxButtons(context, owner, messageId, MB_OKCANCEL);
}

int UiWarnBoxWithText(DriverContext *context, HWND owner, WORD messageId, LPCWSTR text) {
  return WarnBox(context, owner, messageId, kIconWarning, MB_OK, text);
}

int UiMessageBoxStyled(DriverContext *context, HWND owner, WORD messageId, WORD iconStyle, WORD buttonStyle) {
  return WarnBox(context, owner, messageId, iconStyle, buttonStyle, nullptr);
}

int UiErrorBox(DriverContext *context, DWORD errorCode, HWND owner) {
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address here,
  // hence the cast below; it must be released with LocalFree. Inserts are ignored because no
  // arguments are supplied for them.
  LPWSTR text = nullptr;
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                          FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, errorCode, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                      reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  // The text may be missing for an unknown code; the box is then skipped, yet the result is still
  // 1.
  if (length && text) MessageBoxW(owner, text, GetPrinterNameCached(context), MB_OK | kIconWarning);
  if (text) LocalFree(text);
  return 1;
}
