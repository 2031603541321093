// The Save Graph Image dialog and the picture export offscreen: each format to a
// file and to the clipboard, the size, the save dialog's filter and extension,
// atomic writing, failures, and the choices kept from run to run.
#include "platform/testing/FileBytes.h"
#include "platform/testing/ScriptedPrompts.h"
#include "voltaro/graph/ui/CSaveGraphImageDlg.h"
#include "voltaro/graph/ui/GraphPictureExport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImageReader>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace voltaro;
using Dlg = CSaveGraphImageDlg;

// Stands in for the chart: white, with a blue band across the middle.
class FakeChart {
public:
    // Records each requested size, so tests can check what size the export asked for and how many
    // times it drew.
    QImage operator()(QSize size) {
        asked.push_back(size);
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        // For a height of 123 the band covers rows 41 to 81, so the middle row 61 falls inside it.
        p.fillRect(0, size.height() / 3, size.width(), size.height() / 3, QColor(0, 0, 192));
        return image;
    }
    GraphPictureRenderer renderer() {
        // Captures this, so the FakeChart must outlive the renderer; the fixture owns both for the
        // whole test.
        return [this](QSize s) { return (*this)(s); };
    }
    std::vector<QSize> asked;
};

// A tolerance of 24 per channel absorbs JPEG's lossy colours.
bool nearColor(QRgb a, QColor b) {
    return std::abs(qRed(a) - b.red()) < 24 && std::abs(qGreen(a) - b.green()) < 24 &&
           std::abs(qBlue(a) - b.blue()) < 24;
}

// The picture reads back at its size and shows the chart.
void expectPicture(const QImage& image, QSize size) {
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), size);
    EXPECT_TRUE(nearColor(image.pixel(size.width() / 2, size.height() / 2), QColor(0, 0, 192)));
    // Row 2 lies above the band only if height / 3 > 2, so this holds for heights of 9 or more.
    EXPECT_TRUE(nearColor(image.pixel(2, 2), Qt::white));
}

class GraphImage : public ::testing::Test {
protected:
    // Files go into the temporary directory, which is removed along with the fixture.
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    QTemporaryDir dir;
    platform::ScriptedPrompts prompts;
    FakeChart chart;
};

