/*
 * Tests the console dialog DlMenu against real pseudo-terminals. ConsoleFixture makes two
 * temporary folders: one of port links, named through DADUDEZ_PORTS_DIR, and one for settings.
 * Open builds the dialog on a session pointed at the settings folder. Tests first add or hold
 * ports and write the remembered-port file, then open the console and read its controls by object
 * name. TicketList swaps in a URL opener to capture the address that printing opens.
 */
#include "qt/Browser.h"
#include "qt/DlMenu.h"
#include "flows/UiClocks.h"
#include "qt/CTransparentBitmapButton.h"

#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// mkdtemp fills in the XXXXXX in place, so the pattern string becomes the new folder's path.
// Failure aborts, since every later step needs the folder.
fs::path MakeTempFolder()
{
    std::string pattern = (fs::temp_directory_path() / "dadudez-console-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a temporary folder";
        std::abort();
    }
    return pattern;
}

// Pseudo-terminals linked as COM ports in a folder that DADUDEZ_PORTS_DIR names, and a
// folder for the console's settings. Ports above COM96 have no device of their own, so
// the links are the only ones there.
class ConsoleFixture : public testing::Test
{
protected:
    ConsoleFixture()
        : m_ports(MakeTempFolder())
        , m_settings(MakeTempFolder())
    {
        // Set before any dialog opens so the console looks for ports here. The last argument
        // overwrites a value left by an earlier test.
        setenv("DADUDEZ_PORTS_DIR", m_ports.c_str(), 1);
    }

    ~ConsoleFixture() override
    {
        // The dialog is destroyed before the descriptors close and before the folders it reads are
        // removed.
        m_console.reset();
        for (int fd : m_fds) {
            close(fd);
        }
        std::error_code ignored;
        fs::remove_all(m_ports, ignored);
        fs::remove_all(m_settings, ignored);
    }

    void AddPort(const std::string& name)
    {
        int master = -1;
        int slave = -1;
        char path[256] = {};
        // openpty returns a master and slave pair and writes the slave's device path. Both ends
        // stay open until teardown, so the link points at a live terminal.
        ASSERT_EQ(openpty(&master, &slave, path, nullptr, nullptr), 0);
        m_fds.push_back(master);
        m_fds.push_back(slave);
        fs::create_symlink(path, m_ports / name);
    }

