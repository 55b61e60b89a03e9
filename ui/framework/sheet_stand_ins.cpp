// Least bodies of the later Parts' operations that the page framework
// calls; each answers as its own failure path does. Each goes when its
// own code lands.
#include "data/model_tables.h"
#include "ui/framework/sheet_services.h"

LONG_PTR CtlChoiceNext(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlListInit(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlComboInit(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlDrawnListInit(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlPresetListInit(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlTextEditInit(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlNumberEditInit(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlSpinInit(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlSliderInit(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlTrackbarInit(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlTabInit(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlTreeInit(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlPictureRefresh(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlListRefresh(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlComboRefresh(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlDrawnComboRefresh(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlTextEditRefresh(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlNumberEditRefresh(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlSpinRefresh(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlScrollBarRefresh(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlSliderRefresh(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlTrackbarRefresh(DriverContext *, PageRecord *, ItemControl *) { return 0; }
LONG_PTR CtlListCommand(DriverContext *, PageRecord *, ItemControl *, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlComboCommand(DriverContext *, PageRecord *, ItemControl *, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlPresetListCommand(DriverContext *, PageRecord *, ItemControl *, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlTextEditCommand(DriverContext *, PageRecord *, ItemControl *, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlNumberEditCommand(DriverContext *, PageRecord *, ItemControl *, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlDrawnListMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlDrawnComboMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlCheckListMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlPresetListMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlNumberEditMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlSpinMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlSliderMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlTrackbarMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlTabMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM) { return 0; }
LONG_PTR CtlTreeMessage(DriverContext *, PageRecord *, ItemControl *, UINT, WPARAM, LPARAM) { return 0; }
