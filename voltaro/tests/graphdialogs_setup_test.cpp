// The Graph Setup dialog offscreen, through the document's command: filling and
// reading every control, the "auto" boxes, the right-hand axis lists and their
// refusal, Save as Default and Load Defaults, OK and Cancel.
#include "platform/settings/SettingsStore.h"
#include "platform/testing/ScriptedPrompts.h"
#include "voltaro/graph/ui/CGraphSetupDlg.h"
#include "voltaro/graph/ui/GraphSetupCommands.h"
#include "voltaro/model/CMainDoc.h"
#include "voltaro/model/ViewHints.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace voltaro;
using Dlg = CGraphSetupDlg;

// A view attached to the document that records every hint passed to OnUpdate, in order, so the
// tests can check that OK sends exactly one HINT_GRAPH_SETUP and that Cancel or Save as Default
// send none.
class HintRecorder : public DocumentView {
public:
    void OnUpdate(DocumentView*, int lHint, CViewTreeItem*) override { hints.push_back(lHint); }
    std::vector<int> hints;
};

// Types as the user does: replaces the edit's text key by key.
void typeInto(QLineEdit* edit, const QString& text) {
    // Selecting everything and then sending Backspace clears the edit through a key event, not
    // through setText, so the dialog reacts as it does to a user's edit.
    edit->selectAll();
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(edit, &erase);
    for (const QChar ch : text) {
        // Key code 0 with the character as the event text: QLineEdit inserts the event's text, so
        // any character can be typed, including a locale's decimal separator.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
    }
}

