/*
 * Drives QtPrompts against real Qt dialogs. Each test arms a zero-delay timer before the call that
 * opens a dialog; the timer then fires inside the dialog's modal loop, finds the visible dialog,
 * inspects it and closes it, and the test checks what the call returned. actWhenShown rejects any
 * other visible dialog and records a failure, so a wrong dialog cannot block the run. The cases
 * cover message box buttons, result codes of modal runs, how pair filters appear in file dialogs,
 * the presets and answers of the font and colour dialogs, and the printer that the printing
 * dialogs work on.
 */
#include "platform/ui/QtPrompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace platform {
namespace {

// Presses a button of the first message box that appears.
void pressWhenShown(QMessageBox::StandardButton which) {
    // Must be armed before the box is shown: a zero timer fires only once the box's exec loop
    // processes events.
    QTimer::singleShot(0, [which] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                box->button(which)->click();
                return;
            }
        FAIL() << "no message box shown";
    });
}

TEST(QtPrompts, MessageBoxOffersTheRequestedButtonsAndReportsThePressedOne) {
    QtPrompts prompts;
    struct Case {
        QMessageBox::StandardButton press;
        Button expected;
    } cases[] = {{QMessageBox::Yes, Button::Yes},
                 {QMessageBox::No, Button::No},
                 {QMessageBox::Cancel, Button::Cancel},
                 {QMessageBox::YesToAll, Button::YesToAll}};
    for (const Case& c : cases) {
        pressWhenShown(c.press);
        // askYesNoCancelYesToAll offers all four buttons, so each press must come back as its own
        // Button.
        EXPECT_EQ(prompts.askYesNoCancelYesToAll(QStringLiteral("Rewrite?")), c.expected);
    }
}

// Acts on the first visible dialog of type D once the modal loop runs; closes any
// other dialog so that a wrong one cannot hang the test.
template <typename D>
void actWhenShown(std::function<void(D&)> act) {
    // The lambda keeps a copy of act, because the parameter is gone by the time the timer fires.
    QTimer::singleShot(0, [act] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) {
                act(*d);
                return;
            }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                d->reject();
        ADD_FAILURE() << "the expected dialog was not shown";
    });
}

TEST(QtPrompts, RunModalShowsTheDialogModallyAndGivesItsResult) {
    QtPrompts prompts;
    struct Case {
        std::function<void(QDialog&)> close;
        int expected;
    } cases[] = {{[](QDialog& d) { d.accept(); }, QDialog::Accepted},
                 {[](QDialog& d) { d.reject(); }, QDialog::Rejected},
                 {[](QDialog& d) { d.done(7); }, 7}};
    for (const Case& c : cases) {
        QDialog dialog;
        bool modal = false;
        actWhenShown<QDialog>([&](QDialog& d) {
            // Checked inside the loop, while exec runs, since only then can the dialog be the
            // active modal widget.
            modal = QApplication::activeModalWidget() == &d;
            c.close(d);
        });
        EXPECT_EQ(prompts.runModal(dialog), c.expected);
        EXPECT_TRUE(modal);
        EXPECT_FALSE(dialog.isVisible());
    }
}

