#pragma once

#include <QColor>
#include <QPlainTextEdit>

// A read-only memo: word-wrapped text on a background colour, with an
// optional colour for while it has the focus. Its text is selected with the
// mouse or the keyboard (Shift with the arrows, Ctrl+A) and copied with Ctrl+C
// or its context menu; a scroll bar appears while the text is taller than the
// memo. It tells its window when it gets the focus (focused) and when a
// person activates it with a double click (activated).
class Memo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit Memo(const QString &name, QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return color_; }
    void setFocusColor(const QColor &color);
    // The colour the memo shows now.
    QColor shownColor() const;

Q_SIGNALS:
    void focused();
    void activated();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void showColor();

    QColor color_;
    QColor focusColor_;
};
