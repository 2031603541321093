/*
 * Builds the notes page: read-only fields with a block's date, sampling, version, record time and
 * highest voltage, and a rich-text editor with a formatting toolbar and a pop-up menu. The owner
 * fills it through ShowFileInfo, LoadNotes and ClearNotes, and reads back SaveNotes and the
 * document's modified flag. RichEdit1SelectionChange copies the current character format,
 * selection, alignment and undo and paste state into the toolbar, with guard_ set so the handlers
 * skip work meant for user clicks. Formatting commands merge a partial QTextCharFormat into the
 * editor through applyFormat. PopupRichPopup copies the toolbar's state into the menu just before
 * it opens.
 */
#include "orlo/workspace/NotesPage.h"

#include "platform/richtext/RtfCodec.h"
#include "platform/ui/DialogPrompts.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace orlo {
namespace {

// The largest size a rich-edit control accepts, in points.
constexpr int MaxFontSize = 1638;

// A line edit for display only: it takes focus on a click but not by Tab, and its base colour is
// the button colour so it does not look editable.
QLineEdit* readOnlyField(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    QPalette pal = e->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    e->setPalette(pal);
    return e;
}

// A small picture with one or two letters, for the commands that have no standard
// icon.
QIcon letterIcon(const QString& text, bool bold, bool italic, bool underline) {
    // Two or more letters get a 9-pixel font so they fit 16 pixels across; a single letter gets
    // 13.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(text.size() > 1 ? 9 : 13);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(pixmap.rect(), Qt::AlignCenter, text);
    return QIcon(pixmap);
}

// Three to four lines drawn as a paragraph of the given alignment.
QIcon alignIcon(Qt::Alignment alignment) {
    // Draws lines of 14 and 9 pixels at rows 3, 6, 9 and 12. Right alignment ends each line at x
    // 14, so a 9-pixel line starts at 6. Centring starts a line at (16 - len) / 2, which is 1 for
    // 14 and 3 for 9.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    const int lengths[] = {14, 9, 14, 9};
    for (int i = 0; i < 4; ++i) {
        const int len = lengths[i];
        int x = 1;
        if (alignment & Qt::AlignRight)
            x = 15 - len;
        else if (alignment & Qt::AlignHCenter)
            x = (16 - len) / 2;
        p.drawLine(x, 3 + i * 3, x + len - 1, 3 + i * 3);
    }
    return QIcon(pixmap);
}

enum class Pictogram { Print, Cut, Copy, Paste };

// Small drawings for the clipboard and print commands where the desktop theme has
// no icons.
QIcon pictogram(Pictogram kind) {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 1));
    // A white sheet with a text line every second pixel; the half-pixel offsets put the one-pixel
    // pen on whole pixels under antialiasing.
    const auto page = [&p](int x, int y, int w, int h) {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(x + 0.5, y + 0.5, w, h));
        for (int ly = y + 3; ly < y + h - 1; ly += 2)
            p.drawLine(QPointF(x + 2.5, ly + 0.5), QPointF(x + w - 1.5, ly + 0.5));
    };
    switch (kind) {
        case Pictogram::Print:
            page(4, 1, 8, 6);
            p.setBrush(QColor(150, 150, 150));
            p.drawRoundedRect(QRectF(1.5, 6.5, 13, 6), 1, 1);
            page(4, 10, 8, 5);
            break;
        case Pictogram::Cut:
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(1.5, 10.5, 4, 4));
            p.drawEllipse(QRectF(10.5, 10.5, 4, 4));
            p.drawLine(QPointF(5, 11), QPointF(11, 1));
            p.drawLine(QPointF(11, 11), QPointF(5, 1));
            break;
        case Pictogram::Copy:
            page(1, 1, 8, 10);
            page(6, 5, 8, 10);
            break;
        case Pictogram::Paste:
            p.setBrush(QColor(190, 140, 70));
            p.drawRoundedRect(QRectF(1.5, 2.5, 10, 12), 1, 1);
            p.setBrush(QColor(120, 120, 120));
            p.drawRect(QRectF(4.5, 1.5, 4, 2));
            page(6, 6, 8, 9);
            break;
    }
    return QIcon(pixmap);
}

