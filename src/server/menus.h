#pragma once
// The clients' menus as the reference server keeps them, for its replies: a
// tree of items per client under the client's own menu, the options each
// type takes, and the one item the menu screen is at. The module has no
// keys, so no menu is ever shown or moved through; what a client can see is
// the replies and the `menuevent enter` / `leave` lines a goto sends.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dogs::server {

class Menus {
 public:
  using Words = std::vector<std::string>;
  // Gets each line for a client (without the newline).
  using Push = std::function<void(int client, const std::string& line)>;

  explicit Menus(Push push) : push_(std::move(push)) {}

  // The commands, each answering as the reference does. `named`: the client
  // has said its name (adding needs it).
  void add(int client, bool named, const Words& words);
  void remove(int client, const Words& words);
  void set(int client, const Words& words);
  void go(int client, const Words& words);
  void setMain(int client, const Words& words);
  // The client is gone: its menu with it (a `leave` for the item the menu
  // screen was at, as the reference sends it on the way out).
  void forget(int client);

 private:
  struct Item {
    std::string id;
    std::string type;    // menu, action, checkbox, ring, slider, numeric, alpha, ip
    std::string parent;  // the id of the menu it is in
  };
  struct Menu {
    int client = 0;
    std::vector<Item> items;  // in the order added; a menu's before its contents
  };
  // Where the menu screen is: a client's item, or the server's main menu.
  struct Place {
    int client = 0;  // 0: the server's main menu
    std::string id;
  };

  Menu* menuOf(int client);
  // An item of the client's menu by id, the client's menu itself included.
  const Item* find(const Menu& menu, const std::string& id) const;
  // The item `id` names for the menu argument: "" the client's own menu.
  const Item* menuArgument(const Menu* menu, const std::string& id) const;
  // Whether `item` is `ancestor` or inside it.
  bool within(const Menu& menu, const std::string& item, const std::string& ancestor) const;
  void options(int client, Menu& menu, const std::string& id, const Words& words,
               std::size_t first);
  void predecessor(int client, const Menu& menu, const std::string& item, const std::string& other);
  void successor(int client, const Menu& menu, const Item& item, const std::string& other);
  // Moves the menu screen, with the `leave` and `enter` lines.
  void switchTo(const Place& place);
  // The menu screen leaves `id` and what is in it for its parent.
  void destroyed(const Menu& menu, const std::string& id);
  void error(int client, const std::string& reason) const { push_(client, "huh? " + reason); }

  Push push_;
  std::vector<Menu> menus_;      // the clients that have one
  std::optional<Place> active_;  // nothing: the menu screen was never opened
};

}  // namespace dogs::server
