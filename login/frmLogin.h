#pragma once

#include "data/Query.h"

#include <QDialog>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// The login dialog: identifies the mechanic, his bay and the bay's specialty,
// fills the login state and relabels the service board. Borderless and driven
// from the keyboard alone; its two buttons lie below the visible area but stay
// in the tab order. Needs the service board (frmPincipal) to exist.
class TLogin : public QDialog
{
    Q_OBJECT

public:
    explicit TLogin(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLineEdit *ValorNome = nullptr;
    QLineEdit *ValorSenha = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn2 = nullptr;
    Query qryEu;

    void FormActivate();
    bool FormKeyPress(QKeyEvent *event);
    void ValorSenhaExit();
    void BitBtn1Click();
    void BitBtn2Click();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The OK action's steps; true when the login went through.
    bool logIn();
    void refuse(const QString &mensagem, const QString &caption);
};

// The login dialog currently shown.
inline TLogin *Login = nullptr;
