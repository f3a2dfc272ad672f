// Image files and the image directory, against real files in a temporary
// directory. Cases that depend on permissions run in a forked child that drops to
// nobody's ids when the suite runs as root, since root may write anything.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <climits>
#include <csignal>
#include <cstring>
#include <functional>
#include <ostream>

#include "files/file_layer.h"
#include "files/image_directory.h"

// Readable failure output for Qt's strings.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
// googletest finds PrintTo through the namespace of the argument's type, so these overloads stand
// in the global namespace, where Qt declares its strings, and not in dogs.
inline void PrintTo(const QStringList& list, std::ostream* out) {
  *out << list.join(QStringLiteral(", ")).toStdString();
}

namespace dogs {
namespace {

// 65534 is the customary number for nobody and its group on Linux. Using the numbers avoids a
// lookup in the user database.
constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

const QString kNoPermission = QStringLiteral("directory or file not writable (no permission)");
const QString kNotRegular = QStringLiteral("not a regular file (a pipe, a device or a socket)");

// The effective id counts, since the kernel's permission checks go by it.
bool root() { return ::geteuid() == 0; }
QByteArray native(const QString& path) { return QFile::encodeName(path); }

// Turns success into text as well, so that a result can be sent through the pipe of inChild and
// compared as a string.
std::string describe(const std::optional<FileError>& error) {
  return error ? error->reason.toStdString() : "ok";
}

// Opens with 0600 and sets the final mode after the write, so a file with a mode such as 0444 or
// 0200 can be filled first. A failed assertion in here ends this helper but not the test that
// called it.
void put(const QString& path, const QByteArray& bytes, mode_t mode = 0644) {
  const int fd = ::open(native(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0) << path.toStdString();
  ASSERT_EQ(::write(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())), bytes.size());
  ASSERT_EQ(::fchmod(fd, mode), 0);  // fchmod: not cut by the umask, keeps set-id bits
  ::close(fd);
}

QByteArray contents(const QString& path) {
  QFile file(path);
  // The marker keeps a file that cannot be opened apart from an empty one.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Uses lstat, so a symbolic link is reported as a link and not as its target.
struct stat statOf(const QString& path) {
  // Zeroed first, so a path that does not exist yields mode 0 instead of leftover memory.
  struct stat st {};
  ::lstat(native(path).constData(), &st);
  return st;
}
// Drops the file type and keeps the permission, set-id and sticky bits: 0100644 becomes 0644.
mode_t modeOf(const QString& path) { return statOf(path).st_mode & 07777; }

// Returns the target as it is stored in the link, relative or absolute, without resolving it.
std::string linkText(const QString& path) {
  char text[4096];
  const ssize_t n = ::readlink(native(path).constData(), text, sizeof text);
  // readlink adds no terminating zero, so the length has to come from its result.
  return n < 0 ? "<not a link>" : std::string(text, static_cast<std::size_t>(n));
}

// Hidden and System bring in dot files, pipes, sockets and dangling links, so a forgotten
// temporary file shows up whatever its name. The order by name makes the list comparable with a
// fixed one.
QStringList entries(const QString& directory) {
  return QDir(directory).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Gives the file to the user the child drops to (no-op when not root).
void handOver(const QString& path) {
  if (root()) {
    // lchown changes a link itself and leaves its target alone.
    ASSERT_EQ(::lchown(native(path).constData(), kNobody, kNogroup), 0);
  }
}

enum class As { Self, Nobody };

// Runs body in a forked child and returns what it returned. As::Nobody drops to
// nobody's user and group first when running as root.
std::string inChild(As who, const std::function<std::string()>& body) {
  // The pipe carries the text back, since the child has its own copy of memory. A googletest
  // failure recorded in the child would not reach the parent either, so bodies return what they
  // saw and the parent asserts on it.
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return "pipe failed";
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipeFds[0]);
    std::string result;
    // The order matters: once setuid has given up root, the process may no longer change its
    // groups.
    if (who == As::Nobody && root() &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0)) {
      result = "cannot drop to nobody";
    } else {
      result = body();
    }
    // write may take fewer bytes than offered, hence the loop. Leaving through _exit afterwards
    // skips destructors and exit handlers; otherwise the child's copy of the fixture could delete
    // the scratch directory the parent still uses.
    const char* data = result.data();
    std::size_t left = result.size();
    while (left > 0) {
      const ssize_t n = ::write(pipeFds[1], data, left);
      if (n <= 0) break;
      data += n;
      left -= static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  // The parent has closed its own write end by now, without which read would not see the end of
  // the data. Reading comes before waitpid, because a child with more text than the pipe holds
  // would block while the parent waits for it.
  std::string result;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
    result.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // A crash or a signal such as SIGALRM becomes part of the text, so the comparison in the test
  // fails and shows the status.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    result += " [child ended with status " + std::to_string(status) + "]";
  return result;
}

// Gives each test a new scratch directory, which QTemporaryDir removes with its contents, and a
// fixed umask, so that expected modes do not depend on the shell that started the suite.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scratch.isValid());
    // The child that drops to nobody must get into the scratch directory.
    ASSERT_EQ(::chmod(native(scratch.path()).constData(), 0755), 0);
    // The umask belongs to the whole process, so the old one is kept and put back in TearDown.
    savedUmask = ::umask(022);
  }
  void TearDown() override { ::umask(savedUmask); }

