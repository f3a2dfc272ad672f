/*
 * Carries out the clients' command lines and decides which screen is visible. handle() splits a
 * line into words, finds the command in a table and calls its method, which checks the words,
 * changes the client's state and answers through reply() or error(). Clients own their screens,
 * while order_ and visible_ hold plain pointers to them, so a screen has to go through
 * removeScreen(). tick() sorts the screens, counts down the timeout and lets screens take turns;
 * between ticks choose() only fills an empty display. revision_ goes up whenever what is shown may
 * have changed.
 */
#include "server/protocol.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>

namespace dogs::server {
namespace {

// The command word counts too. A line with a fortieth word is refused as a whole, not cut.
constexpr std::size_t kMaxWords = 39;
constexpr long kKeysPerClient = 256;  // more are refused, not kept

// The carriage return is among them so that one left over from a CR LF line end does not stick to
// the last word.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Cells beyond this many from the screen's corner never reach the display (a
// line of text is far shorter); positions and sizes are held within it, so
// that no arithmetic on them can overflow and no drawing walks past it.
constexpr int kFarthestCell = 10000;

// Read as atoi reads (leading blanks, a sign, digits; anything else ends the
// number), but a number too large for an int stays at its end of the range.
int number(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])) != 0) ++i;
  const bool negative = i < text.size() && text[i] == '-';
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  long long value = 0;
  // One more than the largest int, so that the smallest int can be read exactly. Holding the value
  // here after each digit keeps the next multiplication by ten far inside long long: 99999999999
  // stays at 2147483648 and is then clamped to 2147483647.
  constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int>::max()) + 1;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])) != 0; ++i)
    value = std::min(value * 10 + (text[i] - '0'), kLimit);
  value = negative ? -value : value;
  return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

// A cell position, a size in cells or a bar's length in pixels.
int extent(const std::string& text) {
  // So 12abc gives 12, a word without a number gives 0, and 50000 gives 10000.
  return std::clamp(number(text), -kFarthestCell, kFarthestCell);
}

// Equal but for the case of ASCII letters (icon names are taken so).
bool sameLetters(std::string_view a, std::string_view b) {
  // Given both ends, std::equal also compares the lengths, so PLAY does not match PLAYR.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// The only check coordinates get before they are read: 3x passes, but -1 and an empty word do not.
bool startsWithDigit(const std::string& text) {
  return !text.empty() && std::isdigit(static_cast<unsigned char>(text[0])) != 0;
}

// Takes off one dash at most, so name and -name are the same option.
std::string dashless(const std::string& option) {
  return !option.empty() && option[0] == '-' ? option.substr(1) : option;
}

std::optional<WidgetType> widgetType(const std::string& name) {
  static const std::map<std::string, WidgetType, std::less<>> kTypes{
      {"string", WidgetType::string}, {"title", WidgetType::title},
      {"hbar", WidgetType::hbar},     {"vbar", WidgetType::vbar},
      {"icon", WidgetType::icon},     {"scroller", WidgetType::scroller},
      {"frame", WidgetType::frame},   {"num", WidgetType::num}};
  const auto found = kTypes.find(name);
  if (found == kTypes.end()) return std::nullopt;
  return found->second;
}

std::optional<Priority> priorityClass(const std::string& name) {
  static const char* const kNames[] = {"hidden",     "background", "info",
                                       "foreground", "alert",      "input"};
  // The index becomes the enum's value, so the names must stand in the order of Priority, lowest
  // class first.
  for (std::size_t i = 0; i < std::size(kNames); ++i)
    if (name == kNames[i]) return static_cast<Priority>(i);
  return std::nullopt;
}

bool hasScroller(const Screen& screen) {
  return std::any_of(screen.widgets.begin(), screen.widgets.end(),
                     [](const Widget& widget) { return widget.type == WidgetType::scroller; });
}

// Highest class first, as the reference's order ends up after its sort.
bool inClassOrder(const std::vector<Screen*>& screens) {
  return std::is_sorted(screens.begin(), screens.end(),
                        [](const Screen* a, const Screen* b) { return a->priority > b->priority; });
}

// Sorts the screens as the reference server does once a frame: a selection
// sort from the back, which swaps into each place, counted from the end, the
// leftmost screen of the lowest class before it, when that class is lower
// than the one at the place. Screens of one class need not keep the order
// they were added in; a sorted list stays as it is. With a set of places per
// class, this costs n log n rather than the reference's n squared.
void sortByClass(std::vector<Screen*>& screens) {
  // Relies on input being the highest class; a class above it would index past the array.
  constexpr std::size_t kClasses = static_cast<std::size_t>(Priority::input) + 1;
  const auto classOf = [&](std::size_t place) {
    return static_cast<std::size_t>(screens[place]->priority);
  };
  std::array<std::set<std::size_t>, kClasses> places;
  for (std::size_t place = 0; place < screens.size(); ++place) places[classOf(place)].insert(place);
  // Runs from the last place down to place 1. For an empty list the comparison is 0 > 1, so the
  // body is not entered.
  for (std::size_t last = screens.size(); last-- > 1;) {
    const std::size_t own = classOf(last);
    places[own].erase(last);
    // Background a, info b, background c and foreground d show the effect: d swaps with a, the
    // leftmost of the lowest class, and the rest stay, giving d, b, c, a. The two background
    // screens have changed their order.
    for (std::size_t lower = 0; lower < own; ++lower) {
      if (places[lower].empty()) continue;
      const std::size_t best = *places[lower].begin();
      places[lower].erase(best);
      // The screen now at best is the one that stood at last, so its new place is filed under its
      // own class; the place last is settled and stays out of the sets.
      places[own].insert(best);
      std::swap(screens[last], screens[best]);
      break;
    }
  }
}

// The screen after `current` when it is of the same class or higher;
// otherwise the first.
Screen* nextOf(const std::vector<Screen*>& screens, const Screen* current) {
  // The list must not be empty. A screen that is alone in it gets itself back, which callers have
  // to expect.
  const auto found = std::find(screens.begin(), screens.end(), current);
  if (found == screens.end() || found + 1 == screens.end() ||
      (*(found + 1))->priority < current->priority)
    return screens.front();
  return *(found + 1);
}

// Ids are not checked for duplicates when added, so the first match counts. The pointer is lost
// once a widget is added or erased.
Widget* findWidget(Screen& screen, const std::string& id) {
  const auto found = std::find_if(screen.widgets.begin(), screen.widgets.end(),
                                  [&](const Widget& widget) { return widget.id == id; });
  return found == screen.widgets.end() ? nullptr : &*found;
}

}  // namespace

