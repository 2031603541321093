// The data folder tree on temporary folders: building, ordering, refresh, rename,
// new folders, delete to the trash, moves by drag and drop, export and the pop-up
// menu. The grid is a recording fake here; foldertree_grid_test.cpp uses the real one.
#include "orlo/data/TDataBlock.h"
#include "orlo/workspace/FileUtils.h"
#include "orlo/workspace/FolderTreePanel.h"
#include "platform/testing/ScriptedPrompts.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

namespace orlo::test {
namespace {

// Drives the folder tree panel against real temporary folders while its grid hooks are replaced by
// lambdas that record every call, so each test checks both the disk and the rows that were opened,
// closed or renamed. The fixture makes a Data folder inside a QTemporaryDir, wires the panel's
// hooks, and offers helpers that write data files, plain text files and folders before Build reads
// them. Shape and Node read the tree back: Shape flattens it to indented lines for whole-tree
// comparisons, and Node finds an item by its displayed texts. Prompts are scripted, so messages
// and file dialogs are read back as data. A derived fixture shows the widget and sends real mouse,
// key and editing events.
TDataBlock SmallBlock() {
    TDataBlock b;
    b.DateText = "11.12.2026 10:15:02";
    b.Interval = 5;
    b.ChannelMask = ChannelVoltage;
    b.VoltageScale = 100;
    for (int i = 0; i < 4; ++i) {
        b.Time.push_back(i * 0.1);
        b.Voltage.push_back(12.0 - i * 0.1);
    }
    ComputeBlockStatistics(b, 4);
    return b;
}

class FolderTreeTest : public ::testing::Test {
protected:
    // ASSERT in SetUp stops the test when the temporary folder cannot be made. OpenBlocks hands
    // out rows 0, 1, 2 in call order, so the first file opened becomes row 0.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = dir.filePath("Data");
        ASSERT_TRUE(QDir().mkpath(root));
        tree.OpenBlocks = [this](const QString& path) {
            opened << path;
            return nextRow++;
        };
        // The fake close also calls CancelGridRowFlag, so the node for that row stops counting as
        // open; the popup test expects the picture to drop back to PictureFile after a close.
        tree.CloseGridRow = [this](int row) {
            closed.push_back(row);
            tree.CancelGridRowFlag(row);
        };
        // Recorded as "row=path", for example "0=<root>/z.orl" after the open b.orl is renamed to
        // z.
        tree.RenameGridRow = [this](int row, const QString& path) {
            renamed << QString::number(row) + "=" + path;
        };
        // Stays 0 unless a test sets gridRows; the vanished-root test sets 3 to see every row
        // closed.
        tree.GridRowCount = [this] { return gridRows; };
        tree.RootDirChanged = [this](const QString& r) { newRoot = r; };
    }

    // Joins with a forward slash, which Qt's file classes accept on every platform.
    QString Path(const QString& rel) const { return root + "/" + rel; }