// The entries in list order, so that a combo's contents can be compared with a QStringList
// literal.
QStringList items(const QComboBox* combo) {
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

// Expected on-screen form of a number: system locale, no group separator, 'g' with 15 significant
// digits. For example, 1234567.125 comes out as seven digits, the locale's decimal point, then
// 125. Using the system locale keeps the expectations right on any test machine.
QString screenNumber(double v) {
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(v, 'g', 15);
}

// A record far from the built-in one.
GraphSettings customSettings() {
    // The axis initialisers read as min, autoMin, max, autoMax, shown, right, reference, which
    // matches the checks made in the tests below.
    GraphSettings g;
    g.m_strTitle = "Charge";
    g.m_strSubtitle = "Pack 3";
    g.m_strTitleFont = "Courier New";
    g.m_strSubtitleFont = "Arial CE";
    // Font sizes are list indexes: 13 picks 70 + 10·13 = 200%, 0 picks 70%, and overall 1 picks
    // "Medium".
    g.m_nTitlesFont = 13;
    g.m_nLegendFont = 0;
    g.m_nOverallFont = 1;
    g.m_bHorzGrid = 0;
    g.m_bVertGrid = 1;
    g.m_bLegend = 0;
    g.m_bOverlapAxes = 1;
    g.m_nCursorKind = 2;
    g.m_axes[0] = GraphAxis{10.5, 0, 12.75, 1, 1, 0, 0};
    g.m_axes[1] = GraphAxis{-2.0, 1, 40.0, 0, 1, 1, 0};  // right, against U
    g.m_axes[2] = GraphAxis{0.0, 1, 5.0, 1, 0, 0, 0};
    g.m_axes[3] = GraphAxis{0.0, 1, 1000.0, 1, 1, 1, 2};  // right, against C
    g.m_axes[4] = GraphAxis{0.0, 1, 30000.0, 0, 1, 0, 0};
    return g;
}

// One in-memory settings backend is shared through `root` by the dialog, the document services and
// the default helpers. Save as Default, Load Defaults and a new document therefore all see the
// same store.
class GraphSetupDialog : public ::testing::Test {
protected:
    // With czech set, a new document's title font starts as "Arial CE", as the OK test checks.
    DocumentServices services(bool czech = false) {
        DocumentServices s;
        s.settingsRoot = &root;
        s.czechFonts = czech;
        return s;
    }
    // Runs command 30302 on doc; `play` acts as the user and returns the result.
    bool runCommand(CMainDoc& doc, std::function<int(Dlg&)> play) {
        // The cast holds because the command's modal dialog is a CGraphSetupDlg. Whatever `play`
        // returns becomes the dialog's result. The command's return value only says whether the ID
        // was handled, so it is true on Cancel too.
        prompts.answerDialog([play](QDialog& d) { return play(static_cast<Dlg&>(d)); });
        GraphSetupHost host{prompts};
        return OnGraphSetupCommand(doc, ID_GRAPH_SETUP, host);
    }
    // accept() runs the dialog's checks first: result() is Accepted only if it closed, and stays
    // Rejected when an entry was refused.
    static int pressOk(Dlg& dlg) {
        dlg.accept();
        return dlg.result();
    }
    // The title is preset as a marker: the stored default carries no titles, so the marker
    // survives reading. Returns nullopt when no default is stored.
    std::optional<GraphSettings> storedDefault() {
        GraphSettings g;
        g.m_strTitle = "<none>";
        if (!ReadGraphSettingsDefault(&root, g))
            return std::nullopt;
        return g;
    }

    // Declared before `root`, which is built from it; members initialise in declaration order.
    platform::MemorySettingsBackend backend;
    platform::SettingsKey root = platform::SettingsKey::Root(backend);
    platform::ScriptedPrompts prompts;
};

TEST_F(GraphSetupDialog, ShowsEveryControlOfTheSettings) {
    const GraphSettings g = customSettings();
    Dlg dlg(g, &root, prompts);
    EXPECT_EQ(dlg.windowTitle(), "Graph Setup");

    EXPECT_EQ(dlg.ControlAs<QLineEdit>(Dlg::IDC_GRAPH_TITLE)->text(), "Charge");
    EXPECT_EQ(dlg.ControlAs<QLineEdit>(Dlg::IDC_SUBTITLE)->text(), "Pack 3");
    EXPECT_EQ(dlg.ControlAs<QComboBox>(Dlg::IDC_TITLE_FONT)->currentText(), "Courier New");
    // The Czech variant is kept as it is named, installed or not.
    EXPECT_EQ(dlg.ControlAs<QComboBox>(Dlg::IDC_SUBTITLE_FONT)->currentText(), "Arial CE");

    // Fourteen entries, 70% to 200% in steps of 10; entry n is 70 + 10n.
    QStringList percents;
    for (int p = 70; p <= 200; p += 10)
        percents << QStringLiteral("%1%").arg(p);
    const auto* titles = dlg.ControlAs<QComboBox>(Dlg::IDC_TITLES_FONT);
    const auto* legend = dlg.ControlAs<QComboBox>(Dlg::IDC_LEGEND_FONT);
    const auto* overall = dlg.ControlAs<QComboBox>(Dlg::IDC_OVERALL_FONT);
    EXPECT_EQ(items(titles), percents);
    EXPECT_EQ(items(legend), percents);
    EXPECT_EQ(items(overall), (QStringList{"Large", "Medium", "Small"}));
    EXPECT_EQ(titles->currentText(), "200%");
    EXPECT_EQ(legend->currentText(), "70%");
    EXPECT_EQ(overall->currentText(), "Medium");

    // Labels keep their '&' mnemonic markers as set on the controls.
    const struct {
        int id;
        const char* text;
        bool checked;
    } checks[] = {
        {Dlg::IDC_HORZ_GRID, "Show &Horizontal grid", false},
        {Dlg::IDC_VERT_GRID, "Show &Vertical grid", true},
        {Dlg::IDC_SHOW_LEGEND, "Show L&egend", false},
        {Dlg::IDC_OVERLAP_AXES, "Overlap axes blocks", true},
    };
    for (const auto& c : checks) {
        SCOPED_TRACE(c.text);
        const auto* box = dlg.ControlAs<QCheckBox>(c.id);
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), c.text);
        EXPECT_EQ(box->isChecked(), c.checked);
    }

    // Names follow the axis index 0..4, which is also what `reference` holds.
    const char* names[] = {"U", "I", "C", "E", "R"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(names[i]);
        const GraphAxis& axis = g.m_axes[static_cast<std::size_t>(i)];
        // The limit edits show the stored value even when their auto box is checked; for example,
        // axis 0 shows 12.75 with auto max on.
        EXPECT_EQ(dlg.ControlAs<QLineEdit>(Dlg::MinId(i))->text(), screenNumber(axis.min));
        EXPECT_EQ(dlg.ControlAs<QLineEdit>(Dlg::MaxId(i))->text(), screenNumber(axis.max));
        EXPECT_EQ(dlg.ControlAs<QCheckBox>(Dlg::AutoMinId(i))->isChecked(), axis.autoMin != 0);
        EXPECT_EQ(dlg.ControlAs<QCheckBox>(Dlg::AutoMaxId(i))->isChecked(), axis.autoMax != 0);
        EXPECT_EQ(dlg.ControlAs<QCheckBox>(Dlg::AutoMinId(i))->text(), "auto");
        const auto* shown = dlg.ControlAs<QCheckBox>(Dlg::ShownId(i));
        EXPECT_EQ(shown->text(), names[i]);
        EXPECT_EQ(shown->isChecked(), axis.shown != 0);
        const auto* right = dlg.ControlAs<QCheckBox>(Dlg::RightId(i));
        EXPECT_EQ(right->text(), "Right Axis");
        EXPECT_EQ(right->isChecked(), axis.right != 0);
        const auto* reference = dlg.ControlAs<QComboBox>(Dlg::ReferenceId(i));
        // A reference list is enabled only for a right-hand axis; a left axis shows no selection
        // (index -1).
        EXPECT_EQ(reference->isEnabled(), axis.right != 0);
        if (axis.right) {
            EXPECT_EQ(reference->currentText(), names[axis.reference]);
        } else {
            EXPECT_EQ(reference->currentIndex(), -1);
        }
    }
    // U and C serve I and E: they cannot move to the right themselves, and
    // nothing is left for R.
    EXPECT_FALSE(dlg.Control(Dlg::RightId(0))->isEnabled());
    EXPECT_FALSE(dlg.Control(Dlg::RightId(2))->isEnabled());
    EXPECT_FALSE(dlg.Control(Dlg::RightId(4))->isEnabled());
    EXPECT_TRUE(dlg.Control(Dlg::RightId(1))->isEnabled());
    EXPECT_TRUE(dlg.Control(Dlg::RightId(3))->isEnabled());
    EXPECT_EQ(dlg.ControlAs<QPushButton>(Dlg::IDC_SAVE_DEFAULT)->text(), "S&ave as Default");
    EXPECT_EQ(dlg.ControlAs<QPushButton>(Dlg::IDC_LOAD_DEFAULTS)->text(), "Loa&d Defaults");
}

