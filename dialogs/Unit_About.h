#pragma once

#include <QDialog>

// The About box: product title, maker, developer and version.
class TForm_About : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_About(QWidget* owner = nullptr);
    ~TForm_About() override;

    void LocalizeDlg();

protected:
    void showEvent(QShowEvent* event) override;
};

// The instance created at start-up; null until then and after it is destroyed.
extern TForm_About* Form_About;
