#pragma once

#include <QDialog>

// The settings dialog: edits every setting, saves it and applies it to the
// running scene.
class TSettingsForm : public QDialog
{
    Q_OBJECT

public:
    explicit TSettingsForm(QWidget* owner = nullptr);
    ~TSettingsForm() override;

    void LocalizeDlg();

private:
    void FormCreate();
};

// The instance created at start-up; null until then and after it is destroyed.
extern TSettingsForm* SettingsForm;