  QString at(const QString& name) const { return scratch.path() + u'/' + name; }
  // Creates missing parents as well, as for usr/bin. It uses EXPECT because the fatal ASSERT
  // macros need a function that returns void.
  QString mkdir(const QString& name) const {
    EXPECT_TRUE(QDir().mkpath(at(name)));
    return at(name);
  }

  QTemporaryDir scratch;
  mode_t savedUmask = 022;
};

// The letter n takes one byte in UTF-8, so the number of characters equals the number of bytes.
QString longName(int bytes) { return QString(bytes, u'n'); }
// 255 bytes in UTF-8 but 128 characters: the limit counts bytes.
const QString kLongUmlautName = QString(127, u'\u00e4') + u'x';

// Old and new content differ in length as well as in bytes: writing 1024 bytes over 3000 without
// cutting the file would leave 1976 old ones, and the comparison would fail.
const QByteArray kOld(3000, '\xEE');
const QByteArray kNew = [] {
  QByteArray bytes(1024, '\0');
  // The cast keeps the low eight bits, so byte 37, from 259, is 3. The content starts with a zero
  // byte, which would expose code that treats it as a C string.
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  return bytes;
}();

// --- Saving -------------------------------------------------------------------

TEST_F(Files, SaveKeepsThePermissionBitsWithoutSetIdOrStickyAndLeavesNothingElse) {
  struct Case {
    mode_t before, after;
  };
  // A name of 255 bytes is the longest the file system takes, so a temporary name made by
  // lengthening it is impossible. Both lengths run through the same cases to cover that path as
  // well.
  for (const QString& name : {QStringLiteral("bild.lcd"), longName(255)}) {
    // The lower nine bits must survive and the upper three must go: 04755 loses set-user-id, 02750
    // set-group-id and 01666 the sticky bit.
    for (const Case c : {Case{0644, 0644}, Case{0600, 0600}, Case{0751, 0751}, Case{04755, 0755},
                         Case{02750, 0750}, Case{01666, 0666}, Case{07777, 0777}}) {
      SCOPED_TRACE(testing::Message()
                   << name.size() << "-byte name, mode 0" << std::oct << c.before);
      put(at(name), kOld, c.before);
      // Makes sure the file system really accepted the starting mode; otherwise the check after
      // the save would prove nothing.
      ASSERT_EQ(modeOf(at(name)), c.before);
      EXPECT_EQ(describe(writeFileAtomically(at(name), kNew)), "ok");
      EXPECT_EQ(contents(at(name)), kNew);
      EXPECT_EQ(modeOf(at(name)), c.after);
      // The saved name alone may be left, so a temporary file that was not renamed or removed
      // fails here.
      EXPECT_EQ(entries(scratch.path()), QStringList{name});
      QFile::remove(at(name));
    }
  }
}

TEST_F(Files, SaveGivesANewFile0666LessTheUmask) {
  struct Case {
    mode_t umask, mode;
  };
  for (const QString& name : {QStringLiteral("bild.lcd"), longName(255)}) {
    // A new file gets 0666 without the bits of the umask: 022 leaves 0644, 077 leaves 0600. The
    // umask changes inside the loop, and TearDown restores the one from before the test.
    for (const Case c : {Case{022, 0644}, Case{077, 0600}, Case{002, 0664}, Case{0, 0666}}) {
      SCOPED_TRACE(testing::Message()
                   << name.size() << "-byte name, umask 0" << std::oct << c.umask);
      ::umask(c.umask);
      EXPECT_EQ(describe(writeFileAtomically(at(name), kNew)), "ok");
      EXPECT_EQ(modeOf(at(name)), c.mode);
      EXPECT_EQ(contents(at(name)), kNew);
      EXPECT_EQ(entries(scratch.path()), QStringList{name});
      // Removed so that the next round creates a new file again and does not keep the mode of this
      // one.
      QFile::remove(at(name));
    }
  }
}

// The temporary name QSaveFile would use is seven bytes longer than the name.
TEST_F(Files, SaveTakesEveryNameTheFileSystemTakes) {
  // With seven bytes added, 248 just reaches the limit of 255 and 249 goes past it, so the two
  // lengths lie on either side of the point where a longer temporary name stops working.
  for (const QString& name : {longName(248), longName(249), longName(255), kLongUmlautName}) {
    SCOPED_TRACE(testing::Message() << native(name).size() << "-byte name");
    EXPECT_EQ(describe(writeFileAtomically(at(name), kOld)), "ok");  // new
    EXPECT_EQ(describe(writeFileAtomically(at(name), kNew)), "ok");  // replacing
    EXPECT_EQ(contents(at(name)), kNew);
    // A limit of -1 reads the whole file, which shows that loading accepts the same names as
    // saving.
    EXPECT_EQ(readRegularFile(at(name), -1).bytes, kNew);
    EXPECT_EQ(entries(scratch.path()), QStringList{name});
    QFile::remove(at(name));
  }
  // One byte over the limit must be reported as such, and nothing may be left in the directory.
  const auto tooLong = writeFileAtomically(at(longName(256)), kNew);
  ASSERT_TRUE(tooLong);
  EXPECT_EQ(tooLong->reason, QStringLiteral("file name too long"));
  EXPECT_TRUE(entries(scratch.path()).isEmpty());
}

TEST_F(Files, SaveReplacesTheFileAtTheEndOfSymbolicLinksAndKeepsTheLinks) {
  mkdir(QStringLiteral("sub"));
  // The mode 0640 differs from what a new file would get under umask 022, so keeping it shows that
  // the save took the mode from the file at the end of the links.
  put(at(QStringLiteral("sub/real.lcd")), kOld, 0640);
  // A relative target counts from the directory of the link and not from the current directory.
  // Then chain points to link by its absolute path, so one save follows both kinds.
  ASSERT_EQ(::symlink("sub/real.lcd", native(at(QStringLiteral("link"))).constData()), 0);
  ASSERT_EQ(::symlink(native(at(QStringLiteral("link"))).constData(),
                      native(at(QStringLiteral("chain"))).constData()),
            0);
  // The target does not exist yet, so saving through this link has to create sub/created.lcd and
  // not replace the link.
  ASSERT_EQ(::symlink("sub/created.lcd", native(at(QStringLiteral("dangling"))).constData()), 0);

  EXPECT_EQ(describe(writeFileAtomically(at(QStringLiteral("chain")), kNew)), "ok");
  EXPECT_EQ(contents(at(QStringLiteral("sub/real.lcd"))), kNew);
  EXPECT_EQ(modeOf(at(QStringLiteral("sub/real.lcd"))), 0640U);
  EXPECT_EQ(linkText(at(QStringLiteral("link"))), "sub/real.lcd");
  // An unchanged link text proves that the rename hit the target and not the link.
  EXPECT_EQ(linkText(at(QStringLiteral("chain"))),
            native(at(QStringLiteral("link"))).toStdString());

  EXPECT_EQ(describe(writeFileAtomically(at(QStringLiteral("dangling")), kNew)), "ok");
  EXPECT_EQ(linkText(at(QStringLiteral("dangling"))), "sub/created.lcd");
  EXPECT_EQ(contents(at(QStringLiteral("sub/created.lcd"))), kNew);

  // Neither directory may contain a temporary file, wherever the save put it. The extra
  // parentheses keep the commas of the list from splitting the macro's arguments.
  EXPECT_EQ(entries(scratch.path()), (QStringList{"chain", "dangling", "link", "sub"}));
  EXPECT_EQ(entries(at(QStringLiteral("sub"))), (QStringList{"created.lcd", "real.lcd"}));
}

// Replacing gives the saved name a new file, as every rename-based save does:
// the other names of a hard-linked file keep the old content.
TEST_F(Files, SaveOverAHardLinkedFileLeavesTheOtherNameWithTheOldContent) {
  put(at(QStringLiteral("a.lcd")), kOld);
  // Both names now lead to one inode. Writing in place would change the content under b.lcd too.
  ASSERT_EQ(::link(native(at(QStringLiteral("a.lcd"))).constData(),
                   native(at(QStringLiteral("b.lcd"))).constData()),
            0);
  EXPECT_EQ(describe(writeFileAtomically(at(QStringLiteral("a.lcd")), kNew)), "ok");
  EXPECT_EQ(contents(at(QStringLiteral("a.lcd"))), kNew);
  EXPECT_EQ(contents(at(QStringLiteral("b.lcd"))), kOld);
  // The count falls from 2 to 1 because a.lcd has moved to an inode of its own.
  EXPECT_EQ(statOf(at(QStringLiteral("b.lcd"))).st_nlink, 1U);
  EXPECT_EQ(entries(scratch.path()), (QStringList{"a.lcd", "b.lcd"}));
}

TEST_F(Files, SaveRefusesWhatItMustNotReplaceAndLeavesItAsItWas) {
  mkdir(QStringLiteral("ordner"));
  put(at(QStringLiteral("datei")), kOld);
  ASSERT_EQ(::mkfifo(native(at(QStringLiteral("fifo"))).constData(), 0644), 0);
  // The two links point at each other, so following them does not end, and the kernel gives up
  // with an error.
  ASSERT_EQ(::symlink("schleife-b", native(at(QStringLiteral("schleife-a"))).constData()), 0);
  ASSERT_EQ(::symlink("schleife-a", native(at(QStringLiteral("schleife-b"))).constData()), 0);
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray socketPath = native(at(QStringLiteral("socket")));
  // sun_path is a short fixed array, so a long temporary path could overflow it. The strict
  // comparison also leaves room for the terminating zero, which the zeroed address supplies.
  ASSERT_LT(static_cast<std::size_t>(socketPath.size()), sizeof address.sun_path);
  std::memcpy(address.sun_path, socketPath.constData(),
              static_cast<std::size_t>(socketPath.size()));
  // bind is what creates the socket file in the directory.
  ASSERT_EQ(::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

  struct Case {
    const char* name;
    QString reason;
    // The file type expected after the refused save; 0 stands for a path where nothing exists to
    // look at.
    mode_t type;
  };
  const Case cases[] = {
      {"ordner", QStringLiteral("the name is a directory"), S_IFDIR},
      {"fifo", kNotRegular, S_IFIFO},
      {"socket", kNotRegular, S_IFSOCK},
      // QSaveFile alone would put a regular file in place of the link.
      {"schleife-a", QStringLiteral("too many symbolic links (a loop)"), S_IFLNK},
      {"fehlt/bild.lcd", QStringLiteral("directory missing"), 0},
      {"datei/bild.lcd", QStringLiteral("a part of the path is not a directory"), 0},
  };
  // Taken after the setup, so the comparison at the end finds both entries that vanished and
  // entries that were added.
  const QStringList before = entries(scratch.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = at(QString::fromLatin1(c.name));
    const auto error = writeFileAtomically(path, kNew);
    ASSERT_TRUE(error);
    // The error names the path that was asked for, not a resolved target or a temporary name.
    EXPECT_EQ(error->path, path);
    EXPECT_EQ(error->reason, c.reason);
    if (c.type != 0) {
      // statOf does not follow links, so the loop must still be a link here.
      EXPECT_EQ(statOf(path).st_mode & S_IFMT, c.type);
    }
  }
  ::close(sock);
  EXPECT_EQ(entries(scratch.path()), before);
  EXPECT_EQ(contents(at(QStringLiteral("datei"))), kOld);
  EXPECT_TRUE(entries(at(QStringLiteral("ordner"))).isEmpty());

  const auto missing = writeFileAtomically(at(QStringLiteral("fehlt/bild.lcd")), kNew);
  ASSERT_TRUE(missing);
  // Fixes the layout of the message: the action, " failed: ", the path, and the reason on a second
  // line.
  EXPECT_EQ(fileErrorMessage("Datei speichern", *missing),
            QStringLiteral("Datei speichern failed: ") + at(QStringLiteral("fehlt/bild.lcd")) +
                QStringLiteral("\ndirectory missing"));
}

// A save that fails half-way: the file size limit cuts the write short (EFBIG).
// The old file, or no file, must remain; nothing half-written takes its place.
TEST_F(Files, SaveCutShortLeavesTheOldFileOrNoneAndNoTemporary) {
  for (const QString& name : {QStringLiteral("bild.lcd"), longName(255)}) {
    for (const bool existing : {true, false}) {
      SCOPED_TRACE(testing::Message()
                   << name.size() << "-byte name, " << (existing ? "existing" : "new"));
      if (existing) put(at(name), kOld, 0640);
      // The size limit and the ignored signal apply to a whole process, so the child takes them on
      // and the rest of the suite keeps its own settings.
      const std::string result = inChild(As::Self, [&] {
        // By default SIGXFSZ ends the process. Ignored, it lets the write return EFBIG, which the
        // save can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // 100 bytes are less than the 1024 of kNew, so the write stops with part of the content in
        // the file.
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        return describe(writeFileAtomically(at(name), kNew));
      });
      EXPECT_EQ(result, "file too large");
      // The old content, its mode and a directory without extra entries must hold together, since
      // a failed save may neither replace the file nor leave its temporary behind.
      if (existing) {
        EXPECT_EQ(contents(at(name)), kOld);
        EXPECT_EQ(modeOf(at(name)), 0640U);
        EXPECT_EQ(entries(scratch.path()), QStringList{name});
      } else {
        EXPECT_TRUE(entries(scratch.path()).isEmpty())
            << entries(scratch.path()).join(u' ').toStdString();
      }
      QFile::remove(at(name));
    }
  }
}

TEST_F(Files, SaveRefusesAFileTheUserMayNotWrite) {
  // The directory belongs to the child's user, so creating and renaming files there is allowed.
  // The refusal must therefore come from the permissions of the file itself, which a rename alone
  // would not look at.
  const QString dir = mkdir(QStringLiteral("own"));
  handOver(dir);
  const QString readOnly = dir + QStringLiteral("/nur-lesen.lcd");
  put(readOnly, kOld, 0444);
  handOver(readOnly);
  const QString foreign = dir + QStringLiteral("/fremd.lcd");
  const bool asRoot = root();
  // Not handed over, so it stays root's with mode 0644, and nobody may read but not write it.
  if (asRoot) put(foreign, kOld, 0644);  // root's file in nobody's directory

  const std::string result = inChild(As::Nobody, [&] {
    std::string seen = describe(writeFileAtomically(readOnly, kNew));
    if (asRoot) seen += " | " + describe(writeFileAtomically(foreign, kNew));
    return seen;
  });
  const std::string refused = kNoPermission.toStdString();
  // Without root the foreign file was not created, and the child returns just the first result.
  EXPECT_EQ(result, asRoot ? refused + " | " + refused : refused);
  EXPECT_EQ(contents(readOnly), kOld);
  EXPECT_EQ(modeOf(readOnly), 0444U);
  if (asRoot) {
    EXPECT_EQ(contents(foreign), kOld);
    // The owner would have changed to nobody if the file had been replaced by a new one.
    EXPECT_EQ(statOf(foreign).st_uid, 0U);
  } else {
    // Comes last, so that the read-only case above is still checked before the test is marked as
    // skipped.
    GTEST_SKIP() << "the case of a file owned by another user needs root to create it";
  }
}

// The directory refuses new files: existing writable files are written in place
// (same inode), also under a name too long for a temporary name; new ones fail.
TEST_F(Files, SaveInAnUnwritableDirectoryWritesExistingFilesInPlace) {
  const QString dir = mkdir(QStringLiteral("fest"));
  // Already in order of name, as the comparison with entries() at the end requires.
  const QStringList names{QStringLiteral("bild.lcd"), longName(255)};
  for (const QString& name : names) {
    put(dir + u'/' + name, kOld, 0644);
    handOver(dir + u'/' + name);
  }
  handOver(dir);
  // Closed after the files are in place, as nothing can be added afterwards. The mode goes back to
  // 0755 after the child has run, so that the scratch directory can be cleaned up.
  ASSERT_EQ(::chmod(native(dir).constData(), 0555), 0);
  // A replacement by rename would give the name another inode, so the same number afterwards
  // proves writing in place.
  const ino_t inode = statOf(dir + QStringLiteral("/bild.lcd")).st_ino;

  const std::string result = inChild(As::Nobody, [&] {
    std::string seen;
    for (const QString& name : names)
      seen += describe(writeFileAtomically(dir + u'/' + name, kNew)) + " | ";
    // No file exists here to write into, and the directory takes no new one, so this save has to
    // fail.
    return seen + describe(writeFileAtomically(dir + QStringLiteral("/neu.lcd"), kNew));
  });
  ::chmod(native(dir).constData(), 0755);
  EXPECT_EQ(result, "ok | ok | " + kNoPermission.toStdString());
  for (const QString& name : names) EXPECT_EQ(contents(dir + u'/' + name), kNew);
  EXPECT_EQ(statOf(dir + QStringLiteral("/bild.lcd")).st_ino, inode);
  EXPECT_EQ(entries(dir), names);
}

// Several files saved together, where one of them cannot be: a directory that
// refuses new files, here a path under a regular file (which holds as root,
// where permissions would not). Nothing is replaced and nothing is left
// behind, whichever file fails.
TEST_F(Files, SeveralFilesWhereOneCannotBeSavedLeaveEveryFileAsItWas) {
  const QString dir = mkdir(QStringLiteral("bilder"));
  put(dir + QStringLiteral("/a.lcd"), kOld);
  // A regular file where a directory is needed makes the path plain/c.lcd impossible for root as
  // well.
  put(at(QStringLiteral("plain")), "a file, not a directory");
  const QString blocked = at(QStringLiteral("plain/c.lcd"));
  // The bad path is put first, in the middle and last, so there are runs with good files before
  // it, after it and on both sides.
  for (const int failing : {0, 1, 2}) {
    SCOPED_TRACE(failing);
    std::vector<FileContents> files{{dir + QStringLiteral("/a.lcd"), kNew},
                                    {dir + QStringLiteral("/b.lcd"), kNew},
                                    {dir + QStringLiteral("/c.lcd"), kNew}};
    // Only the path is exchanged; the other two entries remain files that could be saved.
    files[static_cast<std::size_t>(failing)].path = blocked;
    const std::optional<FileError> error = writeFilesAtomically(files);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->path, blocked);
    EXPECT_EQ(error->reason, QStringLiteral("a part of the path is not a directory"));
    // a.lcd exists before the save and b.lcd does not, so the checks cover a file that would be
    // replaced as well as one that would be created.
    EXPECT_EQ(contents(dir + QStringLiteral("/a.lcd")), kOld);
    EXPECT_EQ(entries(dir), QStringList{QStringLiteral("a.lcd")});  // no temporary, no b or c
  }
  EXPECT_EQ(contents(at(QStringLiteral("plain"))), QByteArray("a file, not a directory"));
}

// Unlike one file alone, several are never written in place: in a directory
// that refuses new files, even a writable existing file stays as it was.
TEST_F(Files, SeveralFilesInAnUnwritableDirectoryAreRefusedAndNoneIsWrittenInPlace) {
  const QString dir = mkdir(QStringLiteral("fest"));
  put(dir + QStringLiteral("/a.lcd"), kOld);
  // Both the file and the directory belong to nobody, and the file is writable with 0644, so the
  // refusal can come from the closed directory alone.
  handOver(dir + QStringLiteral("/a.lcd"));
  handOver(dir);
  ASSERT_EQ(::chmod(native(dir).constData(), 0555), 0);
  const std::string result = inChild(As::Nobody, [&] {
    return describe(writeFilesAtomically(
        {{dir + QStringLiteral("/a.lcd"), kNew}, {dir + QStringLiteral("/b.lcd"), kNew}}));
  });
  ::chmod(native(dir).constData(), 0755);
  // One error stands for the whole group.
  EXPECT_EQ(result, kNoPermission.toStdString());
  EXPECT_EQ(contents(dir + QStringLiteral("/a.lcd")), kOld);
  EXPECT_EQ(entries(dir), QStringList{QStringLiteral("a.lcd")});
}

// The write of a later file fails (the file size limit): the temporary files
// of the ones before are removed, and the old files stay.
TEST_F(Files, SeveralFilesCutShortLeaveNoTemporaryAndTheOldFiles) {
  const QString dir = mkdir(QStringLiteral("bilder"));
  put(dir + QStringLiteral("/a.lcd"), kOld.left(10));
  // In a child for the same reason as above: the limit would otherwise hold for the tests that
  // follow.
  const std::string result = inChild(As::Self, [&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The first two contents, 5 and 9 bytes, stay below the limit of 100. The third, with 1024,
    // goes past it, so the failure comes from the last file of the list.
    return describe(writeFilesAtomically({{dir + QStringLiteral("/a.lcd"), "small"},
                                          {dir + QStringLiteral("/b.lcd"), "small too"},
                                          {dir + QStringLiteral("/c.lcd"), kNew}}));
  });
  EXPECT_EQ(result, "file too large");
  EXPECT_EQ(contents(dir + QStringLiteral("/a.lcd")), kOld.left(10));
  EXPECT_EQ(entries(dir), QStringList{QStringLiteral("a.lcd")})
      << entries(dir).join(u' ').toStdString();
}

// --- Loading ------------------------------------------------------------------

TEST_F(Files, LoadReadsAtMostMaxBytesOrTheWholeFile) {
  QByteArray large(200000, '\0');  // several read chunks
  // The pattern repeats after 251 bytes, which does not divide the usual block sizes, so a chunk
  // that was lost, doubled or swapped would change the content and not just the length.
  for (int i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i % 251);
  put(at(QStringLiteral("gross.lcd")), large);
  put(at(QStringLiteral("kurz.lcd")), QByteArray("\x01\x02\x03"));
  put(at(QStringLiteral("leer.lcd")), QByteArray());
  ASSERT_EQ(::symlink("gross.lcd", native(at(QStringLiteral("link.lcd"))).constData()), 0);

  struct Case {
    const char* name;
    qint64 maxBytes;
    QByteArray expected;
  };
  // A limit above the file size returns the whole file, -1 means no limit, and 0 returns nothing
  // but still counts as success. The link is followed to its target.
  const Case cases[] = {
      {"gross.lcd", 1024, large.left(1024)},
      {"gross.lcd", 100000, large.left(100000)},
      {"gross.lcd", -1, large},
      {"gross.lcd", 0, QByteArray()},
      {"kurz.lcd", 1024, QByteArray("\x01\x02\x03")},
      {"leer.lcd", 1024, QByteArray()},
      {"leer.lcd", -1, QByteArray()},
      {"link.lcd", 1024, large.left(1024)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " " << c.maxBytes);
    const LoadResult loaded = readRegularFile(at(QString::fromLatin1(c.name)), c.maxBytes);
    EXPECT_EQ(describe(loaded.error), "ok");
    EXPECT_EQ(loaded.bytes, c.expected);
  }
}

TEST_F(Files, LoadRefusesWhatCannotBeReadAndSaysWhy) {
  mkdir(QStringLiteral("ordner"));
  put(at(QStringLiteral("datei")), kOld);
  ASSERT_EQ(::mkfifo(native(at(QStringLiteral("fifo"))).constData(), 0644), 0);
  // Reaches the pipe through a link, so a check that looks at the link alone would miss it.
  ASSERT_EQ(::symlink("fifo", native(at(QStringLiteral("link-fifo"))).constData()), 0);
  // A link to itself is the shortest loop.
  ASSERT_EQ(::symlink("schleife", native(at(QStringLiteral("schleife"))).constData()), 0);

  struct Case {
    QString path;
    QString reason;
  };
  const Case cases[] = {
      // A pipe without a writer would block an ordinary open; the alarm ends a hang.
      {at(QStringLiteral("fifo")), kNotRegular},
      {at(QStringLiteral("link-fifo")), kNotRegular},
      {QStringLiteral("/dev/null"), kNotRegular},
      {at(QStringLiteral("ordner")), QStringLiteral("the name is a directory")},
      {at(QStringLiteral("fehlt.lcd")), QStringLiteral("file missing")},
      {at(QStringLiteral("fehlt/bild.lcd")), QStringLiteral("directory missing")},
      {at(QStringLiteral("datei/bild.lcd")),
       QStringLiteral("a part of the path is not a directory")},
      {at(QStringLiteral("schleife")), QStringLiteral("too many symbolic links (a loop)")},
      {at(longName(256)), QStringLiteral("file name too long")},
  };
  // Not even opened: opening a device can act on it (a serial line, a tape).
  const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // The watch has to be in place before the first load, because inotify does not report what
  // happened earlier.
  ASSERT_GE(watch, 0);
  ASSERT_GE(::inotify_add_watch(watch, native(at(QStringLiteral("fifo"))).constData(), IN_OPEN), 0);
  ::alarm(10);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.toStdString());
    const LoadResult loaded = readRegularFile(c.path, 1024);
    ASSERT_TRUE(loaded.error);
    EXPECT_EQ(loaded.error->path, c.path);
    EXPECT_EQ(loaded.error->reason, c.reason);
    // An error comes without any bytes, so a caller cannot mistake part of a file for its content.
    EXPECT_TRUE(loaded.bytes.isEmpty());
  }
  ::alarm(0);
  // Room for one event with the longest file name and its terminating zero.
  char event[sizeof(inotify_event) + NAME_MAX + 1];
  // The descriptor does not block, so read fails at once when no event is waiting. A result of 0
  // or more would mean that one of the loads opened the pipe, by its own name or through the link.
  EXPECT_LT(::read(watch, event, sizeof event), 0) << "the pipe was opened";
  ::close(watch);
  // The error is dereferenced directly, which relies on the load of the missing file failing, as
  // the loop above has checked.
  EXPECT_EQ(fileErrorMessage("Datei laden",
                             *readRegularFile(at(QStringLiteral("fehlt.lcd")), 1024).error),
            QStringLiteral("Datei laden failed: ") + at(QStringLiteral("fehlt.lcd")) +
                QStringLiteral("\nfile missing"));
}