TEST_F(GraphImage, EachFormatToAFileOfTheChosenSize) {
    const struct {
        GraphImageFormat format;
        const char* file;
        const char* filter;
        const char* suffix;
        const char* readerFormat;
    } cases[] = {
        {GraphImageFormat::Bitmap, "a.bmp", "Bitmap Files (*.bmp)", "bmp", "bmp"},
        {GraphImageFormat::Jpeg, "a.jpg", "JPEG Files (*.jpg)", "jpg", "jpeg"},
        {GraphImageFormat::Png, "a.png", "PNG Files (*.png)", "png", "png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Clearing between cases makes dialogs()[0] the request of this case.
        prompts.clear();
        GraphImageChoices choices;
        choices.toFile = true;
        choices.format = c.format;
        choices.specificSize = true;
        choices.width = 321;
        choices.height = 123;
        prompts.answerFile(path(c.file));
        // specificSize wins over the 800 x 500 window size; the file must come out 321 x 123.
        ASSERT_TRUE(ExportGraphPicture(choices, QSize(800, 500), chart.renderer(), prompts));
        EXPECT_TRUE(prompts.messages().empty());

        ASSERT_EQ(prompts.dialogs().size(), 1u);
        const auto& request = prompts.dialogs()[0];
        EXPECT_EQ(request.kind, platform::ScriptedPrompts::DialogCall::SaveFile);
        EXPECT_EQ(request.request.filter, c.filter);
        EXPECT_EQ(request.request.defaultSuffix, c.suffix);
        // The save dialog is asked to confirm before an existing file is replaced.
        EXPECT_TRUE(request.request.confirmOverwrite);

        QImageReader reader(path(c.file));
        // The reader's detected format shows that the file holds the chosen format, not just a
        // matching name.
        EXPECT_EQ(reader.format(), c.readerFormat);
        expectPicture(reader.read(), QSize(321, 123));
    }
    // The metafile format has its own filter and extension even though no file of it is written
    // here.
    EXPECT_EQ(GraphImageFilter(GraphImageFormat::Metafile), "Window Fetafiles (*.wmf)");
    EXPECT_EQ(GraphImageExtension(GraphImageFormat::Metafile), "wmf");
}

TEST_F(GraphImage, AsOnTheScreenTakesTheChartWindowsSize) {
    GraphImageChoices choices;
    choices.toFile = true;
    choices.format = GraphImageFormat::Png;
    choices.width = 10;  // not used
    prompts.answerFile(path("screen.png"));
    ASSERT_TRUE(ExportGraphPicture(choices, QSize(640, 360), chart.renderer(), prompts));
    // The chart is drawn exactly once, at the size of the chart window.
    EXPECT_EQ(chart.asked, std::vector<QSize>{QSize(640, 360)});
    expectPicture(QImage(path("screen.png")), QSize(640, 360));
}

TEST_F(GraphImage, ClipboardGetsThePictureAndTheFormatsBytes) {
    const struct {
        GraphImageFormat format;
        const char* mime;  // besides the picture
    } cases[] = {
        {GraphImageFormat::Bitmap, nullptr},
        {GraphImageFormat::Jpeg, "image/jpeg"},
        {GraphImageFormat::Png, "image/png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        // Clearing first keeps data from an earlier case from satisfying the checks.
        QGuiApplication::clipboard()->clear();
        GraphImageChoices choices;
        choices.format = c.format;
        ASSERT_TRUE(ExportGraphPicture(choices, QSize(300, 150), chart.renderer(), prompts));
        // Without toFile the picture goes to the clipboard and no save dialog is shown.
        EXPECT_TRUE(prompts.dialogs().empty()) << "no file is asked for";
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        ASSERT_TRUE(data);
        ASSERT_TRUE(data->hasImage());
        expectPicture(qvariant_cast<QImage>(data->imageData()), QSize(300, 150));
        if (c.mime) {
            ASSERT_TRUE(data->hasFormat(c.mime));
            // For JPEG and PNG the extra MIME entry must decode to the same picture.
            expectPicture(QImage::fromData(data->data(c.mime)), QSize(300, 150));
        }
    }
    EXPECT_TRUE(prompts.messages().empty());
}

TEST_F(GraphImage, AFailedWriteLeavesTheOldFileAsItWas) {
    const QString target = path("old.png");
    const std::string old = "the previous picture";
    ASSERT_TRUE(platform::testing::writeFileBytes(target, old));

    // The writer fails after the file was opened: nothing replaces the old one.
    QString error;
    // A null image fails, and the error text names the path in native separators.
    EXPECT_FALSE(SaveGraphImageFile(QImage(), GraphImageFormat::Png, target, &error));
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(target))) << error.toStdString();
    // The error pointer is optional; this failure is checked without it.
    EXPECT_FALSE(SaveGraphImageFile(chart(QSize(5, 5)), GraphImageFormat::Metafile, target));
    // Neither failure touched the existing file.
    EXPECT_EQ(platform::testing::readFileBytes(target), old);
    // The directory holds only the original file afterwards.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.png"})
        << "no temporary file is left behind";

    // Through the export, into a folder that does not exist: one error box.
    GraphImageChoices choices;
    choices.toFile = true;
    choices.format = GraphImageFormat::Png;
    prompts.answerFile(path("missing/picture.png"));
    EXPECT_FALSE(ExportGraphPicture(choices, QSize(50, 50), chart.renderer(), prompts));
    // A failed write through the export shows exactly one error box.
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].icon, platform::Icon::Error);
    EXPECT_TRUE(prompts.texts()[0].startsWith("Cannot save the picture"));
}

