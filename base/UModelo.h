#pragma once

#include "base/ImageList.h"
#include "base/MailSettings.h"
#include "base/WindowContext.h"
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
// rest), the exit button, the order header, the picture lists of their
// buttons, two statement queries on the context's connection, the mail
// settings, the creation steps, Enter as a move to the next control, Esc as
// the exit, and the closing rule.
//
// Contract for derived windows:
// - The opener hands in the context (the connection, the current order and
//   problem, the company data set); the window reads them only through it.
// - A derived window builds its controls in its constructor and, as the last
//   step there, runs its creation handler through Application::runHandled, so
//   that an error in creation is shown and the window still opens:
//       Application::runHandled([this] { FormCreate(); });
//   A derived FormCreate() runs TfrmModelo::FormCreate() first.
// - Its queries are created with the window as parent (direct children), so
//   that the closing rule finds them.
// - Keys: FormKeyDown() sees every key of the window before the focused
//   control (return true to consume it); the base's clicks btnSair on Esc,
//   the dialog itself never turns Esc into a close.
// - The window places btnSair at its own right edge and connects its own
//   btnSairClick to it.
// - Closing (close(), accept(), reject(), done()) runs FormClose(); the opener
//   deletes the window after its modal run (openModal).
class TfrmModelo : public QDialog
{
    Q_OBJECT

public:
    TfrmModelo(const WindowContext &context, QWidget *owner);

    const WindowContext context;
    QFrame *Panel1 = nullptr;
    QFrame *Panel2 = nullptr;
    // "Sair [ESC]", 109 × 35 at the top of Panel1.
    GlowButton *btnSair = nullptr;
    // Hover pictures, 16 × 16, and normal pictures, 32 × 32.
    ImageList ImagensHot { 16, true };
    ImageList Imagens { 32, false };
    Query qryEu;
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
    // Esc clicks btnSair while it is enabled.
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

    // The derived windows' header conventions: captions in bold Tahoma 8 pt
    // in the text colour, values of a data source in navy Tahoma 8 pt, each a
    // label placed in pixels (a value is cut at its place's width; the height
    // follows the font). A caption that names a control takes it as its
    // buddy, which gives the control its accessible name.
    static QLabel *caption(const QString &text, int x, int y, QWidget *parent, bool bold = true);
    static DBLabel *valuePlace(DataSource &source, const QString &field, const QString &name, QRect place,
        QWidget *parent, Qt::Alignment alignment = Qt::AlignLeft, bool bold = false);

    // One caption of the order header and, where `field` is given, the value
    // of the current order that it names.
    struct OrderHeaderEntry {
        QString caption;
        QPoint captionAt;
        QString field {};
        QString name {};
        QRect place {};
        Qt::Alignment alignment = Qt::AlignLeft;
    };
    // The current order's header, each window in its own layout: the
    // entries' captions and values in the given order.
    void orderHeader(const QList<OrderHeaderEntry> &entries, QWidget *parent) const;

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