// An icon widget keeps its position in this list as its length, so the order is part of the
// meaning: ARROW_UP is 3.
const std::vector<std::string_view> kIconNames{"BLOCK_FILLED",
                                               "HEART_OPEN",
                                               "HEART_FILLED",
                                               "ARROW_UP",
                                               "ARROW_DOWN",
                                               "ARROW_LEFT",
                                               "ARROW_RIGHT",
                                               "CHECKBOX_OFF",
                                               "CHECKBOX_ON",
                                               "CHECKBOX_GRAY",
                                               "SELECTOR_AT_LEFT",
                                               "SELECTOR_AT_RIGHT",
                                               "ELLIPSIS",
                                               "STOP",
                                               "PAUSE",
                                               "PLAY",
                                               "PLAYR",
                                               "FF",
                                               "FR",
                                               "NEXT",
                                               "PREV",
                                               "REC"};

// A quote may open inside a word, and its end closes the word without a blank: "a"b gives a and b.
// Braces do not nest, so {a {b} c} gives the words a {b and c}. Nothing is returned for a lone
// backslash at the end, an open quote or too many words.
std::optional<std::vector<std::string>> splitWords(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = '\0';
  const auto finish = [&] {
    if (words.size() >= kMaxWords) return false;
    words.push_back(std::move(word));
    // A moved-from string has an unspecified value, so it is cleared before the next word is
    // gathered.
    word.clear();
    inWord = false;
    return true;
  };
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (!inWord && isBlank(c)) continue;
    // Set before the character is looked at, so that "" still makes a word, an empty one.
    inWord = true;
    if (c == '\\') {
      if (i + 1 == line.size()) return std::nullopt;  // nothing to escape
      const char next = line[++i];
      // Any other escaped character stands for itself, which is how a quote, a brace or a blank
      // gets into a word as plain text.
      word += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
    } else if (quote == '\0' && (c == '"' || c == '{')) {
      quote = c;
    } else if ((quote == '{' && c == '}') || (quote == '"' && c == '"')) {
      quote = '\0';
      if (!finish()) return std::nullopt;
    } else if (quote == '\0' && isBlank(c)) {
      if (!finish()) return std::nullopt;
    } else {
      word += c;
    }
  }
  if (quote != '\0') return std::nullopt;
  if (inWord && !finish()) return std::nullopt;
  return words;
}

