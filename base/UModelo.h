#pragma once

#include "base/ImageList.h"
#include "base/MailSettings.h"
#include "data/Query.h"

#include <QDialog>

class GlowButton;
class DBLabel;
class DataSource;
class QLabel;
class QFrame;
class QKeyEvent;

// The common ancestor of the secondary windows (job, request, product search).
// It gives them a fixed frame (Panel1 on top, 41 high; Panel2 filling the
// rest), the picture lists of their buttons, two statement queries on the
// board's connection, the mail settings, the creation steps, Enter as a move
// to the next control, and the closing rule.
//
// Contract for derived windows:
// - The service board (frmPincipal) exists before any base window is built:
//   both queries are bound to its connection on construction.
// - A derived window builds its controls in its constructor and, as the last
//   step there, runs its creation handler through Application::runHandled, so
//   that an error in creation is shown and the window still opens:
//       Application::runHandled([this] { FormCreate(); });
//   A derived FormCreate() runs TfrmModelo::FormCreate() first.
// - Its queries are created with the window as parent (direct children), so
//   that the closing rule finds them.
// - Keys: FormKeyDown() sees every key of the window before the focused
//   control (return true to consume it); Esc is left to it, the dialog itself
//   never turns Esc into a close.
// - Closing (close(), accept(), reject(), done()) runs FormClose(); the opener
//   deletes the window after its modal run (openModal).
class TfrmModelo : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmModelo(QWidget *owner);

    QFrame *Panel1 = nullptr;
    QFrame *Panel2 = nullptr;
    // Hover pictures, 16 × 16, and normal pictures, 32 × 32.
    ImageList ImagensHot { 16, true };
    ImageList Imagens { 32, false };
    Query qryEu;
    // The statement monitor: a component without settings or handlers. It
    // traces nothing; the server's general log shows every statement.
    QObject *UniSQLMonitor1 = nullptr;
    Query qryRotina;
    MailSettings EnviarMail;

    // Creation: the mail settings, the application-wide hint settings, then
    // the focus colouring hooks.
    virtual void FormCreate();
    // Closing: closes the window's open queries of exactly the Query class
    // (derived query classes stay open), then asks for the window's deferred
    // release, which the opener's own delete makes moot.
    void FormClose();
    // Key preview: every key before the focused control; true consumes it.
    virtual bool FormKeyDown(QKeyEvent *Key);
    // After the focused control has handled a key: Enter moves the focus to
    // the next control in tab order, wrapping after the last.
    void FormKeyPress(QKeyEvent *Key);
    // Focus colouring, given to plain edit fields and data-bound memos.
    void Pinta(QWidget *Sender);
    void ConfiguraEmail();
    void FechaQuery();

    // Gives a button the picture of an index in both lists (normal, hover).
    void setImageIndex(GlowButton *button, int index) const;

    // The derived windows' header conventions: captions in bold black Tahoma
    // 8 pt, values of a data source in navy Tahoma 8 pt, placed in pixels (a
    // value is cut at its place's width; the height follows the font).
    static void caption(const QString &text, int x, int y, QWidget *parent, bool bold = true);
    static DBLabel *valuePlace(DataSource &source, const QString &field, const QString &name, QRect place,
        QWidget *parent, Qt::Alignment alignment = Qt::AlignLeft, bool bold = false);

    static QString SoNumeros(const QString &Texto);
    static QString TrocaVirgula(const QString &str);
    static QString RetiraAcentuacao(const QString &str);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QWidget *> focusColouredControls() const;

    bool centred_ = false;
};