TEST_F(GraphImage, NothingHappensWithoutAPictureOrAFileName) {
    GraphImageChoices choices;
    choices.toFile = true;
    // The user cancels the save dialog.
    prompts.answerFile(std::nullopt);
    EXPECT_FALSE(ExportGraphPicture(choices, QSize(50, 50), chart.renderer(), prompts));
    EXPECT_TRUE(prompts.messages().empty());
    // Cancelling creates no file and shows no message.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // The chart cannot draw (no size on the screen, or no picture): said so, no dialog.
    prompts.clear();
    // A zero window size fails with a message before any save dialog is shown.
    EXPECT_FALSE(ExportGraphPicture(choices, QSize(0, 0), chart.renderer(), prompts));
    // A renderer that returns a null image is treated the same way.
    EXPECT_FALSE(ExportGraphPicture(
        choices, QSize(10, 10), [](QSize) { return QImage(); }, prompts));
    // One message for each of the two failures.
    EXPECT_EQ(prompts.messages().size(), 2u);
    EXPECT_TRUE(prompts.dialogs().empty());
}

// ------------------------------------------------------------------ the dialog

TEST_F(GraphImage, DialogStartsWithItsDefaults) {
    Dlg dlg(prompts);
    EXPECT_EQ(dlg.windowTitle(), "Save Graph Image");
    // A new dialog starts from a default-constructed GraphImageChoices.
    EXPECT_EQ(dlg.Choices(), GraphImageChoices{});
    const struct {
        int id;
        const char* text;
        bool checked;
        bool enabled;
    } radios[] = {
        {Dlg::IDC_CLIPBOARD, "Clipboard", true, true},
        {Dlg::IDC_FILE, "File", false, true},
        {Dlg::IDC_BITMAP, "Bitmap", true, true},
        {Dlg::IDC_METAFILE, "Metafile", false, false},
        {Dlg::IDC_JPEG, "JPEG", false, true},
        {Dlg::IDC_PNG, "PNG", false, true},
        {Dlg::IDC_AS_ON_SCREEN, "As on the screen", true, true},
        {Dlg::IDC_SPECIFIC, "Specific:", false, true},
    };
    for (const auto& r : radios) {
        SCOPED_TRACE(r.text);
        const auto* radio = dlg.ControlAs<QRadioButton>(r.id);
        ASSERT_TRUE(radio);
        EXPECT_EQ(radio->text(), r.text);
        EXPECT_EQ(radio->isChecked(), r.checked);
        EXPECT_EQ(radio->isEnabled(), r.enabled);
    }
    auto* width = dlg.ControlAs<QLineEdit>(Dlg::IDC_WIDTH);
    auto* height = dlg.ControlAs<QLineEdit>(Dlg::IDC_HEIGHT);
    // Default size texts, which stay disabled until Specific is chosen.
    EXPECT_EQ(width->text(), "200");
    EXPECT_EQ(height->text(), "100");
    EXPECT_FALSE(width->isEnabled());
    EXPECT_FALSE(height->isEnabled());

    // The width and height edits follow the size radio in both directions.
    dlg.ControlAs<QRadioButton>(Dlg::IDC_SPECIFIC)->click();
    EXPECT_TRUE(width->isEnabled());
    EXPECT_TRUE(height->isEnabled());
    dlg.ControlAs<QRadioButton>(Dlg::IDC_AS_ON_SCREEN)->click();
    EXPECT_FALSE(width->isEnabled());
}

