/*
 * Answers the menu commands of all clients from one flat list of items per client, in which an
 * item knows its menu by the id in parent. A command checks its words in a fixed order and stops
 * at the first failure with one error line; only the option list is read on past errors. Adding
 * makes a client's root menu on demand, and removing takes it away with its last item. The place
 * in active_ is shared by all clients, and goto, removal and a client's departure move it through
 * switchTo(). destroyed() has to run before items are erased, since it climbs through their
 * parents.
 */
#include "server/menus.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <set>

namespace dogs::server {
namespace {

// The id the reference gives each client's own menu, the root of its items.
const std::string kClientMenu = "_client_menu_";

constexpr std::size_t kShownId = 40;  // the reference prints ids and options cut to this
constexpr std::size_t kItemsPerClient = 1024;  // more get `huh?`, as widgets do

// These ids name no stored item; prev, next and the goto predecessor may use them without a
// lookup.
bool special(const std::string& id) { return id == "_quit_" || id == "_close_" || id == "_none_"; }

bool knownType(const std::string& type) {
  static const char* const kTypes[] = {"menu",   "action",  "checkbox", "ring",
                                       "slider", "numeric", "alpha",    "ip"};
  return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

enum class Value { text, boolean, checkbox, number };

// The options an item takes: for every type (an empty type) or for one.
struct Option {
  // Empty for an option that every type takes; options() tests this by its first character.
  const char* type;
  const char* name;
  Value value;
};
// A name may stand here several times with another kind of value: value is a number for a slider,
// one of three words for a checkbox and free text for ip. The type therefore has to be compared
// along with the name.
constexpr Option kOptions[] = {
    {"", "text", Value::text},
    {"", "is_hidden", Value::boolean},
    {"", "prev", Value::text},
    {"", "next", Value::text},
    {"action", "menu_result", Value::text},
    {"checkbox", "value", Value::checkbox},
    {"checkbox", "allow_gray", Value::boolean},
    {"ring", "value", Value::number},
    {"ring", "strings", Value::text},
    {"slider", "value", Value::number},
    {"slider", "minvalue", Value::number},
    {"slider", "maxvalue", Value::number},
    {"slider", "stepsize", Value::number},
    {"slider", "mintext", Value::text},
    {"slider", "maxtext", Value::text},
    {"numeric", "value", Value::number},
    {"numeric", "minvalue", Value::number},
    {"numeric", "maxvalue", Value::number},
    {"alpha", "value", Value::text},
    {"alpha", "minlength", Value::number},
    {"alpha", "maxlength", Value::number},
    {"alpha", "password_char", Value::text},
    {"alpha", "allow_caps", Value::boolean},
    {"alpha", "allow_noncaps", Value::boolean},
    {"alpha", "allow_numbers", Value::boolean},
    {"alpha", "allowed_extra", Value::text},
    {"ip", "v6", Value::boolean},
    {"ip", "value", Value::text},
};

// A whole word in C's notation (decimal, 0x hexadecimal, 0 octal), as the
// reference reads option numbers; nothing when it is not one.
std::optional<long> optionNumber(const std::string& word) {
  // For an empty word strtol leaves end on the terminator, so without this test it would pass as
  // the number 0.
  if (word.empty()) return std::nullopt;
  char* end = nullptr;
  // Base 0 picks the notation: 0x10 gives 16, 010 gives 8, and 12ab stops at the a and is refused
  // below. A number beyond long is held at the end of its range and accepted.
  const long value = std::strtol(word.c_str(), &end, 0);
  if (*end != '\0') return std::nullopt;
  return value;
}

std::string quoted(const std::string& word) { return "\"" + word.substr(0, kShownId) + "\""; }

}  // namespace

// The pointer goes into menus_, so it is good only until a menu is added or erased there.
Menus::Menu* Menus::menuOf(int client) {
  const auto found = std::find_if(menus_.begin(), menus_.end(),
                                  [&](const Menu& menu) { return menu.client == client; });
  return found == menus_.end() ? nullptr : &*found;
}

const Menus::Item* Menus::find(const Menu& menu, const std::string& id) const {
  const auto found = std::find_if(menu.items.begin(), menu.items.end(),
                                  [&](const Item& item) { return item.id == id; });
  return found == menu.items.end() ? nullptr : &*found;
}

// Takes a null menu so that callers can pass the result of menuOf() unchecked; add() puts the
// client's own menu at the front when it makes the list.
const Menus::Item* Menus::menuArgument(const Menu* menu, const std::string& id) const {
  if (menu == nullptr) return nullptr;
  return id.empty() ? &menu->items.front() : find(*menu, id);
}

// Climbs from the item through its parents; the item itself counts as within itself.
bool Menus::within(const Menu& menu, const std::string& item, const std::string& ancestor) const {
  for (const Item* at = find(menu, item); at != nullptr; at = find(menu, at->parent))
    if (at->id == ancestor) return true;
  return false;
}

void Menus::add(int client, bool named, const Words& words) {
  if (!named) {
    error(client, "You need to give your client a name first");
    return;
  }
  if (words.size() < 4) {
    error(client, "Usage: menu_add_item <menuid> <newitemid> <type> [<text>] [<option>]+");
    return;
  }
  Menu* menu = menuOf(client);
  if (menu == nullptr) {  // made on first use, whatever follows
    menus_.push_back(Menu{client, {Item{kClientMenu, "menu", ""}}});
    // Taken only after the push, which may have moved the menus to new memory.
    menu = &menus_.back();
  }
  // Only a menu takes items (the reference would put them into any item).
  const Item* into = menuArgument(menu, words[1]);
  if (into == nullptr || into->type != "menu") {
    error(client, "Cannot find menu id");
    return;
  }
  if (find(*menu, words[2]) != nullptr) {
    error(client, "Item id already in use");
    return;
  }
  // The root is counted in size(), so the test lets exactly 1024 items in besides it: with 1023
  // the list holds 1024 entries and one more is taken.
  if (menu->items.size() > kItemsPerClient) {
    error(client, "Too many menu items");
    return;
  }
  if (!knownType(words[3])) {
    error(client, "Invalid menuitem type");
    return;
  }
  // The text is the fifth word unless it is an option.
  const bool text = words.size() >= 5 && !words[4].starts_with('-');
  // The new item holds its own copy of the parent's id before the list can grow; after this push
  // the pointer into may dangle and must not be used.
  menu->items.push_back(Item{words[2], words[3], into->id});
  const std::size_t first = text ? 5 : 4;
  // options() sends the closing success itself, so this path must return. The item stays even when
  // its options are refused.
  if (words.size() > first) {
    options(client, *menu, words[2], words, first);
    return;
  }
  push_(client, "success");
}

void Menus::remove(int client, const Words& words) {
  if (words.size() != 3) {
    error(client, "Usage: menu_del_item <menuid> <itemid>");
    return;
  }
  Menu* menu = menuOf(client);
  if (menu == nullptr) {
    error(client, "Client has no menu");
    return;
  }
  // The menu argument only has to exist; the item is then looked for in the client's whole tree,
  // not just in that menu.
  if (menuArgument(menu, words[1]) == nullptr) {
    error(client, "Cannot find menu id");
    return;
  }
  const Item* item = find(*menu, words[2]);
  if (item == nullptr || item->id == kClientMenu) {
    error(client, "Cannot find item");
    return;
  }
  // It goes from the menu it is in, with what is in it (a menu's items come
  // after it: one pass finds them all).
  const std::string id = item->id;
  // Must come before the erase, as it needs the item and its parents still in the list. Its leave
  // and enter lines thus reach the client before the success.
  destroyed(*menu, id);
  // With a holding b and b holding c, removing a starts the set with a; b joins for its parent a,
  // then c for its parent b.
  std::set<std::string, std::less<>> gone{id};
  for (const Item& each : menu->items)
    if (gone.contains(each.parent)) gone.insert(each.id);
  std::erase_if(menu->items, [&](const Item& each) { return gone.contains(each.id); });
  if (menu->items.size() == 1) {  // the last item: the client's menu goes as well
    // The menu screen may be at the root, perhaps moved there just above; this sends it on to the
    // server's main menu before the root is gone.
    destroyed(*menu, kClientMenu);
    menus_.erase(menus_.begin() + (menu - menus_.data()));
  }
  push_(client, "success");
}

void Menus::set(int client, const Words& words) {
  if (words.size() < 4) {
    error(client, "Usage: menu_set_item <menuid> <itemid> {<option>}+");
    return;
  }
  Menu* menu = menuOf(client);
  // A client without a menu is refused here too, so menu can be dereferenced from here on.
  if (menuArgument(menu, words[1]) == nullptr) {
    error(client, "Cannot find menu id");
    return;
  }
  if (find(*menu, words[2]) == nullptr) {
    error(client, "Cannot find item");
    return;
  }
  options(client, *menu, words[2], words, 3);
}

// Checks the options and answers for them, but stores no value. Each bad option gets its own error
// line, and the success at the end is sent regardless.
void Menus::options(int client, Menu& menu, const std::string& id, const Words& words,
                    std::size_t first) {
  const std::string type = find(menu, id)->type;
  for (std::size_t i = first; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (!word.starts_with('-')) {
      error(client, "Found non-option: " + quoted(word));
      continue;
    }
    const std::string name = word.substr(1);
    bool known = false;
    std::optional<Value> value;
    // The whole table is searched, since a later row may fit the type. A name found only under
    // other types leaves known set and value empty, which chooses the error text: -strings on a
    // slider is not valid, -foo is unknown.
    for (const Option& option : kOptions) {
      if (name != option.name) continue;
      known = true;
      if (*option.type == '\0' || type == option.type) value = option.value;
    }
    if (!value) {
      error(client,
            (known ? "Option not valid for menuitem type: " : "Unknown option: ") + quoted(word));
      continue;  // what follows is read as the next option
    }
    if (i + 1 >= words.size()) {
      error(client, "Missing value at option: " + quoted(word));
      continue;
    }
    const std::string& given = words[i + 1];
    bool understood = true;
    std::optional<long> number;
    switch (*value) {
      case Value::boolean:
        understood = given == "false" || given == "true";
        break;
      case Value::checkbox:
        understood = given == "off" || given == "on" || given == "gray";
        break;
      case Value::number:
        number = optionNumber(given);
        understood = number.has_value();
        break;
      case Value::text:
        // A bad neighbour is reported by these calls, yet the value counts as understood and the
        // loop goes on.
        if (name == "prev") predecessor(client, menu, id, given);
        if (name == "next") successor(client, menu, *find(menu, id), given);
        break;
    }
    if (!understood) {
      error(client, "Could not interpret value at option: " + quoted(word));
      ++i;
      continue;
    }
    // For -menu_result foo this gives two errors, the second when foo is met as a non-option.
    if (type == "action" && name == "menu_result" && given != "none" && given != "close" &&
        given != "quit") {
      error(client, "Could not interpret value at option: " + quoted(word));
      continue;  // the value is read as the next option
    }
    // The reference keeps the length in a short: as it is cut there.
    if (type == "alpha" && name == "maxlength") {
      // With a 16-bit short, 65546 becomes 10 and passes, while 40000 becomes -25536 and is
      // refused. The number is present here, since maxlength is of the number kind and an
      // unreadable one has already been skipped.
      const auto length = static_cast<short>(*number);
      if (length < 0 || length > 1000) {
        error(client, "Value out of range at option: " + quoted(word));
        ++i;
        continue;
      }
    }
    ++i;
  }
  push_(client, "success");
}

void Menus::predecessor(int client, const Menu& menu, const std::string& item,
                        const std::string& other) {
  if (!special(other) && find(menu, other) == nullptr)
    error(client, "Cannot find predecessor '" + other + "' for item '" + item + "'");
}

// The lookup comes first, so a menu with an unknown successor gets that one error and not the one
// about its type.
void Menus::successor(int client, const Menu& menu, const Item& item, const std::string& other) {
  if (!special(other) && find(menu, other) == nullptr) {
    error(client, "Cannot find successor '" + other + "' for item '" + item.id + "'");
    return;
  }
  if (item.type == "menu")
    error(client, "Cannot set successor of '" + item.id + "': wrong type 'menu'");
}

void Menus::go(int client, const Words& words) {
  if (words.size() < 2 || words.size() > 3) {
    error(client, "Usage: menu_goto <menuid> [<predecessor_id>]");
    return;
  }
  const Menu* menu = menuOf(client);
  const Item* target = menuArgument(menu, words[1]);
  if (target == nullptr) {
    error(client, "Cannot find menu id");
    return;
  }
  // An unknown predecessor is only reported; the goto is carried out all the same.
  if (words.size() > 2) predecessor(client, *menu, target->id, words[2]);
  switchTo(Place{client, target->id});
  push_(client, "success");
}

void Menus::setMain(int client, const Words& words) {
  if (words.size() != 2) {
    error(client, "Usage: menu_set_main <menuid>");
    return;
  }
  // An empty id and _main_ are accepted even from a client that has no menu yet.
  if (!words[1].empty() && words[1] != "_main_" &&
      menuArgument(menuOf(client), words[1]) == nullptr) {
    error(client, "Cannot find menu id");
    return;
  }
  // The main menu matters only to a menu screen that is shown: taken.
  push_(client, "success");
}

void Menus::forget(int client) {
  const Menu* menu = menuOf(client);
  if (menu == nullptr) return;
  // The leave line needs the items, so this precedes the erase.
  destroyed(*menu, kClientMenu);
  menus_.erase(menus_.begin() + (menu - menus_.data()));
}

// Going to the item already shown still sends both lines. The first goto of all sends no leave, as
// active_ is empty until then.
void Menus::switchTo(const Place& place) {
  const std::optional<Place> old = active_;
  active_ = place;
  // Items of the server's main menu send nothing to a client.
  if (old && old->client != 0) push_(old->client, "menuevent leave " + old->id.substr(0, kShownId));
  if (place.client != 0) push_(place.client, "menuevent enter " + place.id.substr(0, kShownId));
}

void Menus::destroyed(const Menu& menu, const std::string& id) {
  if (!active_ || active_->client != menu.client || !within(menu, active_->id, id)) return;
  const Item* item = find(menu, id);
  // If the screen is at b inside a, and a lies in the root, removing a sends leave b and enter
  // _client_menu_. An empty parent marks the root, whose end leads to the default place with
  // client 0. The item is there, since within() has just reached it.
  switchTo(item->parent.empty() ? Place{} : Place{menu.client, item->parent});
}

}  // namespace dogs::server