TEST_F(GraphSetupDialog, OkWithoutChangesKeepsTheSettingsAndMarksTheDocument) {
    const struct {
        const char* what;
        bool czech;
        std::function<void(GraphSettings&)> set;
    } cases[] = {
        {"built-in", false, [](GraphSettings&) {}},
        {"Czech fonts", true, [](GraphSettings&) {}},
        {"custom", false, [](GraphSettings& g) { g = customSettings(); }},
        {"odd limits", false,
         [](GraphSettings& g) {
             // These limits must survive the 15-digit text round trip exactly, since the test
             // compares with ==.
             g.m_axes[0].min = 0.1;
             g.m_axes[0].max = 1234567.125;
             g.m_axes[2].min = -1e-7;
             g.m_axes[4].max = 1e20;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMainDoc doc(true, services(c.czech));
        c.set(doc.m_graphSettings);
        const GraphSettings before = doc.m_graphSettings;
        HintRecorder view;
        doc.AddView(&view);
        ASSERT_TRUE(runCommand(doc, pressOk));
        // Reading the controls back reproduces every field. Yet the document is still marked
        // modified and notified, whether or not anything changed.
        EXPECT_EQ(doc.m_graphSettings, before);
        if (c.czech) {
            EXPECT_EQ(doc.m_graphSettings.m_strTitleFont, "Arial CE");
        }
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(view.hints, std::vector<int>{HINT_GRAPH_SETUP});
        EXPECT_TRUE(prompts.messages().empty());
        doc.RemoveView(&view);
    }
}

TEST_F(GraphSetupDialog, OkTakesWhatTheUserChanged) {
    CMainDoc doc(true, services());
    doc.m_graphSettings.m_nCursorKind = 3;
    doc.m_graphSettings.m_bXSeconds = 1;
    ASSERT_TRUE(runCommand(doc, [](Dlg& dlg) {
        typeInto(dlg.ControlAs<QLineEdit>(Dlg::IDC_GRAPH_TITLE), "Discharge");
        dlg.ControlAs<QComboBox>(Dlg::IDC_TITLE_FONT)->setEditText("Times New Roman");
        // Legend index 5 is 120%; the setting stores the index, not the percent.
        dlg.ControlAs<QComboBox>(Dlg::IDC_LEGEND_FONT)->setCurrentIndex(5);
        dlg.ControlAs<QComboBox>(Dlg::IDC_OVERALL_FONT)->setCurrentIndex(0);
        dlg.ControlAs<QCheckBox>(Dlg::IDC_VERT_GRID)->click();
        dlg.ControlAs<QCheckBox>(Dlg::IDC_OVERLAP_AXES)->click();
        dlg.ControlAs<QCheckBox>(Dlg::ShownId(4))->click();
        // Typing a limit clears its own auto box, so I's autoMax ends up 0.
        typeInto(dlg.ControlAs<QLineEdit>(Dlg::MaxId(1)), screenNumber(25.5));
        dlg.ControlAs<QCheckBox>(Dlg::RightId(4))->click();
        auto* reference = dlg.ControlAs<QComboBox>(Dlg::ReferenceId(4));
        // Picked by name: a list holds only the axes that may serve, so indexes shift from one
        // list to another.
        reference->setCurrentIndex(reference->findText("I"));
        return pressOk(dlg);
    }));
    const GraphSettings& g = doc.m_graphSettings;
    EXPECT_EQ(g.m_strTitle, "Discharge");
    EXPECT_EQ(g.m_strTitleFont, "Times New Roman");
    EXPECT_EQ(g.m_nLegendFont, 5);
    EXPECT_EQ(g.m_nOverallFont, 0);
    EXPECT_EQ(g.m_bVertGrid, 0);
    EXPECT_EQ(g.m_bOverlapAxes, 1);
    EXPECT_EQ(g.m_axes[1].max, 25.5);
    EXPECT_EQ(g.m_axes[1].autoMax, 0);
    EXPECT_EQ(g.m_axes[4], (GraphAxis{0.0, 1, 10.0, 1, 1, 1, 1}));
    // What the dialog does not show stays.
    EXPECT_EQ(g.m_nCursorKind, 3);
    EXPECT_EQ(g.m_bXSeconds, 1);
}

// The loop and the expectation rely on the auto box IDs being contiguous from AutoMinId(0) to
// AutoMaxId(4), each ten above its edit's ID. Only the box at edit + 10 may be cleared.
TEST_F(GraphSetupDialog, TypingALimitClearsOnlyItsOwnAutoBox) {
    for (int i = 0; i < 5; ++i) {
        for (const bool isMax : {false, true}) {
            SCOPED_TRACE(std::to_string(i) + (isMax ? " max" : " min"));
            Dlg dlg(GraphSettings{}, &root, prompts);  // every box "auto"
            const int edit = isMax ? Dlg::MaxId(i) : Dlg::MinId(i);
            typeInto(dlg.ControlAs<QLineEdit>(edit), "7");
            for (int id = Dlg::AutoMinId(0); id <= Dlg::AutoMaxId(4); ++id)
                EXPECT_EQ(dlg.ControlAs<QCheckBox>(id)->isChecked(), id != edit + 10) << id;
        }
    }
    // Filling the dialog is not typing.
    GraphSettings g;
    // autoMin stays 1 from the built-in record: filling the edit with 3 must not uncheck it.
    g.m_axes[2].min = 3.0;
    Dlg dlg(g, &root, prompts);
    EXPECT_TRUE(dlg.ControlAs<QCheckBox>(Dlg::AutoMinId(2))->isChecked());
}

TEST_F(GraphSetupDialog, AnInvalidNumberKeepsTheDialogOpen) {
    // Letters, empty text, two decimal points and "inf" are all refused with the same message.
    for (const char* text : {"abc", "", "1..2", "inf"}) {
        SCOPED_TRACE(text);
        prompts.clear();
        CMainDoc doc(true, services());
        const GraphSettings before = doc.m_graphSettings;
        ASSERT_TRUE(runCommand(doc, [text](Dlg& dlg) {
            auto* edit = dlg.ControlAs<QLineEdit>(Dlg::MaxId(2));
            // setText rather than typing, so the auto box is left as it was; the check still runs
            // on accept().
            edit->setText(QString::fromLatin1(text));
            dlg.accept();
            EXPECT_EQ(dlg.result(), QDialog::Rejected) << "still open";
            // Offscreen there may be no focus widget at all, hence the alternative.
            EXPECT_TRUE(edit->hasFocus() || QApplication::focusWidget() == nullptr);
            // Returning Rejected plays Cancel: the document is left as it was and unmodified.
            return QDialog::Rejected;  // the user gives up
        }));
        EXPECT_EQ(prompts.texts(), QStringList{"Please enter a number."});
        EXPECT_EQ(doc.m_graphSettings, before);
        EXPECT_FALSE(doc.IsModified());
    }
}

TEST_F(GraphSetupDialog, ARightHandQuantityNeedsItsLeftAxis) {
    CMainDoc doc(true, services());
    doc.m_graphSettings.m_axes[3].right = 1;
    doc.m_graphSettings.m_axes[3].reference = 3;  // itself: nothing selected
    // The first OK is refused with a message while the list has no selection; picking C then lets
    // OK through, and index 2 is stored.
    ASSERT_TRUE(runCommand(doc, [this](Dlg& dlg) {
        auto* reference = dlg.ControlAs<QComboBox>(Dlg::ReferenceId(3));
        EXPECT_EQ(reference->currentIndex(), -1);
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Rejected) << "still open";
        EXPECT_EQ(prompts.texts(),
                  QStringList{"Please select left axis assigned to the Right axis"});
        reference->setCurrentIndex(reference->findText("C"));
        return pressOk(dlg);
    }));
    EXPECT_EQ(doc.m_graphSettings.m_axes[3].right, 1);
    EXPECT_EQ(doc.m_graphSettings.m_axes[3].reference, 2);
    // Only the message from the refused attempt; the successful OK adds none.
    EXPECT_EQ(prompts.messages().size(), 1u);
}

TEST_F(GraphSetupDialog, RightAxisChecksRebuildTheLists) {
    Dlg dlg(GraphSettings{}, &root, prompts);
    auto right = [&](int i) { return dlg.ControlAs<QCheckBox>(Dlg::RightId(i)); };
    auto reference = [&](int i) { return dlg.ControlAs<QComboBox>(Dlg::ReferenceId(i)); };

    right(1)->click();  // I to the right
    EXPECT_TRUE(reference(1)->isEnabled());
    EXPECT_EQ(items(reference(1)), (QStringList{"U", "C", "E", "R"}));
    EXPECT_EQ(reference(1)->currentText(), "U");
    EXPECT_FALSE(right(0)->isEnabled()) << "U serves I";

    right(2)->click();  // C as well: U is taken
    // C's list drops itself, U (serving I) and I (right-hand), leaving E and R. Choosing E makes E
    // unable to move right.
    EXPECT_EQ(items(reference(2)), (QStringList{"E", "R"}));
    EXPECT_EQ(reference(2)->currentText(), "E");
    EXPECT_FALSE(right(3)->isEnabled());
    EXPECT_FALSE(right(4)->isEnabled()) << "nothing left for R";

    reference(2)->setCurrentIndex(reference(2)->findText("R"));  // C against R
    EXPECT_FALSE(right(4)->isEnabled()) << "R serves C";
    EXPECT_EQ(items(reference(4)), QStringList{"E"});
    EXPECT_TRUE(items(reference(3)).isEmpty());
    EXPECT_FALSE(right(3)->isEnabled()) << "nothing left for E";

    right(1)->click();  // I back to the left
    EXPECT_FALSE(reference(1)->isEnabled());
    EXPECT_EQ(reference(1)->currentIndex(), -1);
    EXPECT_TRUE(right(0)->isEnabled());
    EXPECT_EQ(reference(2)->currentText(), "R");
}

TEST_F(GraphSetupDialog, FocusOnAListWithoutChoiceTakesItsFirstEntry) {
    Dlg dlg(GraphSettings{}, &root, prompts);
    auto right = [&](int i) { return dlg.ControlAs<QCheckBox>(Dlg::RightId(i)); };
    auto* cReference = dlg.ControlAs<QComboBox>(Dlg::ReferenceId(2));
    right(2)->click();  // C against U
    EXPECT_EQ(cReference->currentText(), "U");
    // The lower-indexed axis wins a contested reference: C loses U and is left with no selection.
    right(1)->click();  // the earlier I takes U from C
    EXPECT_EQ(dlg.ControlAs<QComboBox>(Dlg::ReferenceId(1))->currentText(), "U");
    EXPECT_EQ(items(cReference), (QStringList{"E", "R"}));
    EXPECT_EQ(cReference->currentIndex(), -1);

    // A focus-in on a list with no selection selects its first entry and rebuilds the other axes'
    // state, so E now serves C.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(cReference, &focusIn);
    EXPECT_EQ(cReference->currentText(), "E");
    EXPECT_FALSE(right(3)->isEnabled()) << "E serves C now";
}

TEST_F(GraphSetupDialog, SaveAsDefaultThenCancelChangesOnlyTheStoredDefault) {
    CMainDoc doc(true, services());
    doc.m_graphSettings.m_strTitle = "Mine";
    const GraphSettings before = doc.m_graphSettings;
    HintRecorder view;
    doc.AddView(&view);
    ASSERT_TRUE(runCommand(doc, [](Dlg& dlg) {
        dlg.ControlAs<QCheckBox>(Dlg::IDC_SHOW_LEGEND)->click();
        typeInto(dlg.ControlAs<QLineEdit>(Dlg::MinId(0)), screenNumber(11.5));
        typeInto(dlg.ControlAs<QLineEdit>(Dlg::IDC_GRAPH_TITLE), "Never stored");
        // Save stores the controls as they stand: legend off, and U min 11.5 with auto min cleared
        // by typing. Nothing is committed to the document.
        dlg.ControlAs<QPushButton>(Dlg::IDC_SAVE_DEFAULT)->click();
        return QDialog::Rejected;
    }));
    // The message text ends with a space; it is shown with the Information icon.
    EXPECT_EQ(prompts.texts(), QStringList{"Current graph settings were saved as default. "});
    EXPECT_EQ(prompts.messages()[0].icon, platform::Icon::Information);
    EXPECT_EQ(doc.m_graphSettings, before);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(view.hints.empty());

    const auto stored = storedDefault();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->m_bLegend, 0);
    EXPECT_EQ(stored->m_axes[0].min, 11.5);
    EXPECT_EQ(stored->m_axes[0].autoMin, 0);
    EXPECT_EQ(stored->m_strTitle, "<none>") << "titles are not part of the default";
    doc.RemoveView(&view);

    // A new document starts from it.
    CMainDoc next(true, services());
    EXPECT_EQ(next.m_graphSettings.m_bLegend, 0);
    EXPECT_EQ(next.m_graphSettings.m_axes[0].min, 11.5);
}

