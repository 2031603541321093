#pragma once
// "Save Graph Image": where the chart picture goes (clipboard or file), in which
// format and at which size. The program keeps one dialog for its whole run, so
// the choices of the last OK are offered again; Cancel keeps them as they were.
// SaveGraphPicture runs it and exports the picture (GraphPictureExport.h).

#include "voltaro/graph/ui/GraphPictureExport.h"

#include <QDialog>

#include <map>

class QButtonGroup;
class QLineEdit;
class QRadioButton;

namespace platform {
class DialogPrompts;
class Prompts;
}  // namespace platform

namespace voltaro {

class CSaveGraphImageDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr const char* kCaption = "Save Graph Image";
    static constexpr const char* kEnterInteger = "Please enter an integer.";
    static constexpr const char* kIntegerRange = "Please enter an integer between %1 and %2.";

    // Control ids of the window template.
    enum : int {
        IDC_CLIPBOARD = 1064,
        IDC_FILE = 1065,
        IDC_BITMAP = 1108,
        IDC_METAFILE = 1109,
        IDC_JPEG = 1110,
        IDC_PNG = 1112,
        IDC_HEIGHT = 1123,
        IDC_AS_ON_SCREEN = 1310,
        IDC_SPECIFIC = 1311,
        IDC_WIDTH = 1362,
    };

    CSaveGraphImageDlg(platform::Prompts& prompts, QWidget* parent = nullptr);

    // The choices of the last OK (the defaults until then).
    const GraphImageChoices& Choices() const { return m_choices; }

    // Sets the controls from the kept choices; done before every run.
    void FillControls();

    QWidget* Control(int id) const;
    template <class T>
    T* ControlAs(int id) const {
        return qobject_cast<T*>(Control(id));
    }

    void accept() override;

private:
    QRadioButton* AddRadio(int id, const char* text, QButtonGroup* group, int value);
    void UpdateSizeEdits();
    bool ReadSize(QLineEdit* edit, int& value);

    platform::Prompts& m_prompts;
    GraphImageChoices m_choices;
    QButtonGroup* m_destination = nullptr;
    QButtonGroup* m_format = nullptr;
    QButtonGroup* m_size = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    std::map<int, QWidget*> m_controls;
};

// Command 30301 "Save Picture...": runs the dialog and, on OK, exports the
// picture of the given size on the screen (used for "As on the screen") as
// chosen. False when the user cancelled or the export failed (already shown).
bool SaveGraphPicture(CSaveGraphImageDlg& dlg, platform::DialogPrompts& prompts, QSize screenSize,
                      const GraphPictureRenderer& render);

}  // namespace voltaro