    // Parent folders are made first so nested paths such as "sub/inner/y.orl" work; a real data
    // block is written so the tree lists the file.
    void File(const QString& rel) {
        QDir().mkpath(QFileInfo(Path(rel)).absolutePath());
        ASSERT_TRUE(WriteDataFile(Path(rel), SmallBlock()).Ok);
    }
    // Bytes that are not a data file: used for names the tree must skip and for a .orl file whose
    // read must fail.
    void Text(const QString& rel) {
        QFile f(Path(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not data");
    }
    void Folder(const QString& rel) { ASSERT_TRUE(QDir().mkpath(Path(rel))); }

    // The tree as lines: depth in blanks, the text, "/" for folders, the picture.
    QStringList Shape() const {
        QStringList lines;
        // A std::function is needed because the lambda calls itself. A file one level below a
        // folder under the root gives a line such as "  in 2": two blanks, the text, no slash, the
        // picture number.
        std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* n, int depth) {
            const TNodeData* p = TFolderTreePanel::Record(n);
            lines << QString(depth, ' ') + n->text(0) + (p && p->IsDir ? "/" : "") + " " +
                         QString::number(TFolderTreePanel::Picture(n));
            for (int i = 0; i < n->childCount(); ++i)
                walk(n->child(i), depth + 1);
        };
        // An empty tree, after ClearTreeView or a vanished root, yields an empty list.
        if (tree.RootNode())
            walk(tree.RootNode(), 0);
        return lines;
    }

    // The node at a path of texts below the root ("" is the root).
    QTreeWidgetItem* Node(const QString& rel) const {
        // Each part is matched against child texts, which carry no data extension, so "Alpha/in"
        // finds in.orl.
        QTreeWidgetItem* n = tree.RootNode();
        if (rel.isEmpty())
            return n;
        for (const QString& part : rel.split('/')) {
            QTreeWidgetItem* next = nullptr;
            // The n check keeps the loop from dereferencing null once a part was not found, so any
            // missing part returns nullptr; among equal texts the last child wins.
            for (int i = 0; n && i < n->childCount(); ++i)
                if (n->child(i)->text(0) == part)
                    next = n->child(i);
            n = next;
        }
        return n;
    }

    void Build() { tree.BuildTree(root); }

    // Removed with its contents when the fixture is destroyed.
    QTemporaryDir dir;
    QString root;
    platform::ScriptedPrompts prompts;
    // Declared after prompts because members are built in declaration order and the panel takes
    // the prompts when it is constructed.
    TFolderTreePanel tree{prompts};
    QStringList opened;
    std::vector<int> closed;
    QStringList renamed;
    // Only grows, even when rows are closed, so a file opened after a close gets a new number.
    int nextRow = 0;
    int gridRows = 0;
    // Last root reported through RootDirChanged; empty until the root is renamed.
    QString newRoot;
};

// Only files ending in the data extension, in any letter case, are listed, and without the
// extension; notes.txt and b.orl.bak are skipped. Folders come before files, each group in name
// order, and empty folders are listed too.
TEST_F(FolderTreeTest, BuildsFoldersFirstWithDataFilesOfAnyCaseOnly) {
    File("b.orl");
    File("A.ORL");
    File("c.Orl");
    Text("notes.txt");
    Text("b.orl.bak");
    Folder("zeta");
    File("Alpha/in.orl");
    Folder("alpha2/empty");
    // The expected shape has no loop entry under Alpha, so the link is left out of the tree
    // entirely.
    ASSERT_TRUE(QFile::link(root, Path("Alpha/loop")));  // a link back up is not followed
    Build();
    EXPECT_EQ(Shape(), (QStringList{"Data/ 1", " Alpha/ 0", "  in 2", " alpha2/ 0", "  empty/ 0",
                                    " zeta/ 0", " A 2", " b 2", " c 2"}));
    // Building expands the root, so its first level shows at once.
    EXPECT_TRUE(tree.RootNode()->isExpanded());
    // Expanding everything changes the pictures of folders only.
    tree.expandAll();
    EXPECT_EQ(TFolderTreePanel::Picture(Node("b")), PictureFile);
    EXPECT_EQ(TFolderTreePanel::Picture(Node("Alpha")), PictureFolderOpen);
    tree.collapseAll();
    EXPECT_EQ(TFolderTreePanel::Picture(Node("Alpha")), PictureFolder);
    EXPECT_EQ(TFolderTreePanel::Picture(Node("A")), PictureFile);
    tree.RootNode()->setExpanded(true);
    EXPECT_TRUE(tree.isHidden());  // the tree starts hidden
    // Building reports nothing, even with the link and the non-data files present.
    EXPECT_TRUE(prompts.messages().empty());

    // Full names are rebuilt from the root and each record's FileName, which keeps the extension's
    // case on disk, such as A.ORL; a GridRow of -1 marks a file that is not open.
    struct Case {
        const char* node;
        QString full;
        QString fileName;
    } cases[] = {
        {"", root, "Data"},
        {"A", Path("A.ORL"), "A.ORL"},
        {"c", Path("c.Orl"), "c.Orl"},
        {"Alpha", Path("Alpha"), "Alpha"},
        {"Alpha/in", Path("Alpha/in.orl"), "in.orl"},
    };
    for (const Case& c : cases) {
        QTreeWidgetItem* n = Node(c.node);
        ASSERT_NE(n, nullptr) << c.node;
        EXPECT_EQ(tree.GetFullName(n), c.full);
        EXPECT_EQ(TFolderTreePanel::Record(n)->FileName, c.fileName);
        EXPECT_EQ(TFolderTreePanel::Record(n)->GridRow, -1);
        EXPECT_TRUE(QFileInfo::exists(tree.GetFullName(n))) << c.node;
    }

    // A trailing delimiter on the root changes nothing.
    tree.BuildTree(root + "/");
    EXPECT_EQ(tree.RootDir(), root);
    EXPECT_EQ(tree.GetFullName(Node("b")), Path("b.orl"));
    // ClearTreeView removes every top-level item, and GetFullName of nullptr gives an empty string
    // instead of failing.
    tree.ClearTreeView();
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    EXPECT_EQ(tree.GetFullName(nullptr), QString());
}

// The removed b.orl and Alpha drop out, while a.orl, Beta and keep/deeper are inserted at their
// sorted places; keep stays expanded as it was before the refresh.
TEST_F(FolderTreeTest, RefreshAddsNewEntriesInOrderAndDropsVanishedOnes) {
    File("b.orl");
    File("Alpha/in.orl");
    File("keep/k.orl");
    Build();
    Node("keep")->setExpanded(true);
    ASSERT_TRUE(QFile::remove(Path("b.orl")));
    ASSERT_TRUE(QDir(Path("Alpha")).removeRecursively());
    File("a.orl");
    File("keep/deeper/d.orl");
    Folder("Beta");
    tree.RefreshTree();
    EXPECT_EQ(Shape(), (QStringList{"Data/ 1", " Beta/ 0", " keep/ 1", "  deeper/ 0", "   d 2",
                                    "  k 2", " a 2"}));
    // No override cursor is left set once the refresh has ended.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Nothing was open, so no row is closed.
    EXPECT_TRUE(closed.empty());
}

// With the root gone, every grid row is closed from the last one down: a GridRowCount of 3 gives
// closes 2, 1, 0.
TEST_F(FolderTreeTest, RefreshAfterTheRootVanishedClosesEveryRowAndEmptiesTheTree) {
    File("b.orl");
    Build();
    gridRows = 3;
    ASSERT_TRUE(QDir(root).removeRecursively());
    tree.RefreshTree();
    EXPECT_EQ(closed, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(tree.topLevelItemCount(), 0);
    // When the root comes back, a refresh builds the tree again.
    File("again.orl");
    tree.RefreshTree();
    EXPECT_EQ(Shape(), (QStringList{"Data/ 1", " again 2"}));
}

// The two opens take rows 0 and 1 from the fake, in that order.
TEST_F(FolderTreeTest, DeletedOpenFileIsClosedByRefresh) {
    File("a.orl");
    File("b.orl");
    Build();
    for (const char* name : {"a", "b"}) {
        tree.setCurrentItem(Node(name));
        tree.TreeView1DblClick();
    }
    EXPECT_EQ(opened, (QStringList{Path("a.orl"), Path("b.orl")}));
    EXPECT_EQ(TFolderTreePanel::Picture(Node("b")), PictureFileOpen);
    // Removing the open file on disk does not close it by itself; the next RefreshTree notices and
    // closes its row 0.
    ASSERT_TRUE(QFile::remove(Path("a.orl")));
    tree.RefreshTree();
    EXPECT_EQ(closed, std::vector<int>{0});
    EXPECT_EQ(Shape(), (QStringList{"Data/ 1", " b 9"}));
    // The row of b moved up.
    EXPECT_EQ(TFolderTreePanel::Record(Node("b"))->GridRow, 0);
}

// TreeView1Edited returns whether the typed name was taken. Files keep their own extension case
// (UP.ORL becomes low.ORL), an empty name is refused silently, a name already used by a file or
// folder is refused with a message naming the full path, and only the open b renames a grid row.
TEST_F(FolderTreeTest, RenameFilesFoldersAndTheRoot) {
    File("b.orl");
    File("UP.ORL");
    File("taken.ORL");
    File("sub/x.orl");
    Folder("other");
    Build();
    tree.setCurrentItem(Node("b"));
    tree.TreeView1DblClick();  // b is open as row 0

    struct Case {
        const char* node;
        const char* typed;
        bool accepted;
        const char* onDisk;  // what exists after the rename
        QString error;
    } cases[] = {
        {"b", "", false, "b.orl", {}},
        {"b", "z", true, "z.orl", {}},
        {"UP", "taken", false, "UP.ORL", "Soubor " + Path("taken.ORL") + " už existuje!"},
        {"UP", "low", true, "low.ORL", {}},
        {"sub", "other", false, "sub", "Složka " + Path("other") + " už existuje!"},
        {"sub", "renamed", true, "renamed/x.orl", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.node) + " -> " + c.typed);
        prompts.clear();
        QTreeWidgetItem* n = Node(c.node);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(tree.TreeView1Edited(n, c.typed), c.accepted);
        EXPECT_TRUE(QFileInfo::exists(Path(c.onDisk)));
        if (c.error.isEmpty())
            EXPECT_TRUE(prompts.messages().empty());
        else
            EXPECT_EQ(prompts.texts(), QStringList{c.error});
        // An accepted rename changes the node's text to the typed name, a refused one keeps the
        // old text; either way the same item is found, so no rebuild replaced it.
        EXPECT_EQ(Node(c.accepted ? c.typed : c.node), n);
    }
    // Only the open b reported a row rename, with its row 0 and new path.
    EXPECT_EQ(renamed, QStringList{"0=" + Path("z.orl")});
    EXPECT_EQ(TFolderTreePanel::Record(Node("low"))->FileName, "low.ORL");
    EXPECT_EQ(tree.GetFullName(Node("renamed/x")), Path("renamed/x.orl"));
    // Folders first, then by name.
    EXPECT_EQ(Shape(), (QStringList{"Data/ 1", " other/ 0", " renamed/ 0", "  x 2", " low 2",
                                    " taken 2", " z 9"}));

    // The root: the folder on disk and the data root follow.
    const QString moved = dir.filePath("Flights");
    // The new root goes out through RootDirChanged, and the full names of nodes below follow
    // without a rebuild.
    EXPECT_TRUE(tree.TreeView1Edited(tree.RootNode(), "Flights"));
    EXPECT_EQ(tree.RootDir(), moved);
    EXPECT_EQ(newRoot, moved);
    EXPECT_TRUE(QFileInfo(moved + "/low.ORL").isFile());
    EXPECT_FALSE(QFileInfo::exists(root));
    EXPECT_EQ(tree.GetFullName(Node("renamed/x")), moved + "/renamed/x.orl");
}

// Two commands in the same folder: the second finds the first name taken and gets " (1)" appended,
// and the new folder's node becomes current.
TEST_F(FolderTreeTest, NewFolderTwiceGetsANumberedName) {
    File("sub/x.orl");
    Build();
    // From a file node the folder goes into the file's folder.
    tree.SetPopupTag(Node("sub/x"));
    // Triggering the menu action reaches the same command as calling mnuNewDirClick directly.
    tree.mnuNewDir->trigger();
    tree.SetPopupTag(Node("sub/x"));
    tree.mnuNewDirClick();
    EXPECT_TRUE(QFileInfo(Path("sub/Nová složka")).isDir());
    EXPECT_TRUE(QFileInfo(Path("sub/Nová složka (1)")).isDir());
    EXPECT_EQ(Shape(), (QStringList{"Data/ 1", " sub/ 1", "  Nová složka/ 0",
                                    "  Nová složka (1)/ 0", "  x 2"}));
    EXPECT_EQ(tree.currentItem(), Node("sub/Nová složka (1)"));
    // The root takes new folders too.
    tree.SetPopupTag(tree.RootNode());
    tree.mnuNewDirClick();
    EXPECT_TRUE(QFileInfo(Path("Nová složka")).isDir());
    EXPECT_NE(Node("Nová složka"), nullptr);
    // A name that cannot be made is reported.
    tree.SetPopupTag(Node("sub"));
    // The folder is removed behind the tree's back, so making a new folder inside it fails, and
    // the message names the path that could not be made.
    ASSERT_TRUE(QDir(Path("sub")).removeRecursively());
    tree.mnuNewDirClick();
    EXPECT_EQ(prompts.texts(),
              QStringList{"Složku \"" + Path("sub/Nová složka") + "\" nelze vytvořit!"});
}

// The RecycleBin hook records each path and removes it directly. Deleting the open b closes its
// row 0, and deleting the folder sub takes its whole subtree out of the tree.
TEST_F(FolderTreeTest, DeleteMovesToTheTrashAndClosesTheRow) {
    File("a.orl");
    File("b.orl");
    File("sub/x.orl");
    Build();
    tree.setCurrentItem(Node("b"));
    tree.TreeView1DblClick();  // row 0
    QStringList trashed;
    tree.RecycleBin = [&](const QString& path, QString*) {
        trashed << path;
        return QFile::remove(path) || QDir(path).removeRecursively();
    };
    tree.SetPopupTag(Node("b"));
    tree.mnuDelete->trigger();
    tree.SetPopupTag(Node("sub"));
    tree.mnuDeleteClick();
    EXPECT_EQ(trashed, (QStringList{Path("b.orl"), Path("sub")}));
    EXPECT_EQ(closed, std::vector<int>{0});
    EXPECT_EQ(Shape(), (QStringList{"Data/ 1", " a 2"}));

    // A failure is reported and the tree refreshed.
    tree.RecycleBin = [&](const QString&, QString* error) {
        *error = "Permission denied";
        return false;
    };
    File("late.orl");
    tree.setCurrentItem(Node("a"));
    // The Delete key acts on the current item, a, and is sent as a key release.
    QKeyEvent del(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(&tree, &del);
    // The error text from RecycleBin follows the message, and the refresh afterwards shows
    // late.orl, written after the last build.
    EXPECT_EQ(prompts.texts(), QStringList{"Chyba při odstraňování a\r\nError=Permission denied"});
    EXPECT_EQ(Shape(), (QStringList{"Data/ 1", " a 2", " late 2"}));
    // The root is never deleted.
    tree.SetPopupTag(tree.RootNode());
    tree.mnuDeleteClick();
    EXPECT_TRUE(QFileInfo(root).isDir());
    // Still only the earlier failure message: the root is refused without a further prompt.
    EXPECT_EQ(prompts.messages().size(), 1u);
}

// RecycleBin keeps the panel's own value here, with XDG_DATA_HOME pointed into the temporary
// folder; the old value is restored before any of the checks run.
TEST_F(FolderTreeTest, DeleteUsesThePlatformTrash) {
    // The trash of a private data folder, never the user's own.
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    ASSERT_TRUE(QDir().mkpath(dir.filePath("xdg")));
    qputenv("XDG_DATA_HOME", dir.filePath("xdg").toLocal8Bit());
    File("gone.orl");
    Build();
    tree.SetPopupTag(Node("gone"));
    tree.mnuDeleteClick();
    if (oldData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", oldData);
    // A message means the trash could not be used on this system, so the test is skipped rather
    // than failed.
    if (!prompts.messages().empty())
        GTEST_SKIP() << "no trash here: " << prompts.texts().join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(Path("gone.orl")));
    EXPECT_EQ(Node("gone"), nullptr);
    // Under the freedesktop trash layout, the file lands in Trash/files below the data home.
    EXPECT_TRUE(QFileInfo(dir.filePath("xdg/Trash/files/gone.orl")).isFile());
}

// Sets an environment variable (a null value unsets it) for the life of the object.
class ScopedEnv {
public:
    // The old value is read before setting, so the destructor restores it; qgetenv returns a null
    // array for an unset variable, and a null old value unsets it again.
    ScopedEnv(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)) {
        set(value);
    }
    ~ScopedEnv() { set(old_); }
    // Copies are deleted, so no two objects restore the same variable.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name_);
        else
            qputenv(name_, value);
    }
    // Points at the caller's string; the tests pass string literals, which live for the whole
    // program.
    const char* name_;
    QByteArray old_;
};

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
// The per-user trash is made where the desktop standard puts it when it is missing; a
// trash that cannot be made is reported with the system's reason and the item stays.
// Nothing ever lands in the working folder.
TEST(RecycleBin, MakesTheUsersTrashWhenMissingAndMovesNothingElsewhere) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString home = tmp.filePath("home");
    const QString work = tmp.filePath("work");
    const QString blocker = tmp.filePath("plain-file");
    for (const QString& d : {home, work})
        ASSERT_TRUE(QDir().mkpath(d));
    // A plain file placed where a parent folder of XDG_DATA_HOME would be, so no trash can be made
    // below it and the failure is ENOTDIR.
    QFile(blocker).open(QIODevice::WriteOnly);
    const struct {
        const char* what;
        QByteArray xdgDataHome;  // null: not set
        QString trash;           // empty: no trash can be made
        bool folder;             // trash a folder instead of a file
    } cases[] = {
        {"no XDG_DATA_HOME, no ~/.local", QByteArray(), home + "/.local/share/Trash", false},
        {"XDG_DATA_HOME that does not exist yet", tmp.filePath("xdg/data").toLocal8Bit(),
         tmp.filePath("xdg/data/Trash"), false},
        {"a folder", QByteArray(), home + "/.local/share/Trash", true},
        {"XDG_DATA_HOME below a plain file", (blocker + "/data").toLocal8Bit(), QString(), false},
    };
    // The working folder becomes an empty one, so anything moved to a relative path shows up
    // there; it is checked after each case.
    const QString oldCurrent = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work));
    // HOME points at an empty folder, so ~/.local is missing and has to be made.
    ScopedEnv homeEnv("HOME", home.toLocal8Bit());
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made per case, so each case starts with its own XDG_DATA_HOME and the outer value
        // returns at the end of the iteration.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        // Numbered names, gone1.orl to gone4.orl, keep the cases apart when they share one trash.
        const QString name = QStringLiteral("gone%1.orl").arg(++n);
        const QString item = tmp.filePath(name);
        if (c.folder)
            ASSERT_TRUE(QDir().mkpath(item + "/inner"));
        else
            ASSERT_TRUE(WriteDataFile(item, SmallBlock()).Ok);
        QString error;
        const bool ok = DeleteToRecycleBin(item, &error);
        if (c.trash.isEmpty()) {
            EXPECT_FALSE(ok);
            // The error must carry the system's text for ENOTDIR, in the local encoding.
            EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(ENOTDIR))))
                << error.toStdString();
            EXPECT_TRUE(QFileInfo::exists(item));
        } else {
            EXPECT_TRUE(ok) << error.toStdString();
            EXPECT_FALSE(QFileInfo::exists(item));
            EXPECT_TRUE(QFileInfo::exists(c.trash + "/files/" + name));
            EXPECT_TRUE(QFileInfo(c.trash + "/info/" + name + ".trashinfo").isFile());
            // In QFileDevice::Permissions the mask 0x0077 holds the group and other bits; the
            // trash must grant none of them.
            EXPECT_EQ(QFile::permissions(c.trash) & 0x0077, QFileDevice::Permissions());
        }
        EXPECT_EQ(QDir(work).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    }
    QDir::setCurrent(oldCurrent);
}
#endif

