// Storing and reloading a queue's device settings, and items under their
// key names.
#include "ui/setup/device_settings.h"

#include "data/item_descriptor.h"
#include "settings/driver_context.h"
#include "storage/item_persistence.h"
#include "storage/printer_data.h"

namespace {

// Stores and reloads a queue's device settings by calling the shared item and font storage with
// fixed choices: area 2 for the items, and either the if-changed or the model-default flag for the
// fonts. The combined operations run the font step even when the items fail, and then report both
// results as one. The two Alt functions handle a single item and go through UnderKeyName, which
// lends the descriptor another storage name for the length of one call.
constexpr int kDeviceArea = 2;

// Runs one printer-data operation with the key name standing in for the
// storage name, and puts the storage name back.
template <typename Operation>
int UnderKeyName(ItemRuntimeDescriptor *descriptor, Operation operation) {
  // Without a key name the operation is not run, and 0 is the answer.
  if (!descriptor || !descriptor->extension || !descriptor->extension->keyName) return 0;
  const char16_t *storage = descriptor->storageKey;
  // The swap changes the descriptor itself, so nothing else may use it until the storage name is
  // back, and the operation has to return normally to get there.
  descriptor->storageKey = descriptor->extension->keyName;
  const int result = operation();
  descriptor->storageKey = storage;
  return result;
}

}  // namespace

// The three results are not looked at and the answer is 1, so in UiStoreDeviceSettings the items
// alone decide the outcome.
int UiStoreFontLists(HANDLE printer, DriverContext *context) {
  FontsStoreDeviceList(printer, context, FONTS_IF_CHANGED);
  FontsStoreOptionList(printer, context, FONTS_IF_CHANGED);
  FontsStoreTable(printer, context, FONTS_IF_CHANGED);
  return 1;
}

int UiStoreDefaultFontLists(HANDLE printer, DriverContext *context) {
  FontsStoreDeviceList(printer, context, FONTS_MODEL_DEFAULT);
  FontsStoreOptionList(printer, context, FONTS_MODEL_DEFAULT);
  FontsStoreTable(printer, context, FONTS_MODEL_DEFAULT);
  return 1;
}

int UiStoreDeviceSettings(HANDLE printer, DriverContext *context) {
  const int items = ItemsStoreAll(printer, context, kDeviceArea, 0);
  const int fonts = UiStoreFontLists(printer, context);
  return items && fonts ? 1 : 0;
}

int UiStoreDefaultDeviceSettings(HANDLE printer, DriverContext *context) {
  // The items are stored just as in UiStoreDeviceSettings; only the font lists take the model's
  // defaults.
  const int items = ItemsStoreAll(printer, context, kDeviceArea, 0);
  const int fonts = UiStoreDefaultFontLists(printer, context);
  return items && fonts ? 1 : 0;
}

int UiStoreDefaultFontTable(HANDLE printer, DriverContext *context) {
  SHORT count = 0;
  // The read only tests whether the value exists. The count is not used, so a stored count of 0
  // also keeps the table from being written.
  if (PrnDataGet(printer, &count, sizeof count, u"DefFontTableNum")) return 1;
  return FontsStoreTable(printer, context, FONTS_MODEL_DEFAULT | FONTS_DEFAULT_SET);
}

BOOL UiReloadDeviceSettings(HANDLE printer, DriverContext *context) {
  const int items = ItemsLoadAllEx(printer, context, kDeviceArea, ITEMS_LOAD_ORDINARY, nullptr);
  const BOOL fonts = FontsLoadAll(printer, context);
  return items && fonts ? TRUE : FALSE;
}

BOOL PrnWriteItem(HANDLE printer, DriverContext *context, ItemRuntimeDescriptor *descriptor) {
  return descriptor && ItemStoreToPrinterData(printer, context, descriptor) ? TRUE : FALSE;
}

int ItemLoadFromPrinterDataAlt(HANDLE printer, DriverContext *context, ItemRuntimeDescriptor *descriptor) {
  // The lambda runs inside UnderKeyName, after the swap, so the load finds the key name where it
  // expects the storage name.
  return UnderKeyName(descriptor, [&] {
    return ItemLoadFromPrinterData(printer, context, descriptor, ITEMS_LOAD_ORDINARY, nullptr);
  });
}

int ItemStoreToPrinterDataAlt(HANDLE printer, DriverContext *context, ItemRuntimeDescriptor *descriptor) {
  return UnderKeyName(descriptor, [&] { return ItemStoreToPrinterData(printer, context, descriptor); });
}