// Windows-style filters name their patterns in the description already ("*.csv",
// "Orlo data (orl)"); the file dialogs then show each description alone, so no
// pattern is shown twice.
TEST(QtPrompts, FileDialogsShowWindowsStyleFiltersByTheirDescriptions) {
    QtPrompts prompts;
    FileDialogRequest request;
    // Each description already names its pattern, so with the patterns hidden the dialogs should
    // show the descriptions unchanged.
    request.setPairFilter(QStringLiteral("Orlo data (orl)|*.orl|*.* (All Files)|*.*"));
    const std::function<void()> dialogs[] = {
        [&] { EXPECT_FALSE(prompts.saveFileName(request)); },
        [&] { EXPECT_FALSE(prompts.openFileName(request)); },
        [&] { EXPECT_FALSE(prompts.openFileNames(request)); },
    };
    for (const auto& run : dialogs) {
        QStringList shown;
        actWhenShown<QFileDialog>([&shown](QFileDialog& d) {
            // The names come from the combo box named fileTypeCombo; if none is found, shown stays
            // empty and the comparison fails.
            if (const auto* types = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
                for (int i = 0; i < types->count(); ++i)
                    shown << types->itemText(i);
            // Rejecting makes each method return an empty optional, which its EXPECT_FALSE checks.
            d.reject();
        });
        run();
        EXPECT_EQ(shown, (QStringList{"Orlo data (orl)", "*.* (All Files)"}));
    }
}

TEST(QtPrompts, FontDialogStartsFromThePresetAndReturnsTheChoice) {
    QWidget window;
    QtPrompts prompts(&window);
    // Preset and choice differ in size and italic, so the test can tell what the dialog started
    // from apart from what it returned.
    QFont preset(QStringLiteral("Arial"), 13);
    preset.setItalic(true);
    QFont seen;
    QString title;
    QWidget* parent = nullptr;
    QFont choice = preset;
    choice.setPointSize(21);
    choice.setItalic(false);
    actWhenShown<QFontDialog>([&](QFontDialog& d) {
        seen = d.currentFont();
        title = d.windowTitle();
        parent = d.parentWidget();
        d.setCurrentFont(choice);
        d.accept();
    });
    const std::optional<QFont> font = prompts.fontDialog(preset, QStringLiteral("Notes font"));
    ASSERT_TRUE(font);
    EXPECT_EQ(font->pointSize(), 21);
    EXPECT_FALSE(font->italic());
    EXPECT_EQ(seen.pointSize(), 13);
    EXPECT_TRUE(seen.italic());
    EXPECT_EQ(title, QStringLiteral("Notes font"));
    // The dialog must hang off the window given to QtPrompts, not float without a parent.
    EXPECT_EQ(parent, &window);

    // A rejected font dialog gives nothing, even with an empty title.
    actWhenShown<QFontDialog>([](QFontDialog& d) { d.reject(); });
    EXPECT_EQ(prompts.fontDialog(preset, QString()), std::nullopt);
}

TEST(QtPrompts, ColorDialogStartsFromThePresetAndReturnsTheChoice) {
    QtPrompts prompts;
    QColor seen;
    actWhenShown<QColorDialog>([&](QColorDialog& d) {
        seen = d.currentColor();
        d.setCurrentColor(QColor(10, 200, 30));
        d.accept();
    });
    // The returned colour is the one set in the dialog, 10, 200, 30, not the red preset.
    EXPECT_EQ(prompts.colorDialog(QColor(255, 0, 0), QStringLiteral("Colour")),
              QColor(10, 200, 30));
    EXPECT_EQ(seen, QColor(255, 0, 0));

    actWhenShown<QColorDialog>([](QColorDialog& d) { d.reject(); });
    EXPECT_EQ(prompts.colorDialog(QColor(255, 0, 0), QString()), std::nullopt);
}

TEST(QtPrompts, PrinterDialogsWorkOnTheGivenPrinterAndReportCancel) {
    QtPrompts prompts;
    QPrinter printer;
    struct Case {
        const char* name;
        std::function<bool()> show;
    } cases[] = {{"print", [&] { return prompts.printDialog(printer); }},
                 {"print setup", [&] { return prompts.printSetupDialog(printer); }},
                 {"page setup", [&] { return prompts.pageSetupDialog(printer); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPrinter* shownFor = nullptr;
        actWhenShown<QDialog>([&](QDialog& d) {
            // The print and print setup dialogs are QAbstractPrintDialog, the page setup one is
            // QPageSetupDialog; each reports the printer it edits.
            if (auto* p = qobject_cast<QAbstractPrintDialog*>(&d))
                shownFor = p->printer();
            else if (auto* s = qobject_cast<QPageSetupDialog*>(&d))
                shownFor = s->printer();
            d.accept();
        });
        EXPECT_TRUE(c.show());
        EXPECT_EQ(shownFor, &printer);
        // The same dialog shown again and rejected must report false.
        actWhenShown<QDialog>([](QDialog& d) { d.reject(); });
        EXPECT_FALSE(c.show());
    }
}

}  // namespace
}  // namespace platform