// bye is missing here because handle() deals with it before the lookup.
const std::map<std::string, Protocol::Command, std::less<>> Protocol::kCommands{
    {"hello", &Protocol::hello},
    {"client_set", &Protocol::clientSet},
    {"client_add_key", &Protocol::clientAddKey},
    {"client_del_key", &Protocol::clientDelKey},
    {"screen_add", &Protocol::screenAdd},
    {"screen_del", &Protocol::screenDel},
    {"screen_set", &Protocol::screenSet},
    {"widget_add", &Protocol::widgetAdd},
    {"widget_del", &Protocol::widgetDel},
    {"widget_set", &Protocol::widgetSet},
    {"menu_add_item", &Protocol::menuAdd},
    {"menu_del_item", &Protocol::menuDel},
    {"menu_set_item", &Protocol::menuSet},
    {"menu_goto", &Protocol::menuGoto},
    {"menu_set_main", &Protocol::menuSetMain},
    {"backlight", &Protocol::backlight},
    {"output", &Protocol::output},
    {"sleep", &Protocol::sleep},
    {"noop", &Protocol::noop},
    {"info", &Protocol::info},
};

// The parameter push has been moved from by the time menus_ is made, so menus_ gets a copy of the
// member, which has to be declared before it.
Protocol::Protocol(Grid grid, std::string version, std::string info, Push push, Limits limits)
    : grid_(grid),
      version_(std::move(version)),
      info_(std::move(info)),
      push_(std::move(push)),
      limits_(limits),
      menus_(push_) {}

// The id must not belong to a client still connected: replacing that entry would free its screens
// while order_ still points to them.
void Protocol::connect(int client) { clients_[client] = Client{}; }

// False means an unknown client or bye; a refused line still gives true.
bool Protocol::handle(int id, std::string_view line) {
  const auto found = clients_.find(id);
  if (found == clients_.end()) return false;
  Client& client = found->second;
  const auto words = splitWords(line);
  if (!words) {
    error(id, "Could not parse command");
    return true;
  }
  if (words->empty()) return true;
  const std::string& word = words->front();
  if (word == "bye") return false;
  const auto command = kCommands.find(word);
  if (command == kCommands.end()) {
    error(id, "Invalid command \"" + word.substr(0, 40) + "\"");
    return true;
  }
  // Before hello only hello and bye work. An unknown word is already refused above, so it gets the
  // other error text.
  if (!client.active && command->second != &Protocol::hello) {
    error(id, "Function returned error \"" + word.substr(0, 40) + "\"");
    return true;
  }
  (this->*command->second)(id, client, *words);
  // Counted for each command that ran, even one that its method refused. The choice comes after
  // the method, so a first screen gets its success before its listen line.
  ++revision_;
  choose(false);
  return true;
}

void Protocol::disconnect(int id) {
  const auto found = clients_.find(id);
  if (found == clients_.end()) return;
  // The screens go one at a time while the client is still in clients_, so that visible_ and
  // order_ are put right before each is freed. This can still send ignore lines to the departing
  // client.
  Client& client = found->second;
  while (!client.screens.empty()) removeScreen(client, client.screens.back().get());
  menus_.forget(id);
  // Frees the client's keys, so that others may reserve them again.
  std::erase_if(keys_, [&](const KeyReservation& each) { return each.client == id; });
  clients_.erase(found);
  ++revision_;
}

// The order counts: the sort comes first so that a removal and the choice both see the classes in
// place, and the expired screen goes before turns are taken.
void Protocol::tick() {
  ++ticks_;
  sortByClass(order_);
  unsorted_ = false;
  // The timeout runs only while the screen is visible, and -1 means none. A timeout of 8 removes
  // the screen on its eighth visible tick.
  if (visible_ != nullptr && visible_->timeout != -1 && --visible_->timeout <= 0) {
    removeScreen(clients_.at(visible_->client), visible_);
  }
  choose(true);
  // Marks a new state on each tick, as a scroller's picture changes with time and not by a
  // command.
  if (visible_ != nullptr && hasScroller(*visible_)) ++revision_;
}