// The desktop theme's icon when it has one, else the drawn fallback.
QIcon themeIcon(const char* name, const QIcon& fallback) {
    const QIcon icon = QIcon::fromTheme(QString::fromLatin1(name));
    return icon.isNull() ? fallback : icon;
}

// Tag 1 is right and tag 2 is centre, as set on the toolbar and menu actions; every other tag is
// left.
Qt::Alignment alignmentOfTag(int tag) {
    switch (tag) {
        case 1:
            return Qt::AlignRight;
        case 2:
            return Qt::AlignHCenter;
        default:
            return Qt::AlignLeft;
    }
}

}  // namespace

// Builds the info fields, the editor, the toolbar and the pop-up menu, wires the editor's signals,
// and then syncs the toolbar once with the empty editor.
TNotesPage::TNotesPage(platform::DialogPrompts& prompts, QWidget* parent)
    : QWidget(parent), prompts_(prompts) {
    setObjectName(QStringLiteral("TabSheetInfo"));
    auto* layout = new QVBoxLayout(this);
    auto* info = new QWidget(this);
    info->setObjectName(QStringLiteral("PanelLetInfo"));
    auto* grid = new QGridLayout(info);
    grid->setContentsMargins(0, 0, 0, 0);
    editDate_ = readOnlyField(info, "EditDate");
    editSample_ = readOnlyField(info, "EditSample");
    editVer_ = readOnlyField(info, "EditVer");
    editFlyTime_ = readOnlyField(info, "EditFlyTime");
    editMaxAlt_ = readOnlyField(info, "EditMaxAlt");
    editSample_->setMaximumWidth(80);
    editVer_->setMaximumWidth(50);
    grid->addWidget(new QLabel(QStringLiteral("Date:"), info), 0, 0);
    grid->addWidget(editDate_, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Sampling:"), info), 0, 2);
    grid->addWidget(editSample_, 0, 3);
    // The field holds seconds (the logger's interval / 50).
    grid->addWidget(new QLabel(QStringLiteral("s"), info), 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Ver:"), info), 0, 5);
    grid->addWidget(editVer_, 0, 6);
    grid->addWidget(new QLabel(QStringLiteral("Record time:"), info), 1, 0);
    grid->addWidget(editFlyTime_, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Max. Voltage:"), info), 1, 2);
    // The voltage field spans columns 3 to 6, under the sampling and version fields.
    grid->addWidget(editMaxAlt_, 1, 3, 1, 4);
    grid->setColumnStretch(1, 1);
    layout->addWidget(info);

    richEdit_ = new QTextEdit(this);
    richEdit_->setObjectName(QStringLiteral("RichEdit1"));
    const QFont arial(QStringLiteral("Arial"), 8);
    richEdit_->setFont(arial);
    // The document's default font is what RichEdit1SelectionChange and TBFontClick fall back to
    // when a format carries no size or family.
    richEdit_->document()->setDefaultFont(arial);
    richEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    richEdit_->setTabChangesFocus(false);
    richEdit_->setAcceptRichText(true);
    richEdit_->setContextMenuPolicy(Qt::NoContextMenu);  // PopupRich instead
    // The selection stays visible while another control has the focus.
    QPalette pal = richEdit_->palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
    richEdit_->setPalette(pal);
    // The editor gets key events and the viewport gets context-menu events, the two cases
    // eventFilter handles.
    richEdit_->installEventFilter(this);
    richEdit_->viewport()->installEventFilter(this);

    buildToolBar();
    layout->addWidget(toolBar_);
    layout->addWidget(richEdit_, 1);
    buildPopup();

    connect(richEdit_, &QTextEdit::cursorPositionChanged, this,
            &TNotesPage::RichEdit1SelectionChange);
    connect(richEdit_, &QTextEdit::selectionChanged, this, &TNotesPage::RichEdit1SelectionChange);
    connect(richEdit_, &QTextEdit::currentCharFormatChanged, this,
            &TNotesPage::RichEdit1SelectionChange);
    // Qt has no idle event: the state AppIdle reads changes only with these.
    connect(richEdit_, &QTextEdit::undoAvailable, this, &TNotesPage::AppIdle);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &TNotesPage::AppIdle);
    RichEdit1SelectionChange();
}

TNotesPage::~TNotesPage() = default;

void TNotesPage::buildToolBar() {
    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("ToolBarLetInfo"));
    toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
    toolBar_->setIconSize(QSize(16, 16));
    QStyle* st = style();
    // Each action is owned by the page, shows its hint as its text and tooltip, and is appended to
    // the toolbar in call order.
    const auto button = [this](const char* name, const QString& hint, const QIcon& icon) {
        auto* a = new QAction(icon, hint, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint);
        toolBar_->addAction(a);
        return a;
    };
    TBPrint = button("TBPrint", QStringLiteral("Print"),
                     themeIcon("document-print", pictogram(Pictogram::Print)));
    TBCut =
        button("TBCut", QStringLiteral("Cut"), themeIcon("edit-cut", pictogram(Pictogram::Cut)));
    TBCopy = button("TBCopy", QStringLiteral("Copy"),
                    themeIcon("edit-copy", pictogram(Pictogram::Copy)));
    TBPaste = button("TBPaste", QStringLiteral("Paste"),
                     themeIcon("edit-paste", pictogram(Pictogram::Paste)));
    TBUndo = button("TBUndo", QStringLiteral("Back"),
                    themeIcon("edit-undo", st->standardIcon(QStyle::SP_ArrowBack)));
    toolBar_->addSeparator();
    TBBold = button("TBBold", QStringLiteral("Bold"),
                    letterIcon(QStringLiteral("B"), true, false, false));
    TBItalic = button("TBItalic", QStringLiteral("Italic"),
                      letterIcon(QStringLiteral("I"), false, true, false));
    TBUnderline = button("TBUnderline", QStringLiteral("Underline"),
                         letterIcon(QStringLiteral("U"), false, false, true));
    // Checkable, so their checked state can mirror the format at the cursor.
    for (QAction* a : {TBBold, TBItalic, TBUnderline})
        a->setCheckable(true);
    TBFont = button("TBFont", QStringLiteral("Font dialog"),
                    letterIcon(QStringLiteral("F"), true, true, false));
    toolBar_->addSeparator();

    comboFontName_ = new QComboBox(toolBar_);
    comboFontName_->setObjectName(QStringLiteral("ComboFontName"));
    comboFontName_->setEditable(false);
    comboFontName_->addItems(QFontDatabase::families());
    comboFontName_->setFocusPolicy(Qt::ClickFocus);
    // Narrow enough for the whole toolbar to fit the page beside the grid.
    comboFontName_->setMinimumContentsLength(10);
    comboFontName_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    comboFontName_->setMaximumWidth(130);
    toolBar_->addWidget(comboFontName_);
    comboFontSize_ = new QComboBox(toolBar_);
    comboFontSize_->setObjectName(QStringLiteral("ComboFontSize"));
    comboFontSize_->setEditable(true);
    // Typed sizes are applied but never added to the list.
    comboFontSize_->setInsertPolicy(QComboBox::NoInsert);
    comboFontSize_->addItems({QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("12"),
                              QStringLiteral("14"), QStringLiteral("17"), QStringLiteral("24")});
    comboFontSize_->setCurrentIndex(0);
    comboFontSize_->setFocusPolicy(Qt::ClickFocus);
    // Typing accepts digits only (backspace, Enter and Escape keep their work).
    comboFontSize_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]*")), comboFontSize_));
    comboFontSize_->setMinimumContentsLength(2);
    comboFontSize_->setMaximumWidth(55);
    toolBar_->addWidget(comboFontSize_);
    toolBar_->addSeparator();

    TBLeft = button("TBLeft", QStringLiteral("Left Justify"), alignIcon(Qt::AlignLeft));
    TBCenter = button("TBCenter", QStringLiteral("Center Justify"), alignIcon(Qt::AlignHCenter));
    TBRight = button("TBRight", QStringLiteral("Right Justify"), alignIcon(Qt::AlignRight));
    alignGroup_ = new QActionGroup(this);
    // The tags follow alignmentOfTag: left 0, right 1, centre 2. A QActionGroup is exclusive by
    // default, so only one alignment is checked at a time.
    const std::pair<QAction*, int> tags[] = {{TBLeft, 0}, {TBCenter, 2}, {TBRight, 1}};
    for (const auto& [a, tag] : tags) {
        a->setCheckable(true);
        a->setData(tag);
        alignGroup_->addAction(a);
        // The tag is copied into the capture because a structured binding cannot be captured
        // directly before C++20.
        connect(a, &QAction::triggered, this, [this, tag = tag] { AlignClick(tag); });
    }

    connect(TBPrint, &QAction::triggered, this, &TNotesPage::TBPrintClick);
    connect(TBCut, &QAction::triggered, this, &TNotesPage::TBCutClick);
    connect(TBCopy, &QAction::triggered, this, &TNotesPage::TBCopyClick);
    connect(TBPaste, &QAction::triggered, this, &TNotesPage::TBPasteClick);
    connect(TBUndo, &QAction::triggered, this, &TNotesPage::TBUndoClick);
    connect(TBBold, &QAction::triggered, this, &TNotesPage::TBBoldClick);
    connect(TBItalic, &QAction::triggered, this, &TNotesPage::TBItalicClick);
    connect(TBUnderline, &QAction::triggered, this, &TNotesPage::TBUnderlineClick);
    connect(TBFont, &QAction::triggered, this, &TNotesPage::TBFontClick);
    // Only the user's choices apply; the toolbar's own updates do not.
    connect(comboFontName_, &QComboBox::activated, this, &TNotesPage::ComboFontNameChange);
    connect(comboFontSize_, &QComboBox::activated, this, &TNotesPage::ComboFontSizeChange);
    // Enter in the size field applies a typed size; activated covers picks from the list.
    connect(comboFontSize_->lineEdit(), &QLineEdit::returnPressed, this,
            &TNotesPage::ComboFontSizeChange);
}