TEST_F(GraphImage, OneDialogKeepsTheChoicesOfTheLastOkForTheRun) {
    Dlg dlg(prompts);

    // First run: a PNG file of 640 x 480.
    prompts.answerDialog([](QDialog& d) {
        auto& dlg = static_cast<Dlg&>(d);
        dlg.ControlAs<QRadioButton>(Dlg::IDC_FILE)->click();
        dlg.ControlAs<QRadioButton>(Dlg::IDC_PNG)->click();
        dlg.ControlAs<QRadioButton>(Dlg::IDC_SPECIFIC)->click();
        dlg.ControlAs<QLineEdit>(Dlg::IDC_WIDTH)->setText("640");
        dlg.ControlAs<QLineEdit>(Dlg::IDC_HEIGHT)->setText("480");
        dlg.accept();
        return dlg.result();
    });
    prompts.answerFile(path("run1.png"));
    // SaveGraphPicture shows the dialog and then exports with the choices from the OK.
    ASSERT_TRUE(SaveGraphPicture(dlg, prompts, QSize(900, 600), chart.renderer()));
    // The specific 640 x 480 wins over the 900 x 600 window.
    expectPicture(QImage(path("run1.png")), QSize(640, 480));

    // Second run: offered as left; changed and cancelled.
    prompts.answerDialog([](QDialog& d) {
        auto& dlg = static_cast<Dlg&>(d);
        EXPECT_TRUE(dlg.ControlAs<QRadioButton>(Dlg::IDC_FILE)->isChecked());
        EXPECT_TRUE(dlg.ControlAs<QRadioButton>(Dlg::IDC_PNG)->isChecked());
        EXPECT_TRUE(dlg.ControlAs<QRadioButton>(Dlg::IDC_SPECIFIC)->isChecked());
        EXPECT_EQ(dlg.ControlAs<QLineEdit>(Dlg::IDC_WIDTH)->text(), "640");
        // A specific size restored from the first run leaves the width edit enabled.
        EXPECT_TRUE(dlg.ControlAs<QLineEdit>(Dlg::IDC_WIDTH)->isEnabled());
        dlg.ControlAs<QRadioButton>(Dlg::IDC_JPEG)->click();
        dlg.ControlAs<QRadioButton>(Dlg::IDC_CLIPBOARD)->click();
        dlg.ControlAs<QLineEdit>(Dlg::IDC_WIDTH)->setText("50");
        dlg.reject();
        return dlg.result();
    });
    // Cancelling returns false and draws nothing.
    EXPECT_FALSE(SaveGraphPicture(dlg, prompts, QSize(900, 600), chart.renderer()));

    // Third run: still the choices of the first OK.
    prompts.answerDialog([](QDialog& d) {
        auto& dlg = static_cast<Dlg&>(d);
        EXPECT_TRUE(dlg.ControlAs<QRadioButton>(Dlg::IDC_FILE)->isChecked());
        EXPECT_TRUE(dlg.ControlAs<QRadioButton>(Dlg::IDC_PNG)->isChecked());
        EXPECT_EQ(dlg.ControlAs<QLineEdit>(Dlg::IDC_WIDTH)->text(), "640");
        // Returns a result without touching the dialog, as if the user closed it at once.
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(SaveGraphPicture(dlg, prompts, QSize(900, 600), chart.renderer()));
    GraphImageChoices expected;
    expected.toFile = true;
    expected.format = GraphImageFormat::Png;
    expected.specificSize = true;
    expected.width = 640;
    expected.height = 480;
    EXPECT_EQ(dlg.Choices(), expected);
    // Only the first run drew; the cancelled runs never called the renderer.
    EXPECT_EQ(chart.asked.size(), 1u) << "only the first run drew";
    EXPECT_EQ(prompts.modalRuns().size(), 3u);
    // Every scripted answer was consumed, so no expected prompt was skipped.
    EXPECT_TRUE(prompts.allAnswersUsed());
}

TEST_F(GraphImage, ASpecificSizeMustBeAPositiveNumberOfPixels) {
    const struct {
        const char* width;
        const char* message;
    } cases[] = {
        {"abc", "Please enter an integer."},
        {"", "Please enter an integer."},
        {"0", "Please enter an integer between 1 and 10000."},
        {"-5", "Please enter an integer between 1 and 10000."},
        {"100000", "Please enter an integer between 1 and 10000."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        prompts.clear();
        // A fresh dialog per case, so a failed accept cannot carry into the next case.
        Dlg dlg(prompts);
        dlg.ControlAs<QRadioButton>(Dlg::IDC_SPECIFIC)->click();
        dlg.ControlAs<QLineEdit>(Dlg::IDC_WIDTH)->setText(c.width);
        // With an invalid width, accept keeps the dialog open: its result stays Rejected and
        // exactly one message is shown.
        dlg.accept();
        EXPECT_EQ(dlg.result(), QDialog::Rejected) << "still open";
        EXPECT_EQ(prompts.texts(), QStringList{c.message});
        // A rejected accept leaves the stored choices at their defaults.
        EXPECT_EQ(dlg.Choices(), GraphImageChoices{});
    }
    // As on the screen, the numbers do not matter.
    prompts.clear();
    Dlg dlg(prompts);
    // With As on the screen the size fields are not checked, so even "abc" is accepted.
    dlg.ControlAs<QLineEdit>(Dlg::IDC_WIDTH)->setText("abc");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(prompts.messages().empty());
}

}  // namespace
