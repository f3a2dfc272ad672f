#pragma once
// The status-client protocol (lcdproc's, protocol version 0.3) without any
// networking: clients by number, their screens and widgets, which screen is
// visible, and the replies to each line, word for word as Debian's LCDd 0.5.9
// gives them (tests/lcdproc/ holds the recorded replies). The network side
// hands in lines and delivers what `Push` gets: replies and the `listen` /
// `ignore` lines pushed when a client's screen becomes visible or hidden.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "server/menus.h"

namespace dogs::server {

// Splits a line into words as the reference does: blanks (space, tab, CR)
// separate; "..." and {...} quote (a closing quote ends the word); \n \r \t
// are escapes, a backslash before any other character keeps that character.
// nothing: the line cannot be parsed (an open quote, a backslash at the end,
// 40 words or more).
std::optional<std::vector<std::string>> splitWords(std::string_view line);

enum class WidgetType { string, title, hbar, vbar, icon, scroller, frame, num };

// Screen priority classes, lowest first; the visible screen is of the highest.
enum class Priority { hidden, background, info, foreground, alert, input };

struct Widget {
  std::string id;
  WidgetType type = WidgetType::string;
  std::string frame;  // the id of the frame widget it sits in; empty: the screen
  int x = 1;          // 1-based cell (string, bars, icon; num: the column)
  int y = 1;          // (num: the digit, 10 a colon)
  int length = 0;     // bars: pixels; icon: its index in kIconNames
  int left = 1, top = 1, right = 1, bottom = 1;  // scroller and frame: the cell region
  int width = 0, height = 0;                     // frame: its inner size in cells
  char direction = 'h';                          // scroller: h, v or m; frame: h or v
  int speed = 0;                                 // scroller: ticks a step
  std::string text;                              // string, title, scroller: bytes as sent
};

struct Screen {
  std::string id;
  std::string name;
  int client = 0;
  Priority priority = Priority::info;
  int duration = 32;  // eighths of a second it stays before the next one of its class
  int timeout = -1;   // eighths of a second of visibility left; -1: forever
  int width = 20;
  int height = 8;
  std::vector<Widget> widgets;  // in the order added; frames' contents beside them
};

// The icon names the reference accepts, in its order.
extern const std::vector<std::string_view> kIconNames;

struct Grid {
  int width = 20;
  int height = 8;
  int cellWidth = 5;
  int cellHeight = 8;
};

struct Limits {
  int screensPerClient = 256;
  int widgetsPerClient = 1024;
};

class Protocol {
 public:
  // Gets each line for a client (without the newline).
  using Push = std::function<void(int client, const std::string& line)>;

  Protocol(Grid grid, std::string version, std::string info, Push push, Limits limits = {});

  void connect(int client);
  // Handles one line (without its newline). Returns false when the client said
  // bye: the caller closes the connection, then calls disconnect().
  bool handle(int id, std::string_view line);
  // Takes away the client's screens.
  void disconnect(int id);
  // One eighth of a second passed: timeouts, rotation, scrolling.
  void tick();
  // Whether tick() can change anything: a screen to rotate to, a timeout
  // running, a scroller moving. Without, the caller need not tick at all.
  bool wantsTicks() const;

  const Screen* visible() const { return visible_; }
  std::uint64_t ticks() const { return ticks_; }
  // Changes whenever what is shown may have changed.
  std::uint64_t revision() const { return revision_; }
  const Grid& grid() const { return grid_; }
  int clientCount() const { return static_cast<int>(clients_.size()); }
  int screenCount() const { return static_cast<int>(order_.size()); }

 private:
  struct Client {
    bool active = false;  // said hello
    bool named = false;   // said its name
    std::string name;
    std::vector<std::unique_ptr<Screen>> screens;
    int widgets = 0;
  };
  using Words = std::vector<std::string>;
  using Command = void (Protocol::*)(int, Client&, const Words&);

  void reply(int client, const std::string& line) const { push_(client, line); }
  void error(int client, const std::string& reason) const { push_(client, "huh? " + reason); }
  Screen* findScreen(Client& client, const std::string& id) const;
  void removeScreen(Client& client, const Screen* screen);
  // Chooses the visible screen as the reference does at each tick (`elapsed`):
  // a screen of a higher class comes first; the visible one gives way to the
  // next in the order after its duration, which is the order they were added
  // in until the reference's sort moves them. Between ticks only an empty
  // display gets a screen.
  void choose(bool elapsed);
  void show(Screen* screen);
  // A number argument: strtol with base 0 over the whole word. Nothing, and
  // the complaint sent, when it is out of range or something is left over.
  std::optional<long> numberArgument(int id, const std::string& word) const;

  void hello(int id, Client& client, const Words& words);
  void clientSet(int id, Client& client, const Words& words);
  void clientAddKey(int id, Client& client, const Words& words);
  void clientDelKey(int id, Client& client, const Words& words);
  void screenAdd(int id, Client& client, const Words& words);
  void screenDel(int id, Client& client, const Words& words);
  void screenSet(int id, Client& client, const Words& words);
  void widgetAdd(int id, Client& client, const Words& words);
  void widgetDel(int id, Client& client, const Words& words);
  void widgetSet(int id, Client& client, const Words& words);
  void menuAdd(int id, Client& client, const Words& words);
  void menuDel(int id, Client& client, const Words& words);
  void menuSet(int id, Client& client, const Words& words);
  void menuGoto(int id, Client& client, const Words& words);
  void menuSetMain(int id, Client& client, const Words& words);
  void backlight(int id, Client& client, const Words& words);
  void output(int id, Client& client, const Words& words);
  void sleep(int id, Client& client, const Words& words);
  void noop(int id, Client& client, const Words& words);
  void info(int id, Client& client, const Words& words);

  Grid grid_;
  std::string version_;
  std::string info_;
  Push push_;
  Limits limits_;
  std::map<int, Client> clients_;
  Menus menus_;
  struct KeyReservation {
    std::string key;
    bool exclusive = false;
    int client = 0;
  };
  std::vector<KeyReservation> keys_;  // the keys clients asked for, in that order
  // Every screen: as the last tick sorted them, then those added since.
  std::vector<Screen*> order_;
  bool unsorted_ = false;  // a tick would change the order
  Screen* visible_ = nullptr;
  std::uint64_t shownSince_ = 0;
  std::uint64_t ticks_ = 0;
  std::uint64_t revision_ = 0;
  static const std::map<std::string, Command, std::less<>> kCommands;
};

}  // namespace dogs::server