// TreeView1DragDrop(source, target) moves the source on disk into the target folder, or into the
// folder holding the target when that is a file, and returns whether anything moved.
TEST_F(FolderTreeTest, DragAndDropMovesIntoTheTargetsFolder) {
    File("a.orl");
    File("b.orl");
    File("sub/x.orl");
    File("sub/inner/y.orl");
    Folder("dest");
    Build();
    tree.setCurrentItem(Node("a"));
    tree.TreeView1DblClick();  // row 0

    // Onto a folder.
    EXPECT_TRUE(tree.TreeView1DragDrop(Node("a"), Node("dest")));
    EXPECT_TRUE(QFileInfo(Path("dest/a.orl")).isFile());
    EXPECT_FALSE(QFileInfo::exists(Path("a.orl")));
    // Moving the open a renames its grid row to the new path, and the node keeps its open picture.
    EXPECT_EQ(renamed, QStringList{"0=" + Path("dest/a.orl")});
    EXPECT_EQ(TFolderTreePanel::Picture(Node("dest/a")), PictureFileOpen);
    // Onto a file: into that file's folder, with the subtree.
    EXPECT_TRUE(tree.TreeView1DragDrop(Node("sub"), Node("dest/a")));
    EXPECT_TRUE(QFileInfo(Path("dest/sub/inner/y.orl")).isFile());
    EXPECT_EQ(tree.GetFullName(Node("dest/sub/inner/y")), Path("dest/sub/inner/y.orl"));
    EXPECT_EQ(Shape(), (QStringList{"Data/ 1", " dest/ 1", "  sub/ 0", "   inner/ 0", "    y 2",
                                    "   x 2", "  a 9", " b 2"}));
    EXPECT_TRUE(prompts.messages().empty());

    // The root, no target, its own folder and its own subtree: nothing moves.
    EXPECT_FALSE(tree.TreeView1DragDrop(tree.RootNode(), Node("dest")));
    EXPECT_FALSE(tree.TreeView1DragDrop(Node("b"), nullptr));
    // Dropping on the root would move b into the folder it is already in, so it is refused.
    EXPECT_FALSE(tree.TreeView1DragDrop(Node("b"), tree.RootNode()));
    EXPECT_FALSE(tree.TreeView1DragDrop(Node("dest"), Node("dest/sub/inner")));
    EXPECT_TRUE(prompts.messages().empty());

    // A name already in the target folder.
    File("dest/b.orl");
    tree.RefreshTree();
    EXPECT_FALSE(tree.TreeView1DragDrop(Node("b"), Node("dest")));
    EXPECT_EQ(prompts.texts(), QStringList{"\"b\" již existuje v cílové složce!"});
    EXPECT_TRUE(QFileInfo(Path("b.orl")).isFile());

    // A source that vanished.
    prompts.clear();
    ASSERT_TRUE(QFile::remove(Path("b.orl")));
    // The tree still shows b after its file was removed; the drop checks the disk and reports the
    // missing source path.
    EXPECT_FALSE(tree.TreeView1DragDrop(Node("b"), Node("dest/sub")));
    EXPECT_EQ(prompts.texts(), QStringList{"Zdrojový soubor nenalezen! " + Path("b.orl")});
}