// A context menu with the same commands as the toolbar. Its alignment items form their own
// exclusive group, and the last item has no slot, so choosing it only closes the menu.
void TNotesPage::buildPopup() {
    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupRich"));
    mnuPrint = popup_->addAction(QStringLiteral("Tisk"), this, &TNotesPage::TBPrintClick);
    mnuCut = popup_->addAction(QStringLiteral("Vyjmout"), this, &TNotesPage::TBCutClick);
    mnuCopy = popup_->addAction(QStringLiteral("Kopírovat"), this, &TNotesPage::TBCopyClick);
    mnuPaste = popup_->addAction(QStringLiteral("Vložit"), this, &TNotesPage::TBPasteClick);
    mnuUndo = popup_->addAction(QStringLiteral("Zpet"), this, &TNotesPage::TBUndoClick);
    popup_->addSeparator();
    mnuFont = popup_->addAction(QStringLiteral("Font"), this, &TNotesPage::TBFontClick);
    QMenu* align = popup_->addMenu(QStringLiteral("Zarovnání"));
    popupAlignGroup_ = new QActionGroup(align);
    const auto radio = [&](const QString& text, int tag) {
        QAction* a = align->addAction(text, this, [this, tag] { AlignClick(tag); });
        a->setCheckable(true);
        a->setData(tag);
        popupAlignGroup_->addAction(a);
        return a;
    };
    mnuAlignLeft = radio(QStringLiteral("Doleva"), 0);
    mnuAlignCenter = radio(QStringLiteral("Na stred"), 2);
    mnuAlignRight = radio(QStringLiteral("Doprava"), 1);
    popup_->addSeparator();
    mnuCancel = popup_->addAction(QStringLiteral("Storno"));
    connect(popup_, &QMenu::aboutToShow, this, &TNotesPage::PopupRichPopup);
}

