#pragma once

#include "base/ButtonPictures.h"
#include "base/MailSettings.h"
#include "vocabulary/JobRef.h"

#include <QDialog>

class GlowButton;
class QLabel;
class QFrame;
class QKeyEvent;

// The common frame of the secondary windows (job, request, product search):
// a fixed frame (a header panel on top, 41 high; a body panel filling the
// rest), the exit button, the order header, the picture lists of their
// buttons, the mail settings, Enter as a move to the next control, Esc as the
// exit, and focus colouring of plain edit fields and memos.
//
// Contract for derived windows:
// - A derived window builds its controls in its constructor and then calls
//   prepare(login): the mail settings, the application-wide hint settings and
//   the focus colouring hooks. Whatever reads the database at creation runs
//   after that through Application::runHandled, so that an error there is
//   shown and the window still opens.
// - Keys: keyDown() sees every key of the window before the focused control
//   (return true to consume it); the base's clicks the exit button on Esc,
//   the dialog itself never turns Esc into a close.
// - The window places the exit button at its own right edge and connects its
//   own handler to it.
// - The opener deletes the window after its modal run (openModal).
class SecondaryWindow : public QDialog
{
    Q_OBJECT

public:
    explicit SecondaryWindow(QWidget *owner);

    QFrame *headerPanel() const { return header_; }
    QFrame *bodyPanel() const { return body_; }
    // "Sair [ESC]", 109 × 35 at the top of the header panel.
    GlowButton *exitButton() const { return exit_; }
    // What a mail client would be given; nothing sends mail.
    const MailSettings &mailSettings() const { return mail_; }

    // Gives a button its picture, normal and under the mouse.
    void setButtonPicture(GlowButton *button, ButtonPicture picture) const;

    // The derived windows' header conventions: captions in bold Tahoma 8 pt
    // in the text colour, values in navy Tahoma 8 pt, each a label placed in
    // pixels (a value is cut at its place's width; the height follows the
    // font). A caption that names a control takes it as its buddy, which gives
    // the control its accessible name.
    static QLabel *caption(const QString &text, int x, int y, QWidget *parent, bool bold = true);
    static QLabel *valuePlace(
        const QString &name, QRect place, QWidget *parent, Qt::Alignment alignment = Qt::AlignLeft, bool bold = false);

    // One caption of the order header and, where `field` is given, the value
    // of the order that it names.
    struct OrderHeaderEntry {
        QString caption;
        QPoint captionAt;
        QString OrderHeader::*field = nullptr;
        QString name {};
        QRect place {};
        Qt::Alignment alignment = Qt::AlignLeft;
    };
    // The order's header, each window in its own layout: the entries'
    // captions and values in the given order.
    static void orderHeader(const OrderHeader &order, const QList<OrderHeaderEntry> &entries, QWidget *parent);

protected:
    // The mail settings, the application-wide hint settings, the focus
    // colouring hooks.
    void prepare(const QString &login);
    // Every key before the focused control; true consumes it. Esc clicks the
    // exit button while it is enabled.
    virtual bool keyDown(QKeyEvent *key);

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // After the focused control has handled a key: Enter moves the focus to
    // the next control in tab order, wrapping after the last.
    void keyPressed(QKeyEvent *key);
    void paintFocus();
    QList<QWidget *> focusColouredControls() const;

    QFrame *header_ = nullptr;
    QFrame *body_ = nullptr;
    GlowButton *exit_ = nullptr;
    // Hover pictures, 16 × 16, and normal pictures, 32 × 32.
    ButtonPictures hoverPictures_ { 16, true };
    ButtonPictures pictures_ { 32, false };
    MailSettings mail_;
    bool centred_ = false;
};