// TreeView1ContextPopup makes the node current and the popup node, then shows only the entries
// that fit: Open for a file not open, Close for an open one, Export for any file, Delete for
// everything but the root.
TEST_F(FolderTreeTest, PopupOffersWhatFitsTheNode) {
    File("a.orl");
    File("sub/x.orl");
    Build();
    tree.setCurrentItem(Node("a"));
    tree.TreeView1DblClick();
    struct Case {
        const char* node;
        bool open, close, exportEntry, del;
    } cases[] = {
        {"a", false, true, true, true},
        {"sub/x", true, false, true, true},
        {"sub", false, false, false, true},
        {"", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.node);
        tree.TreeView1ContextPopup(Node(c.node), QPoint(10, 10));
        EXPECT_EQ(tree.PopupNode(), Node(c.node));
        EXPECT_EQ(tree.currentItem(), Node(c.node));
        EXPECT_EQ(tree.mnuOpenFile->isVisible(), c.open);
        EXPECT_EQ(tree.mnuCloseFile->isVisible(), c.close);
        EXPECT_EQ(tree.mnuExport->isVisible(), c.exportEntry);
        EXPECT_EQ(tree.mnuDelete->isVisible(), c.del);
        EXPECT_TRUE(tree.mnuNewDir->isVisible() && tree.mnuRefresh->isVisible() &&
                    tree.mnuRename->isVisible());
        // Hidden so the next case starts with the menu closed.
        tree.PopupMenuFile()->hide();
    }
    // "Close Data" closes the open file's row, "Open Data" opens the file.
    tree.SetPopupTag(Node("a"));
    // Close goes through CloseGridRow with a's row 0, and the picture goes back to the plain file
    // picture.
    tree.mnuCloseFile->trigger();
    EXPECT_EQ(closed, std::vector<int>{0});
    EXPECT_EQ(TFolderTreePanel::Picture(Node("a")), PictureFile);
    tree.SetPopupTag(Node("sub/x"));
    // sub/x gets row 1 from the fake, since nextRow only grows.
    tree.mnuOpenFile->trigger();
    EXPECT_EQ(opened.last(), Path("sub/x.orl"));
    // Enter on the selected file closes it again.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return closes row 1, the row sub/x was given when it was opened.
    QApplication::sendEvent(&tree, &enter);
    EXPECT_EQ(closed, (std::vector<int>{0, 1}));
}

