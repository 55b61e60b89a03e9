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

BOOL GrWriteElementHeader(GrRecordBuffer *buffer, BYTE type, DWORD length) {
  BYTE header[8] = {type, 0, 0, 0};
  std::memcpy(header + 4, &length, 4);
  return GrWriteSpool(buffer, header, sizeof header);
}

BOOL GrPutHeaderElement(GrRecordBuffer *buffer, DriverContext *context, BYTE type, GrHeaderComposer composer) {
  if (composer == nullptr || buffer->Device == nullptr) return FALSE;
  int length = 0;
  if (composer(context, 0, nullptr, &length) < 0 || length < 0) return FALSE;
  // Header, text and the zero byte the composer puts after every piece.
  auto *block = static_cast<BYTE *>(GrHeapAlloc(buffer->Device->Heap, 8 + size_t(length) + 4));
  if (block == nullptr) return FALSE;
  block[0] = type;
  block[1] = block[2] = block[3] = 0;
  const DWORD bytes = DWORD(length);
  std::memcpy(block + 4, &bytes, 4);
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
