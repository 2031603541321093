/*
 * Shows a copy of the graph settings in a dialog and writes them back only on OK. The dialog holds
 * the titles, fonts, sizes, grid flags and one group of controls per quantity. FillControls moves
 * settings into the controls, and ReadControls reads them out, stopping at the first invalid
 * number or right-hand axis without a reference. The "Right Axis" checks and "relative to:" combos
 * are rebuilt together through the plain-data reference lists. This happens whenever a check is
 * clicked, a selection changes or a combo gets the focus. Every control is also registered under
 * its id, both for lookup and as its object name.
 */
#include "voltaro/graph/ui/CGraphSetupDlg.h"

#include "platform/core/Prompts.h"
#include "platform/core/TextCodec.h"
#include "platform/settings/ui/SettingsWidgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace voltaro {
namespace {

// The system locale without group separators, so a value such as 12345.5 shows with no thousands
// mark.
QLocale screenLocale() {
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// As many digits as a double holds, no more: 10, 0.1, 12.5.
QString numberText(double v) {
    return screenLocale().toString(v, 'g', 15);
}

// Settings flags are int32: any non-zero value checks the box, and flagOf writes back 1 or 0.
void setChecked(QCheckBox* box, std::int32_t flag) {
    box->setChecked(flag != 0);
}

std::int32_t flagOf(const QCheckBox* box) {
    return box->isChecked() ? 1 : 0;
}

void fillFontCombo(QComboBox* combo, const QStringList& families) {
    // Editable, so a font that is not installed can still be shown and kept; NoInsert stops typed
    // names from joining the list.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->addItems(families);
    combo->setMinimumContentsLength(16);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
}

// The font's name as stored, whether or not it is installed here (the " CE"
// names of Czech systems usually are not).
void selectFont(QComboBox* combo, const std::string& name) {
    const QString text = platform::toQt(name);
    // findText gives -1 for a missing font, which leaves no entry selected. The edit text is set
    // either way, and ReadControls reads it back through currentText.
    combo->setCurrentIndex(combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    combo->setEditText(text);
}

}  // namespace

CGraphSetupDlg::CGraphSetupDlg(const GraphSettings& settings,
                               const platform::SettingsKey* settingsRoot,
                               platform::Prompts& prompts, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_settingsRoot(settingsRoot), m_prompts(prompts) {
    setWindowTitle(QString::fromLatin1(kCaption));
    setWindowIcon(QApplication::windowIcon());
    setObjectName(QStringLiteral("CGraphSetupDlg"));

    auto* top = new QVBoxLayout(this);

    // Titles with their fonts.
    const QStringList families = QFontDatabase::families();
    auto* titles = new QGridLayout;
    m_title = new QLineEdit(this);
    m_subtitle = new QLineEdit(this);
    m_titleFont = new QComboBox(this);
    m_subtitleFont = new QComboBox(this);
    fillFontCombo(m_titleFont, families);
    fillFontCombo(m_subtitleFont, families);
    auto* titleLabel = new QLabel(QStringLiteral("&Graph title:"), this);
    titleLabel->setBuddy(m_title);
    auto* subtitleLabel = new QLabel(QStringLiteral("&Sub ttitle:"), this);
    subtitleLabel->setBuddy(m_subtitle);
    titles->addWidget(titleLabel, 0, 0);
    titles->addWidget(m_title, 0, 1);
    titles->addWidget(m_titleFont, 0, 2);
    titles->addWidget(subtitleLabel, 1, 0);
    titles->addWidget(m_subtitle, 1, 1);
    titles->addWidget(m_subtitleFont, 1, 2);
    titles->setColumnStretch(1, 1);
    top->addLayout(titles);
    Register(IDC_GRAPH_TITLE, m_title);
    Register(IDC_SUBTITLE, m_subtitle);
    Register(IDC_TITLE_FONT, m_titleFont);
    Register(IDC_SUBTITLE_FONT, m_subtitleFont);

    // Font sizes.
    QStringList percents;
    // One entry per scale index: index i shows 70 + 10·i percent, so index 3 is 100%.
    for (int i = 0; i <= GraphSettings::kFontScaleIndexMax; ++i)
        percents << QStringLiteral("%1%").arg(70 + 10 * i);
    auto* sizes = new QHBoxLayout;
    auto sizeCombo = [&](int id, const char* label, const QStringList& items) {
        auto* combo = new QComboBox(this);
        combo->addItems(items);
        auto* l = new QLabel(QString::fromLatin1(label), this);
        l->setBuddy(combo);
        sizes->addWidget(l);
        sizes->addWidget(combo);
        sizes->addSpacing(12);
        Register(id, combo);
        return combo;
    };
    m_titlesFontSize = sizeCombo(IDC_TITLES_FONT, "&Titles font size:", percents);
    m_legendFontSize = sizeCombo(IDC_LEGEND_FONT, "&Legend font size:", percents);
    // Index 0 is Large, 1 is Medium and 2 is Small; FillControls and ReadControls use the index
    // directly.
    m_overallFontSize =
        sizeCombo(IDC_OVERALL_FONT, "&Overall font size:",
                  {QStringLiteral("Large"), QStringLiteral("Medium"), QStringLiteral("Small")});
    sizes->addStretch(1);
    top->addLayout(sizes);

    // Grids, legend, overlap.
    auto* flags = new QHBoxLayout;
    auto check = [&](int id, const char* text) {
        auto* box = new QCheckBox(QString::fromLatin1(text), this);
        flags->addWidget(box);
        Register(id, box);
        return box;
    };
    m_horzGrid = check(IDC_HORZ_GRID, "Show &Horizontal grid");
    m_vertGrid = check(IDC_VERT_GRID, "Show &Vertical grid");
    m_legend = check(IDC_SHOW_LEGEND, "Show L&egend");
    m_overlap = check(IDC_OVERLAP_AXES, "Overlap axes blocks");
    flags->addStretch(1);
    top->addLayout(flags);

    // One group per quantity.
    auto* axes = new QHBoxLayout;
    for (int i = 0; i < GraphSettings::kAxisCount; ++i)
        axes->addWidget(BuildAxisGroup(i));
    top->addLayout(axes);

    auto* bottom = new QHBoxLayout;
    auto* saveDefault = new QPushButton(QStringLiteral("S&ave as Default"), this);
    auto* loadDefaults = new QPushButton(QStringLiteral("Loa&d Defaults"), this);
    for (QPushButton* b : {saveDefault, loadDefaults}) {
        // Not auto-default, so neither button becomes the dialog's default button when it has the
        // focus.
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    Register(IDC_SAVE_DEFAULT, saveDefault);
    Register(IDC_LOAD_DEFAULTS, loadDefaults);
    bottom->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    bottom->addWidget(buttons);
    top->addLayout(bottom);

    connect(buttons, &QDialogButtonBox::accepted, this, &CGraphSetupDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CGraphSetupDlg::reject);
    connect(saveDefault, &QPushButton::clicked, this, &CGraphSetupDlg::OnSaveAsDefault);
    connect(loadDefaults, &QPushButton::clicked, this, &CGraphSetupDlg::OnLoadDefaults);

    // Filled before the size is fixed, so the size hint covers the filled controls.
    FillControls(m_settings);
    setFixedSize(sizeHint());
    m_title->setFocus();
}

QWidget* CGraphSetupDlg::BuildAxisGroup(int i) {
    AxisControls& a = m_axes[static_cast<std::size_t>(i)];
    // The group's title and check use the first character of the quantity name.
    const QString name = QString::fromLatin1(ReferenceQuantityName(i).data(), 1);
    a.group = new QGroupBox(QStringLiteral("%1 Axis").arg(name), this);
    auto* grid = new QGridLayout(a.group);

    a.shown = new QCheckBox(name, a.group);
    a.min = new QLineEdit(a.group);
    a.max = new QLineEdit(a.group);
    a.autoMin = new QCheckBox(QStringLiteral("auto"), a.group);
    a.autoMax = new QCheckBox(QStringLiteral("auto"), a.group);
    a.right = new QCheckBox(QStringLiteral("Right Axis"), a.group);
    a.reference = new QComboBox(a.group);
    for (QLineEdit* e : {a.min, a.max})
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-00000.00")) + 10);
    a.reference->setMinimumContentsLength(3);
    // A reference combo that gets the focus rebuilds every list first (see eventFilter).
    a.reference->installEventFilter(this);

    auto* minLabel = new QLabel(QStringLiteral("min:"), a.group);
    minLabel->setBuddy(a.min);
    auto* maxLabel = new QLabel(QStringLiteral("max:"), a.group);
    maxLabel->setBuddy(a.max);
    auto* referenceLabel = new QLabel(QStringLiteral("relative to:"), a.group);
    referenceLabel->setBuddy(a.reference);

    grid->addWidget(a.shown, 0, 0, 1, 3);
    grid->addWidget(minLabel, 1, 0);
    grid->addWidget(a.min, 1, 1);
    grid->addWidget(a.autoMin, 1, 2);
    grid->addWidget(maxLabel, 2, 0);
    grid->addWidget(a.max, 2, 1);
    grid->addWidget(a.autoMax, 2, 2);
    grid->addWidget(a.right, 3, 0, 1, 3);
    grid->addWidget(referenceLabel, 4, 0, 1, 2);
    grid->addWidget(a.reference, 4, 2);

    Register(ShownId(i), a.shown);
    Register(MinId(i), a.min);
    Register(MaxId(i), a.max);
    Register(AutoMinId(i), a.autoMin);
    Register(AutoMaxId(i), a.autoMax);
    Register(RightId(i), a.right);
    Register(ReferenceId(i), a.reference);

    // Typing a limit means it is no longer automatic.
    connect(a.min, &QLineEdit::textEdited, a.autoMin,
            [box = a.autoMin] { box->setChecked(false); });
    connect(a.max, &QLineEdit::textEdited, a.autoMax,
            [box = a.autoMax] { box->setChecked(false); });
    connect(a.right, &QCheckBox::clicked, this, [this, i] { OnRightAxisClicked(i); });
    // ApplyReferenceChoices blocks this combo's signals and sets m_recomputing, so refilling the
    // combo does not start another rebuild.
    connect(a.reference, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_recomputing)
            RecomputeReferenceLists();
    });
    return a.group;
}

void CGraphSetupDlg::Register(int id, QWidget* w) {
    // The object name is IDC_ followed by the id; a repeated id replaces the earlier entry in the
    // map.
    w->setObjectName(QStringLiteral("IDC_%1").arg(id));
    m_controls[id] = w;
}

QWidget* CGraphSetupDlg::Control(int id) const {
    const auto it = m_controls.find(id);
    // An unknown id gives null.
    return it == m_controls.end() ? nullptr : it->second;
}

bool CGraphSetupDlg::eventFilter(QObject* watched, QEvent* event) {
    // Rebuilding on focus makes the opened list reflect the other groups' latest checks and
    // selections.
    if (event->type() == QEvent::FocusIn && !m_recomputing) {
        for (const AxisControls& a : m_axes)
            if (watched == a.reference)
                RecomputeReferenceLists();
    }
    return QDialog::eventFilter(watched, event);
}

void CGraphSetupDlg::FillControls(const GraphSettings& s) {
    // Works on a clamped copy, so out-of-range indices never reach the combos; the given settings
    // are left as they were.
    GraphSettings settings = s;
    settings.ClampToRanges();
    selectFont(m_titleFont, settings.m_strTitleFont);
    selectFont(m_subtitleFont, settings.m_strSubtitleFont);
    setChecked(m_horzGrid, settings.m_bHorzGrid);
    setChecked(m_vertGrid, settings.m_bVertGrid);
    setChecked(m_legend, settings.m_bLegend);
    setChecked(m_overlap, settings.m_bOverlapAxes);
    m_subtitle->setText(platform::toQt(settings.m_strSubtitle));
    m_title->setText(platform::toQt(settings.m_strTitle));
    m_titlesFontSize->setCurrentIndex(settings.m_nTitlesFont);
    m_legendFontSize->setCurrentIndex(settings.m_nLegendFont);
    m_overallFontSize->setCurrentIndex(settings.m_nOverallFont);

    std::array<bool, kReferenceQuantities> right{};
    std::array<int, kReferenceQuantities> reference{};
    for (int i = 0; i < GraphSettings::kAxisCount; ++i) {
        const auto ii = static_cast<std::size_t>(i);
        const GraphAxis& axis = settings.m_axes[ii];
        AxisControls& a = m_axes[ii];
        a.min->setText(numberText(axis.min));
        a.max->setText(numberText(axis.max));
        setChecked(a.autoMin, axis.autoMin);
        setChecked(a.autoMax, axis.autoMax);
        setChecked(a.shown, axis.shown);
        setChecked(a.right, axis.right);
        // Only a right-hand quantity can choose its reference.
        a.reference->setEnabled(axis.right != 0);
        right[ii] = axis.right != 0;
        reference[ii] = axis.reference;
    }
    // The lists come from the stored flags and references, not from the combos, which may still
    // hold an earlier fill.
    ApplyReferenceChoices(InitialReferenceLists(right, reference));
}

bool CGraphSetupDlg::ReadNumber(QLineEdit* edit, double& value) {
    const QString text = edit->text().trimmed();
    bool ok = false;
    // A number in the C locale's notation is still accepted when the screen locale cannot read it.
    double v = screenLocale().toDouble(text, &ok);
    if (!ok)
        v = QLocale::c().toDouble(text, &ok);
    // Infinity and NaN are rejected like text. The user is warned, the field gets the focus with
    // its text selected, and value is not written.
    if (!ok || !std::isfinite(v)) {
        m_prompts.warning(QString::fromLatin1(kEnterNumber));
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = v;
    return true;
}

bool CGraphSetupDlg::ReadControls(GraphSettings& settings) {
    // Fields are written into settings as they are read, so on a false return the settings are
    // partly filled; both callers pass a copy.
    settings.m_strTitleFont = platform::fromQt(m_titleFont->currentText());
    settings.m_strSubtitleFont = platform::fromQt(m_subtitleFont->currentText());
    settings.m_bHorzGrid = flagOf(m_horzGrid);
    settings.m_bVertGrid = flagOf(m_vertGrid);
    settings.m_bLegend = flagOf(m_legend);
    settings.m_bOverlapAxes = flagOf(m_overlap);
    settings.m_strSubtitle = platform::fromQt(m_subtitle->text());
    settings.m_strTitle = platform::fromQt(m_title->text());
    // currentIndex is -1 when nothing is selected, and that is stored as 0.
    settings.m_nTitlesFont = std::max(0, m_titlesFontSize->currentIndex());
    settings.m_nLegendFont = std::max(0, m_legendFontSize->currentIndex());
    settings.m_nOverallFont = std::max(0, m_overallFontSize->currentIndex());

    for (int i = 0; i < GraphSettings::kAxisCount; ++i) {
        const auto ii = static_cast<std::size_t>(i);
        GraphAxis& axis = settings.m_axes[ii];
        AxisControls& a = m_axes[ii];
        // The first unreadable limit stops the read, and the later groups are not read.
        if (!ReadNumber(a.min, axis.min) || !ReadNumber(a.max, axis.max))
            return false;
        axis.autoMin = flagOf(a.autoMin);
        axis.autoMax = flagOf(a.autoMax);
        axis.shown = flagOf(a.shown);
        axis.right = flagOf(a.right);
        // A right-hand quantity must have a reference; the warning leaves the focus on its combo.
        if (axis.right && a.reference->currentIndex() < 0) {
            m_prompts.warning(QString::fromLatin1(kRightAxisWithoutReference));
            a.reference->setFocus();
            return false;
        }
        int reference = axis.reference;
        // The exchange goes through a local int seeded with the stored reference, and the result
        // is stored back in the axis.
        platform::ExchangeComboItemData(*a.reference, true, reference);
        axis.reference = reference;
    }
    return true;
}

void CGraphSetupDlg::OnRightAxisClicked(int i) {
    AxisControls& a = m_axes[static_cast<std::size_t>(i)];
    // The combo follows the check before the lists are rebuilt.
    a.reference->setEnabled(a.right->isChecked());
    RecomputeReferenceLists();
}

void CGraphSetupDlg::RecomputeReferenceLists() {
    ReferenceChoices choices;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const AxisControls& a = m_axes[i];
        ReferenceChoice& c = choices[i];
        c.right = a.right->isChecked();
        // Item data holds the quantity index; the shown text is only its name.
        for (int k = 0; k < a.reference->count(); ++k)
            c.offered.push_back(a.reference->itemData(k).toInt());
        const int current = a.reference->currentIndex();
        // A combo with no current entry counts as no selection, -1.
        c.selected = current < 0 ? -1 : a.reference->itemData(current).toInt();
    }
    voltaro::RecomputeReferenceLists(choices);
    ApplyReferenceChoices(choices);
}

void CGraphSetupDlg::ApplyReferenceChoices(const ReferenceChoices& choices) {
    // Raised while the combos are refilled, so neither the focus filter nor the index slot starts
    // another rebuild.
    m_recomputing = true;
    for (std::size_t i = 0; i < choices.size(); ++i) {
        const ReferenceChoice& c = choices[i];
        AxisControls& a = m_axes[i];
        const QSignalBlocker blocker(a.reference);
        // Cleared and refilled on every pass; the selection is then found again by its quantity
        // index, not by its row.
        a.reference->clear();
        for (int q : c.offered)
            a.reference->addItem(QString::fromLatin1(ReferenceQuantityName(q).data(), 1), q);
        int selected = c.selected;
        platform::ExchangeComboItemData(*a.reference, false, selected);
        // A quantity serving as another's reference, or with nothing to be relative to, gets its
        // "Right Axis" check disabled, unless it is already on the right.
        a.right->setEnabled(c.rightEnabled);
    }
    m_recomputing = false;
}

void CGraphSetupDlg::OnSaveAsDefault() {
    // Read into a copy, so the dialog's settings stay as they were and nothing is saved while a
    // field is invalid.
    GraphSettings values = m_settings;
    if (!ReadControls(values))
        return;
    if (WriteGraphSettingsDefault(m_settingsRoot, values))
        m_prompts.information(QString::fromLatin1(kSavedAsDefault));
}

void CGraphSetupDlg::OnLoadDefaults() {
    GraphSettings defaults = m_settings;
    // Starts from the current settings. When no defaults can be read, an error is shown and the
    // controls stay as they are.
    if (!ReadGraphSettingsDefault(m_settingsRoot, defaults)) {
        m_prompts.error(QString::fromLatin1(kNoDefaults));
        return;
    }
    // After confirmation only the controls change; the settings themselves are replaced only
    // through OK.
    if (m_prompts.askYesNo(QString::fromLatin1(kLoadDefaultsQuestion)) != platform::Button::Yes)
        return;
    FillControls(defaults);
}

void CGraphSetupDlg::accept() {
    GraphSettings values = m_settings;
    // An invalid field keeps the dialog open with the focus on that field. Otherwise the read
    // values replace the dialog's settings and the dialog closes.
    if (!ReadControls(values))
        return;
    m_settings = values;
    QDialog::accept();
}

}  // namespace voltaro
