/*
 * Implements the prompts with real Qt dialogs, each parented to the widget given at construction
 * and run modally. A message request becomes a QMessageBox through one table that maps our buttons
 * to Qt's standard buttons, read once to build the box and again to turn the pressed button back
 * into ours. File requests go through small helpers that build the start path, the initially
 * selected filter and the dialog options. Cancelling a file, folder, font or colour dialog gives
 * an empty optional; the printer dialogs report whether they were accepted.
 */
#include "platform/ui/QtPrompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <array>
#include <utility>

namespace platform {
namespace {

// The entries follow the Button bits; message() walks the table to build the shown set, to choose
// the default and to translate the answer back.
constexpr std::array<std::pair<Button, QMessageBox::StandardButton>, 8> kButtonMap{{
    {Button::Ok, QMessageBox::Ok},
    {Button::Cancel, QMessageBox::Cancel},
    {Button::Yes, QMessageBox::Yes},
    {Button::No, QMessageBox::No},
    {Button::YesToAll, QMessageBox::YesToAll},
    {Button::Abort, QMessageBox::Abort},
    {Button::Retry, QMessageBox::Retry},
    {Button::Ignore, QMessageBox::Ignore},
}};

QMessageBox::Icon toQt(Icon icon) {
    switch (icon) {
        case Icon::Information:
            return QMessageBox::Information;
        case Icon::Warning:
            return QMessageBox::Warning;
        case Icon::Error:
            return QMessageBox::Critical;
        case Icon::Question:
            return QMessageBox::Question;
        case Icon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// With no file name, the folder alone; with no folder or an absolute name, the name as given;
// otherwise the two joined, so folder "C:/data" and "run.orl" give "C:/data/run.orl".
QString startPath(const FileDialogRequest& r) {
    if (r.fileName.isEmpty())
        return r.directory;
    if (r.directory.isEmpty() || QDir::isAbsolutePath(r.fileName))
        return r.fileName;
    return QDir(r.directory).filePath(r.fileName);
}

// The part at filterIndex among the ";;"-separated filters; an index out of range, such as 2 with
// two filters, gives an empty string.
QString selectedFilter(const FileDialogRequest& r) {
    const QStringList filters = r.filter.split(QStringLiteral(";;"));
    return r.filterIndex >= 0 && r.filterIndex < filters.size() ? filters[r.filterIndex]
                                                                : QString();
}

QFileDialog::Options options(const FileDialogRequest& r) {
    return r.hideFilterPatterns ? QFileDialog::HideNameFilterDetails : QFileDialog::Options();
}

}  // namespace

QtPrompts::QtPrompts(QWidget* parent) : parent_(parent) {}

Button QtPrompts::message(const MessageRequest& request) {
    const QString title =
        request.title.isEmpty() ? QApplication::applicationDisplayName() : request.title;
    QMessageBox box(toQt(request.icon), title, request.text, QMessageBox::NoButton, parent_);
    QMessageBox::StandardButtons buttons;
    for (const auto& [ours, qt] : kButtonMap)
        if (request.buttons.has(ours))
            buttons |= qt;
    // A request with no buttons still gets OK, so the box can always be closed.
    if (!buttons)
        buttons = QMessageBox::Ok;
    box.setStandardButtons(buttons);
    // The default is set only when it is among the requested buttons; otherwise Qt picks one.
    for (const auto& [ours, qt] : kButtonMap)
        if (ours == request.defaultButton && request.buttons.has(ours))
            box.setDefaultButton(qt);
    // Esc gives Cancel, or No where there is no Cancel, as on Windows.
    if (request.buttons.has(Button::Cancel))
        box.setEscapeButton(QMessageBox::Cancel);
    else if (request.buttons.has(Button::No))
        box.setEscapeButton(QMessageBox::No);
    // For a box of standard buttons, exec returns the StandardButton pressed.
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const auto& [ours, qt] : kButtonMap)
        if (qt == pressed)
            return ours;
    // Any answer outside the table counts as Cancel when Cancel was offered, else as OK.
    return request.buttons.has(Button::Cancel) ? Button::Cancel : Button::Ok;
}

std::optional<QString> QtPrompts::openFileName(const FileDialogRequest& request) {
    QString filter = selectedFilter(request);
    const QString path = QFileDialog::getOpenFileName(parent_, request.title, startPath(request),
                                                      request.filter, &filter, options(request));
    // An empty path is how the static dialog reports a cancel.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

std::optional<QStringList> QtPrompts::openFileNames(const FileDialogRequest& request) {
    QString filter = selectedFilter(request);
    const QStringList paths = QFileDialog::getOpenFileNames(
        parent_, request.title, startPath(request), request.filter, &filter, options(request));
    if (paths.isEmpty())
        return std::nullopt;
    return paths;
}

std::optional<QString> QtPrompts::saveFileName(const FileDialogRequest& request) {
    // A dialog object rather than the static call, so the default suffix, the overwrite prompt and
    // the selected filter can be set.
    QFileDialog dialog(parent_, request.title, startPath(request), request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOptions(options(request));
    if (!request.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.confirmOverwrite)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    const QString filter = selectedFilter(request);
    if (!filter.isEmpty())
        dialog.selectNameFilter(filter);
    // Accepted with no file selected is treated as cancelled too.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtPrompts::existingDirectory(const QString& title,
                                                    const QString& directory) {
    const QString path = QFileDialog::getExistingDirectory(parent_, title, directory);
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

int QtPrompts::runModal(QDialog& dialog) {
    return dialog.exec();
}

std::optional<QFont> QtPrompts::fontDialog(const QFont& initial, const QString& title) {
    bool ok = false;
    // Qt's own dialog, the same on every desktop; native ones differ in what they offer.
    const QFont font =
        QFontDialog::getFont(&ok, initial, parent_, title, QFontDialog::DontUseNativeDialog);
    if (!ok)
        return std::nullopt;
    return font;
}

std::optional<QColor> QtPrompts::colorDialog(const QColor& initial, const QString& title) {
    const QColor color = QColorDialog::getColor(initial, parent_, title);
    // getColor gives an invalid colour when the user cancels.
    if (!color.isValid())
        return std::nullopt;
    return color;
}

bool QtPrompts::printDialog(QPrinter& printer) {
    QPrintDialog dialog(&printer, parent_);
    return dialog.exec() == QDialog::Accepted;
}

bool QtPrompts::printSetupDialog(QPrinter& printer) {
    // Qt has no separate setup dialog: the print dialog without the page choices.
    QPrintDialog dialog(&printer, parent_);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    return dialog.exec() == QDialog::Accepted;
}

bool QtPrompts::pageSetupDialog(QPrinter& printer) {
    QPageSetupDialog dialog(&printer, parent_);
    return dialog.exec() == QDialog::Accepted;
}

}  // namespace platform