// ---- TNotesEditor ------------------------------------------------------------------------

bool TNotesPage::IsModified() const {
    // This is the document's own flag, which Qt sets when the text is edited.
    return richEdit_->document()->isModified();
}

void TNotesPage::SetModified(bool modified) {
    richEdit_->document()->setModified(modified);
}

// Encodes the whole document through RtfCodec; the result is what storePendingNotes puts into a
// block's Notes.
std::string TNotesPage::SaveNotes() const {
    return platform::RtfCodec::save(*richEdit_->document());
}

// Replaces the text with the decoded notes and drops the undo history, so Back cannot restore the
// previous block's text.
void TNotesPage::LoadNotes(const std::string& notes) {
    QTextDocument& doc = *richEdit_->document();
    platform::RtfCodec::load(doc, notes);
    // Another block's text is no edit of this one.
    doc.clearUndoRedoStacks();
    // Starting at the top, the toolbar then shows the format found there.
    richEdit_->moveCursor(QTextCursor::Start);
    RichEdit1SelectionChange();
}

// Empties the editor and its undo history; the modified flag is left to the caller, as
// GridCloseFile resets it next.
void TNotesPage::ClearNotes() {
    richEdit_->clear();
    richEdit_->document()->clearUndoRedoStacks();
    RichEdit1SelectionChange();
}