// The entries are checked before writing: a bad one stops the save, and no default appears in the
// store.
TEST_F(GraphSetupDialog, SaveAsDefaultStopsAtAnInvalidEntry) {
    Dlg dlg(GraphSettings{}, &root, prompts);
    dlg.ControlAs<QLineEdit>(Dlg::MinId(4))->setText("x");
    dlg.ControlAs<QPushButton>(Dlg::IDC_SAVE_DEFAULT)->click();
    EXPECT_EQ(prompts.texts(), QStringList{"Please enter a number."});
    EXPECT_FALSE(storedDefault());
}

TEST_F(GraphSetupDialog, LoadDefaultsAsksAndFillsTheControls) {
    GraphSettings defaults;
    defaults.m_bHorzGrid = 0;
    defaults.m_nTitlesFont = 8;
    // A cursor kind of 0 in the stored default must not reach the document, which keeps its own 2.
    defaults.m_nCursorKind = 0;
    defaults.m_axes[2] = GraphAxis{1.0, 0, 3.0, 0, 1, 1, 0};  // C against U

    // Nothing stored yet.
    {
        // With nothing stored, an error message appears and no question is asked.
        Dlg dlg(GraphSettings{}, &root, prompts);
        dlg.ControlAs<QPushButton>(Dlg::IDC_LOAD_DEFAULTS)->click();
        EXPECT_EQ(prompts.texts(), QStringList{"No default values found saved."});
        EXPECT_EQ(prompts.messages()[0].icon, platform::Icon::Error);
    }
    // Written directly so that the loads below find a record.
    ASSERT_TRUE(WriteGraphSettingsDefault(&root, defaults));

    const QString question = QStringLiteral(
        "Your current grpah settings will be lost and replaced by default values.\n\nContinue?");
    struct Case {
        platform::Button answer;
        bool filled;
    };
    // No leaves every control, including the typed title, as it was; Yes refills the controls from
    // the default.
    for (const Case c : {Case{platform::Button::No, false}, Case{platform::Button::Yes, true}}) {
        SCOPED_TRACE(c.filled ? "Yes" : "No");
        prompts.clear();
        prompts.answer(c.answer);
        CMainDoc doc(true, services());
        doc.m_graphSettings = GraphSettings{};
        doc.m_graphSettings.m_strTitle = "Kept";
        doc.m_graphSettings.m_nCursorKind = 2;
        const GraphSettings before = doc.m_graphSettings;
        ASSERT_TRUE(runCommand(doc, [&](Dlg& dlg) {
            typeInto(dlg.ControlAs<QLineEdit>(Dlg::IDC_GRAPH_TITLE), "Typed");
            dlg.ControlAs<QPushButton>(Dlg::IDC_LOAD_DEFAULTS)->click();
            EXPECT_EQ(prompts.texts(), QStringList{question});
            EXPECT_EQ(prompts.messages()[0].buttons, platform::Button::Yes | platform::Button::No);
            EXPECT_EQ(dlg.ControlAs<QCheckBox>(Dlg::IDC_HORZ_GRID)->isChecked(), !c.filled);
            EXPECT_EQ(dlg.ControlAs<QComboBox>(Dlg::IDC_TITLES_FONT)->currentIndex(),
                      c.filled ? 8 : 3);
            EXPECT_EQ(dlg.ControlAs<QCheckBox>(Dlg::RightId(2))->isChecked(), c.filled);
            EXPECT_EQ(dlg.ControlAs<QComboBox>(Dlg::ReferenceId(2))->currentText(),
                      c.filled ? "U" : "");
            // The default has no titles: the dialog shows the document's again.
            EXPECT_EQ(dlg.ControlAs<QLineEdit>(Dlg::IDC_GRAPH_TITLE)->text(),
                      c.filled ? "Kept" : "Typed");
            // Settings() still returns the record the dialog was opened with; loading changes only
            // the controls.
            EXPECT_EQ(dlg.Settings(), before) << "only OK commits";
            return pressOk(dlg);
        }));
        GraphSettings expected = before;
        if (c.filled) {
            expected.m_bHorzGrid = 0;
            expected.m_nTitlesFont = 8;
            expected.m_axes[2] = defaults.m_axes[2];
        } else {
            expected.m_strTitle = "Typed";
        }
        EXPECT_EQ(doc.m_graphSettings, expected) << "the cursor kind is not the dialog's";
    }
}