bool Protocol::wantsTicks() const {
  if (unsorted_) return true;  // the next tick puts the screens in order
  if (visible_ == nullptr) return false;
  if (visible_->timeout != -1 || hasScroller(*visible_)) return true;
  // With a single screen that is not hidden there is no one to take turns with, so time changes
  // nothing.
  return std::count_if(order_.begin(), order_.end(), [](const Screen* screen) {
           return screen->priority != Priority::hidden;
         }) > 1;
}

// Each screen is allocated on its own, so the pointer stays good while other screens are added or
// removed.
Screen* Protocol::findScreen(Client& client, const std::string& id) const {
  for (const auto& screen : client.screens)
    if (screen->id == id) return screen.get();
  return nullptr;
}

// A successor is chosen while the screen is still in order_, since nextOf() needs its place. Then
// the pointer leaves order_, the widget count is read, and only after that is the screen freed.
void Protocol::removeScreen(Client& client, const Screen* screen) {
  if (screen == visible_) {
    // The next one takes its place as when it had been seen long enough;
    // without one of its class, the first.
    Screen* next = nextOf(order_, screen);
    if (next != screen && next->priority != Priority::hidden) {
      show(next);
    } else {
      reply(screen->client, "ignore " + screen->id);
      visible_ = nullptr;
    }
  }
  order_.erase(std::remove(order_.begin(), order_.end(), screen), order_.end());
  unsorted_ = !inClassOrder(order_);
  client.widgets -= static_cast<int>(screen->widgets.size());
  client.screens.erase(std::find_if(client.screens.begin(), client.screens.end(),
                                    [&](const auto& owned) { return owned.get() == screen; }));
  ++revision_;
  // An unsorted list can have a hidden screen in front. With hidden h, info w and the visible info
  // v, removing v finds h and leaves the display empty; this call sorts a copy and shows w.
  choose(false);
}

// Null empties the display. The old screen must still exist, as its owner is told ignore before
// the new owner is told listen; the time for taking turns starts again here.
void Protocol::show(Screen* screen) {
  if (screen == visible_) return;
  if (visible_ != nullptr) reply(visible_->client, "ignore " + visible_->id);
  if (screen != nullptr) reply(screen->client, "listen " + screen->id);
  visible_ = screen;
  shownSince_ = ticks_;
  ++revision_;
}

void Protocol::choose(bool elapsed) {
  // A visible screen whose class was just set to hidden counts as blank too, so it is replaced
  // without waiting for a tick.
  const bool blank = visible_ == nullptr || visible_->priority == Priority::hidden;
  // Between ticks a screen is chosen only for an empty display, in the order
  // the next tick sorts them into; the rest waits for the tick.
  if (!elapsed && !blank) return;
  std::vector<Screen*> copy;
  const std::vector<Screen*>* screens = &order_;
  if (unsorted_) {
    // A copy is sorted because sorting can also move screens of one class; order_ itself changes
    // that way only in tick().
    copy = order_;
    sortByClass(copy);
    screens = &copy;
  }
  // The highest class is in front, so a hidden screen there means that all are hidden.
  Screen* first = screens->empty() ? nullptr : screens->front();
  if (first == nullptr || first->priority == Priority::hidden) {
    show(nullptr);
    return;
  }
  // A higher class takes over at the tick whatever is left of the visible screen's duration.
  if (blank || first->priority > visible_->priority) {
    show(first);
    return;
  }
  // Screens of the classes info and foreground take turns.
  const bool rotates =
      visible_->priority > Priority::background && visible_->priority <= Priority::foreground;
  // Durations count ticks: shown at tick 100 with a duration of 32, a screen gives way at tick
  // 132. One without company is its own successor, and show() then leaves shownSince_ alone, so a
  // newcomer of its class gets its turn at the next tick.
  if (rotates && ticks_ - shownSince_ >= static_cast<std::uint64_t>(visible_->duration)) {
    show(nextOf(*screens, visible_));
  }
}

std::optional<long> Protocol::numberArgument(int id, const std::string& word) const {
  // strtol sets errno on overflow but does not clear it, so an older ERANGE would be taken for
  // this number's.
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(word.c_str(), &end, 0);
  if (errno == ERANGE) {
    error(id, std::string("number argument: ") + std::strerror(ERANGE));
    return std::nullopt;
  }
  if (word.empty() || *end != '\0') {
    error(id, "invalid parameter...");
    return std::nullopt;
  }
  return value;
}