    // Another program holding the port, as the serial device locks it.
    void HoldPort(const std::string& name)
    {
        const int fd = open((m_ports / name).c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        m_fds.push_back(fd);
        // Takes an exclusive non-blocking flock on the port; the test fails if the lock is already
        // taken.
        ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    }

    void WriteDefaultPort(const std::string& bytes)
    {
        // Binary mode writes the bytes exactly as given, CR-LF included.
        std::ofstream(m_settings / ConsoleFlow::kDefaultPortFileName, std::ios::binary) << bytes;
    }

    DlMenu& Open(ConsoleSession session = {})
    {
        // The folder always overrides what the caller set and ends in a slash, the same form
        // ProgramLoginSetup gives.
        session.folder = m_settings.string() + "/";
        m_console = std::make_unique<DlMenu>(std::move(session));
        m_console->show();
        return *m_console;
    }

    template <class T>
    T* Control(const char* name)
    {
        T* control = m_console->findChild<T*>(QString::fromLatin1(name));
        // Records a failure naming the control when no child has that object name, then returns
        // null.
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    QStringList PortItems()
    {
        QStringList items;
        auto* ports = Control<QComboBox>("portList");
        for (int i = 0; i < ports->count(); ++i) {
            items << ports->itemText(i);
        }
        return items;
    }

    fs::path m_ports;
    fs::path m_settings;
    std::vector<int> m_fds;
    std::unique_ptr<DlMenu> m_console;
};

using ConsoleStart = ConsoleFixture;

TEST_F(ConsoleStart, opensWithNothingChosenAndEverythingOff)
{
    DlMenu& console = Open();
    // At start only the print button is disabled, all three lamps are off, the status text and
    // progress bar are hidden, and the performance id is "0".
    EXPECT_EQ(console.windowTitle(), QStringLiteral("morvanel"));
    EXPECT_FALSE(Control<CTransparentBitmapButton>("printButton")->isEnabled());
    EXPECT_TRUE(Control<CTransparentBitmapButton>("eventButton")->isEnabled());
    EXPECT_TRUE(Control<CTransparentBitmapButton>("drainButton")->isEnabled());
    for (const char* lamp : {"lampConnected", "lampServiceUpdated", "lampTerminalUpdated"}) {
        EXPECT_FALSE(Control<CTransparentBitmapButton>(lamp)->isEnabled()) << lamp;
    }
    EXPECT_EQ(Control<QLabel>("eventText")->text(), QStringLiteral("Aucun"));
    EXPECT_EQ(Control<QLabel>("performanceText")->text(), QString());
    EXPECT_FALSE(Control<QLabel>("statusText")->isVisible());
    EXPECT_FALSE(Control<QProgressBar>("progressBar")->isVisible());
    for (const char* label : {"eventCaption", "portCaption", "statusCaption"}) {
        EXPECT_EQ(Control<QLabel>(label)->font().weight(), QFont::Bold) << label;
    }
    EXPECT_EQ(console.PerformanceId(), "0");
}

TEST_F(ConsoleStart, statusMessageBlinksUntilHidden)
{
    DlMenu& console = Open();
    auto* status = Control<QLabel>("statusText");
    console.ShowStatus("Mise \xE0 jour en cours");
    EXPECT_TRUE(status->isVisible());
    EXPECT_EQ(status->text(), QStringLiteral("Mise à jour en cours"));
    // 150 ms past one 450 ms blink period the label is hidden, and one period later it shows
    // again. After HideStatus it stays hidden.
    QTest::qWait(UiClocks::kStatusBlinkPeriodMs + 150);
    EXPECT_FALSE(status->isVisible());
    QTest::qWait(UiClocks::kStatusBlinkPeriodMs);
    EXPECT_TRUE(status->isVisible());
    console.HideStatus();
    QTest::qWait(UiClocks::kStatusBlinkPeriodMs + 150);
    EXPECT_FALSE(status->isVisible());
}

TEST_F(ConsoleStart, listsPortsInTextOrderBusyOnesIncluded)
{
    for (const char* name : {"COM99", "COM250", "COM100"}) {
        AddPort(name);
    }
    HoldPort("COM250");
    Open();
    const QStringList items = PortItems();
    QStringList sorted = items;
    sorted.sort();
    // Text order puts COM100 before COM250 before COM99, and the held COM250 is still listed.
    EXPECT_EQ(items, sorted);
    const qsizetype com100 = items.indexOf(QStringLiteral("COM100"));
    const qsizetype com250 = items.indexOf(QStringLiteral("COM250"));
    const qsizetype com99 = items.indexOf(QStringLiteral("COM99"));
    EXPECT_GE(com100, 0);
    EXPECT_LT(com100, com250);
    EXPECT_LT(com250, com99);
}

// Which port the file names is the flow's table; here, that its choice reaches the box.
TEST_F(ConsoleStart, theRememberedPortIsTheOneTheBoxShows)
{
    for (const char* name : {"COM99", "COM250", "COM100"}) {
        AddPort(name);
    }
    // A lowercase prefix followed by CR-LF must still select COM250, the name that begins with it.
    WriteDefaultPort("com25\r\n");
    Open();
    EXPECT_EQ(Control<QComboBox>("portList")->currentText(), QStringLiteral("COM250"));
}

TEST_F(ConsoleStart, choosingAnotherPortSavesNothing)
{
    for (const char* name : {"COM99", "COM100"}) {
        AddPort(name);
    }
    WriteDefaultPort("COM100\r\n");
    Open();
    auto* ports = Control<QComboBox>("portList");
    ports->setFocus();
    QTest::keyClick(ports, Qt::Key_Down);
    ASSERT_EQ(ports->currentText(), QStringLiteral("COM99"));
    std::ifstream file(m_settings / ConsoleFlow::kDefaultPortFileName, std::ios::binary);
    // Moving the selection down to COM99 must leave the file byte for byte as it was written.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), "COM100\r\n");
}

struct UrlCase
{
    const char* name;
    bool testMode;
    std::string login;
    std::string password;
    QByteArray url;
};

class TicketList : public ConsoleFixture, public testing::WithParamInterface<UrlCase>
{ };

TEST_P(TicketList, opensTheProductionHostsListWithEveryValueEncoded_StricterThanProtocol)
{
    ConsoleSession session;
    session.login = GetParam().login;
    session.password = GetParam().password;
    session.testMode = GetParam().testMode;
    session.endpoints.production = "https://billets.example";
    session.endpoints.staging = "https://recette.example:8443";
    DlMenu& console = Open(session);
    std::vector<QUrl> opened;
    // The previous opener is put back after the call so later tests get it. The one captured URL
    // is compared in its encoded form.
    const UrlOpener previous = SetUrlOpener([&](const QUrl& url) { opened.push_back(url); });
    console.OnImprimer();
    SetUrlOpener(previous);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toEncoded(), GetParam().url);
}

// Test mode still uses the production host. Login and password are percent-encoded, including &,
// =, #, + and %, and the Latin-1 é becomes %E9.
INSTANTIATE_TEST_SUITE_P(
    Urls, TicketList,
    testing::Values(
        UrlCase{"plain", false, "guichet", "s3cret",
                "https://billets.example/web/getListeBilletsPdf.php4?idRep=0&login=guichet&password=s3cret"},
        UrlCase{"testModeStillProduction", true, "guichet", "s3cret",
                "https://billets.example/web/getListeBilletsPdf.php4?idRep=0&login=guichet&password=s3cret"},
        UrlCase{"delimitersAndAccentsEncoded", false, "a&b=c", "p \xE9#+%",
                "https://billets.example/web/getListeBilletsPdf.php4?idRep=0&login=a%26b%3Dc"
                "&password=p%20%E9%23%2B%25"}),
    [](const testing::TestParamInfo<UrlCase>& info) { return info.param.name; });

}  // namespace