TEST_F(Files, LoadReportsAFileTheUserMayNotRead) {
  const QString path = at(QStringLiteral("geheim.lcd"));
  // Mode 0200 lets the owner write but not read. The file is handed to nobody and loaded as
  // nobody, since root could read it regardless of the mode.
  put(path, kOld, 0200);
  handOver(path);
  EXPECT_EQ(inChild(As::Nobody, [&] { return describe(readRegularFile(path, 1024).error); }),
            "file not readable (no permission)");
}

// --- Reasons ------------------------------------------------------------------

TEST(FileErrorReason, EveryErrorGetsTheProgramsOwnText) {
  // Linux numbers its errors up to 133. The loop passes gaps and errors that no file operation
  // returns as well, and those need a text too.
  for (int error = 1; error < 134; ++error) {
    for (const FileAction action : {FileAction::Save, FileAction::Load}) {
      const QString reason = fileErrorReason(error, action);
      SCOPED_TRACE(testing::Message() << error << " " << reason.toStdString());
      EXPECT_FALSE(reason.isEmpty());
      EXPECT_NE(reason, QString::fromLocal8Bit(std::strerror(error)));  // no English system text
      // The texts are plain ASCII, so they come out the same in whatever encoding they are shown.
      for (const QChar c : reason) EXPECT_LT(c.unicode(), 0x80);
    }
  }
  // An error without a text of its own falls back to a general one that contains the number.
  EXPECT_EQ(fileErrorReason(123, FileAction::Save),
            QStringLiteral("unexpected error (error number 123)"));
}

