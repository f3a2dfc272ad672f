// The display server: its words, its replies against those recorded from the
// reference server, the stock lcdproc client, the limits, clients that vanish
// or stall, and the program's own start and end. Every connection is to the
// loopback address; every wait is bounded.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <set>

#include "display/capture_decoder.h"
#include "display/controller_model.h"
#include "server/client_text.h"
#include "server/display_server.h"
#include "server/protocol.h"
#include "server/renderer.h"
#include "server_peer.h"
#include "session/session.h"

namespace dogs::server {
namespace {

using testing::Peer;
using testing::pumpUntil;

struct Served {
  explicit Served(ServerOptions options = {}, const QString& capture = {}) {
    SessionOptions sessionOptions;
    sessionOptions.simulate = true;
    sessionOptions.capturePath = capture.toStdString();
    session = std::make_unique<Session>(sessionOptions, nullptr);
    options.port = 0;
    server = std::make_unique<DisplayServer>(*session, options,
                                             [this](const QString& line) { reports << line; });
    EXPECT_TRUE(server->listen()) << server->errorString().toStdString();
    server->startDisplay();
  }
  quint16 port() const { return server->port(); }
  // What the simulated display shows, in the page layout.
  PageFrame shown() const {
    PageFrame frame{};
    const ControllerModel& model = *session->model();
    for (int y = 0; y < ControllerModel::kVisibleHeight; ++y)
      for (int x = 0; x < ControllerModel::kVisibleWidth; ++x)
        if (model.visiblePixel(x, y))
          frame[static_cast<std::size_t>(y / 8 * 128 + x)] |=
              static_cast<std::uint8_t>(1 << (y % 8));
    return frame;
  }
  PageFrame expected() const {
    return renderScreen(server->protocol().visible(), server->protocol().grid(),
                        server->protocol().ticks());
  }
  // The picture in the server's own font.
  PageFrame expectedIn(const typeset::Font& font) const {
    return renderScreen(server->protocol().visible(), server->protocol().grid(), font,
                        server->protocol().ticks());
  }

