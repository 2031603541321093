#pragma once
// "Graph Setup": titles and their fonts, font sizes, grids, legend, axis overlap
// and, per quantity U, I, C, E, R, the axis range, whether it is shown and
// whether it sits on the right-hand axis against a left-hand quantity.
//
// The dialog works on a copy of the document's graph settings; OK takes the
// controls into that copy (Settings()), Cancel leaves it as it came. "Save as
// Default" stores what the controls show as the user's default (without the
// titles) and "Load Defaults" fills the controls from that default; neither
// changes the copy, so only OK commits.

#include "voltaro/graph/GraphSetupReferences.h"
#include "voltaro/model/GraphSettings.h"

#include <QDialog>

#include <array>
#include <map>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace platform {
class Prompts;
class SettingsKey;
}  // namespace platform

namespace voltaro {

class CGraphSetupDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* kCaption = "Graph Setup";
    static constexpr const char* kRightAxisWithoutReference =
        "Please select left axis assigned to the Right axis";
    static constexpr const char* kSavedAsDefault = "Current graph settings were saved as default. ";
    static constexpr const char* kNoDefaults = "No default values found saved.";
    static constexpr const char* kLoadDefaultsQuestion =
        "Your current grpah settings will be lost and replaced by default values.\n\nContinue?";
    static constexpr const char* kEnterNumber = "Please enter a number.";

    // Control ids of the window template.
    enum : int {
        IDC_TITLE_FONT = 1013,
        IDC_SUBTITLE_FONT = 1014,
        IDC_GRAPH_TITLE = 1075,
        IDC_SUBTITLE = 1076,
        IDC_OVERALL_FONT = 1085,
        IDC_HORZ_GRID = 1086,
        IDC_VERT_GRID = 1087,
        IDC_SHOW_LEGEND = 1088,
        IDC_LEGEND_FONT = 1089,
        IDC_OVERLAP_AXES = 1090,
        IDC_TITLES_FONT = 1095,
        IDC_SAVE_DEFAULT = 1111,
        IDC_LOAD_DEFAULTS = 1117,
    };
    // Per quantity i (0 U .. 4 R).
    static int MinId(int i) { return 1130 + 2 * i; }
    static int MaxId(int i) { return 1131 + 2 * i; }
    static int AutoMinId(int i) { return MinId(i) + 10; }
    static int AutoMaxId(int i) { return MaxId(i) + 10; }
    static int ShownId(int i) { return i < 4 ? 1091 + i : 1096; }
    static int RightId(int i) { return 1150 + i; }
    static int ReferenceId(int i) { return RightId(i) + 10; }

    // settingsRoot may be null: no default can be saved or loaded.
    CGraphSetupDlg(const GraphSettings& settings, const platform::SettingsKey* settingsRoot,
                   platform::Prompts& prompts, QWidget* parent = nullptr);

    // The settings OK accepted (as given until then).
    const GraphSettings& Settings() const { return m_settings; }

    // A control by its id; null for an unknown id.
    QWidget* Control(int id) const;
    template <class T>
    T* ControlAs(int id) const {
        return qobject_cast<T*>(Control(id));
    }

    // Moves values between `settings` and the controls. Reading stops at the
    // first invalid entry with its message and the focus on it; the fields read
    // until then are changed in `settings`.
    void FillControls(const GraphSettings& settings);
    bool ReadControls(GraphSettings& settings);

    // The buttons.
    void OnSaveAsDefault();
    void OnLoadDefaults();
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct AxisControls {
        QGroupBox* group = nullptr;
        QCheckBox* shown = nullptr;
        QLineEdit* min = nullptr;
        QLineEdit* max = nullptr;
        QCheckBox* autoMin = nullptr;
        QCheckBox* autoMax = nullptr;
        QCheckBox* right = nullptr;
        QComboBox* reference = nullptr;
    };

    QWidget* BuildAxisGroup(int i);
    void Register(int id, QWidget* w);
    void OnRightAxisClicked(int i);
    // Rebuilds the "relative to:" lists from the controls' present state.
    void RecomputeReferenceLists();
    void ApplyReferenceChoices(const ReferenceChoices& choices);
    bool ReadNumber(QLineEdit* edit, double& value);

    GraphSettings m_settings;
    const platform::SettingsKey* m_settingsRoot;
    platform::Prompts& m_prompts;

    QComboBox* m_titleFont = nullptr;
    QComboBox* m_subtitleFont = nullptr;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_subtitle = nullptr;
    QComboBox* m_titlesFontSize = nullptr;
    QComboBox* m_legendFontSize = nullptr;
    QComboBox* m_overallFontSize = nullptr;
    QCheckBox* m_horzGrid = nullptr;
    QCheckBox* m_vertGrid = nullptr;
    QCheckBox* m_legend = nullptr;
    QCheckBox* m_overlap = nullptr;
    std::array<AxisControls, GraphSettings::kAxisCount> m_axes;
    std::map<int, QWidget*> m_controls;
    bool m_recomputing = false;
};

}  // namespace voltaro