// The commands, each answering as the reference does.

void Protocol::hello(int id, Client& client, const Words& words) {
  if (words.size() > 1) error(id, "extra parameters ignored");
  reply(id, "connect LCDproc " + version_ + " protocol 0.3 lcd wid " + std::to_string(grid_.width) +
                " hgt " + std::to_string(grid_.height) + " cellwid " +
                std::to_string(grid_.cellWidth) + " cellhgt " + std::to_string(grid_.cellHeight));
  // From here on handle() lets the client's other commands through; a second hello is simply
  // answered again.
  client.active = true;
}

void Protocol::clientSet(int id, Client& client, const Words& words) {
  if (words.size() != 3) {
    error(id, "Usage: client_set -name <name>");
    return;
  }
  std::size_t i = 1;
  // Wrong words are reported one by one: client_set foo bar gives two errors. For client_set foo
  // name the option is met last, so its value would be word 3, which does not exist.
  do {
    const std::string option = dashless(words[i]);
    if (option == "name") {
      ++i;
      if (i >= words.size()) {
        error(id, "internal error: no parameter #" + std::to_string(i));
        continue;
      }
      client.name = words[i];
      // Menus::add() refuses the client until this is set.
      client.named = true;
      reply(id, "success");
      ++i;
    } else {
      error(id, "invalid parameter (" + option + ")");
    }
  } while (++i < words.size());
}

void Protocol::clientAddKey(int id, Client&, const Words& words) {
  if (words.size() < 2) {
    error(id, "Usage: client_add_key [-exclusively|-shared] {<key>}+");
    return;
  }
  std::size_t i = 1;
  bool exclusive = false;
  // Reading the first character of an empty word is allowed and gives a null character, so an
  // empty key is no option.
  if (words[i][0] == '-') {
    exclusive = words[i] == "-exclusively";
    // An unknown option is only reported; the keys after it are then reserved as shared.
    if (words[i] != "-shared" && !exclusive) error(id, "Invalid option: " + words[i]);
    ++i;
  }
  // The module has no keys, and none will come; but a key one client has
  // alone is not another's, as the reference keeps them.
  for (; i < words.size(); ++i) {
    const std::string& key = words[i];
    // Two shared reservations get along; if either side is exclusive they clash. The client's own
    // entries count as well, so it cannot turn a shared key into an exclusive one by asking again.
    const bool taken = std::any_of(keys_.begin(), keys_.end(), [&](const KeyReservation& each) {
      return each.key == key && (each.exclusive || exclusive);
    });
    const auto own = std::count_if(keys_.begin(), keys_.end(),
                                   [&](const KeyReservation& each) { return each.client == id; });
    if (taken || own >= kKeysPerClient) {
      error(id, "Could not reserve key \"" + key + "\"");
      continue;
    }
    const bool again = std::any_of(keys_.begin(), keys_.end(), [&](const KeyReservation& each) {
      return each.key == key && each.client == id;
    });
    // Kept once per client, so that a single client_del_key releases it.
    if (!again) keys_.push_back(KeyReservation{key, exclusive, id});
  }
  reply(id, "success");  // once for all of them
}

void Protocol::clientDelKey(int id, Client&, const Words& words) {
  if (words.size() < 2) {
    error(id, "Usage: client_del_key {<key>}+");
    return;
  }
  for (std::size_t i = 1; i < words.size(); ++i) {
    const auto found = std::find_if(keys_.begin(), keys_.end(), [&](const KeyReservation& each) {
      return each.key == words[i] && each.client == id;
    });
    // A key the client has not reserved is passed over without an error.
    if (found != keys_.end()) keys_.erase(found);
  }
  reply(id, "success");
}

void Protocol::screenAdd(int id, Client& client, const Words& words) {
  if (words.size() != 2) {
    error(id, "Usage: screen_add <screenid>");
    return;
  }
  if (findScreen(client, words[1]) != nullptr) {
    error(id, "Screen already exists");
    return;
  }
  if (static_cast<int>(client.screens.size()) >= limits_.screensPerClient) {
    error(id, "Too many screens");
    return;
  }
  auto screen = std::make_unique<Screen>();
  screen->id = words[1];
  screen->client = id;
  screen->width = grid_.width;
  screen->height = grid_.height;
  // The plain pointer is taken before ownership moves into the client's list; the move leaves the
  // screen where it is in memory.
  order_.push_back(screen.get());
  unsorted_ = !inClassOrder(order_);
  client.screens.push_back(std::move(screen));
  reply(id, "success");
}

