/*
 * Answers the Win32 calls for strings and bitmaps from the ResourceTable of a module. LoadStringW
 * looks up its text directly, while a bitmap goes from FindResourceW through LoadResource to
 * LockResource. SizeofResource needs the handle from FindResourceW, not the pointer from
 * LoadResource. The bitmap calls copy nothing, so their results last as long as the table's entry.
 */
#include "plat/resources.h"

#include <cstring>

#include "resources_internal.h"

extern "C" int LoadStringW(HINSTANCE module, UINT id, LPWSTR buffer, int capacity) {
  if (!buffer || capacity < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  const plat::ResourceTable *table = plat::ModuleResources(module);
  const WString *text = nullptr;
  if (table)
    if (auto it = table->strings.find(id); it != table->strings.end()) text = &it->second;
  if (capacity == 0) {
    LPCWSTR p = text ? text->c_str() : nullptr;
    std::memcpy(buffer, &p, sizeof p);  // the caller passed the address of a pointer
    if (!text) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return text ? int(text->size()) : 0;
  }
  if (!text) {
    buffer[0] = 0;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return 0;
  }
  // Long text is cut to leave room for the terminator: ten characters into a capacity of 5 gives 4
  // and returns 4. Capacity is at least 1 here.
  int n = int(text->size()) < capacity - 1 ? int(text->size()) : capacity - 1;
  std::memcpy(buffer, text->data(), size_t(n) * sizeof(char16_t));
  buffer[n] = 0;
  return n;
}

// A found resource is the address of its bytes in the module's table;
// loading and locking hand out the bytes themselves.
extern "C" HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type) {
  if (type != RT_BITMAP) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  const std::vector<uint8_t> *bytes = plat::ResourceBitmap(module, name);
  if (!bytes) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  return reinterpret_cast<HRSRC>(const_cast<std::vector<uint8_t> *>(bytes));
}

extern "C" HGLOBAL LoadResource(HMODULE, HRSRC resource) {
  if (!resource) return nullptr;
  return reinterpret_cast<std::vector<uint8_t> *>(resource)->data();
}

extern "C" LPVOID LockResource(HGLOBAL resource) { return resource; }

extern "C" DWORD SizeofResource(HMODULE, HRSRC resource) {
  return resource ? DWORD(reinterpret_cast<std::vector<uint8_t> *>(resource)->size()) : 0;
}