// Errors the tests above cannot provoke with real files.
TEST(FileErrorReason, FullOrReadOnlyFileSystems) {
  EXPECT_EQ(fileErrorReason(ENOSPC, FileAction::Save), QStringLiteral("no space left"));
  EXPECT_EQ(fileErrorReason(EDQUOT, FileAction::Save),
            QStringLiteral("no space left (quota exhausted)"));
  EXPECT_EQ(fileErrorReason(EROFS, FileAction::Save),
            QStringLiteral("directory not writable (read-only file system)"));
}

// --- The image directory --------------------------------------------------------

TEST_F(Files, ExplicitImageDirectoryWinsAndIsNeverCreated) {
  const QString program = mkdir(QStringLiteral("prog"));
  // The current directory belongs to the whole process, so it is restored straight after the call
  // and before the checks.
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(scratch.path()));
  // A relative directory is resolved against the current directory, not the program's, and the
  // slash at the end is dropped.
  const ImageDirectory relative = chooseImageDirectory(program, QStringLiteral("bilder/"));
  QDir::setCurrent(previous);
  EXPECT_EQ(relative.path, at(QStringLiteral("bilder")));
  EXPECT_FALSE(relative.createOnSave);
  // With createOnSave false this reports success without creating the directory. A missing one
  // then shows up when the file itself is saved.
  EXPECT_EQ(describe(ensureImageDirectory(relative)), "ok");
  EXPECT_FALSE(QFileInfo::exists(at(QStringLiteral("bilder"))));

  const ImageDirectory absolute = chooseImageDirectory(program, at(QStringLiteral("andere")));
  EXPECT_EQ(absolute.path, at(QStringLiteral("andere")));
  EXPECT_FALSE(absolute.createOnSave);
}

