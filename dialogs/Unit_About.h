#pragma once

#include <QDialog>
#include <QImage>

class QGroupBox;
class QLabel;
class QPushButton;

// The About box: the program's picture, the product title, the maker, the
// developer and the version, in the current interface language. Its texts
// are set anew each time it is shown. OK closes it with QDialog::Accepted.
class TForm_About : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_About(QWidget* owner = nullptr);
    ~TForm_About() override;

    // Sets the caption and every text from the catalogue and fits the
    // controls to them.
    void LocalizeDlg();

    // A click on the group box outside its labels and button.
    void GroupBox1Click(QObject* sender);

    // The controls, each named after itself.
    QWidget* Panel1 = nullptr;      // the left strip holding the picture
    QLabel* Image1 = nullptr;       // the program's picture, scaled to fit
    QGroupBox* GroupBox1 = nullptr; // titled with the product title
    QLabel* Label3 = nullptr;       // maker
    QLabel* Label1 = nullptr;       // developer
    QLabel* Label2 = nullptr;       // version
    QPushButton* OK_Button = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPicture();
    void arrangeTexts();

    QImage FPicture;               // the program's picture at full size
    qreal FPictureRatio = 0;       // the device pixel ratio Image1's copy is scaled for
    bool FGroupBoxPressed = false; // a press began on the group box's empty area
};

// The instance created at start-up; null until then and after it is destroyed.
extern TForm_About* Form_About;