TEST_F(GraphSetupDialog, LoadingAVersionFourDefaultKeepsTheShownRAxis) {
    GraphSettings old;
    old.m_bLegend = 0;
    // A version-four record is made by rewriting the leading byte of a current one and trimming
    // its tail.
    std::string bytes = old.DefaultBytes();
    bytes[0] = 4;
    bytes.resize(bytes.size() - 36);  // no R record
    // A current default is written first so the key exists; its "Default" value is then
    // overwritten with the old bytes.
    ASSERT_TRUE(WriteGraphSettingsDefault(&root, GraphSettings{}));
    const auto key =
        platform::OpenKeyPath(GraphSettings::kDefaultKeyPath, root, platform::KeyAccess::ReadWrite);
    ASSERT_TRUE(key);
    ASSERT_TRUE(platform::WriteBinary(*key, "Default", bytes.data(), bytes.size()));

    GraphSettings mine;
    // R's values come from the dialog: after loading the old record, they still show, while the
    // legend comes from the record.
    mine.m_axes[4] = GraphAxis{100.0, 0, 9000.0, 0, 1, 0, 0};
    Dlg dlg(mine, &root, prompts);
    prompts.answer(platform::Button::Yes);
    dlg.ControlAs<QPushButton>(Dlg::IDC_LOAD_DEFAULTS)->click();
    EXPECT_FALSE(dlg.ControlAs<QCheckBox>(Dlg::IDC_SHOW_LEGEND)->isChecked());
    EXPECT_EQ(dlg.ControlAs<QLineEdit>(Dlg::MaxId(4))->text(), screenNumber(9000.0));
    EXPECT_TRUE(dlg.ControlAs<QCheckBox>(Dlg::ShownId(4))->isChecked());
}

TEST_F(GraphSetupDialog, CancelAndOtherCommandsChangeNothing) {
    CMainDoc doc(true, services());
    const GraphSettings before = doc.m_graphSettings;
    HintRecorder view;
    doc.AddView(&view);
    ASSERT_TRUE(runCommand(doc, [](Dlg& dlg) {
        dlg.ControlAs<QCheckBox>(Dlg::IDC_SHOW_LEGEND)->click();
        typeInto(dlg.ControlAs<QLineEdit>(Dlg::MaxId(0)), "3");
        dlg.reject();
        return dlg.result();
    }));
    GraphSetupHost host{prompts};
    // Any other command ID is not handled: it returns false and runs no dialog, so only the first
    // modal run is recorded.
    EXPECT_FALSE(OnGraphSetupCommand(doc, ID_GRAPH_SETUP + 1, host));
    EXPECT_EQ(prompts.modalRuns().size(), 1u);
    EXPECT_EQ(prompts.modalRuns()[0].title, "Graph Setup");
    EXPECT_EQ(doc.m_graphSettings, before);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(view.hints.empty());
    doc.RemoveView(&view);
}

}  // namespace