void Protocol::screenDel(int id, Client& client, const Words& words) {
  if (words.size() != 2) {
    error(id, "Usage: screen_del <screenid>");
    return;
  }
  const Screen* screen = findScreen(client, words[1]);
  if (screen == nullptr) {
    error(id, "Unknown screen id");
    return;
  }
  // Any ignore or listen line this causes is sent before the success.
  removeScreen(client, screen);
  reply(id, "success");
}

void Protocol::screenSet(int id, Client& client, const Words& words) {
  if (words.size() == 1) {
    error(id,
          "Usage: screen_set <id> [-name <name>] [-wid <width>] [-hgt <height>] "
          "[-priority <prio>] [-duration <int>] [-timeout <int>] [-heartbeat <type>] "
          "[-backlight <type>] [-cursor <type>] [-cursor_x <xpos>] [-cursor_y <ypos>]");
    return;
  }
  if (words.size() == 2) {
    error(id, "What do you want to set?");
    return;
  }
  Screen* screen = findScreen(client, words[1]);
  if (screen == nullptr) {
    error(id, "Unknown screen id");
    return;
  }
  // Each option gets its own answer, so two good ones bring two success lines, and those before a
  // bad one stay in force.
  for (std::size_t i = 2; i < words.size(); ++i) {
    const std::string option = dashless(words[i]);
    static const char* const kKnown[] = {"name",   "priority", "duration", "heartbeat",
                                         "wid",    "hgt",      "timeout",  "backlight",
                                         "cursor", "cursor_x", "cursor_y"};
    if (std::find(std::begin(kKnown), std::end(kKnown), option) == std::end(kKnown)) {
      error(id, "invalid parameter");
      // Only the name is skipped, so its value is read as the next option: -foo 3 gives two
      // errors.
      continue;
    }
    if (i + 1 >= words.size()) {
      error(id, "-" + option + " requires a parameter");
      continue;
    }
    const std::string& value = words[++i];
    if (option == "name") {
      screen->name = value;
    } else if (option == "priority") {
      std::optional<Priority> priority;
      // A class name reads as 0 and goes to the lookup by name. Of the numbers, 1 to 64 mean
      // foreground, 65 to 191 info and 192 upwards background; 0 and negative ones are found in
      // neither way and are refused.
      if (const int given = number(value); given > 0) {
        priority = given <= 64   ? Priority::foreground
                   : given < 192 ? Priority::info
                                 : Priority::background;
      } else {
        priority = priorityClass(value);
      }
      if (!priority) {
        error(id, "invalid argument at -priority");
        continue;
      }
      screen->priority = *priority;
      // Only notes that the order is off; the sorting itself is left to the next tick.
      unsorted_ = !inClassOrder(order_);
    } else if (option == "duration") {
      // A value of 0 or less leaves the duration as it was but is still answered with success, as
      // with wid, hgt and timeout.
      if (number(value) > 0) screen->duration = number(value);
    } else if (option == "wid") {  // no wider or higher than the display
      if (number(value) > 0) screen->width = std::min(number(value), grid_.width);
    } else if (option == "hgt") {
      if (number(value) > 0) screen->height = std::min(number(value), grid_.height);
    } else if (option == "timeout") {
      if (number(value) > 0) screen->timeout = number(value);
    } else if (option == "backlight") {
      static const char* const kModes[] = {"on", "off", "toggle", "blink", "flash", "open"};
      if (std::find(std::begin(kModes), std::end(kModes), value) == std::end(kModes))
        error(id, "unknown backlight mode");
    } else if (option == "cursor_x" || option == "cursor_y") {
      // Positions start at 1 and the screen's present size is the limit, so a -wid earlier in the
      // same line already counts.
      const int limit = option == "cursor_x" ? screen->width : screen->height;
      if (number(value) <= 0 || number(value) > limit) {
        error(id, "Cursor position outside screen");
        continue;
      }
    }
    // heartbeat and cursor are taken without a check; this display shows neither.
    reply(id, "success");
  }
}