// Only five of the texts have fields here; the other texts go unused by this page.
void TNotesPage::ShowFileInfo(const TBlockInfoTexts& t) {
    editDate_->setText(t.Date);
    editFlyTime_->setText(t.FlyTime);
    editSample_->setText(t.Sample);
    editVer_->setText(t.Ver);
    editMaxAlt_->setText(t.MaxAlt);
}

void TNotesPage::ClearFileInfo() {
    for (QLineEdit* e : {editDate_, editFlyTime_, editMaxAlt_, editSample_, editVer_})
        e->clear();
}

// ---- toolbar from selection ----------------------------------------------------------

bool TNotesPage::canPaste() const {
    return richEdit_->canPaste();
}

// Reads the format at the cursor and sets the toolbar from it. guard_ stays set meanwhile, so
// every handler that checks it does nothing if these updates reach it.
void TNotesPage::RichEdit1SelectionChange() {
    guard_ = true;
    const QTextCharFormat f = richEdit_->currentCharFormat();
    const QFont font = f.font();
    TBBold->setChecked(font.bold());
    TBItalic->setChecked(font.italic());
    TBUnderline->setChecked(font.underline());

    // A size of 0 or less means the text has no size of its own, so the default font's size is
    // shown (8 at start); 10.5 points would show as "11".
    double size = f.fontPointSize();
    if (size <= 0)
        size = richEdit_->document()->defaultFont().pointSizeF();
    comboFontSize_->setEditText(QString::number(qRound(size)));
    QStringList families = f.fontFamilies().toStringList();
    const QString family =
        families.isEmpty() ? richEdit_->document()->defaultFont().family() : families.first();
    // MatchFixedString compares without case, so "arial" finds "Arial".
    int index = comboFontName_->findText(family, Qt::MatchFixedString);
    if (index < 0 && !family.isEmpty()) {
        // A font the system lacks (Arial on many Linux desktops) is drawn with a
        // substitute; the box still names the font the text carries.
        index = 0;
        // Stops at the first entry not below the family, ignoring case, which keeps the list in
        // order; the inserted name stays in the list afterwards.
        while (index < comboFontName_->count() &&
               comboFontName_->itemText(index).compare(family, Qt::CaseInsensitive) < 0)
            ++index;
        comboFontName_->insertItem(index, family);
    }
    // An empty family that is not in the list leaves index at -1, which blanks the box.
    comboFontName_->setCurrentIndex(index);

    const bool selected = richEdit_->textCursor().hasSelection();
    TBCopy->setEnabled(selected);
    TBCut->setEnabled(selected);

    // Right wins over centre; any other alignment, justified included, checks Left.
    const Qt::Alignment a = richEdit_->alignment();
    if (a & Qt::AlignRight)
        TBRight->setChecked(true);
    else if (a & Qt::AlignHCenter)
        TBCenter->setChecked(true);
    else
        TBLeft->setChecked(true);

    TBUndo->setEnabled(richEdit_->document()->isUndoAvailable());
    TBPaste->setEnabled(canPaste());
    guard_ = false;
}

// Refreshes only Back and Paste, the two states that change without the cursor moving.
void TNotesPage::AppIdle() {
    TBUndo->setEnabled(richEdit_->document()->isUndoAvailable());
    TBPaste->setEnabled(canPaste());
}

// ---- formatting ------------------------------------------------------------------------

void TNotesPage::applyFormat(const QTextCharFormat& format) {
    // Merges only the properties set in the format, so a format with just the weight leaves
    // family, size and colour as they were.
    richEdit_->mergeCurrentCharFormat(format);
}

