/*
 * Builds the Save Graph Image dialog from three radio groups (destination, format, size) and two
 * size edits, and keeps the user's choices in m_choices between runs. FillControls copies
 * m_choices into the controls before each run. accept reads the controls into a copy and commits
 * that copy only when the sizes it needs parse, so a failed OK or a Cancel leaves the kept choices
 * as they were. Each radio button and size edit is registered under its IDC id in m_controls,
 * which is where Control and ControlAs find it. SaveGraphPicture chains the steps: fill, run
 * modal, then pass the accepted choices to ExportGraphPicture.
 */
#include "voltaro/graph/ui/CSaveGraphImageDlg.h"

#include "platform/ui/DialogPrompts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QVBoxLayout>

namespace voltaro {

// Each group's button ids are what FillControls and accept read back: 0 or 1 for destination and
// size, and the GraphImageFormat value for the format group, so a checked format id casts straight
// to the enum.
CSaveGraphImageDlg::CSaveGraphImageDlg(platform::Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_prompts(prompts) {
    setWindowTitle(QString::fromLatin1(kCaption));
    setWindowIcon(QApplication::windowIcon());
    setObjectName(QStringLiteral("CSaveGraphImageDlg"));

    auto* top = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;

    auto* destinationBox = new QGroupBox(QStringLiteral("Destination"), this);
    auto* destinationLayout = new QVBoxLayout(destinationBox);
    m_destination = new QButtonGroup(this);
    destinationLayout->addWidget(AddRadio(IDC_CLIPBOARD, "Clipboard", m_destination, 0));
    destinationLayout->addWidget(AddRadio(IDC_FILE, "File", m_destination, 1));
    destinationLayout->addStretch(1);
    groups->addWidget(destinationBox);

    auto* formatBox = new QGroupBox(QStringLiteral("Format"), this);
    auto* formatLayout = new QVBoxLayout(formatBox);
    m_format = new QButtonGroup(this);
    formatLayout->addWidget(
        AddRadio(IDC_BITMAP, "Bitmap", m_format, static_cast<int>(GraphImageFormat::Bitmap)));
    // The Metafile button is created and registered so that a kept Metafile choice can still be
    // checked, but it is disabled because the export table has no writer for that format.
    QRadioButton* metafile =
        AddRadio(IDC_METAFILE, "Metafile", m_format, static_cast<int>(GraphImageFormat::Metafile));
    metafile->setEnabled(false);
    formatLayout->addWidget(metafile);
    formatLayout->addWidget(
        AddRadio(IDC_JPEG, "JPEG", m_format, static_cast<int>(GraphImageFormat::Jpeg)));
    formatLayout->addWidget(
        AddRadio(IDC_PNG, "PNG", m_format, static_cast<int>(GraphImageFormat::Png)));
    formatLayout->addStretch(1);
    groups->addWidget(formatBox);

    auto* sizeBox = new QGroupBox(QStringLiteral("Size"), this);
    auto* sizeLayout = new QGridLayout(sizeBox);
    m_size = new QButtonGroup(this);
    sizeLayout->addWidget(AddRadio(IDC_AS_ON_SCREEN, "As on the screen", m_size, 0), 0, 0, 1, 3);
    sizeLayout->addWidget(AddRadio(IDC_SPECIFIC, "Specific:", m_size, 1), 1, 0, 1, 3);
    m_width = new QLineEdit(sizeBox);
    m_height = new QLineEdit(sizeBox);
    // Adds one labelled row to the size grid: caption in column 1, edit in column 2, the unit in
    // column 3. Column 0 stays empty as an indent under the "Specific:" radio, and the edit is
    // capped to the width of six zeros plus 16 pixels.
    auto sizeRow = [&](int row, int id, QLineEdit* edit, const char* text) {
        edit->setObjectName(QStringLiteral("IDC_%1").arg(id));
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
        m_controls[id] = edit;
        auto* label = new QLabel(QString::fromLatin1(text), sizeBox);
        label->setBuddy(edit);
        sizeLayout->addWidget(label, row, 1);
        sizeLayout->addWidget(edit, row, 2);
        sizeLayout->addWidget(new QLabel(QStringLiteral("pixels"), sizeBox), row, 3);
    };
    sizeRow(2, IDC_WIDTH, m_width, "Width:");
    sizeRow(3, IDC_HEIGHT, m_height, "Height:");
    sizeLayout->setColumnMinimumWidth(0, 16);
    // The stretch on the row below the edits keeps the rows packed at the top of the box.
    sizeLayout->setRowStretch(4, 1);
    groups->addWidget(sizeBox);
    top->addLayout(groups);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    top->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSaveGraphImageDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSaveGraphImageDlg::reject);
    // idClicked fires only on user clicks, not on setChecked, which is why FillControls calls
    // UpdateSizeEdits itself.
    connect(m_size, &QButtonGroup::idClicked, this, &CSaveGraphImageDlg::UpdateSizeEdits);

    FillControls();
    // The size is fixed after FillControls, so the hint already reflects the filled edits.
    setFixedSize(sizeHint());
}

QRadioButton* CSaveGraphImageDlg::AddRadio(int id, const char* text, QButtonGroup* group,
                                           int value) {
    auto* radio = new QRadioButton(QString::fromLatin1(text), this);
    radio->setObjectName(QStringLiteral("IDC_%1").arg(id));
    group->addButton(radio, value);
    m_controls[id] = radio;
    return radio;
}

// Returns null for an id that was never registered.
QWidget* CSaveGraphImageDlg::Control(int id) const {
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

// Every group has a button under each id used here, including the disabled Metafile one, so
// button() returns a button for every kept choice.
void CSaveGraphImageDlg::FillControls() {
    m_destination->button(m_choices.toFile ? 1 : 0)->setChecked(true);
    m_format->button(static_cast<int>(m_choices.format))->setChecked(true);
    m_size->button(m_choices.specificSize ? 1 : 0)->setChecked(true);
    const QLocale locale = QLocale::system();
    // Sizes are shown in the system locale and may carry its group separator; ReadSize reads that
    // form back.
    m_width->setText(locale.toString(m_choices.width));
    m_height->setText(locale.toString(m_choices.height));
    UpdateSizeEdits();
}

void CSaveGraphImageDlg::UpdateSizeEdits() {
    const bool specific = m_size->checkedId() == 1;
    m_width->setEnabled(specific);
    m_height->setEnabled(specific);
}

// Parses with the system locale and falls back to the C locale when that rejects the text. An
// empty or non-numeric entry gives the integer warning, while "0" or "20000" parse but fail the
// 1..kGraphImageMaxSide check and give the range warning.
bool CSaveGraphImageDlg::ReadSize(QLineEdit* edit, int& value) {
    const QString text = edit->text().trimmed();
    bool ok = false;
    qlonglong v = QLocale::system().toLongLong(text, &ok);
    if (!ok)
        v = QLocale::c().toLongLong(text, &ok);
    if (!ok) {
        m_prompts.warning(QString::fromLatin1(kEnterInteger));
    } else if (v < 1 || v > kGraphImageMaxSide) {
        // A picture of zero pixels is none; a huge one would take all memory.
        m_prompts.warning(QString::fromLatin1(kIntegerRange).arg(1).arg(kGraphImageMaxSide));
        ok = false;
    }
    // On any failure the edit gets the focus with its text selected for retyping, and value is
    // left unchanged.
    if (!ok) {
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    // The range check above keeps v within 1..kGraphImageMaxSide, so it fits in an int.
    value = static_cast<int>(v);
    return true;
}

// Works on a copy of m_choices: returning early keeps the dialog open and the kept choices
// untouched.
void CSaveGraphImageDlg::accept() {
    GraphImageChoices choices = m_choices;
    choices.toFile = m_destination->checkedId() == 1;
    // FillControls checks one button in each exclusive group, so checkedId is a registered id
    // here.
    choices.format = static_cast<GraphImageFormat>(m_format->checkedId());
    choices.specificSize = m_size->checkedId() == 1;
    // The numbers count only for a specific size.
    if (choices.specificSize &&
        (!ReadSize(m_width, choices.width) || !ReadSize(m_height, choices.height)))
        return;
    m_choices = choices;
    QDialog::accept();
}

// Filling first discards anything left in the controls by an earlier cancelled run. Returns false
// on Cancel without exporting; otherwise returns the export's result.
bool SaveGraphPicture(CSaveGraphImageDlg& dlg, platform::DialogPrompts& prompts, QSize screenSize,
                      const GraphPictureRenderer& render) {
    dlg.FillControls();
    if (prompts.runModal(dlg) != QDialog::Accepted)
        return false;
    return ExportGraphPicture(dlg.Choices(), screenSize, render, prompts);
}

}  // namespace voltaro
