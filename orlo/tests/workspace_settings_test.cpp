// Start-up and closing of the main window: the settings file read and written,
// window positions, and where the settings and data files live.
#include "WorkspaceTestSupport.h"

#include "orlo/workspace/MainCommands.h"
#include "orlo/workspace/OrloSettings.h"
#include "orlo/workspace/TBlockGrid.h"
#include "orlo/workspace/TStringGrid.h"
#include "orlo/workspace/WinStates.h"
#include "platform/ini/IniFile.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>

namespace orlo::test {
namespace {

using platform::IniFile;

// With no settings file, both folders default to the fixture's root, the port to COM1 and the
// default file name to "Blok"; of the view toggles only voltage and the table start checked, and
// the graph setup equals GraphSetupDefaults().
TEST_F(WorkspaceTest, FirstRunTakesTheDefaultsAndWritesThemBack) {
    TFormMain& f = Show();
    EXPECT_EQ(f.RootDir(), root);
    EXPECT_EQ(f.DefDir(), root);
    EXPECT_EQ(f.DataReading().PortName(), "COM1");
    EXPECT_EQ(f.DataReading().DefaultFileName(), "Blok");
    TMainCommands& c = f.Commands();
    EXPECT_TRUE(c.TBShowVoltage->isChecked());
    EXPECT_FALSE(c.TBShowCurrent->isChecked());
    EXPECT_FALSE(c.TBShowRPM->isChecked());
    EXPECT_FALSE(c.TBShowAh->isChecked());
    EXPECT_FALSE(c.TBShowLegend->isChecked());
    EXPECT_TRUE(c.TBShowTable->isChecked());
    EXPECT_FALSE(f.PanelInfo()->isHidden());
    EXPECT_EQ(f.ActiveGraphSetup, GraphSetupDefaults());
    // No block has been opened, and the page control starts disabled and the grid hidden.
    EXPECT_FALSE(f.PageControl1()->isEnabled());
    EXPECT_FALSE(f.Grid().GridVisible());

    // Closing the window writes the settings file; the checks below read it back.
    f.close();
    const IniFile ini(iniPath);
    EXPECT_EQ(ini.readString("Options", "Root", {}), root);
    EXPECT_EQ(ini.readString("Options", "DefDir", {}), root);
    EXPECT_EQ(ini.readString("Options", "COM", {}), "COM1");
    EXPECT_EQ(ini.readString("Options", "DefFileName", {}), "Blok");
    // Booleans are stored as "1" and "0".
    EXPECT_EQ(ini.readString("Options", "ShowVoltage", {}), "1");
    EXPECT_EQ(ini.readString("Options", "ShowCurrent", {}), "0");
    EXPECT_EQ(ini.readString("Options", "SaveWindowsPos", {}), "1");
    // Panel and window positions are written because SaveWindowsPos defaults to 1.
    EXPECT_TRUE(ini.hasKey("Pos", "PanelLeft"));
    EXPECT_TRUE(ini.hasKey("FormMain", "NRLeft"));
    // Nothing confirmed the graph setup, so its section stays out of the file.
    EXPECT_FALSE(ini.hasKey("GraphSetup", "VoltageMin"));
    // The file is checked as raw bytes: no empty line separates sections, and lines end in CRLF.
    EXPECT_EQ(ReadBytes(iniPath).find("\n\n"), std::string::npos);
    EXPECT_NE(ReadBytes(iniPath).find("[Options]\r\n"), std::string::npos);
}

// Where the system lists serial devices but no COM ports, a COM port -- the default,
// or one stored by a run on Windows -- gives way to the first device listed; any
// other stored port stays, listed or not.
TEST_F(WorkspaceTest, WithoutComPortsTheFirstListedSerialDeviceIsOffered) {
    // Each case gives the settings text to start from, the serial devices the fixture reports, and
    // the port the window must offer.
    const struct {
        const char* what;
        std::string ini;
        QStringList listed;
        QString port;
    } cases[] = {
        {"first run", "", {"/dev/ttyUSB0", "/dev/ttyS0"}, "/dev/ttyUSB0"},
        {"a stored COM port", "[Options]\r\nCOM=COM3\r\n", {"/dev/ttyACM0"}, "/dev/ttyACM0"},
        {"a stored device", "[Options]\r\nCOM=/dev/pts/7\r\n", {"/dev/ttyUSB0"}, "/dev/pts/7"},
        {"nothing listed", "", {}, "COM1"},
        {"COM ports listed", "[Options]\r\nCOM=COM7\r\n", {"COM3", "COM4"}, "COM7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the file left by the previous case makes a case with empty settings text a true
        // first run.
        QFile::remove(iniPath);
        if (!c.ini.empty())
            WriteIni(c.ini);
        // The fixture's port list stands for the serial devices the system reports to the window.
        ports = c.listed;
        TFormMain& f = Show();
        EXPECT_EQ(f.DataReading().PortName(), c.port);
        // Destroying the form lets the next Show() build a fresh window that reads the settings
        // again.
        form.reset();
    }
}

// All panels of the main window fit its design size of 970 x 567 pixels, also with
// a block's values shown.
TEST_F(WorkspaceTest, MainWindowKeepsItsDesignSize) {
    TFormMain& f = Show();
    // A block is opened so the panels hold values before their sizes are measured; processEvents
    // lets the layout settle.
    f.Grid().OpenBlocks(WriteFile(QStringLiteral("flight.orl"), MakeBlock(100)), 0);
    QApplication::processEvents();
    // The minimum size hint must fit inside the design size, or the window could not keep exactly
    // 970 x 567.
    EXPECT_LE(f.minimumSizeHint().height(), 567);
    EXPECT_LE(f.minimumSizeHint().width(), 970);
    EXPECT_EQ(f.size(), QSize(970, 567));
}

// Each option is stored with a value other than its default, so a restored value cannot be
// mistaken for the default.
TEST_F(WorkspaceTest, StoredOptionsAreRestoredAndToggleTheirPanels) {
    const QString other = dir_.filePath("other");
    ASSERT_TRUE(QDir().mkpath(other));
    // The legend flag is read from the key TBShowLegend.
    WriteIni("[Options]\r\nRoot=" + other.toStdString() + "\r\nDefDir=" + root.toStdString() +
             "\r\nCOM=COM7\r\nDefFileName=Flight\r\nShowTable=0\r\nTBShowLegend=1\r\n"
             "ShowVoltage=0\r\nShowCurrent=5\r\nShowRPM=1\r\nShowAh=1\r\n");
    TFormMain& f = Show();
    EXPECT_EQ(f.RootDir(), other);
    EXPECT_EQ(f.DefDir(), root);
    EXPECT_EQ(f.DataReading().PortName(), "COM7");
    EXPECT_EQ(f.DataReading().DefaultFileName(), "Flight");
    // ShowTable=0 hides the info panel.
    EXPECT_TRUE(f.PanelInfo()->isHidden());
    EXPECT_TRUE(f.Commands().TBShowLegend->isChecked());
    EXPECT_FALSE(f.Commands().TBShowVoltage->isChecked());
    EXPECT_TRUE(f.Commands().TBShowCurrent->isChecked());  // any integer but 0 is true
    EXPECT_TRUE(f.Commands().TBShowRPM->isChecked());
    EXPECT_TRUE(f.Commands().TBShowAh->isChecked());
}

// rootExists decides whether the stored root is created; defDir chooses the DefDir value; the two
// expect flags say whether the stored root is kept and whether DefDir should come out as "other".
struct FolderCase {
    const char* name;
    bool rootExists;
    const char* defDir;  // "root", "other", "missing" or nullptr for no key
    bool expectRootFromIni;
    bool expectDefDirOther;
};

class FolderFallback : public WorkspaceTest, public ::testing::WithParamInterface<FolderCase> {};

// The Root key always names "stored"; only whether it exists on disk and which DefDir goes with it
// vary.
TEST_P(FolderFallback, MissingFoldersFallBack) {
    const FolderCase& c = GetParam();
    const QString stored = dir_.filePath("stored");
    const QString other = dir_.filePath("other");
    ASSERT_TRUE(QDir().mkpath(other));
    if (c.rootExists) {
        ASSERT_TRUE(QDir().mkpath(stored));
    }
    std::string ini = "[Options]\r\nRoot=" + stored.toStdString() + "\r\n";
    if (c.defDir) {
        // "other" exists, "missing" names a folder under it that is never created, and "root"
        // names the stored root.
        const std::string d = std::string(c.defDir) == "other"     ? other.toStdString()
                              : std::string(c.defDir) == "missing" ? (other + "/gone").toStdString()
                                                                   : stored.toStdString();
        ini += "DefDir=" + d + "\r\n";
    }
    WriteIni(ini);
    TFormMain& f = Show();
    // A missing stored root falls back to the fixture's root, and a DefDir that is absent or
    // missing falls back to whichever root was chosen.
    const QString expectedRoot = c.expectRootFromIni ? stored : root;
    EXPECT_EQ(f.RootDir(), expectedRoot);
    EXPECT_EQ(f.DefDir(), c.expectDefDirOther ? other : expectedRoot);
}

// Trace for DefDirGone: the stored root exists and is kept, while DefDir points at other/gone,
// which does not exist, so DefDir becomes the stored root.
INSTANTIATE_TEST_SUITE_P(Settings, FolderFallback,
                         ::testing::Values(FolderCase{"RootExists", true, nullptr, true, false},
                                           FolderCase{"RootGone", false, nullptr, false, false},
                                           FolderCase{"DefDirOther", false, "other", false, true},
                                           FolderCase{"DefDirGone", true, "missing", true, false},
                                           FolderCase{"RootGoneDefDirOther", false, "other", false,
                                                      true}),
                         [](const auto& info) { return std::string(info.param.name); });

// stored is the AutoGridSize text written to the file; automatic says whether the size should
// become the font width and column sizing stay on.
struct GridSizeCase {
    const char* name;
    const char* stored;  // nullptr: no key
    bool automatic;
};

class AutoGridSize : public WorkspaceTest, public ::testing::WithParamInterface<GridSizeCase> {};

// Stored values of 3 or 7 are kept and switch automatic column sizing off; a stored 8, or no key,
// yields the pixel width of "ABCDEFGH" in the grid font.
TEST_P(AutoGridSize, SmallValuesStayAndSwitchSizingOff) {
    const GridSizeCase& c = GetParam();
    if (c.stored)
        WriteIni(std::string("[Options]\r\nAutoGridSize=") + c.stored + "\r\n");
    TFormMain& f = Show();
    const int fontWidth =
        f.StringGrid1().fontMetrics().horizontalAdvance(QStringLiteral("ABCDEFGH"));
    // For "3" the expected size is 3; for "8" it is the font width, whatever that is on this
    // system.
    const int expected = c.automatic ? fontWidth : QString(c.stored).toInt();
    EXPECT_EQ(f.Grid().AutoGridSize, expected);

    // Widening the left panel and the grid by 120 pixels should widen the name column only under
    // automatic sizing.
    f.openFiles({WriteFile("a.orl", MakeBlock(3))});
    const int before = f.StringGrid1().columnWidth(TStringGrid::ColName);
    f.PanelLeft()->resize(f.PanelLeft()->width() + 120, f.PanelLeft()->height());
    f.StringGrid1().resize(f.StringGrid1().width() + 120, f.StringGrid1().height());
    const int after = f.StringGrid1().columnWidth(TStringGrid::ColName);
    if (c.automatic) {
        // The name column takes the viewport width left after DefaultColWidth and VisibleColCount
        // are subtracted, but never less than AutoGridSize.
        EXPECT_EQ(after, std::max(f.StringGrid1().viewport()->width() -
                                      TStringGrid::DefaultColWidth - TStringGrid::VisibleColCount,
                                  expected));
        EXPECT_GT(after, before);
    } else {
        EXPECT_EQ(after, before);
    }
    f.close();
    // Closing writes back the effective value, so a stored 8 comes back as the font width.
    EXPECT_EQ(IniFile(iniPath).readInteger("Options", "AutoGridSize", -1), expected);
}

INSTANTIATE_TEST_SUITE_P(Settings, AutoGridSize,
                         ::testing::Values(GridSizeCase{"Three", "3", false},
                                           GridSizeCase{"Seven", "7", false},
                                           GridSizeCase{"Eight", "8", true},
                                           GridSizeCase{"Default", nullptr, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Graph limits read from the file are used at once, but the section is rewritten only when
// Modified is set.
TEST_F(WorkspaceTest, GraphSetupIsWrittenOnlyAfterItWasConfirmed) {
    WriteIni("[GraphSetup]\r\nVoltageMin=5\r\nVoltageAuto=0\r\nTimeMax=bad\r\n");
    {
        TFormMain& f = Show();
        EXPECT_EQ(f.ActiveGraphSetup.VoltageMin, 5);
        EXPECT_FALSE(f.ActiveGraphSetup.VoltageAuto);
        // "bad" cannot be read as a number, so TimeMax keeps its default of 100.
        EXPECT_EQ(f.ActiveGraphSetup.TimeMax, 100);  // unreadable: the default
        EXPECT_FALSE(f.ActiveGraphSetup.Modified);
        f.ActiveGraphSetup.VoltageMin = 9;  // changed, but not confirmed
        f.close();
        // Resetting the form ends this run before the file is inspected.
        form.reset();
    }
    // Without Modified, the section's lines survive byte for byte, the unreadable TimeMax
    // included, and no other graph keys are added.
    const std::string untouched = ReadBytes(iniPath);
    EXPECT_NE(untouched.find("VoltageMin=5\r\nVoltageAuto=0\r\nTimeMax=bad\r\n"),
              std::string::npos);
    EXPECT_EQ(untouched.find("RPMMin"), std::string::npos);

    TFormMain& f = Show();
    f.ActiveGraphSetup.VoltageMax = 7.5;
    f.ActiveGraphSetup.AhMax = 3;  // lives for the run only
    // Setting Modified stands for a confirmed setup, so closing now writes the section.
    f.ActiveGraphSetup.Modified = true;
    f.close();
    const std::string text = ReadBytes(iniPath);
    // Decimals are written with the system locale's decimal point, so 7.5 appears as 7, that
    // separator, then 5.
    const std::string sep = QLocale::system().decimalPoint().toStdString();
    // Existing keys keep their order, with TimeMax now written as 100; the other keys follow, and
    // no Ah keys appear.
    const std::string expected =
        "[GraphSetup]\r\nVoltageMin=5\r\nVoltageAuto=0\r\nTimeMax=100\r\n"
        "VoltageMax=7" +
        sep +
        "5\r\nRPMMin=0\r\nRPMMax=100\r\nRPMAuto=1\r\n"
        "CurrentMin=0\r\nCurrentMax=100\r\nCurrentAuto=1\r\nTimeMin=0\r\n"
        "TimeAuto=1\r\n";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    EXPECT_EQ(text.find("AhMax"), std::string::npos);
    EXPECT_EQ(text.find("AhAuto"), std::string::npos);
}

// WriteOrloOptions writes a full TOrloOptions, and ReadOrloOptions reads it back; values,
// backslashes and unrelated lines in the file must all survive.
TEST_F(WorkspaceTest, OptionsRoundTripKeepsBackslashPathsAndOtherLines) {
    // A comment line and an unrelated section come first and must stay at the start of the file.
    WriteIni("; kept\r\n[Mine]\r\nX=1\r\n");
    TOrloOptions out;
    out.RootDir = root;
    out.DefDir = root;
    // Backslashes, doubled ones included, must not be taken as escapes when written or read.
    out.COM = QStringLiteral("\\\\.\\COM12");
    out.DefFileName = QStringLiteral("C:\\Data\\Blok");
    out.PanelLeft = 301;
    out.PanelInfo = 99;
    out.SaveWindowsPos = false;
    out.AutoGridSize = 5;
    out.ShowTable = false;
    out.ShowLegend = true;
    out.ShowVoltage = false;
    out.ShowCurrent = true;
    out.ShowRPM = true;
    out.ShowAh = true;
    out.GraphSetup.CurrentMin = -2.25;
    out.GraphSetup.CurrentAuto = false;
    out.GraphSetup.Modified = true;
    {
        IniFile ini(iniPath);
        WriteOrloOptions(ini, out);
        ASSERT_TRUE(ini.save());
    }
    TOrloOptions in;
    // in.RootDir starts as another folder, so the root read from the file can be told apart from
    // the start value.
    in.RootDir = dir_.path();
    ReadOrloOptions(IniFile(iniPath), in);
    EXPECT_EQ(in.RootDir, out.RootDir);
    EXPECT_EQ(in.COM, out.COM);
    EXPECT_EQ(in.DefFileName, out.DefFileName);
    EXPECT_EQ(in.PanelLeft, 301);
    EXPECT_EQ(in.PanelInfo, 99);
    EXPECT_FALSE(in.SaveWindowsPos);
    EXPECT_EQ(in.AutoGridSize, 5);
    EXPECT_FALSE(in.ShowTable);
    EXPECT_TRUE(in.ShowLegend);
    EXPECT_FALSE(in.ShowVoltage);
    EXPECT_TRUE(in.ShowCurrent && in.ShowRPM && in.ShowAh);
    EXPECT_EQ(in.GraphSetup.CurrentMin, -2.25);
    EXPECT_FALSE(in.GraphSetup.CurrentAuto);
    const std::string text = ReadBytes(iniPath);
    // rfind from position 0 checks that the file still begins with the original lines.
    EXPECT_EQ(text.rfind("; kept\r\n[Mine]\r\nX=1\r\n", 0), 0u);
    // The raw file holds the backslashes exactly as given, not doubled.
    EXPECT_NE(text.find("DefFileName=C:\\Data\\Blok\r\n"), std::string::npos);
}

// Folders whose names the code page cannot hold ("Diseño" under Windows-1250) were
// written as "Dise?o" and, missing at the next start, fell back to the default.
TEST_F(WorkspaceTest, DataFoldersBeyondTheCodePageSurviveSaveAndLoad) {
    // The root, the folder beneath it and the file name all contain non-ASCII characters; both
    // folders are created so the existence checks at load keep them.
    const QString rootDir = dir_.filePath(QString::fromUtf8("Dise\xC3\xB1o"));
    const QString defDir =
        rootDir +
        QString::fromUtf8("/\xCE\xB4\xCE\xB5\xCE\xB4\xCE\xBF\xCE\xBC\xCE\xAD\xCE\xBD\xCE\xB1");
    ASSERT_TRUE(QDir().mkpath(defDir));
    TOrloOptions out;
    out.RootDir = rootDir;
    out.DefDir = defDir;
    out.DefFileName = QString::fromUtf8("Vuelo\xE2\x84\x96");
    {
        IniFile ini(iniPath);
        WriteOrloOptions(ini, out);
        ASSERT_TRUE(ini.save());
    }
    TOrloOptions in;
    // in.RootDir starts at the fixture root, which the read must replace.
    in.RootDir = root;
    ReadOrloOptions(IniFile(iniPath), in);
    EXPECT_EQ(in.RootDir, rootDir);
    EXPECT_EQ(in.DefDir, defDir);
    EXPECT_EQ(in.DefFileName, out.DefFileName);
}

// With SaveWindowsPos=0 the stored rectangle is not applied and no window is registered; closing
// writes no Screen section and leaves the FormMain keys as they were.
TEST_F(WorkspaceTest, SaveWindowsPosZeroRestoresAndSavesNothing) {
    WriteIni(
        "[Options]\r\nSaveWindowsPos=0\r\n[FormMain]\r\nRLeft=5\r\nRTop=6\r\n"
        "RRight=605\r\nRBottom=406\r\nNRLeft=5\r\nNRTop=6\r\nNRRight=605\r\nNRBottom=406\r\n");
    TFormMain& f = Show();
    // The stored edges 5,6 to 605,406 describe a 600 x 400 rectangle, which the window must not
    // take.
    EXPECT_NE(f.geometry(), QRect(5, 6, 600, 400));
    EXPECT_TRUE(f.WinStates().RegisteredWindows().empty());
    f.close();
    const IniFile ini(iniPath);
    EXPECT_EQ(ini.readString("Options", "SaveWindowsPos", {}), "0");
    EXPECT_FALSE(ini.hasKey("Screen", "ScreenH"));
    EXPECT_EQ(ini.readInteger("FormMain", "RRight", 0), 605);
}

// The recorded screen is 1280 x 1024; a screen narrower or shorter than that leaves the window
// where it was, though it is still registered and saved.
TEST_F(WorkspaceTest, WindowStatesRestoreOnlyOnAScreenAsLargeAsRecorded) {
    struct Case {
        QSize screen;
        bool placed;
    };
    for (const Case& c :
         {Case{{1280, 1024}, true}, Case{{1024, 1024}, false}, Case{{1280, 800}, false}}) {
        // The trace encodes the screen as width * 10000 + height, so 1280 x 800 shows as 12800800.
        SCOPED_TRACE(c.screen.width() * 10000 + c.screen.height());
        WriteIni(
            "[Screen]\r\nScreenH=1024\r\nScreenW=1280\r\n[Probe]\r\nRLeft=10\r\nRTop=20\r\n"
            "RRight=410\r\nRBottom=320\r\nNRLeft=10\r\nNRTop=20\r\nNRRight=410\r\n"
            "NRBottom=320\r\nState=0\r\n");
        // The lambda supplies the screen size in place of the real one.
        TWinStates states(iniPath, [&] { return c.screen; });
        QWidget probe;
        probe.setObjectName("Probe");
        probe.setGeometry(50, 60, 200, 100);
        states.RestoreWindowState(probe);
        EXPECT_TRUE(states.IsWindowRegistered(&probe));
        // RRight and RBottom are exclusive edges: 10..410 by 20..320 gives a 400 x 300 rectangle.
        EXPECT_EQ(probe.geometry(), c.placed ? QRect(10, 20, 400, 300) : QRect(50, 60, 200, 100));
        states.RestoreWindowState(probe);  // a second restore changes nothing
        EXPECT_EQ(states.RegisteredWindows().size(), 1u);
        // Saving writes each registered window and then empties the registration list.
        states.SaveWindowStates();
        EXPECT_TRUE(states.RegisteredWindows().empty());
        const IniFile ini(iniPath);
        // The recorded screen stays; the window's present rectangle is saved.
        EXPECT_EQ(ini.readInteger("Screen", "ScreenW", 0), 1280);
        EXPECT_EQ(ini.readInteger("Screen", "ScreenH", 0), 1024);
        EXPECT_EQ(ini.readInteger("Probe", "RLeft", -1), probe.geometry().left());
        // QRect::right() is inclusive, while the file stores the exclusive edge, hence the + 1.
        EXPECT_EQ(ini.readInteger("Probe", "RRight", -1), probe.geometry().right() + 1);
        EXPECT_EQ(ini.readInteger("Probe", "State", -1), 0);
    }
}

// State=1 maximises the window on restore and is saved back as 1.
TEST_F(WorkspaceTest, WindowStateMaximisedIsRestoredAndSaved) {
    WriteIni("[Probe]\r\nState=1\r\n");
    TWinStates states(iniPath, [] { return QSize(1280, 1024); });
    QWidget probe;
    probe.setObjectName("Probe");
    states.RestoreWindowState(probe);
    EXPECT_TRUE(probe.windowState().testFlag(Qt::WindowMaximized));
    states.SaveWindowStates();
    EXPECT_EQ(IniFile(iniPath).readInteger("Probe", "State", -1), 1);
}

// An explicit override wins; otherwise the file sits beside the program, named after it, when that
// folder is writable, and else in ORLO/orlo.ini under the third member's folder.
TEST(SettingsPlaces, IniFileBesideAWritableProgramElsePerUser) {
    QTemporaryDir dir;
    const QString program = dir.filePath("orlo");
    TSettingsPlaces p{program, {}, dir.filePath("config"), dir.filePath("docs")};
    EXPECT_EQ(SettingsFilePath(p), dir.filePath("orlo.ini"));
    p.iniOverride = dir.filePath("elsewhere.ini");
    EXPECT_EQ(SettingsFilePath(p), dir.filePath("elsewhere.ini"));
    p.iniOverride.clear();
    // A program in a folder that does not exist cannot have its settings beside it.
    p.programPath = "/nonexistent-orlo-folder/bin/orlo.exe";
    EXPECT_EQ(SettingsFilePath(p), dir.filePath("config/ORLO/orlo.ini"));
}

// For a program in an existing folder, the root is that folder, or its Data subfolder once that
// exists; otherwise it is the fourth member's folder, or ORLO inside it when present.
TEST(SettingsPlaces, DataRootIsTheDataFolderOrTheProgramFolder) {
    QTemporaryDir dir;
    TSettingsPlaces p{dir.filePath("orlo"), {}, dir.filePath("config"), dir.filePath("docs")};
    EXPECT_EQ(DefaultRootDir(p), dir.path());
    ASSERT_TRUE(QDir(dir.path()).mkdir("Data"));
    EXPECT_EQ(DefaultRootDir(p), dir.filePath("Data"));

    // An installed copy: the documents folder, or its ORLO folder when present.
    p.programPath = "/nonexistent-orlo-folder/bin/orlo";
    EXPECT_EQ(DefaultRootDir(p), dir.filePath("docs"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("docs/ORLO")));
    EXPECT_EQ(DefaultRootDir(p), dir.filePath("docs/ORLO"));
}

}  // namespace
}  // namespace orlo::test
