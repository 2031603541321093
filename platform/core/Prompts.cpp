/*
 * Builds the common message boxes from the one virtual message() call. Each wrapper fills in the
 * icon, title, text, the set of buttons and the default button. The file also turns
 * "description|patterns" filter pairs into Qt's file-dialog filter string.
 */
#include "platform/core/Prompts.h"

namespace platform {

Prompts::~Prompts() = default;

// Ok is both the only button and the default, and the answer is dropped.
void Prompts::error(const QString& text, const QString& title) {
    message({Icon::Error, title, text, Button::Ok, Button::Ok});
}

void Prompts::warning(const QString& text, const QString& title) {
    message({Icon::Warning, title, text, Button::Ok, Button::Ok});
}

void Prompts::information(const QString& text, const QString& title) {
    message({Icon::Information, title, text, Button::Ok, Button::Ok});
}

// Yes is the default button, so pressing Enter answers Yes.
Button Prompts::askYesNo(const QString& text, const QString& title, Icon icon) {
    return message({icon, title, text, Button::Yes | Button::No, Button::Yes});
}

Button Prompts::askYesNoCancel(const QString& text, const QString& title, Icon icon) {
    return message({icon, title, text, Button::Yes | Button::No | Button::Cancel, Button::Yes});
}

Button Prompts::askYesNoCancelYesToAll(const QString& text, const QString& title, Icon icon) {
    return message({icon, title, text, Button::Yes | Button::No | Button::Cancel | Button::YesToAll,
                    Button::Yes});
}

void FileDialogRequest::setPairFilter(const QString& pairs) {
    filter = qtFilterFromPairs(pairs);
    hideFilterPatterns = true;
}

QString qtFilterFromPairs(const QString& pairs) {
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are read in pairs, so a lone description at the end has no patterns and is dropped. An
    // empty string splits into one part and gives an empty filter. For example,
    // "Text|*.txt;*.log|All|*.*" becomes "Text (*.txt *.log);;All (*)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // "*.*" means every file on Windows; Qt spells that "*".
        QStringList list = patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (QString& p : list)
            if (p == QLatin1String("*.*"))
                p = QStringLiteral("*");
        filters << QStringLiteral("%1 (%2)").arg(parts[i], list.join(QLatin1Char(' ')));
    }
    return filters.join(QStringLiteral(";;"));
}

}  // namespace platform