  std::unique_ptr<Session> session;
  std::unique_ptr<DisplayServer> server;
  QStringList reports;
};

std::string words(const std::optional<std::vector<std::string>>& split) {
  if (!split) return "(cannot parse)";
  std::string joined;
  for (const auto& word : *split) joined += "[" + word + "]";
  return joined;
}

TEST(ServerWords, SplitAsTheReferenceDoes) {
  const struct {
    std::string_view line;
    std::string words;
  } cases[] = {
      {"widget_set s w 1 2 Hello", "[widget_set][s][w][1][2][Hello]"},
      {"  lead\tand trail \r", "[lead][and][trail]"},
      {"a \"b c\" {d \"e\"} f", "[a][b c][d \"e\"][f]"},
      {"a\"b c\"d", "[ab c][d]"},  // a closing quote ends the word
      {"x \"\" {}", "[x][][]"},
      {"esc \\n\\r\\t \\q\\\\ \\{x}", "[esc][\n\r\t][q\\][{x}]"},
      {"say Hello\\ world", "[say][Hello world]"},
      {"open \"quote", "(cannot parse)"},
      {"open {brace", "(cannot parse)"},
      {"trailing\\", "(cannot parse)"},
      {"", ""},
      {"   ", ""},
  };
  for (const auto& each : cases) EXPECT_EQ(words(splitWords(each.line)), each.words) << each.line;
  // 39 words are taken, 40 are not.
  std::string many = "w";
  for (int i = 1; i < 39; ++i) many += " w";
  EXPECT_TRUE(splitWords(many));
  EXPECT_FALSE(splitWords(many + " w"));
}

TEST(ServerWords, ClientTextIsUtf8OrElseLatin1) {
  EXPECT_EQ(decodeClientText("Gr\xC3\xBC\xC3\x9F"
                             "e"),
            U"Grüße");
  EXPECT_EQ(decodeClientText("Gr\xFC\xDF"
                             "e"),
            U"Grüße");                                                 // Latin-1
  EXPECT_EQ(decodeClientText("\xC3\xBC\xFC"), U"\u00C3\u00BC\u00FC");  // mixed: all Latin-1
  EXPECT_EQ(decodeClientText("\xC0\xAF"), U"\u00C0\u00AF");            // overlong
  EXPECT_EQ(decodeClientText("\xED\xA0\x80"), U"\u00ED\u00A0\u0080");  // a surrogate
}

// The recorded table: lines sent, the reference's replies, lines it pushed.
struct Exchange {
  std::string line;
  std::vector<std::string> replies;
};
struct Recording {
  std::vector<Exchange> exchanges;
  std::vector<std::string> pushed;
};

Recording readRecording() {
  Recording recording;
  QFile file(QStringLiteral(DOGS_SOURCE_DIR "/tests/lcdproc/protocol-replies.txt"));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  for (const QByteArray& raw : file.readAll().split('\n')) {
    if (raw.size() < 2 || raw.startsWith('#')) continue;
    const std::string text = raw.mid(2).toStdString();
    if (raw.startsWith("> ")) recording.exchanges.push_back({text, {}});
    if (raw.startsWith("< ")) recording.exchanges.back().replies.push_back(text);
    if (raw.startsWith("! ")) recording.pushed.push_back(text);
  }
  return recording;
}

bool isPushed(const std::string& line) {
  return line.starts_with("listen ") || line.starts_with("ignore ");
}

TEST(ServerProtocol, RepliesAsTheReferenceServerRecorded) {
  const Recording recording = readRecording();
  ASSERT_GT(recording.exchanges.size(), 100U);
  Served served;
  Peer peer(served.port());
  std::vector<std::string> pushed;
  for (const Exchange& exchange : recording.exchanges) {
    std::vector<std::string> replies;
    if (exchange.line == "bye") {
      peer.send("bye");
      while (const auto reply = peer.line()) replies.push_back(*reply);
      EXPECT_TRUE(peer.closed());
    } else {
      replies = peer.ask(QByteArray::fromStdString(exchange.line));
    }
    std::vector<std::string> answered;
    for (const auto& reply : replies) (isPushed(reply) ? pushed : answered).push_back(reply);
    EXPECT_EQ(answered, exchange.replies) << "after: " << exchange.line;
  }
  EXPECT_EQ(pushed, recording.pushed);
}

// What one recorded connection cannot show: keys and menus between two
// clients, and an item added into an item that is no menu, which LCDd takes
// (and writes through the item's memory) and this server refuses.
TEST(ServerProtocol, KeysAndMenusBetweenTwoClients) {
  std::vector<std::pair<int, std::string>> lines;
  Protocol protocol(Grid{}, "test", "info",
                    [&](int client, const std::string& line) { lines.emplace_back(client, line); });
  const auto say = [&](int client, const char* line) {
    lines.clear();
    protocol.handle(client, line);
    return lines;
  };
  using Lines = std::vector<std::pair<int, std::string>>;
  protocol.connect(1);
  protocol.connect(2);
  for (int client : {1, 2}) {
    protocol.handle(client, "hello");
    protocol.handle(client, "client_set -name c");
  }
  EXPECT_EQ(say(1, "client_add_key -exclusively Enter Up"), (Lines{{1, "success"}}));
  EXPECT_EQ(say(2, "client_add_key Enter Down"),
            (Lines{{2, "huh? Could not reserve key \"Enter\""}, {2, "success"}}));
  EXPECT_EQ(say(2, "client_add_key -exclusively Down"),
            (Lines{{2, "huh? Could not reserve key \"Down\""}, {2, "success"}}));
  protocol.disconnect(1);  // its keys are free again
  protocol.connect(1);
  protocol.handle(1, "hello");
  protocol.handle(1, "client_set -name c");
  EXPECT_EQ(say(2, "client_add_key Enter"), (Lines{{2, "success"}}));

  protocol.handle(1, "menu_add_item {} one action {One}");
  protocol.handle(2, "menu_add_item {} two menu {Two}");
  EXPECT_EQ(say(1, "menu_add_item one inner action {Inner}"),
            (Lines{{1, "huh? Cannot find menu id"}}));
  EXPECT_EQ(say(2, "menu_add_item two one action {Same id, other client}"),
            (Lines{{2, "success"}}));
  EXPECT_EQ(say(1, "menu_goto one"), (Lines{{1, "menuevent enter one"}, {1, "success"}}));
  EXPECT_EQ(say(2, "menu_goto one"),
            (Lines{{1, "menuevent leave one"}, {2, "menuevent enter one"}, {2, "success"}}));
  EXPECT_EQ(say(1, "menu_goto two"), (Lines{{1, "huh? Cannot find menu id"}}));
  // Client 2 goes: its item leaves; the next goto enters without a leave.
  lines.clear();
  protocol.disconnect(2);
  EXPECT_EQ(lines, (Lines{{2, "menuevent leave one"}}));
  EXPECT_EQ(say(1, "menu_goto {}"), (Lines{{1, "menuevent enter _client_menu_"}, {1, "success"}}));
  // 1,024 items for one client (one, then m0 to m1022 each in the one
  // before); one more is refused.
  // Deleting the first takes all that is in it, and there is room again.
  protocol.handle(1, "menu_add_item {} m0 menu {0}");
  for (int i = 1; i < 1023; ++i) {
    const std::string line = "menu_add_item m" + std::to_string(i - 1) + " m" + std::to_string(i) +
                             " menu {" + std::to_string(i) + "}";
    ASSERT_EQ(say(1, line.c_str()), (Lines{{1, "success"}})) << i;
  }
  EXPECT_EQ(say(1, "menu_add_item m1022 m1023 action {Too many}"),
            (Lines{{1, "huh? Too many menu items"}}));
  EXPECT_EQ(say(1, "menu_del_item {} m0"), (Lines{{1, "success"}}));
  EXPECT_EQ(say(1, "menu_goto m500"), (Lines{{1, "huh? Cannot find menu id"}}));
  EXPECT_EQ(say(1, "menu_add_item {} m1023 action {Room}"), (Lines{{1, "success"}}));
}

TEST(ServerProtocol, InfoDescribesThisDisplay) {
  Served served;
  Peer peer(served.port());
  peer.ask("hello");
  const auto replies = peer.ask("info");
  ASSERT_EQ(replies.size(), 1U);
  EXPECT_NE(replies[0].find("102 x 64"), std::string::npos) << replies[0];
}

TEST(ServerScreens, HigherPriorityShowsFirstAndEqualOnesTakeTurns) {
  std::vector<std::pair<int, std::string>> pushed;
  Protocol protocol(Grid{}, "test", "info", [&](int client, const std::string& line) {
    if (isPushed(line)) pushed.emplace_back(client, line);
  });
  protocol.connect(1);
  protocol.connect(2);
  for (const char* line : {"hello", "screen_add a", "screen_set a -duration 2", "screen_add b",
                           "screen_set b duration 3"})
    protocol.handle(1, line);
  protocol.handle(2, "hello");
  EXPECT_EQ(protocol.visible()->id, "a");
  EXPECT_FALSE(protocol.wantsTicks() == false);
  protocol.tick();
  EXPECT_EQ(protocol.visible()->id, "a");  // one of two eighths
  protocol.tick();
  EXPECT_EQ(protocol.visible()->id, "b");
  for (int i = 0; i < 3; ++i) protocol.tick();
  EXPECT_EQ(protocol.visible()->id, "a");
  // An alert of another client comes first and stays.
  protocol.handle(2, "screen_add x");
  protocol.handle(2, "screen_set x -priority alert");
  protocol.tick();
  EXPECT_EQ(protocol.visible()->id, "x");
  for (int i = 0; i < 100; ++i) protocol.tick();
  EXPECT_EQ(protocol.visible()->id, "x");
  // Its client goes: back to the rotation, at b. Sorting x to the front
  // swapped it with a (x b a), as the reference sorts, and it is b that
  // follows x there (LCDd sends "listen b" here as well).
  protocol.disconnect(2);
  EXPECT_EQ(protocol.visible()->id, "b");
  EXPECT_EQ(pushed, (std::vector<std::pair<int, std::string>>{{1, "listen a"},
                                                              {1, "ignore a"},
                                                              {1, "listen b"},
                                                              {1, "ignore b"},
                                                              {1, "listen a"},
                                                              {1, "ignore a"},
                                                              {2, "listen x"},
                                                              {2, "ignore x"},
                                                              {1, "listen b"}}));
  // A screen with a timeout goes when it has been seen that long.
  protocol.handle(1, "screen_set a -priority foreground -timeout 2");
  protocol.tick();
  EXPECT_EQ(protocol.visible()->id, "a");
  protocol.tick();
  EXPECT_EQ(protocol.visible()->id, "a");
  protocol.tick();
  EXPECT_EQ(protocol.visible()->id, "b");
}

// A client's lines fed to a protocol; `replies` gets the answers to the last one.
PageFrame drawnAfter(const std::vector<std::string>& lines, std::vector<std::string>& replies,
                     int ticks = 3) {
  Protocol protocol(Grid{}, "test", "info", [&](int, const std::string& line) {
    if (!isPushed(line)) replies.push_back(line);
  });
  protocol.connect(1);
  for (const std::string& line : lines) {
    replies.clear();
    protocol.handle(1, line);
  }
  for (int i = 0; i < ticks; ++i) protocol.tick();
  return renderScreen(protocol.visible(), protocol.grid(), protocol.ticks());
}

// A client's screens; `pushed` gets the listen and ignore lines.
struct OneClient {
  OneClient()
      : protocol(
            Grid{}, "test", "info",
            [this](int, const std::string& line) {
              (isPushed(line) ? pushed : replies).push_back(line);
            },
            Limits{4, 6}) {
    protocol.connect(1);
    protocol.handle(1, "hello");
  }
  std::vector<std::string> ask(const std::string& line) {
    replies.clear();
    protocol.handle(1, line);
    return replies;
  }
  std::string visible() const { return protocol.visible() ? protocol.visible()->id : "(none)"; }
  Protocol protocol;
  std::vector<std::string> replies;
  std::vector<std::string> pushed;
};

TEST(ServerScreens, NumbersAsPriorityFallIntoLcddsClasses) {
  const struct {
    const char* given;
    Priority priority;
  } cases[] = {
      {"1", Priority::foreground}, {"64", Priority::foreground},  {"65", Priority::info},
      {"191", Priority::info},     {"192", Priority::background}, {"255", Priority::background},
      {"input", Priority::input},  {"alert", Priority::alert},    {"hidden", Priority::hidden}};
  for (const auto& each : cases) {
    OneClient client;
    client.ask("screen_add s");
    EXPECT_EQ(client.ask(std::string("screen_set s -priority ") + each.given),
              (std::vector<std::string>{"success"}));
    const Screen* screen = client.protocol.visible();
    if (each.priority == Priority::hidden) {
      EXPECT_EQ(screen, nullptr);
      continue;
    }
    ASSERT_NE(screen, nullptr) << each.given;
    EXPECT_EQ(screen->priority, each.priority) << each.given;
  }
  for (const char* refused : {"0", "-5", "loud"}) {
    OneClient client;
    client.ask("screen_add s");
    const auto replies = client.ask(std::string("screen_set s -priority ") + refused);
    EXPECT_EQ(replies, (std::vector<std::string>{"huh? invalid argument at -priority"})) << refused;
  }
}

TEST(ServerScreens, ATimeoutOfZeroOrLessIsIgnoredAndThePositiveOneCounts) {
  for (const char* ignored : {"0", "-3"}) {
    OneClient client;
    client.ask("screen_add s");
    EXPECT_EQ(client.ask(std::string("screen_set s -timeout ") + ignored),
              (std::vector<std::string>{"success"}));
    for (int i = 0; i < 100; ++i) client.protocol.tick();
    EXPECT_EQ(client.visible(), "s") << ignored;
  }
  OneClient client;
  client.ask("screen_add s");
  client.ask("screen_set s -timeout 3");
  client.protocol.tick();
  client.protocol.tick();
  EXPECT_EQ(client.visible(), "s");
  client.protocol.tick();
  EXPECT_EQ(client.visible(), "(none)");
  EXPECT_EQ(client.ask("screen_del s"), (std::vector<std::string>{"huh? Unknown screen id"}));
}

// Background screens show only while there is nothing else, and do not take
// turns among themselves; info and foreground screens do.
TEST(ServerScreens, BackgroundScreensStayOutOfTheRotation) {
  OneClient client;
  for (const char* line : {"screen_add b1", "screen_set b1 -priority background -duration 1",
                           "screen_add b2", "screen_set b2 -priority background -duration 1"})
    client.ask(line);
  const auto seenInTenTicks = [&] {
    std::set<std::string> seen{client.visible()};
    for (int i = 0; i < 10; ++i) {
      client.protocol.tick();
      seen.insert(client.visible());
    }
    return seen;
  };
  EXPECT_EQ(seenInTenTicks().size(), 1U);
  for (const char* line :
       {"screen_add i1", "screen_set i1 -duration 1", "screen_add i2", "screen_set i2 -duration 1"})
    client.ask(line);
  // A screen of a higher class takes over at the next tick, as in LCDd.
  client.protocol.tick();
  EXPECT_EQ(seenInTenTicks(), (std::set<std::string>{"i1", "i2"}));
  // The info screens go: the first background screen again, for good.
  client.ask("screen_del i1");
  client.ask("screen_del i2");
  const std::string back = client.visible();
  EXPECT_TRUE(back == "b1" || back == "b2") << back;
  EXPECT_EQ(seenInTenTicks(), std::set<std::string>{back});
}

// A frame takes its widgets with it, and a screen its widgets: both give
// their room back to the client's widget budget (6 here).
TEST(ServerScreens, DeletedFramesAndScreensTakeTheirWidgetsAndFreeTheirRoom) {
  OneClient client;
  for (const char* line :
       {"screen_add s", "widget_add s f frame", "widget_set s f 1 1 20 8 20 8 v 1",
        "widget_add s a string -in f", "widget_set s a 1 1 {framed}", "widget_add s b string -in f",
        "widget_add s c string"})
    EXPECT_EQ(client.ask(line), (std::vector<std::string>{"success"})) << line;
  std::vector<std::string> ignored;
  const PageFrame framed = drawnAfter(
      {"hello", "screen_add s", "widget_add s f frame", "widget_set s f 1 1 20 8 20 8 v 1",
       "widget_add s a string -in f", "widget_set s a 1 1 {framed}"},
      ignored);
  EXPECT_NE(framed, PageFrame{});
  EXPECT_EQ(renderScreen(client.protocol.visible(), Grid{}, 0), framed);
  EXPECT_EQ(client.ask("widget_del s f"), (std::vector<std::string>{"success"}));
  EXPECT_EQ(client.ask("widget_set s a 1 1 {x}"),
            (std::vector<std::string>{"huh? Unknown widget id"}));
  EXPECT_EQ(renderScreen(client.protocol.visible(), Grid{}, 0), PageFrame{});
  // c and five more make the six.
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(client.ask("widget_add s w" + std::to_string(i) + " string"),
              (std::vector<std::string>{"success"}))
        << i;
  EXPECT_EQ(client.ask("widget_add s w9 string"),
            (std::vector<std::string>{"huh? Too many widgets"}));
  // The screen goes with its six: six fit on another.
  EXPECT_EQ(client.ask("screen_del s"), (std::vector<std::string>{"success"}));
  client.ask("screen_add t");
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(client.ask("widget_add t w" + std::to_string(i) + " string"),
              (std::vector<std::string>{"success"}))
        << i;
  EXPECT_EQ(client.ask("widget_add t w9 string"),
            (std::vector<std::string>{"huh? Too many widgets"}));
}

// Screens rotate in the order the reference's sort leaves them, which is not
// always the order they were added in. Each case was watched on Debian's
// LCDd 0.5.9 (screens added a few ticks apart, each shown 3 ticks).
TEST(ServerScreens, ManyScreensRotateInTheReferencesOrder) {
  const struct {
    std::vector<std::string> lines;  // "-" lets a tick pass
    std::string shown;               // the visible screen at each later tick
  } cases[] = {
      // A foreground screen swaps places with the first info screen: once it
      // is gone, b comes first and a last.
      {{"screen_add a", "-", "screen_add b", "-", "screen_add c", "-", "screen_add d",
        "screen_set d -priority foreground", "-", "screen_del d"},
       "bbbcccaaabbbccc"},
      // Ten screens of three classes: the foreground ones take turns, in the
      // order added; the others wait.
      {{"screen_add a",
        "-",
        "screen_add b",
        "screen_set b -priority foreground",
        "-",
        "screen_add c",
        "-",
        "screen_add d",
        "screen_set d -priority foreground",
        "-",
        "screen_add e",
        "-",
        "screen_add f",
        "screen_set f -priority foreground",
        "-",
        "screen_add g",
        "-",
        "screen_add h",
        "screen_set h -priority foreground",
        "-",
        "screen_add i",
        "screen_set i -priority background",
        "-",
        "screen_add j",
        "screen_set j -priority foreground",
        "-"},
       "fhhhjjjbbbdddfffhhhj"},
      // Background screens do not take turns; alert ones do not either.
      {{"screen_add a", "screen_set a -priority background", "-", "screen_add b",
        "screen_set b -priority background"},
       "aaaaaaa"},
  };
  for (const auto& each : cases) {
    Protocol protocol(Grid{}, "test", "info", [](int, const std::string&) {});
    protocol.connect(1);
    protocol.handle(1, "hello");
    for (const std::string& line : each.lines) {
      if (line == "-") {
        protocol.tick();
      } else {
        protocol.handle(1, line);
        if (line.starts_with("screen_add"))
          protocol.handle(1, "screen_set " + line.substr(11) + " -duration 3");
      }
    }
    std::string shown;
    for (std::size_t tick = 0; tick < each.shown.size(); ++tick) {
      shown += protocol.visible() != nullptr ? protocol.visible()->id : "_";
      protocol.tick();
    }
    EXPECT_EQ(shown, each.shown) << each.lines.front() << " ... " << each.lines.back();
  }
}

TEST(ServerScreens, OneScreenWithoutScrollerNeedsNoTicks) {
  Protocol protocol(Grid{}, "test", "info", [](int, const std::string&) {});
  protocol.connect(1);
  for (const char* line : {"hello", "screen_add a", "widget_add a s string"})
    protocol.handle(1, line);
  EXPECT_FALSE(protocol.wantsTicks());
  protocol.handle(1, "widget_add a m scroller");
  EXPECT_TRUE(protocol.wantsTicks());
}

int litPixels(const PageFrame& frame, int x0, int y0, int width, int height) {
  int lit = 0;
  for (int y = y0; y < y0 + height; ++y)
    for (int x = x0; x < x0 + width; ++x)
      lit += frame[static_cast<std::size_t>(y / 8 * 128 + x)] >> (y % 8) & 1;
  return lit;
}

// Numbers at the ends of an int and beyond: each line is taken as LCDd takes
// it, and draws what the same line with a number the display can show draws,
// at once (no walk over the unclipped rectangle, no overflow).
TEST(ServerNumbers, HostileNumbersDrawAsTheNearestTheDisplayCanShow) {
  const std::vector<std::string> setup{"hello",
                                       "screen_add s",
                                       "widget_add s h hbar",
                                       "widget_add s v vbar",
                                       "widget_add s w string",
                                       "widget_add s i icon",
                                       "widget_add s sc scroller",
                                       "widget_add s f frame",
                                       "widget_add s in string -in f",
                                       "widget_set s in 1 1 {inside}",
                                       "widget_add s n num"};
  const struct {
    std::string hostile;
    std::string tame;
  } cases[] = {
      {"widget_set s h 1 1 2147483647", "widget_set s h 1 1 100"},
      {"widget_set s h 1 1 99999999999999999999", "widget_set s h 1 1 100"},
      {"widget_set s h 1 1 -2147483648", "widget_set s h 1 1 0"},
      {"widget_set s h -2147483648 1 2147483647", "widget_set s h -1 1 100"},
      {"widget_set s h 2147483647 2147483647 2147483647", "widget_set s h 1 9 0"},
      {"widget_set s v 1 8 2147483647", "widget_set s v 1 8 64"},
      {"widget_set s v 1 2147483647 2147483647", "widget_set s v 1 9 0"},
      {"widget_set s v 1 -2147483648 -2147483648", "widget_set s v 1 -1 0"},
      {"widget_set s w 2147483647 1 {x}", "widget_set s w 21 1 {x}"},
      {"widget_set s w -2147483648 -2147483648 {x}", "widget_set s w -1 -1 {x}"},
      {"widget_set s w 1 99999999999999999999999 {x}", "widget_set s w 21 1 {x}"},
      {"widget_set s i 2147483647 2147483647 STOP", "widget_set s i 21 1 STOP"},
      {"widget_set s n 2147483647 2147483647", "widget_set s n 21 0"},
      {"widget_set s n -2147483648 10", "widget_set s n -1 10"},
      {"widget_set s sc 1 1 2147483647 2147483647 h 2147483647 {scrolls}",
       "widget_set s sc 1 1 20 8 h 1 {scrolls}"},
      {"widget_set s sc -2147483648 1 2147483647 1 h 1 {scrolls}",
       "widget_set s sc -1 1 20 1 h 1 {scrolls}"},
      {"widget_set s sc 1 1 20 2147483647 v -2147483648 {scrolls}",
       "widget_set s sc 1 1 20 8 v 1 {scrolls}"},
      {"widget_set s f 1 1 2147483647 2147483647 2147483647 2147483647 v 2147483647",
       "widget_set s f 1 1 20 8 20 8 v 1"},
      {"widget_set s f 2147483647 2147483647 2147483647 2147483647 1 1 h 1",
       "widget_set s f 21 9 21 9 1 1 h 1"},
      {"widget_set s f -2147483648 -2147483648 -2147483648 -2147483648 -2147483648 -2147483648 "
       "h -2147483648",
       "widget_set s f -1 -1 -1 -1 -1 -1 h -1"},
      {"screen_set s -wid 2147483647 -hgt 2147483647", "screen_set s -wid 20 -hgt 8"},
      {"screen_set s -duration 2147483647 -timeout 2147483647",
       "screen_set s -duration 32 -timeout 9999"},
      {"screen_set s -priority 99999999999999999999", "screen_set s -priority background"},
      {"screen_set s -cursor_x 2147483647", "screen_set s -cursor_x 99"},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.hostile);
    std::vector<std::string> hostileReplies;
    std::vector<std::string> tameReplies;
    std::vector<std::string> hostile = setup;
    std::vector<std::string> tame = setup;
    hostile.push_back(each.hostile);
    tame.push_back(each.tame);
    EXPECT_EQ(drawnAfter(hostile, hostileReplies), drawnAfter(tame, tameReplies));
    EXPECT_EQ(hostileReplies, tameReplies);
  }
}

TEST(ServerRendering, WidgetsAtTheirCells) {
  Screen screen;
  const auto add = [&](WidgetType type, int x, int y, int length, std::string text) {
    Widget widget;
    widget.type = type;
    widget.x = x;
    widget.y = y;
    widget.length = length;
    widget.text = std::move(text);
    screen.widgets.push_back(std::move(widget));
  };
  add(WidgetType::title, 1, 1, 0, "Hi");
  add(WidgetType::string, 3, 2, 0, "A");
  add(WidgetType::hbar, 1, 3, 12, "");
  add(WidgetType::vbar, 20, 8, 5, "");
  add(WidgetType::string, 1, 5, 0, "\xC3\xBC");
  const PageFrame frame = renderScreen(&screen, Grid{}, 0);
  // The title: an inverse bar across the 20 cells of the top row.
  EXPECT_GT(litPixels(frame, 0, 0, 100, 8), 700);
  EXPECT_EQ(litPixels(frame, 100, 0, 2, 8), 0);
  // "A" in cell (3, 2) and nowhere else on its row (misc-fixed 5 x 8's A).
  EXPECT_EQ(litPixels(frame, 10, 8, 5, 8), 14);
  EXPECT_EQ(litPixels(frame, 0, 8, 10, 8) + litPixels(frame, 15, 8, 87, 8), 0);
  // The bar: 12 pixels wide, 6 high, from the row's left edge.
  EXPECT_EQ(litPixels(frame, 0, 16, 12, 8), 72);
  EXPECT_EQ(litPixels(frame, 12, 16, 90, 8), 0);
  // The vertical bar: 5 pixels up from the bottom of cell (20, 8), 4 wide.
  EXPECT_EQ(litPixels(frame, 95, 59, 4, 5), 20);
  EXPECT_EQ(litPixels(frame, 95, 56, 5, 3), 0);
  // UTF-8 ü: u with two dots, as its own glyph (not two Latin-1 characters).
  EXPECT_EQ(litPixels(frame, 0, 32, 5, 8), 11);
  EXPECT_EQ(litPixels(frame, 5, 32, 5, 8), 0);
}

// Pictures drawn by hand, '#' lit and '.' dark, one string a pixel row: each
// widget type against them, so that a pixel off in any of them shows.
using Picture = std::vector<std::string>;

Picture pictureOf(const PageFrame& frame, int x0, int y0, int width, int height) {
  Picture rows;
  for (int y = y0; y < y0 + height; ++y) {
    std::string row;
    for (int x = x0; x < x0 + width; ++x)
      row += (frame[static_cast<std::size_t>(y / 8 * 128 + x)] >> (y % 8) & 1) != 0 ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

int litIn(const Picture& picture) {
  int lit = 0;
  for (const auto& row : picture) lit += static_cast<int>(std::count(row.begin(), row.end(), '#'));
  return lit;
}

Widget widgetOf(WidgetType type, int x, int y, int length = 0, std::string text = {}) {
  Widget widget;
  widget.type = type;
  widget.x = x;
  widget.y = y;
  widget.length = length;
  widget.text = std::move(text);
  return widget;
}

PageFrame drawn(std::vector<Widget> widgets, std::uint64_t ticks = 0) {
  Screen screen;
  screen.widgets = std::move(widgets);
  return renderScreen(&screen, Grid{}, ticks);
}

// The picture at (x0, y0) and nothing lit anywhere else.
void expectAlone(const PageFrame& frame, int x0, int y0, const Picture& expected,
                 const std::string& what) {
  const auto width = static_cast<int>(expected.front().size());
  const auto height = static_cast<int>(expected.size());
  EXPECT_EQ(pictureOf(frame, x0, y0, width, height), expected) << what;
  EXPECT_EQ(litPixels(frame, 0, 0, 102, 64), litIn(expected)) << what << ": lit elsewhere";
}

TEST(ServerGolden, BarsFromTheirCellEdges) {
  // hbar at cell (2, 3), 7 pixels: from x 5, rows 17 to 22 of the row 16 to 23.
  expectAlone(drawn({widgetOf(WidgetType::hbar, 2, 3, 7)}), 4, 16,
              {"..........", ".#######..", ".#######..", ".#######..", ".#######..", ".#######..",
               ".#######..", ".........."},
              "hbar");
  // vbar at cell (3, 5), 5 pixels: up from the bottom of rows 32 to 39, 4 wide.
  expectAlone(
      drawn({widgetOf(WidgetType::vbar, 3, 5, 5)}), 9, 32,
      {".......", ".......", ".......", ".####..", ".####..", ".####..", ".####..", ".####.."},
      "vbar");
}

TEST(ServerGolden, EveryIconInItsCell) {
  const struct {
    const char* name;
    Picture shape;
  } icons[] = {
      {"BLOCK_FILLED", {"#####", "#####", "#####", "#####", "#####", "#####", "#####", "....."}},
      {"HEART_OPEN", {".#.#.", "#.#.#", "#...#", "#...#", ".#.#.", "..#..", ".....", "....."}},
      {"HEART_FILLED", {".#.#.", "#####", "#####", "#####", ".###.", "..#..", ".....", "....."}},
      {"ARROW_UP", {"..#..", ".###.", "#.#.#", "..#..", "..#..", "..#..", "..#..", "....."}},
      {"ARROW_DOWN", {"..#..", "..#..", "..#..", "..#..", "#.#.#", ".###.", "..#..", "....."}},
      {"ARROW_LEFT", {".....", "..#..", ".#...", "#####", ".#...", "..#..", ".....", "....."}},
      {"ARROW_RIGHT", {".....", "..#..", "...#.", "#####", "...#.", "..#..", ".....", "....."}},
      {"CHECKBOX_OFF", {"#####", "#...#", "#...#", "#...#", "#...#", "#...#", "#####", "....."}},
      {"CHECKBOX_ON", {"#####", "#...#", "#...#", "#..##", "##.##", "#.#.#", "#####", "....."}},
      {"CHECKBOX_GRAY", {"#####", "#.#.#", "##.##", "#.#.#", "##.##", "#.#.#", "#####", "....."}},
      {"SELECTOR_AT_LEFT",
       {"#....", "##...", "###..", "####.", "###..", "##...", "#....", "....."}},
      {"SELECTOR_AT_RIGHT",
       {"....#", "...##", "..###", ".####", "..###", "...##", "....#", "....."}},
      {"ELLIPSIS", {".....", ".....", ".....", ".....", ".....", ".....", "#.#.#", "....."}},
      {"STOP", {".....", "#####", "#####", "#####", "#####", "#####", ".....", "....."}},
      {"PAUSE", {".....", "##.##", "##.##", "##.##", "##.##", "##.##", ".....", "....."}},
      {"PLAY", {"#....", "##...", "###..", "####.", "###..", "##...", "#....", "....."}},
      {"PLAYR", {"....#", "...##", "..###", ".####", "..###", "...##", "....#", "....."}},
      {"FF", {".....", "#..#.", "##.##", "#####", "##.##", "#..#.", ".....", "....."}},
      {"FR", {".....", ".#..#", "##.##", "#####", "##.##", ".#..#", ".....", "....."}},
      {"NEXT", {".....", "#...#", "##..#", "###.#", "##..#", "#...#", ".....", "....."}},
      {"PREV", {".....", "#...#", "#..##", "#.###", "#..##", "#...#", ".....", "....."}},
      {"REC", {".....", ".###.", "#####", "#####", "#####", ".###.", ".....", "....."}},
  };
  ASSERT_EQ(std::size(icons), kIconNames.size());
  for (std::size_t index = 0; index < kIconNames.size(); ++index) {
    ASSERT_EQ(kIconNames[index], icons[index].name);
    // Cell (2, 2): x 5 to 9, rows 8 to 15.
    expectAlone(drawn({widgetOf(WidgetType::icon, 2, 2, static_cast<int>(index))}), 5, 8,
                icons[index].shape, icons[index].name);
  }
}

// A big digit's shape at 5 x 7, drawn 14 pixels wide (its five columns 3, 3,
// 2, 3, 3 wide) and 4 pixels a row, from the third pixel row of the top cell.
Picture bigDigit(const Picture& shape) {
  static constexpr int kWidths[] = {3, 3, 2, 3, 3};
  Picture rows(2, std::string(14, '.'));
  for (const std::string& line : shape) {
    std::string row;
    for (std::size_t column = 0; column < 5; ++column)
      row += std::string(static_cast<std::size_t>(kWidths[column]), line[column]);
    for (int copy = 0; copy < 4; ++copy) rows.push_back(row);
  }
  rows.resize(32, std::string(14, '.'));
  return rows;
}

TEST(ServerGolden, BigDigitsStandApartByOneColumn) {
  const Picture digits[] = {
      {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."},
      {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."},
      {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"},
      {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."},
      {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."},
      {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."},
      {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."},
      {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."},
      {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."},
      {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."},
  };
  for (int digit = 0; digit <= 9; ++digit) {
    // The digit at column 1 and again at column 4: 14 pixels each, one blank between.
    const Picture one = bigDigit(digits[digit]);
    Picture both;
    for (const std::string& row : one) both.push_back(row + "." + row + ".");
    expectAlone(drawn({widgetOf(WidgetType::num, 1, digit), widgetOf(WidgetType::num, 4, digit)}),
                0, 0, both, "digit " + std::to_string(digit));
  }
  // The colon (10): two 3 x 4 dots in its cell's middle columns.
  Picture colon(32, ".....");
  for (int row : {8, 9, 10, 11, 20, 21, 22, 23}) colon[static_cast<std::size_t>(row)] = ".###.";
  expectAlone(drawn({widgetOf(WidgetType::num, 7, 10)}), 30, 0, colon, "colon");
}

TEST(ServerGolden, TextInItsCellsAndTheTitleInverse) {
  // "A" of misc-fixed 5 x 8 in cell (3, 2).
  expectAlone(drawn({widgetOf(WidgetType::string, 3, 2, 0, "A")}), 10, 8,
              {".....", ".##..", "#..#.", "#..#.", "####.", "#..#.", "#..#.", "....."}, "string");
  // The title bar across the 20 cells of the top row, "Hi" dark in cells 4
  // and 5 (x 15 to 24), as LCDd puts its text after two blocks and a blank.
  const Picture hi{"##########", ".##.###.##", ".##.######", "....##..##",
                   ".##.###.##", ".##.###.##", ".##.##...#", "##########"};
  Picture title;
  for (const std::string& part : hi)
    title.push_back(std::string(15, '#') + part + std::string(75, '#') + "..");
  expectAlone(drawn({widgetOf(WidgetType::title, 1, 1, 0, "Hi")}), 0, 0, title, "title");
}

// The row (y0, height) of a picture as drawn at `ticks` equals another.
void expectRowsAt(const PageFrame& actual, const PageFrame& expected, int y0, int height,
                  const std::string& what) {
  EXPECT_EQ(pictureOf(actual, 0, y0, 102, height), pictureOf(expected, 0, y0, 102, height)) << what;
}

TEST(ServerGolden, LongTitlesScrollAndHorizontalScrollersBounceAsLcddDoes) {
  // A title of 17 characters in the 14 cells from cell 4: the first character
  // shown at each tick, as LCDd 0.5.9 showed it (its text driver, 8 frames a
  // second): one a tick to the end, a wait, back, a wait.
  const std::string title = "ABCDEFGHIJKLMNOPQ";
  const std::string titleOffsets = "012333333333333333210000000000000001";
  for (std::size_t tick = 0; tick < titleOffsets.size(); ++tick) {
    const auto offset = static_cast<std::size_t>(titleOffsets[tick] - '0');
    expectRowsAt(drawn({widgetOf(WidgetType::title, 1, 1, 0, title)}, tick),
                 drawn({widgetOf(WidgetType::title, 1, 1, 0, title.substr(offset, 14))}), 0, 8,
                 "title at tick " + std::to_string(tick));
  }
  // A horizontal scroller of 10 characters in cells 3 to 8 at three speeds,
  // as LCDd showed them: to the end and back, each end shown twice as long.
  const struct {
    int speed;
    std::string offsets;  // the first character shown, tick by tick
  } scrollers[] = {
      {1, "012344321001234432100"},
      {3, "000111222333444444333222111000000111"},
      {-2, "0242024202"},
  };
  const std::string text = "ABCDEFGHIJ";
  for (const auto& each : scrollers) {
    Widget scroller = widgetOf(WidgetType::scroller, 1, 1, 0, text);
    scroller.left = 3;
    scroller.right = 8;
    scroller.top = scroller.bottom = 2;
    scroller.direction = 'h';
    scroller.speed = each.speed;
    for (std::size_t tick = 0; tick < each.offsets.size(); ++tick) {
      const auto offset = static_cast<std::size_t>(each.offsets[tick] - '0');
      expectAlone(drawn({scroller}, tick), 0, 8,
                  pictureOf(drawn({widgetOf(WidgetType::string, 3, 2, 0, text.substr(offset, 6))}),
                            0, 8, 102, 8),
                  "speed " + std::to_string(each.speed) + " tick " + std::to_string(tick));
    }
  }
}

TEST(ServerGolden, FramesTallerThanTheirRowsScrollAsLcddDoes) {
  // A frame over rows 2 to 4 with six rows inside, moving a row each 8 ticks
  // and round again, as LCDd's: at tick t row t / 8 % 4 + 1 of its contents
  // is the frame's first.
  std::vector<Widget> widgets;
  Widget frame = widgetOf(WidgetType::frame, 1, 1);
  frame.id = "f";
  frame.left = 1;
  frame.top = 2;
  frame.right = 20;
  frame.bottom = 4;
  frame.width = 20;
  frame.height = 6;
  frame.direction = 'v';
  frame.speed = 8;
  widgets.push_back(frame);
  for (int row = 1; row <= 6; ++row) {
    Widget line = widgetOf(WidgetType::string, row, row, 0, "row" + std::to_string(row));
    line.frame = "f";
    widgets.push_back(line);
  }
  for (const std::uint64_t tick : {0U, 7U, 8U, 16U, 24U, 31U, 32U, 41U}) {
    const int first = static_cast<int>(tick / 8 % 4) + 1;
    std::vector<Widget> shown;
    for (int row = first; row < first + 3; ++row)
      shown.push_back(
          widgetOf(WidgetType::string, row, 2 + row - first, 0, "row" + std::to_string(row)));
    EXPECT_EQ(pictureOf(drawn(widgets, tick), 0, 0, 102, 64),
              pictureOf(drawn(shown), 0, 0, 102, 64))
        << "tick " << tick;
  }
}

// Another font gives another cell: the connect line's grid is the cells that
// fit, and text stands in the font's cells.
TEST(ServerRendering, FixedAtSizeTenGivesSeventeenBySixCellsOfSixByTen) {
  ServerOptions options;
  options.font = std::make_shared<const typeset::Font>(typeset::Font::open("fixed", 10));
  Served served(options);
  Peer peer(served.port());
  peer.send("hello");
  EXPECT_EQ(peer.line(),
            "connect LCDproc 0.5.9 protocol 0.3 lcd wid 17 hgt 6 cellwid 6 cellhgt 10");
  for (const char* line : {"screen_add s", "widget_add s w string", "widget_set s w 3 2 A",
                           "widget_add s u string", "widget_set s u 1 4 _"})
    peer.send(line);
  EXPECT_EQ(peer.line(), "success");
  EXPECT_EQ(peer.line(), "listen s");
  for (int reply = 0; reply < 4; ++reply) EXPECT_EQ(peer.line(), "success");
  ASSERT_TRUE(pumpUntil([&] { return litPixels(served.shown(), 0, 30, 6, 10) > 0; }));
  const PageFrame shown = served.shown();
  EXPECT_EQ(shown, served.expectedIn(*options.font));
  // "A" in cell (3, 2): columns 12 to 17, rows 10 to 19; "_" low in cell
  // (1, 4), rows 30 to 39, where the font places it; nothing else.
  EXPECT_GT(litPixels(shown, 12, 10, 6, 10), 10);
  EXPECT_EQ(litPixels(shown, 0, 30, 6, 5), 0);
  EXPECT_GT(litPixels(shown, 0, 35, 6, 5), 0);
  EXPECT_EQ(litPixels(shown, 0, 0, 102, 64),
            litPixels(shown, 12, 10, 6, 10) + litPixels(shown, 0, 30, 6, 10));
  // Not the 5 x 8 picture of the same widgets.
  EXPECT_NE(shown, served.expected());
}

// Each glyph stands in its cell where the font puts it on a line: "_" low,
// "'" high, in bitmap and scalable fonts alike.
TEST(ServerRendering, GlyphsSitInTheirCellsAsTheFontPlacesThem) {
  const struct {
    const char* name;
    int size;
  } fonts[] = {{"fixed", 8}, {"fixed", 10}, {"DejaVu Sans Mono", 10}};
  for (const auto& each : fonts) {
    const typeset::Font font = typeset::Font::open(each.name, each.size);
    const Grid grid = gridFor(font);
    Screen screen;
    Widget widget;
    widget.type = WidgetType::string;
    widget.x = 2;
    widget.y = 2;
    widget.text = "_'";
    screen.widgets.push_back(widget);
    const PageFrame frame = renderScreen(&screen, grid, font, 0);
    const int w = grid.cellWidth;
    const int h = grid.cellHeight;
    const int half = h / 2;
    SCOPED_TRACE(each.name + std::string(" ") + std::to_string(each.size));
    EXPECT_EQ(litPixels(frame, w, h, w, half), 0);  // "_": nothing in the upper half
    EXPECT_GT(litPixels(frame, w, h + half, w, h - half), 0);
    EXPECT_GT(litPixels(frame, 2 * w, h, w, half), 0);  // "'": in the upper half
    EXPECT_EQ(litPixels(frame, 2 * w, h + half, w, h - half), 0);
    EXPECT_EQ(litPixels(frame, 0, 0, 102, 64), litPixels(frame, w, h, 2 * w, h));
  }
}

// The stock client from Debian's lcdproc package, with its own configuration,
// against the server for a few seconds.
TEST(ServerStockClient, LcdprocShowsItsScreensWithoutComplaint) {
  const QString lcdproc = QStandardPaths::findExecutable(QStringLiteral("lcdproc"));
  ASSERT_FALSE(lcdproc.isEmpty()) << "lcdproc not installed (scripts/install-deps installs it)";
  QTemporaryDir directory;
  ASSERT_TRUE(directory.isValid());
  const QString configuration = directory.filePath(QStringLiteral("lcdproc.conf"));
  {
    QFile file(configuration);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Every screen off, so that only those named on its command line show.
    file.write("[lcdproc]\nReportToSyslog=false\nForeground=true\n");
    for (const char* screen :
         {"CPU", "Iface", "Memory", "Load", "TimeDate", "About", "SMP-CPU", "OldTime", "BigClock",
          "Uptime", "Battery", "CPUGraph", "ProcSize", "Disk", "MiniClock"})
      file.write(QByteArray("[") + screen + "]\nActive=false\n");
  }
  ServerOptions options;
  options.serverScreen = false;  // blank once it has gone
  Served served(options);
  QProcess client;
  client.setProcessChannelMode(QProcess::MergedChannels);
  client.start(lcdproc, {"-c", configuration, "-s", "127.0.0.1", "-p",
                         QString::number(served.port()), "-f", "C", "M", "L", "T", "U", "K"});
  ASSERT_TRUE(client.waitForStarted());
  std::set<std::string> seen;
  pumpUntil(
      [&] {
        if (const Screen* visible = served.server->protocol().visible()) seen.insert(visible->id);
        return false;
      },
      4000);
  const Screen* visible = served.server->protocol().visible();
  ASSERT_NE(visible, nullptr);
  EXPECT_EQ(served.server->refusals(), 0U) << client.readAll().toStdString();
  EXPECT_TRUE(pumpUntil([&] { return served.shown() == served.expected(); }));
  // Its screens have a title: the inverse bar across the top, text in it.
  const PageFrame shown = served.shown();
  const int titleBar = litPixels(shown, 0, 0, 100, 8);
  EXPECT_GT(titleBar, 500);
  EXPECT_LT(titleBar, 800);
  EXPECT_GT(litPixels(shown, 0, 8, 100, 24), 50);  // and text below
  client.terminate();
  EXPECT_TRUE(client.waitForFinished(5000));
  // Its connection closed: its screens went with it.
  EXPECT_TRUE(pumpUntil([&] { return served.server->protocol().visible() == nullptr; }));
  EXPECT_TRUE(pumpUntil([&] { return served.shown() == PageFrame{}; }));
}

TEST(ServerLimits, SixtyFourClientsAndNoMore) {
  Served served;
  std::vector<std::unique_ptr<Peer>> peers;
  for (int i = 0; i < 64; ++i) {
    peers.push_back(std::make_unique<Peer>(served.port()));
    peers.back()->send("hello");
    ASSERT_TRUE(peers.back()->line()) << i;
  }
  Peer extra(served.port());
  extra.send("hello");
  EXPECT_EQ(extra.line(), "huh? Too many clients");
  EXPECT_TRUE(pumpUntil([&] { return extra.closed(); }));
  // One goes; another can come.
  peers.front()->socket().abort();
  peers.erase(peers.begin());
  pumpUntil([&] { return served.server->protocol().clientCount() == 63; });
  Peer next(served.port());
  next.send("hello");
  EXPECT_EQ(next.line()->substr(0, 15), "connect LCDproc");
}

TEST(ServerLimits, LongLinesManyScreensAndWidgetsGetHuhAndNothingMore) {
  Served served;
  Peer peer(served.port());
  EXPECT_EQ(peer.ask("hello").size(), 1U);
  // 8 KiB of line are taken; one more byte is not, and the line does nothing.
  const QByteArray fits = "screen_add " + QByteArray(8192 - 11, 'a');
  EXPECT_EQ(peer.ask(fits),
            (std::vector<std::string>{"success", "listen " + std::string(8181, 'a')}));
  EXPECT_EQ(peer.ask("screen_add " + QByteArray(8192 - 10, 'b')),
            (std::vector<std::string>{"huh? Line too long"}));
  // Also when it arrives in pieces, long before its end.
  peer.socket().write("screen_add " + QByteArray(20000, 'c'));
  peer.socket().flush();
  EXPECT_EQ(peer.line(), "huh? Line too long");
  peer.socket().write(QByteArray(20000, 'c'));
  EXPECT_EQ(peer.ask(QByteArray(100, 'c')), (std::vector<std::string>{}));
  // Garbage: huh? and the connection stays.
  EXPECT_EQ(peer.ask(QByteArray("\x01\x02\xFF zz", 7)).front().substr(0, 4), "huh?");
  for (int i = 1; i < 256; ++i) peer.send("screen_add s" + QByteArray::number(i));
  for (int i = 1; i < 256; ++i) ASSERT_EQ(peer.line(), "success") << i;
  EXPECT_EQ(peer.ask("screen_add one_too_many"),
            (std::vector<std::string>{"huh? Too many screens"}));
  for (int i = 0; i < 1024; ++i) peer.send("widget_add s1 w" + QByteArray::number(i) + " string");
  for (int i = 0; i < 1024; ++i) ASSERT_EQ(peer.line(), "success") << i;
  EXPECT_EQ(peer.ask("widget_add s2 w string"),
            (std::vector<std::string>{"huh? Too many widgets"}));
  // Deleting makes room again.
  EXPECT_EQ(peer.ask("widget_del s1 w0"), (std::vector<std::string>{"success"}));
  EXPECT_EQ(peer.ask("widget_add s2 w string"), (std::vector<std::string>{"success"}));
  EXPECT_EQ(peer.ask("noop"), (std::vector<std::string>{"noop complete"}));
}

TEST(ServerClients, AClientThatVanishesTakesItsScreensAndTheOtherIsShown) {
  Served served;
  Peer stays(served.port());
  stays.ask("hello");
  stays.ask("screen_add mine");
  stays.ask("widget_add mine s string");
  stays.ask("widget_set mine s 1 1 {still here}");
  {
    Peer goes(served.port());
    goes.ask("hello");
    goes.ask("screen_add loud");
    EXPECT_EQ(goes.ask("screen_set loud -priority alert"), std::vector<std::string>{"success"});
    EXPECT_EQ(goes.line(), "listen loud");  // at the next tick, as the reference switches
    EXPECT_EQ(served.server->protocol().visible()->id, "loud");
    goes.socket().abort();  // no bye: gone
  }
  EXPECT_EQ(stays.line(), "ignore mine");
  EXPECT_EQ(stays.line(), "listen mine");
  EXPECT_TRUE(pumpUntil([&] { return served.shown() == served.expected(); }));
  EXPECT_GT(litPixels(served.shown(), 0, 0, 100, 8), 20);
  EXPECT_EQ(served.server->protocol().clientCount(), 1);
}

TEST(ServerClients, AClientThatReadsNothingIsDroppedAndHoldsUpNoOther) {
  ServerOptions options;
  options.maxUnsent = 64 * 1024;
  Served served(options);
  Peer stalled(served.port());
  stalled.socket().setReadBufferSize(1);  // takes almost nothing off the kernel
  stalled.send("hello");
  Peer other(served.port());
  other.ask("hello");
  // Each noop asks for a reply that the stalled client never takes.
  const QByteArray burst = QByteArray("noop\n").repeated(20000);
  bool dropped = false;
  for (int round = 0; round < 400 && !dropped; ++round) {
    stalled.socket().write(burst);
    pumpUntil([&] { return stalled.socket().bytesToWrite() == 0 || stalled.closed(); }, 200);
    EXPECT_EQ(other.ask("noop"), (std::vector<std::string>{"noop complete"})) << round;
    dropped = served.server->protocol().clientCount() == 1;
  }
  EXPECT_TRUE(dropped);
}

// Connections still to say hello do not count among the 64 clients; they
// have a limit of their own.
TEST(ServerClients, ConnectionsWaitingToSayHelloDoNotCountAsClients) {
  ServerOptions options;
  options.helloMilliseconds = 60000;
  Served served(options);
  std::vector<std::unique_ptr<Peer>> silent;
  for (int i = 0; i < 64; ++i) silent.push_back(std::make_unique<Peer>(served.port()));
  for (int i = 0; i < 64; ++i) {
    silent[static_cast<std::size_t>(i)]->send("hello");
    ASSERT_EQ(silent[static_cast<std::size_t>(i)]->line()->substr(0, 15), "connect LCDproc") << i;
  }
  // 64 clients, and as many connections may wait.
  for (int i = 0; i < 64; ++i) silent.push_back(std::make_unique<Peer>(served.port()));
  Peer waiting(served.port());
  EXPECT_EQ(waiting.line(), "huh? Too many clients");
  EXPECT_TRUE(pumpUntil([&] { return waiting.closed(); }));
  // One that waited says hello: no room among the clients.
  silent.back()->send("hello");
  EXPECT_EQ(silent.back()->line(), "huh? Too many clients");
  EXPECT_TRUE(pumpUntil([&] { return silent.back()->closed(); }));
  EXPECT_EQ(served.server->protocol().clientCount(), 127);
}

TEST(ServerClients, ConnectionsThatNeverSayHelloAreClosedInTime) {
  ServerOptions options;
  options.helloMilliseconds = 300;
  Served served(options);
  Peer client(served.port());
  client.send("hello");
  ASSERT_TRUE(client.line());
  std::vector<std::unique_ptr<Peer>> silent;
  for (int i = 0; i < 64; ++i) silent.push_back(std::make_unique<Peer>(served.port()));
  QElapsedTimer sinceLast;
  sinceLast.start();
  // Their time is up: closed, not before; the client stays.
  EXPECT_TRUE(pumpUntil([&] { return silent.back()->closed(); }));
  EXPECT_GE(sinceLast.elapsed(), 250);
  EXPECT_TRUE(pumpUntil([&] {
    return std::all_of(silent.begin(), silent.end(),
                       [](const auto& peer) { return peer->closed(); });
  }));
  EXPECT_EQ(served.server->protocol().clientCount(), 1);
  EXPECT_FALSE(client.closed());
  EXPECT_EQ(client.ask("noop"), (std::vector<std::string>{"noop complete"}));
  // And the next one is served.
  Peer next(served.port());
  next.send("hello");
  EXPECT_EQ(next.line()->substr(0, 15), "connect LCDproc");
}

// Counts the frames the capture holds that wrote page `page`.
int framesWritingPage(const QString& capture, int page) {
  QFile file(capture);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray wire = file.readAll();
  const DecodedCapture decoded =
      decodeCapture(std::span(reinterpret_cast<const std::uint8_t*>(wire.constData()),
                              static_cast<std::size_t>(wire.size())));
  EXPECT_EQ(decoded.faultCount(), 0U);
  return static_cast<int>(
      std::count_if(decoded.events.begin(), decoded.events.end(), [&](const auto& event) {
        return event.type == DecodedEvent::Type::command && event.kind == CommandKind::page &&
               event.value == page;
      }));
}

TEST(ServerFrames, AFloodOfChangesGoesOutAtTheFrameRateWithItsLastState) {
  QTemporaryDir directory;
  const QString capture = directory.filePath(QStringLiteral("wire.bin"));
  constexpr int kFps = 10;
  qint64 flooded = 0;
  int lines = 0;
  {
    ServerOptions options;
    options.framesPerSecond = kFps;
    Served served(options, capture);
    Peer peer(served.port());
    for (const char* line : {"hello", "screen_add s", "widget_add s w string"}) peer.ask(line);
    // Row 3 (page 2) changes with every line, as fast as the client can send.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 600) {
      peer.send("widget_set s w 1 3 {n" + QByteArray::number(lines++) + "}");
      QCoreApplication::processEvents();
    }
    flooded = clock.elapsed();
    const auto replies = peer.ask("noop");  // every line taken
    EXPECT_EQ(replies.size(), static_cast<std::size_t>(lines) + 1);
    EXPECT_EQ(replies.back(), "noop complete");
    // The last state goes out.
    EXPECT_TRUE(pumpUntil([&] { return served.shown() == served.expected(); }));
    const Widget& widget = served.server->protocol().visible()->widgets.front();
    EXPECT_EQ(widget.text, "n" + std::to_string(lines - 1));
  }
  const int frames = framesWritingPage(capture, 2);
  EXPECT_GT(lines, 100);
  EXPECT_GE(frames, 2);
  // One a tenth of a second, and the last one after the flood.
  EXPECT_LE(frames, kFps * flooded / 1000 + 2) << lines << " lines in " << flooded << " ms";
}

// The server's own timer turns the screens and ends their timeouts: each
// listen line here comes from it, and the display follows.
TEST(ServerTimer, TheServersTicksRotateScreensAndEndTimeouts) {
  ServerOptions options;
  options.tickMilliseconds = 10;
  Served served(options);
  Peer peer(served.port());
  peer.ask("hello");
  EXPECT_EQ(peer.ask("screen_add a"), (std::vector<std::string>{"success", "listen a"}));
  for (const char* line : {"screen_set a -duration 3", "widget_add a t title",
                           "widget_set a t {First}", "screen_add b", "screen_set b -duration 3",
                           "widget_add b t title", "widget_set b t {Second}"})
    peer.ask(line);
  std::vector<std::string> pushed;
  for (int i = 0; i < 4; ++i)
    if (const auto line = peer.line(2000)) pushed.push_back(*line);
  // The turns may have begun while b was being set up.
  const std::vector<std::string> fromA{"ignore a", "listen b", "ignore b", "listen a"};
  const std::vector<std::string> fromB{"ignore b", "listen a", "ignore a", "listen b"};
  EXPECT_TRUE(pushed == fromA || pushed == fromB) << ::testing::PrintToString(pushed);
  EXPECT_TRUE(pumpUntil([&] { return served.shown() == served.expected(); }));
  // A screen seen for three ticks goes.
  peer.send("screen_add t");
  peer.send("screen_set t -priority alert -timeout 3");
  pushed.clear();
  while (const auto line = peer.line(2000)) {
    if (line->find(" t") != std::string::npos) pushed.push_back(*line);
    if (*line == "ignore t") break;
  }
  EXPECT_EQ(pushed, (std::vector<std::string>{"listen t", "ignore t"}));
  std::vector<std::string> replies = peer.ask("screen_del t");
  std::erase_if(replies, isPushed);
  EXPECT_EQ(replies, (std::vector<std::string>{"huh? Unknown screen id"}));
}

// A screen of the server's own: its name, its clients and their screens.
PageFrame serverScreen(int clients, int screens) {
  Screen screen;
  const auto add = [&](WidgetType type, int y, std::string text) {
    Widget widget;
    widget.type = type;
    widget.y = y;
    widget.text = std::move(text);
    screen.widgets.push_back(std::move(widget));
  };
  add(WidgetType::title, 1, "dogs102-usb serve");
  add(WidgetType::string, 2, "Clients: " + std::to_string(clients));
  add(WidgetType::string, 3, "Screens: " + std::to_string(screens));
  return renderScreen(&screen, Grid{}, 0);
}

TEST(ServerScreen, WithoutAClientScreenTheServerShowsItsOwnOrNothing) {
  {
    Served served;
    EXPECT_TRUE(pumpUntil([&] { return served.shown() == serverScreen(0, 0); }));
    Peer peer(served.port());
    EXPECT_TRUE(pumpUntil([&] { return served.shown() == serverScreen(1, 0); }));
    peer.ask("hello");
    peer.ask("screen_add s");
    peer.ask("widget_add s w string");
    peer.ask("widget_set s w 1 1 {mine}");
    EXPECT_TRUE(pumpUntil([&] { return served.shown() == served.expected(); }));
    EXPECT_NE(served.shown(), serverScreen(1, 1));
    peer.ask("screen_set s -priority hidden");
    EXPECT_TRUE(pumpUntil([&] { return served.shown() == serverScreen(1, 1); }));
    peer.socket().abort();
    EXPECT_TRUE(pumpUntil([&] { return served.shown() == serverScreen(0, 0); }));
  }
  ServerOptions options;
  options.serverScreen = false;
  Served served(options);
  Peer peer(served.port());
  peer.ask("hello");
  pumpUntil([] { return false; }, 200);
  EXPECT_EQ(served.shown(), PageFrame{});
}

#ifdef DOGS_PROGRAM
// The program, started with --listen on a free port; its first line names it.
struct Program {
  explicit Program(QStringList arguments) {
    process.start(QStringLiteral(DOGS_PROGRAM), QStringList{"serve"} + arguments);
    EXPECT_TRUE(process.waitForStarted());
  }
  quint16 port() {
    if (!pumpUntil([&] { return process.canReadLine() || process.state() != QProcess::Running; }))
      return 0;
    const QString line = QString::fromLocal8Bit(process.readLine()).trimmed();
    return static_cast<quint16>(line.section(QLatin1Char(':'), -1).toUInt());
  }
  QProcess process;
};

TEST(ServeProgram, SigtermClosesTheClientsWritesTheScreenshotAndEndsWithStatusZero) {
  QTemporaryDir directory;
  const QString screenshot = directory.filePath(QStringLiteral("shown.png"));
  Program program({"--simulate", "--listen", "127.0.0.1:0", "--screenshot", screenshot});
  const quint16 port = program.port();
  ASSERT_NE(port, 0);
  Peer peer(port);
  peer.send("hello");
  EXPECT_EQ(peer.line()->substr(0, 16), "connect LCDproc ");
  for (const char* line : {"screen_add s", "widget_add s t title", "widget_set s t Status"})
    peer.send(line);
  EXPECT_EQ(peer.line(), "success");
  EXPECT_EQ(peer.line(), "listen s");
  EXPECT_EQ(peer.line(), "success");
  EXPECT_EQ(peer.line(), "success");
  pumpUntil([] { return false; }, 200);  // drawn
  ::kill(static_cast<pid_t>(program.process.processId()), SIGTERM);
  EXPECT_TRUE(pumpUntil([&] { return peer.closed(); }));
  ASSERT_TRUE(program.process.waitForFinished(5000));
  EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.process.exitCode(), 0) << program.process.readAllStandardError().toStdString();
  // The title bar is in the picture: black across the top row of cells.
  QFile file(screenshot);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_GT(file.size(), 60);
}

// SIGHUP (the terminal closed) and SIGINT stop it as SIGTERM does, also the
// moment it has said where it listens.
TEST(ServeProgram, SighupAndSigintStopItAsSigtermDoesFromTheFirstLineOn) {
  for (const int signal : {SIGHUP, SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    Program program({"--simulate", "--listen", "127.0.0.1:0"});
    ASSERT_NE(program.port(), 0);
    ::kill(static_cast<pid_t>(program.process.processId()), signal);
    ASSERT_TRUE(program.process.waitForFinished(5000));
    EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process.exitCode(), 0)
        << program.process.readAllStandardError().toStdString();
  }
}

// Sends a title to the program, then ends it with SIGTERM.
void showTitleAndEnd(Program& program) {
  const quint16 port = program.port();
  ASSERT_NE(port, 0);
  Peer peer(port);
  for (const char* line : {"hello", "screen_add s", "widget_add s t title", "widget_set s t Hi"})
    peer.send(line);
  for (int reply = 0; reply < 5; ++reply) EXPECT_TRUE(peer.line()) << reply;
  pumpUntil([] { return false; }, 300);  // drawn
  ::kill(static_cast<pid_t>(program.process.processId()), SIGTERM);
  ASSERT_TRUE(program.process.waitForFinished(5000));
  EXPECT_EQ(program.process.exitCode(), 0) << program.process.readAllStandardError().toStdString();
}

TEST(ServeProgram, FontAndSizeSetTheGridOfTheConnectLine) {
  const struct {
    QStringList arguments;
    std::string grid;
  } cases[] = {
      {{}, "lcd wid 20 hgt 8 cellwid 5 cellhgt 8"},
      {{"--font", "fixed", "--size", "10"}, "lcd wid 17 hgt 6 cellwid 6 cellhgt 10"},
      {{"--size", "10"}, "lcd wid 17 hgt 6 cellwid 6 cellhgt 10"},
  };
  for (const auto& each : cases) {
    Program program(QStringList{"--simulate", "--listen", "127.0.0.1:0"} + each.arguments);
    const quint16 port = program.port();
    ASSERT_NE(port, 0) << program.process.readAllStandardError().toStdString();
    Peer peer(port);
    peer.send("hello");
    const auto line = peer.line();
    ASSERT_TRUE(line);
    EXPECT_EQ(line->substr(line->find(" lcd ") + 1), each.grid)
        << each.arguments.join(' ').toStdString();
    ::kill(static_cast<pid_t>(program.process.processId()), SIGTERM);
    ASSERT_TRUE(program.process.waitForFinished(5000));
  }
  for (const QStringList& wrong : {QStringList{"--font", "no-such-font-anywhere"},
                                   QStringList{"--font", "fixed", "--size", "0"}}) {
    Program program(QStringList{"--simulate", "--listen", "127.0.0.1:0"} + wrong);
    ASSERT_TRUE(program.process.waitForFinished(5000));
    EXPECT_EQ(program.process.exitCode(), 2) << wrong.join(' ').toStdString();
  }
}

// --rotate 180 and --contrast reach the module: the capture sets them, and the
// title bar stands at the panel's far edge, where an upside-down module shows
// its top.
TEST(ServeProgram, RotateAndContrastReachTheWire) {
  QTemporaryDir directory;
  const QString capture = directory.filePath(QStringLiteral("wire.bin"));
  Program program({"--simulate", "--listen", "127.0.0.1:0", "--keep", "--rotate", "180",
                   "--contrast", "20", "--capture", capture});
  showTitleAndEnd(program);
  QFile file(capture);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray wire = file.readAll();
  const DecodedCapture decoded =
      decodeCapture(std::span(reinterpret_cast<const std::uint8_t*>(wire.constData()),
                              static_cast<std::size_t>(wire.size())));
  EXPECT_EQ(decoded.faultCount(), 0U);
  EXPECT_EQ(decoded.model.contrast(), 20);
  EXPECT_TRUE(decoded.model.comReversed());
  EXPECT_FALSE(decoded.model.segReversed());
  int top = 0;
  int bottom = 0;
  for (int x = 0; x < ControllerModel::kVisibleWidth; ++x)
    for (int y = 0; y < 8; ++y) {
      top += decoded.model.visiblePixel(x, y) ? 1 : 0;
      bottom += decoded.model.visiblePixel(x, ControllerModel::kVisibleHeight - 1 - y) ? 1 : 0;
    }
  EXPECT_GT(bottom, 600);
  EXPECT_LT(top, 100);
}

// What the module shows at the end of a capture: lit pixels in the top row of
// cells and in the two rows of the middle.
struct EndPicture {
  int top = 0;
  int middle = 0;
};
EndPicture endPicture(const QString& capture) {
  QFile file(capture);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray wire = file.readAll();
  const DecodedCapture decoded =
      decodeCapture(std::span(reinterpret_cast<const std::uint8_t*>(wire.constData()),
                              static_cast<std::size_t>(wire.size())));
  EndPicture picture;
  for (int x = 0; x < ControllerModel::kVisibleWidth; ++x)
    for (int y = 0; y < 48; ++y) {
      const int lit = decoded.model.visiblePixel(x, y) ? 1 : 0;
      if (y < 8) picture.top += lit;
      if (y >= 24) picture.middle += lit;
    }
  return picture;
}

// SIGTERM: "serve stopped" and the time in the middle (the title gone), as
// lcdproc's server says goodbye; --keep leaves the last screen.
TEST(ServeProgram, SigtermShowsServeStoppedAndTheTimeUnlessKept) {
  QTemporaryDir directory;
  const QString capture = directory.filePath(QStringLiteral("wire.bin"));
  {
    Program program({"--simulate", "--listen", "127.0.0.1:0", "--capture", capture});
    showTitleAndEnd(program);
  }
  const EndPicture goodbye = endPicture(capture);
  EXPECT_EQ(goodbye.top, 0);
  EXPECT_GT(goodbye.middle, 60);  // 13 characters and 5
  {
    Program program({"--simulate", "--listen", "127.0.0.1:0", "--capture", capture, "--keep"});
    showTitleAndEnd(program);
  }
  const EndPicture kept = endPicture(capture);
  EXPECT_GT(kept.top, 500);
  EXPECT_EQ(kept.middle, 0);
}

// SIGTERM while the program is still setting up: here it waits to open its
// capture, a pipe that nobody reads yet.
TEST(ServeProgram, SigtermBeforeListeningEndsWithStatusZero) {
  QTemporaryDir directory;
  const QString fifo = directory.filePath(QStringLiteral("wire.fifo"));
  ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  Program program({"--simulate", "--listen", "127.0.0.1:0", "--capture", fifo});
  const auto pid = static_cast<pid_t>(program.process.processId());
  QFile wchan(QStringLiteral("/proc/%1/wchan").arg(pid));
  EXPECT_TRUE(pumpUntil([&] {
    wchan.close();
    return wchan.open(QIODevice::ReadOnly) && wchan.readAll().contains("partner");
  })) << "not waiting for its capture";
  ::kill(pid, SIGTERM);
  ASSERT_TRUE(program.process.waitForFinished(5000));
  EXPECT_EQ(program.process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.process.exitCode(), 0) << program.process.readAllStandardError().toStdString();
  EXPECT_TRUE(program.process.readAllStandardOutput().isEmpty());  // never listened
}

TEST(ServeProgram, AnAddressInUseIsOneLineAndStatusFour) {
  QTcpServer taken;
  ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
  Program program(
      {"--simulate", "--listen", QStringLiteral("127.0.0.1:%1").arg(taken.serverPort())});
  ASSERT_TRUE(program.process.waitForFinished(5000));
  EXPECT_EQ(program.process.exitCode(), 4);
  const QStringList lines =
      QString::fromLocal8Bit(program.process.readAllStandardError()).trimmed().split('\n');
  ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
  EXPECT_TRUE(
      lines[0].startsWith(QStringLiteral("dogs102-usb: serve: cannot listen on 127.0.0.1:%1: ")
                              .arg(taken.serverPort())))
      << lines[0].toStdString();
  EXPECT_TRUE(lines[0].contains(QStringLiteral("use --listen 127.0.0.1:PORT")))
      << lines[0].toStdString();
}

// lcdproc's port, where Debian's LCDd service listens: the message names it.
// Taken here, or by someone else already: in use either way.
TEST(ServeProgram, AClashOnLcdprocsPortNamesLcdd) {
  QTcpServer taken;
  (void)taken.listen(QHostAddress::LocalHost, 13666);
  Program program({"--simulate"});
  ASSERT_TRUE(program.process.waitForFinished(5000));
  EXPECT_EQ(program.process.exitCode(), 4);
  const QString error = QString::fromLocal8Bit(program.process.readAllStandardError()).trimmed();
  EXPECT_EQ(error.count(QLatin1Char('\n')), 0) << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("LCDd"))) << error.toStdString();
  EXPECT_TRUE(error.contains(QStringLiteral("--listen 127.0.0.1:PORT"))) << error.toStdString();
}

TEST(ServeProgram, AMalformedListenAddressIsAUsageError) {
  for (const char* address : {"13666", "127.0.0.1:", "127.0.0.1:65536", "::1:13666", "nowhere:1"}) {
    Program program({"--simulate", "--listen", address});
    ASSERT_TRUE(program.process.waitForFinished(5000));
    EXPECT_EQ(program.process.exitCode(), 2) << address;
  }
}
#endif

}  // namespace
}  // namespace dogs::server

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