TEST_F(Files, WritableProgramDirectoryHoldsTheImages) {
  // No explicit directory is passed here, so the writable program directory is taken as it is and
  // needs no creating.
  const ImageDirectory chosen = chooseImageDirectory(scratch.path(), QString());
  EXPECT_EQ(chosen.path, scratch.path());
  EXPECT_FALSE(chosen.createOnSave);
}

// An installed program's directory (here one that nobody may not write), or one
// that is not there, sends the images to the data directory, created on saving.
TEST_F(Files, OtherwiseTheImagesGoToTheDataDirectory) {
  // As installed: root's 0755 directory, which only root may write. Without root,
  // a 0555 directory of one's own.
  const QString program = mkdir(QStringLiteral("usr/bin"));
  // As root the directory can stay at 0755, because the child runs as nobody and may not write it.
  if (!root()) {
    ASSERT_EQ(::chmod(native(program).constData(), 0555), 0);
  }
  const QString home = mkdir(QStringLiteral("home"));
  // The child must be able to create directories below home, which root would otherwise own.
  handOver(home);

  // Changes to the environment stay in the child, so HOME and XDG_DATA_HOME keep their values for
  // the other tests.
  const std::string result = inChild(As::Nobody, [&] {
    std::string seen;
    const auto show = [&seen](const ImageDirectory& d) {
      seen += d.path.toStdString() + (d.createOnSave ? " create" : " use") + " | ";
    };
    ::setenv("HOME", native(home).constData(), 1);
    ::unsetenv("XDG_DATA_HOME");
    // Without XDG_DATA_HOME the path is built from HOME, with .local/share below it.
    show(chooseImageDirectory(program, QString()));
    ::setenv("XDG_DATA_HOME", native(home + QStringLiteral("/daten")).constData(), 1);
    // A program directory that does not exist leads to the data directory as well, this time
    // through XDG_DATA_HOME.
    show(chooseImageDirectory(at(QStringLiteral("gibtsnicht")), QString()));
    const ImageDirectory chosen = chooseImageDirectory(program, QString());
    show(chosen);
    // Choosing must not create anything; the directory appears with ensureImageDirectory.
    seen += QFileInfo::exists(chosen.path) ? "exists early | " : "not yet | ";
    seen += describe(ensureImageDirectory(chosen)) + " | ";
    seen += describe(ensureImageDirectory(chosen)) + " | ";  // again, now that it exists
    // A real save shows that the new directory can be used by the user who created it.
    return seen + describe(writeFileAtomically(chosen.path + QStringLiteral("/bild.lcd"), kNew));
  });
  ::chmod(native(program).constData(), 0755);
  const std::string images = (home + QStringLiteral("/daten/dogs102-usb/images")).toStdString();
  EXPECT_EQ(result, (home + QStringLiteral("/.local/share/dogs102-usb/images")).toStdString() +
                        " create | " + images + " create | " + images +
                        " create | not yet | ok | ok | ok");
  EXPECT_EQ(contents(QString::fromStdString(images) + QStringLiteral("/bild.lcd")), kNew);
  // Under umask 022 an ordinary mkdir would give 0755, so 0700 shows that the missing data
  // directory was deliberately made private to its owner.
  EXPECT_EQ(modeOf(home + QStringLiteral("/daten")), 0700U);
}