void Protocol::widgetAdd(int id, Client& client, const Words& words) {
  if (words.size() < 4 || words.size() > 6) {
    error(id, "Usage: widget_add <screenid> <widgetid> <widgettype> [-in <id>]");
    return;
  }
  Screen* screen = findScreen(client, words[1]);
  if (screen == nullptr) {
    error(id, "Invalid screen id");
    return;
  }
  const auto type = widgetType(words[3]);
  if (!type) {
    error(id, "Invalid widget type");
    return;
  }
  Widget widget;
  widget.id = words[2];
  widget.type = *type;
  if (words.size() > 4 && dashless(words[4]) == "in") {
    if (words.size() < 6) {
      error(id, "Specify a frame to place widget in");
      return;
    }
    // The frame has to be on the same screen and added before what goes into it.
    const Widget* frame = findWidget(*screen, words[5]);
    if (frame == nullptr || frame->type != WidgetType::frame) {
      error(id, "Error finding frame");
      return;
    }
    widget.frame = frame->id;
  }
  // The limit covers the widgets on all of the client's screens together, which is why
  // client.widgets must follow each addition and removal.
  if (client.widgets >= limits_.widgetsPerClient) {
    error(id, "Too many widgets");
    return;
  }
  screen->widgets.push_back(std::move(widget));
  ++client.widgets;
  reply(id, "success");
}

void Protocol::widgetDel(int id, Client& client, const Words& words) {
  if (words.size() != 3) {
    error(id, "Usage: widget_del <screenid> <widgetid>");
    return;
  }
  Screen* screen = findScreen(client, words[1]);
  if (screen == nullptr) {
    error(id, "Invalid screen id");
    return;
  }
  const auto found = std::find_if(screen->widgets.begin(), screen->widgets.end(),
                                  [&](const Widget& widget) { return widget.id == words[2]; });
  if (found == screen->widgets.end()) {
    error(id, "Invalid widget id");
    return;
  }
  // Copied because the erase below makes found invalid, while the id is still needed to find the
  // frame's contents.
  const std::string removed = found->id;
  const bool frame = found->type == WidgetType::frame;
  screen->widgets.erase(found);
  --client.widgets;
  if (frame) {  // what sat in the frame goes with it
    const auto before = screen->widgets.size();
    std::erase_if(screen->widgets, [&](const Widget& widget) { return widget.frame == removed; });
    client.widgets -= static_cast<int>(before - screen->widgets.size());
  }
  reply(id, "success");
}