// Any button other than Bold or Italic sets underline.
void TNotesPage::setStyle(QAction* button, bool on) {
    QTextCharFormat f;
    if (button == TBBold)
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
    else if (button == TBItalic)
        f.setFontItalic(on);
    else
        f.setFontUnderline(on);
    applyFormat(f);
}

// Inverts the state of the text at the cursor, not the button's checked state; underline is the
// starting value for any button other than Bold or Italic.
void TNotesPage::toggleStyle(QAction* button) {
    const QFont font = richEdit_->currentCharFormat().font();
    bool has = font.underline();
    if (button == TBBold)
        has = font.bold();
    else if (button == TBItalic)
        has = font.italic();
    setStyle(button, !has);
}

// Turns off bold, italic, underline and strike-out, keeping family, size and colour.
void TNotesPage::clearStyles() {
    QTextCharFormat f;
    f.setFontWeight(QFont::Normal);
    f.setFontItalic(false);
    f.setFontUnderline(false);
    f.setFontStrikeOut(false);
    applyFormat(f);
}

// By the time triggered fires, the click has already flipped the checked state, so that is the
// state to apply.
void TNotesPage::TBBoldClick() {
    if (!guard_)
        setStyle(TBBold, TBBold->isChecked());
}

void TNotesPage::TBItalicClick() {
    if (!guard_)
        setStyle(TBItalic, TBItalic->isChecked());
}

void TNotesPage::TBUnderlineClick() {
    if (!guard_)
        setStyle(TBUnderline, TBUnderline->isChecked());
}

// A family picked from the list is merged into the text, and the focus returns to the editor so
// typing goes on there.
void TNotesPage::ComboFontNameChange() {
    if (guard_ || comboFontName_->currentIndex() < 0)
        return;
    QTextCharFormat f;
    f.setFontFamilies(QStringList{comboFontName_->currentText()});
    applyFormat(f);
    richEdit_->setFocus();
}

void TNotesPage::ComboFontSizeChange() {
    if (guard_)
        return;
    bool ok = false;
    // For example, an empty field or "0" applies 10 points, and "5000" applies 1638.
    int size = comboFontSize_->currentText().toInt(&ok);
    // 0 would mean "no size" to the document; a giant size stalls the layout.
    if (!ok || size < 1)
        size = 10;
    size = std::min(size, MaxFontSize);
    QTextCharFormat f;
    f.setFontPointSize(size);
    applyFormat(f);
    richEdit_->setFocus();
}

void TNotesPage::AlignClick(int tag) {
    if (guard_)
        return;
    // AlignAbsolute keeps left and right from being mirrored in right-to-left text; the resync
    // checks the matching toolbar button.
    richEdit_->setAlignment(alignmentOfTag(tag) | Qt::AlignAbsolute);
    RichEdit1SelectionChange();
}

// Opens the font dialog preset with the format at the cursor, filling size and family from the
// document's default where the format has none. The choice is then applied as one merged format.
void TNotesPage::TBFontClick() {
    if (guard_)
        return;
    const QTextCharFormat current = richEdit_->currentCharFormat();
    QFont preset = current.font();
    if (current.fontPointSize() <= 0)
        preset.setPointSizeF(richEdit_->document()->defaultFont().pointSizeF());
    if (current.fontFamilies().toStringList().isEmpty())
        preset.setFamilies({richEdit_->document()->defaultFont().family()});
    // The current text colour, or the palette's text colour when the format sets none, is written
    // back with the chosen font so the merge keeps it.
    const QColor color = current.foreground().style() == Qt::NoBrush
                             ? richEdit_->palette().color(QPalette::Text)
                             : current.foreground().color();
    const std::optional<QFont> chosen = prompts_.fontDialog(preset, QString());
    if (!chosen)
        return;
    QTextCharFormat f;
    f.setFontFamilies(QStringList{chosen->family()});
    // A font with no point size gives 0 or less here, so 10 points is used instead.
    f.setFontPointSize(chosen->pointSizeF() > 0 ? chosen->pointSizeF() : 10);
    f.setFontWeight(chosen->bold() ? QFont::Bold : QFont::Normal);
    f.setFontItalic(chosen->italic());
    f.setFontUnderline(chosen->underline());
    f.setFontStrikeOut(chosen->strikeOut());
    f.setFontFixedPitch(chosen->fixedPitch());
    f.setForeground(color);
    applyFormat(f);
    RichEdit1SelectionChange();
}

