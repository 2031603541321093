/*
 * Runs the Options dialog, where the user picks the default data folder and the serial port and
 * where a hidden default file name field also sits. The port list comes from SystemPortNames, or
 * from the caller, and goes through SetPorts, which refills the combo box and keeps the port that
 * was shown. The folder label and the tool button both lead to ChooseFolder; the label reaches it
 * through eventFilter. The folder chooser comes from the Prompts object, which must outlive the
 * dialog because only a reference is kept.
 */
#include "orlo/workspace/TFormOptions.h"

#include "orlo/device/PortChoice.h"
#include "orlo/workspace/AssertDlg.h"
#include "platform/core/Prompts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QToolButton>

#include <exception>

namespace orlo {

// Keeps every other character in its order, so "Block:1?" becomes "Block1"; an empty or fully
// forbidden input gives an empty string.
QString WithoutForbiddenNameChars(QString text) {
    static const QString forbidden = QStringLiteral("\"*/:<>?\\|");
    text.removeIf([](QChar c) { return forbidden.contains(c); });
    return text;
}

// Collects each port's name with a USB flag and lets OrderedPortNames put them in order.
QStringList TFormOptions::SystemPortNames() {
    std::vector<TSerialPortEntry> ports;
    try {
        for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
            const QString name = info.portName();
#else
            // The device file, as users of these systems know their ports.
            const QString name = info.systemLocation();
#endif
            // A port counts as USB when it reports a vendor ID or when its name holds ttyUSB or
            // ttyACM.
            const bool usb = info.hasVendorIdentifier() || name.contains(QLatin1String("ttyUSB")) ||
                             name.contains(QLatin1String("ttyACM"));
            ports.push_back({name, usb});
        }
    } catch (const std::exception&) {
        // An exception thrown while listing ports is caught here and reported through ORLO_CHECK
        // as a failed check.
        ORLO_CHECK(false, QStringLiteral(
                              "FormOptions.FormCreate-chyba pri cteni seznamu Comu z registru."));
    }
    return OrderedPortNames(std::move(ports));
}

TFormOptions::TFormOptions(const QStringList& ports, platform::Prompts& prompts, QWidget* parent)
    : QDialog(parent), prompts_(prompts) {
    setObjectName(QStringLiteral("FormOptions"));
    setWindowTitle(QStringLiteral("Options"));
    setMinimumSize(150, 180);
    auto* grid = new QGridLayout(this);

    const QString folderHint = QStringLiteral("Kořenova složka datových souborů.");
    grid->addWidget(new QLabel(QStringLiteral("Default data folder:"), this), 0, 0, 1, 2);
    labelRoot_ = new QLabel(this);
    labelRoot_->setObjectName(QStringLiteral("LabelRoot"));
    labelRoot_->setCursor(Qt::PointingHandCursor);
    labelRoot_->setToolTip(folderHint);
    labelRoot_->setFrameShape(QFrame::StyledPanel);
    labelRoot_->setTextInteractionFlags(Qt::NoTextInteraction);
    labelRoot_->installEventFilter(this);
    speedButton_ = new QToolButton(this);
    speedButton_->setObjectName(QStringLiteral("SpeedButton1"));
    speedButton_->setText(QStringLiteral("..."));
    speedButton_->setToolTip(folderHint);
    connect(speedButton_, &QToolButton::clicked, this, &TFormOptions::ChooseFolder);
    grid->addWidget(labelRoot_, 1, 0);
    grid->addWidget(speedButton_, 1, 1);

    grid->addWidget(new QLabel(QStringLiteral("Communication port:"), this), 2, 0, 1, 2);
    comboCom_ = new QComboBox(this);
    comboCom_->setObjectName(QStringLiteral("ComboBoxCOM"));
    // The list is filled before the box is made editable.
    SetPorts(ports);
    // The system list misses adapters that are unplugged and pseudo-terminals; a port can
    // also be typed as a name or a device path.
    comboCom_->setEditable(true);
    // NoInsert keeps a typed port out of the item list; it stays only as edit text.
    comboCom_->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(comboCom_, 3, 0, 1, 2);

    // The batch save's file name stays in the settings but is not offered here.
    auto* nameLabel = new QLabel(QStringLiteral("Default file name:"), this);
    editDefFileName_ = new QLineEdit(QStringLiteral("Block"), this);
    editDefFileName_->setObjectName(QStringLiteral("EditDefFileName"));
    auto* suffixLabel = new QLabel(QStringLiteral("+ \"00X.orl\""), this);
    connect(editDefFileName_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString clean = WithoutForbiddenNameChars(text);
        if (clean != text) {
            // Moves the cursor back by the number of removed characters, assuming they were typed
            // before it: "ab:c" with the cursor at 3 becomes "abc" with the cursor at 2, and the
            // result is clamped at 0.
            const int cursor = editDefFileName_->cursorPosition() - int(text.size() - clean.size());
            editDefFileName_->setText(clean);
            editDefFileName_->setCursorPosition(std::max(cursor, 0));
        }
    });
    grid->addWidget(nameLabel, 4, 0, 1, 2);
    grid->addWidget(editDefFileName_, 5, 0);
    grid->addWidget(suffixLabel, 5, 1);
    // The row is built and laid out but hidden, so its text still lives in EditDefFileName.
    for (QWidget* w : {static_cast<QWidget*>(nameLabel), static_cast<QWidget*>(editDefFileName_),
                       static_cast<QWidget*>(suffixLabel)})
        w->hide();

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The empty stretching row 6 keeps the buttons at the bottom when the dialog grows.
    grid->setRowStretch(6, 1);
    grid->addWidget(buttons, 7, 0, 1, 2);
}

void TFormOptions::SetPorts(const QStringList& ports) {
    // The shown text and index are read before clear() wipes them.
    const QString shown = comboCom_->currentText();
    const int index = comboCom_->currentIndex();
    comboCom_->clear();
    comboCom_->addItems(ports.isEmpty()
                            ? QStringList{QStringLiteral("COM1"), QStringLiteral("COM2"),
                                          QStringLiteral("COM3"), QStringLiteral("COM4")}
                            : ports);
    // When the box was empty before, as on the first call from the constructor, there is nothing
    // to restore; a typed port that is not in the list still counts, because its text is not
    // empty.
    if (index >= 0 || !shown.isEmpty())
        SelectPort(shown);
}

void TFormOptions::SelectPort(const QString& port) {
    const int index = comboCom_->findText(port, Qt::MatchExactly);
    // findText gives -1 for an unlisted port, and setCurrentIndex(-1) clears the selection before
    // the edit text is set.
    comboCom_->setCurrentIndex(index);
    // A stored port that is not listed stays shown, so OK does not silently drop it.
    if (index < 0)
        comboCom_->setEditText(port);
}

void TFormOptions::ChooseFolder() {
    const std::optional<QString> folder =
        prompts_.existingDirectory(QStringLiteral("Default data folder"), labelRoot_->text());
    // With no folder returned, the label keeps its old path.
    if (folder)
        labelRoot_->setText(*folder);
}

bool TFormOptions::eventFilter(QObject* watched, QEvent* event) {
    if (watched == labelRoot_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        ChooseFolder();
        // Returning true consumes the release, so the label does nothing more with it.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace orlo