// Export reads the file from disk, asks for a target through a dialog that starts in the file's
// folder with the name ending in .csv, writes the exported text and reports success, without
// opening the file in the grid.
TEST_F(FolderTreeTest, ExportWritesTheTextOfAFileThatIsNotOpen) {
    File("sub/x.orl");
    Build();
    const QString csv = dir.filePath("x.csv");
    prompts.answerFile(csv);
    tree.SetPopupTag(Node("sub/x"));
    tree.mnuExport->trigger();
    // answerFile scripted the chosen path; dialogs() keeps the request the panel made.
    ASSERT_EQ(prompts.dialogs().size(), 1u);
    EXPECT_EQ(prompts.dialogs()[0].request.directory, Path("sub"));
    EXPECT_EQ(prompts.dialogs()[0].request.fileName, Path("sub/x.csv"));
    EXPECT_EQ(prompts.texts(), QStringList{"File " + csv + " successfully saved."});
    TDataBlock block;
    ASSERT_EQ(ReadDataFile(Path("sub/x.orl"), block).Outcome, TReadOutcome::Ok);
    QFile written(csv);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Compared byte for byte with ExportTextBytes for the same name and for the block read back
    // from disk.
    EXPECT_EQ(written.readAll().toStdString(), ExportTextBytes("x.orl", block));
    EXPECT_TRUE(opened.isEmpty());

    // A file that is not data: the read failure is shown, nothing is written.
    prompts.clear();
    Text("sub/bad.orl");
    tree.RefreshTree();
    prompts.answerFile(dir.filePath("bad.csv"));
    // ExportFile is called with the path directly, without the popup.
    tree.ExportFile(Path("sub/bad.orl"));
    ASSERT_EQ(prompts.texts().size(), 1);
    // Only the start of the message is fixed: it names the file, and the rest is left free.
    EXPECT_TRUE(prompts.texts()[0].startsWith("Error by opening datafile \"" + Path("sub/bad.orl") +
                                              "\"! \r\n"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("bad.csv")));
}

}  // namespace
}  // namespace orlo::test