// ---- clipboard, undo, printing -------------------------------------------------------

void TNotesPage::TBCutClick() {
    richEdit_->cut();
}

void TNotesPage::TBCopyClick() {
    richEdit_->copy();
}

// Courier New is merged into the current format right before pasting, and then the focus goes back
// to the editor from the toolbar.
void TNotesPage::TBPasteClick() {
    QTextCharFormat f;
    f.setFontFamilies(QStringList{QStringLiteral("Courier New")});
    applyFormat(f);
    richEdit_->paste();
    richEdit_->setFocus();
}

void TNotesPage::TBUndoClick() {
    richEdit_->undo();
}

// Asks for a printer through prompts_ and prints a copy of the document. A printer that is not
// valid, or that ends in an error state, is reported through the same error prompt as any other
// std::exception raised inside.
void TNotesPage::TBPrintClick() {
    try {
        QPrinter printer(QPrinter::HighResolution);
        // The job and the copy carry no name or title.
        printer.setDocName(QString());
        if (!prompts_.printDialog(printer))
            return;
        if (!printer.isValid())
            throw std::runtime_error("The printer cannot be used.");
        // A copy, so that printing never touches the editor's undo stack or flag.
        std::unique_ptr<QTextDocument> copy(richEdit_->document()->clone());
        copy->setMetaInformation(QTextDocument::DocumentTitle, QString());
        copy->print(&printer);
        if (printer.printerState() == QPrinter::Error)
            throw std::runtime_error("The printer reported an error.");
    } catch (const std::exception& e) {
        prompts_.error(QStringLiteral("Error by Printig richedit!\r\n") +
                       QString::fromLocal8Bit(e.what()));
    }
}

// Fills the menu's states just before it opens: undo and paste are read live, while copy, cut and
// alignment are copied from the toolbar.
void TNotesPage::PopupRichPopup() {
    mnuUndo->setEnabled(richEdit_->document()->isUndoAvailable());
    mnuPaste->setEnabled(canPaste());
    mnuCopy->setEnabled(TBCopy->isEnabled());
    mnuCut->setEnabled(TBCut->isEnabled());
    mnuAlignLeft->setChecked(TBLeft->isChecked());
    mnuAlignRight->setChecked(TBRight->isChecked());
    mnuAlignCenter->setChecked(TBCenter->isChecked());
}

// ---- keys and the pop-up menu ----------------------------------------------------------

bool TNotesPage::eventFilter(QObject* watched, QEvent* event) {
    // Only Ctrl with neither Alt nor Shift counts as a shortcut, and a plain Tab toggles italic
    // instead of typing a tab. Handled keys resync the toolbar and are consumed; all others pass
    // on.
    if (watched == richEdit_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods =
            key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        const bool ctrl = mods == Qt::ControlModifier;
        if (ctrl && key->key() == Qt::Key_B) {
            toggleStyle(TBBold);
        } else if ((ctrl && key->key() == Qt::Key_I) ||
                   (mods == Qt::NoModifier && key->key() == Qt::Key_Tab)) {
            toggleStyle(TBItalic);
        } else if (ctrl && key->key() == Qt::Key_U) {
            toggleStyle(TBUnderline);
        } else if (ctrl && key->key() == Qt::Key_N) {
            clearStyles();
        } else {
            return QWidget::eventFilter(watched, event);
        }
        RichEdit1SelectionChange();
        return true;
    }
    // The window's shortcuts must not take the editor's formatting keys.
    if (watched == richEdit_ && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt deliver these keys as a KeyPress to the editor, where
        // the branch above handles them.
        if (key->modifiers() == Qt::ControlModifier &&
            (key->key() == Qt::Key_B || key->key() == Qt::Key_I || key->key() == Qt::Key_U ||
             key->key() == Qt::Key_N)) {
            event->accept();
            return true;
        }
    }
    // A context-menu request on the text area opens the page's own menu at the pointer's position.
    if (watched == richEdit_->viewport() && event->type() == QEvent::ContextMenu) {
        popup_->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace orlo