void Protocol::widgetSet(int id, Client& client, const Words& words) {
  if (words.size() < 4) {
    error(id, "Usage: widget_set <screenid> <widgetid> <widget-SPECIFIC-data>");
    return;
  }
  Screen* screen = findScreen(client, words[1]);
  if (screen == nullptr) {
    error(id, "Unknown screen id");
    return;
  }
  Widget* widget = findWidget(*screen, words[2]);
  if (widget == nullptr) {
    error(id, "Unknown widget id");
    return;
  }
  // The data starts at word 3. Apart from num, the cases finish their checks before they write, so
  // a refused command leaves the widget as it was.
  const std::size_t count = words.size() - 3;  // the widget's own data
  // Takes places in words, not in the data, and does not check that they exist; wrongCount() has
  // to be asked first.
  const auto digits = [&](std::size_t first, std::size_t n) {
    for (std::size_t i = first; i < first + n; ++i)
      if (!startsWithDigit(words[i])) return false;
    return true;
  };
  const auto wrongCount = [&](std::size_t expected) {
    if (count == expected) return false;
    error(id, "Wrong number of arguments");
    return true;
  };
  switch (widget->type) {
    case WidgetType::string:
    case WidgetType::hbar:
    case WidgetType::vbar:
    case WidgetType::icon: {
      if (wrongCount(3)) return;
      if (!digits(3, 2)) {
        error(id, "Invalid coordinates");
        return;
      }
      if (widget->type == WidgetType::icon) {
        const auto icon =
            std::find_if(kIconNames.begin(), kIconNames.end(),
                         [&](std::string_view name) { return sameLetters(name, words[5]); });
        if (icon == kIconNames.end()) {
          error(id, "Invalid icon name");
          return;
        }
        // Icons have no length, so the field carries the icon's place in the list.
        widget->length = static_cast<int>(icon - kIconNames.begin());
      } else if (widget->type == WidgetType::string) {
        widget->text = words[5];
      } else {
        // Not checked for a leading digit, so a negative length is taken and a word without a
        // number becomes 0.
        widget->length = extent(words[5]);
      }
      widget->x = extent(words[3]);
      widget->y = extent(words[4]);
      break;
    }
    case WidgetType::title:
      if (wrongCount(1)) return;
      widget->text = words[3];
      break;
    case WidgetType::scroller:
      // Four edges, direction, speed and text.
      if (wrongCount(7)) return;
      if (!digits(3, 4)) {
        error(id, "Invalid coordinates");
        return;
      }
      // Only the first letter counts, so horizontal works as h; an empty word gives a null
      // character and is refused.
      if (words[7][0] != 'h' && words[7][0] != 'v' && words[7][0] != 'm') {
        error(id, "Invalid direction");
        return;
      }
      widget->left = extent(words[3]);
      widget->top = extent(words[4]);
      widget->right = extent(words[5]);
      widget->bottom = extent(words[6]);
      widget->direction = words[7][0];
      // A speed is not a cell position, so it is not held within the cell limit.
      widget->speed = number(words[8]);
      widget->text = words[9];
      break;
    case WidgetType::frame:
      // Four edges, the width and height, direction and speed; the first six must be numbers.
      if (wrongCount(8)) return;
      if (!digits(3, 6)) {
        error(id, "Invalid coordinates");
        return;
      }
      if (words[9][0] != 'h' && words[9][0] != 'v') {
        error(id, "Invalid direction");
        return;
      }
      widget->left = extent(words[3]);
      widget->top = extent(words[4]);
      widget->right = extent(words[5]);
      widget->bottom = extent(words[6]);
      widget->width = extent(words[7]);
      widget->height = extent(words[8]);
      widget->direction = words[9][0];
      widget->speed = number(words[10]);
      break;
    case WidgetType::num:
      if (wrongCount(2)) return;
      // The reference complains here and takes the values all the same.
      if (!startsWithDigit(words[3])) error(id, "Invalid coordinates");
      if (!startsWithDigit(words[4])) error(id, "Invalid number");
      // A word that was complained about is still read, so abc is stored as 0 and -3 as -3.
      widget->x = extent(words[3]);
      widget->y = extent(words[4]);
      break;
  }
  reply(id, "success");
}

// Menus need keys, which the module has not: kept for the replies, not shown.
void Protocol::menuAdd(int id, Client& client, const Words& words) {
  menus_.add(id, client.named, words);
}
void Protocol::menuDel(int id, Client&, const Words& words) { menus_.remove(id, words); }
void Protocol::menuSet(int id, Client&, const Words& words) { menus_.set(id, words); }
void Protocol::menuGoto(int id, Client&, const Words& words) { menus_.go(id, words); }
void Protocol::menuSetMain(int id, Client&, const Words& words) { menus_.setMain(id, words); }

void Protocol::backlight(int id, Client&, const Words& words) {
  if (words.size() != 2) {
    error(id, "Usage: backlight {on|off|toggle|blink|flash}");
    return;
  }
  reply(id, "success");
}

void Protocol::output(int id, Client&, const Words& words) {
  if (words.size() != 2) {
    error(id, "Usage: output {on|off|<num>}");
    return;
  }
  // Tests whether a number was read, not its value, so 0 is accepted. numberArgument() has already
  // sent the error when there is none.
  if (words[1] != "on" && words[1] != "off" && !numberArgument(id, words[1])) return;
  reply(id, "success");
}

void Protocol::sleep(int id, Client&, const Words& words) {
  if (words.size() != 2) {
    error(id, "Usage: sleep <secs>");
    return;
  }
  const auto seconds = numberArgument(id, words[1]);
  if (!seconds) return;
  // The answer names 1 to 60 seconds, so sleep 0 gives 1 and sleep 300 gives 60, but nothing waits
  // here.
  reply(id, "sleeping " + std::to_string(std::clamp(*seconds, 1L, 60L)) + " seconds");
  error(id, "ignored (not fully implemented)");
}

void Protocol::noop(int id, Client&, const Words&) { reply(id, "noop complete"); }

void Protocol::info(int id, Client&, const Words& words) {
  if (words.size() > 1) error(id, "Extra arguments ignored...");
  reply(id, info_);
}

}  // namespace dogs::server