// Under a regular file no directory can be made, not even by root.
TEST_F(Files, DataDirectoryThatCannotBeCreatedIsReported) {
  put(at(QStringLiteral("datei")), kOld);
  // datei is a regular file, so creating share below it fails.
  const QString images = at(QStringLiteral("datei/share/dogs102-usb/images"));
  const std::string result = inChild(As::Self, [&] {
    ::setenv("XDG_DATA_HOME", native(at(QStringLiteral("datei/share"))).constData(), 1);
    // Neither a program directory nor an explicit one is given, which leaves the data directory.
    const ImageDirectory chosen = chooseImageDirectory(QString(), QString());
    const auto error = ensureImageDirectory(chosen);
    // If creation should succeed, the returned text names the path, and the comparison below fails
    // with it.
    if (!error) return std::string("created ") + chosen.path.toStdString();
    return fileErrorMessage("Datei speichern", *error).toStdString();
  });
  // The reason from the system error is kept, with a prefix saying that it concerns the image
  // directory and not the image file.
  EXPECT_EQ(result, "Datei speichern failed: " + images.toStdString() +
                        "\ncannot create the image directory: "
                        "a part of the path is not a directory");
  // The file in the way must not have been removed or overwritten to make room for the directory.
  EXPECT_EQ(contents(at(QStringLiteral("datei"))), kOld);
}

}  // namespace
}  // namespace dogs
