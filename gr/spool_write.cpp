// The write path of the job stream and the framed text elements.
#include <cstring>

#include "record_buffer.h"

BOOL GrWriteSpool(GrRecordBuffer *buffer, const void *bytes, DWORD count) {
  const auto *p = static_cast<const BYTE *>(bytes);
  while (count) {
    const DWORD piece = count < GR_SPOOL_PIECE ? count : GR_SPOOL_PIECE;
    if (buffer->Library && buffer->Write) {
      DWORD written = 0;
      if (!buffer->Write(buffer->SpoolHandle, const_cast<BYTE *>(p), piece, &written) || written < piece) {
        if (buffer->Device) buffer->Device->Flags |= GR_FLAG_OUTPUT_FAILED;
        return FALSE;
      }
    }
    p += piece;
    count -= piece;
  }
  return TRUE;
}

void GrFrameElement(BYTE *header, BYTE type, DWORD length) {
  header[0] = type;
  header[1] = header[2] = header[3] = 0;
  std::memcpy(header + 4, &length, 4);
}

BOOL GrWriteElementHeader(GrRecordBuffer *buffer, BYTE type, DWORD length) {
  BYTE header[8];
  GrFrameElement(header, type, length);
  return GrWriteSpool(buffer, header, sizeof header);
}

BOOL GrPutHeaderText(GrRecordBuffer *buffer, DriverContext *context, BYTE type, GrHeaderWriter writer,
                     GrHeaderComposer composer) {
  if (writer == nullptr || buffer->Device == nullptr) return FALSE;
  // Page texts are a few hundred bytes; composing them once instead of
  // counting first halves the work of every page.
  constexpr int kCapacity = 1024;
  BYTE block[8 + kCapacity + 4];
  int length = 0;
  const int result = writer(context, reinterpret_cast<char *>(block + 8), kCapacity, &length);
  if (result < 0 || length < 0) return FALSE;
  if (result > 0) return GrPutHeaderElement(buffer, context, type, composer);
  const DWORD bytes = DWORD(length);
  GrFrameElement(block, type, bytes);
  return GrWriteSpool(buffer, block, 8 + bytes);
}

BOOL GrPutHeaderElement(GrRecordBuffer *buffer, DriverContext *context, BYTE type, GrHeaderComposer composer) {
  if (composer == nullptr || buffer->Device == nullptr) return FALSE;
  int length = 0;
  if (composer(context, 0, nullptr, &length) < 0 || length < 0) return FALSE;
  // Header, text and the zero byte the composer puts after every piece.
  auto *block = static_cast<BYTE *>(GrHeapAlloc(buffer->Device->Heap, 8 + size_t(length) + 4));
  if (block == nullptr) return FALSE;
  const DWORD bytes = DWORD(length);
  GrFrameElement(block, type, bytes);
  int written = length;
  BOOL ok = TRUE;
  // A text pass that comes out at another length than counted would frame
  // the wrong bytes: nothing of the element is written then.
  if (length > 0 && (composer(context, length, reinterpret_cast<char *>(block + 8), &written) < 0 || written != length))
    ok = FALSE;
  if (ok) ok = GrWriteSpool(buffer, block, 8 + bytes);
  GrHeapFree(buffer->Device->Heap, block);
  return ok;
}