namespace orlo::test {
namespace {

// The tree on screen: mouse, keys and in-place editing reach the commands.
class FolderTreeInputTest : public FolderTreeTest {
protected:
    // The widget is shown so its items have rectangles on screen; processEvents lets the layout
    // settle before positions are read.
    void SetUp() override {
        FolderTreeTest::SetUp();
        File("a.orl");
        File("sub/x.orl");
        Build();
        tree.resize(300, 400);
        tree.show();
        QApplication::processEvents();
    }

    // visualItemRect is in viewport coordinates, and the mouse events are sent to the viewport.
    QPoint Center(QTreeWidgetItem* node) { return tree.visualItemRect(node).center(); }

    // A release holds no buttons, while a press or double click holds the left one; the global
    // position is mapped from the viewport.
    void Mouse(QEvent::Type type, QTreeWidgetItem* node) {
        const QPoint at = Center(node);
        QMouseEvent e(type, at, tree.viewport()->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(tree.viewport(), &e);
    }
};

// A full press, release and double-click sequence opens the file; a context menu event on sub then
// opens the popup for that folder, which has no Export entry.
TEST_F(FolderTreeInputTest, DoubleClickOpensAndRightClickOpensThePopup) {
    Mouse(QEvent::MouseButtonPress, Node("a"));
    Mouse(QEvent::MouseButtonRelease, Node("a"));
    Mouse(QEvent::MouseButtonDblClick, Node("a"));
    EXPECT_EQ(opened, QStringList{Path("a.orl")});
    EXPECT_EQ(TFolderTreePanel::Picture(Node("a")), PictureFileOpen);

    const QPoint at = Center(Node("sub"));
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, tree.viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree.viewport(), &menu);
    EXPECT_TRUE(tree.PopupMenuFile()->isVisible());
    EXPECT_EQ(tree.PopupNode(), Node("sub"));
    EXPECT_FALSE(tree.mnuExport->isVisible());
    tree.PopupMenuFile()->hide();
}

// Editing a node that is not current must rename that node and not the current one: a.orl becomes
// renamed.orl, and sub is untouched.
TEST_F(FolderTreeInputTest, InPlaceEditingRenamesOnDisk) {
    tree.setCurrentItem(Node("sub"));
    tree.editItem(Node("a"));  // not the current node
    auto* line = tree.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    line->setText("renamed");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Return commits the editor; processEvents runs any deferred work before the disk is checked.
    QApplication::sendEvent(line, &enter);
    QApplication::processEvents();
    EXPECT_TRUE(QFileInfo(Path("renamed.orl")).isFile());
    EXPECT_FALSE(QFileInfo::exists(Path("a.orl")));
    EXPECT_NE(Node("renamed"), nullptr);
    EXPECT_TRUE(QFileInfo(Path("sub")).isDir());
}

// DropAt moves the current node onto the node under the point and returns true when a move
// happened.
TEST_F(FolderTreeInputTest, DroppingOnANodeMovesTheCurrentOne) {
    tree.setCurrentItem(Node("a"));
    EXPECT_TRUE(tree.DropAt(Center(Node("sub"))));
    EXPECT_TRUE(QFileInfo(Path("sub/a.orl")).isFile());
    EXPECT_NE(Node("sub/a"), nullptr);
    EXPECT_EQ(Node("a"), nullptr);
    // The view moved nothing on its own: the moved node is there once.
    EXPECT_EQ(Shape(), (QStringList{"Data/ 1", " sub/ 1", "  a 2", "  x 2"}));
}

}  // namespace
}  // namespace orlo::test
