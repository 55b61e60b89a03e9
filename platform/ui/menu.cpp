// Popup menus: built by calls or from menu resources, answered by the
// script's "menu" action.
#include <memory>
#include <set>

#include "plat/dialog.h"
#include "script_internal.h"

namespace plat::ui {
namespace {

// Keeps menus as plain records in memory and lets a script, not a user, choose from them. A menu
// handle is the address of a heap record, and the set of live records decides whether a handle is
// valid. Calls and resource templates both add items through one insert routine, and the calls
// that take a command or a position share one lookup. Showing a popup tells the owner, logs the
// entries, takes the script's choice, checks it against the items, and then returns or posts the
// command.
struct MenuRecord;
struct MenuItem {
  UINT flags = 0;
  UINT_PTR id = 0;
  WString text;
  // Set for an item that opens a submenu, whose id then stays 0. Destroying the parent menu or
  // deleting the item destroys the submenu too.
  MenuRecord *popup = nullptr;
};
struct MenuRecord {
  std::vector<MenuItem> items;
};

std::set<MenuRecord *> g_menus;

// The handle is only compared with the live records, never read through, so null or an unknown
// handle gives nullptr.
MenuRecord *Find(HMENU h) {
  auto *m = reinterpret_cast<MenuRecord *>(h);
  return g_menus.count(m) ? m : nullptr;
}

HMENU Make() {
  auto *m = new MenuRecord;
  g_menus.insert(m);
  return reinterpret_cast<HMENU>(m);
}

// By position it looks only at this menu's own items; by command it goes depth first through the
// submenus and the first match wins. Separators and popup items never match a command. The result
// points into an items vector, so an insert or erase there can invalidate it.
MenuItem *Locate(MenuRecord *m, UINT item, UINT flags) {
  if (!m) return nullptr;
  if (flags & MF_BYPOSITION) return item < m->items.size() ? &m->items[item] : nullptr;
  for (MenuItem &i : m->items) {
    if (!i.popup && i.id == item && !(i.flags & MF_SEPARATOR)) return &i;
    if (i.popup)
      if (MenuItem *found = Locate(i.popup, item, flags)) return found;
  }
  return nullptr;
}

void Build(HMENU menu, const std::vector<MenuItemTemplate> &items) {
  for (const MenuItemTemplate &t : items) {
    if (t.separator) AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    else if (t.isPopup) {
      // The submenu must exist before the append, because InsertMenuW accepts only a popup handle
      // it finds among the live records.
      HMENU sub = CreatePopupMenu();
      Build(sub, t.popup);
      AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), t.text.c_str());
    } else AppendMenuW(menu, MF_STRING, t.id, t.text.c_str());
  }
}

// Gives one line for the log without the contents of submenus, such as "Open (10), -, Recent >".
std::string Describe(MenuRecord *m) {
  std::string s;
  for (const MenuItem &i : m->items) {
    if (!s.empty()) s += ", ";
    if (i.flags & MF_SEPARATOR) s += "-";
    else s += WideToUtf8(i.text) + (i.popup ? " >" : " (" + std::to_string(i.id) + ")");
  }
  return s;
}

}  // namespace
}  // namespace plat::ui

using namespace plat::ui;

extern "C" {

HMENU CreatePopupMenu() { return Make(); }
HMENU CreateMenu() { return Make(); }

BOOL DestroyMenu(HMENU menu) {
  MenuRecord *m = Find(menu);
  if (!m) return FALSE;
  for (MenuItem &i : m->items)
    if (i.popup) DestroyMenu(reinterpret_cast<HMENU>(i.popup));
  g_menus.erase(m);
  delete m;
  return TRUE;
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
  MenuRecord *m = Find(menu);
  if (!m) return FALSE;
  MenuItem item;
  // MF_BYPOSITION tells how to read the position and is no property of the item, so it is not
  // stored.
  item.flags = flags & ~MF_BYPOSITION;
  if (flags & MF_POPUP) {
    item.popup = Find(reinterpret_cast<HMENU>(idOrPopup));
    if (!item.popup) return FALSE;
  } else {
    item.id = idOrPopup;
  }
  if (text && !(flags & MF_SEPARATOR)) item.text = text;
  size_t at = m->items.size();
  // A position past the end is cut to the end, which is how UINT(-1) from AppendMenuW appends. By
  // command, only this menu's own items are compared, the last match gives the place, and without
  // a match the item goes to the end.
  if (flags & MF_BYPOSITION) at = std::min<size_t>(position, m->items.size());
  else
    for (size_t i = 0; i < m->items.size(); ++i)
      if (m->items[i].id == position && !m->items[i].popup) at = i;
  m->items.insert(m->items.begin() + ptrdiff_t(at), item);
  return TRUE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrPopup, LPCWSTR text) {
  return InsertMenuW(menu, UINT(-1), flags | MF_BYPOSITION, idOrPopup, text);
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  MenuRecord *m = Find(menu);
  MenuItem *i = Locate(m, position, flags);
  if (!i) return FALSE;
  // A command may have been found in a submenu, so the vector that holds the item is looked up by
  // the item's address.
  for (MenuRecord *r : g_menus)
    for (size_t k = 0; k < r->items.size(); ++k)
      if (&r->items[k] == i) {
        if (i->popup) DestroyMenu(reinterpret_cast<HMENU>(i->popup));
        r->items.erase(r->items.begin() + ptrdiff_t(k));
        return TRUE;
      }
  return FALSE;
}

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) {
  const auto *items = plat::ResourceMenu(instance, name);
  if (!items) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  HMENU menu = CreateMenu();
  Build(menu, *items);
  return menu;
}

HMENU GetSubMenu(HMENU menu, int position) {
  MenuRecord *m = Find(menu);
  if (!m || position < 0 || size_t(position) >= m->items.size()) return nullptr;
  return reinterpret_cast<HMENU>(m->items[size_t(position)].popup);
}

int GetMenuItemCount(HMENU menu) {
  MenuRecord *m = Find(menu);
  return m ? int(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  MenuRecord *m = Find(menu);
  if (!m || position < 0 || size_t(position) >= m->items.size() || m->items[size_t(position)].popup) return UINT(-1);
  return UINT(m->items[size_t(position)].id);
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  // The one argument carries both the lookup mode and the new state, here and in EnableMenuItem.
  MenuItem *i = Locate(Find(menu), item, check);
  if (!i) return DWORD(-1);
  DWORD old = i->flags & MF_CHECKED;
  i->flags = (i->flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  MenuItem *i = Locate(Find(menu), item, enable);
  if (!i) return -1;
  BOOL old = BOOL(i->flags & (MF_GRAYED | MF_DISABLED));
  i->flags = (i->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  MenuItem *i = Locate(Find(menu), item, flags);
  return i ? i->flags : UINT(-1);
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int capacity, UINT flags) {
  MenuItem *i = Locate(Find(menu), item, flags);
  if (!i) return 0;
  if (text && capacity > 0) lstrcpynW(text, i->text.c_str(), capacity);
  // The full length is returned even when the copy was cut to the capacity or no buffer was given.
  return int(i->text.size());
}

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, void *) {
  MenuRecord *m = Find(menu);
  if (!m) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Sent, not posted, so the owner's handler can still change the items before they are logged and
  // the choice is checked.
  if (owner && !(flags & TPM_NONOTIFY)) SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), 0);
  ScriptLogLine("menu: " + Describe(m));
  ScriptAction choice;
  if (!ScriptTakeAction(ScriptAction::Menu, &choice)) {
    ScriptFail("a popup menu (" + Describe(m) + ") waits for a choice, and the script has none");
    return FALSE;
  }
  // Zero means the menu closes without a choice: nothing is checked or posted, and the result is 0
  // with TPM_RETURNCMD and TRUE without it.
  UINT_PTR id = UINT_PTR(choice.value);
  if (id) {
    MenuItem *i = Locate(m, UINT(id), MF_BYCOMMAND);
    if (!i || (i->flags & (MF_GRAYED | MF_DISABLED))) {
      ScriptFail("the popup menu (" + Describe(m) + ") offers no command " + std::to_string(id));
      return FALSE;
    }
  }
  if (flags & TPM_RETURNCMD) return BOOL(id);
  // Posted, so the owner handles the command from its message loop after this call has returned.
  if (id && owner) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(int(id), 0), 0);
  return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT *) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

}  // extern "C"
