#pragma once

#include <QColor>
#include <QPlainTextEdit>

class DataSource;

// A read-only memo with a background colour and an optional colour for while
// it has the focus.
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
    void enter();
    void dblClick();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void applyColor();

    QColor color_;
    QColor focusColor_;
};

// A memo that shows one field of its data source's current record.
class DBMemo : public Memo
{
    Q_OBJECT

public:
    DBMemo(DataSource &source, const QString &field, const QString &name, QWidget *parent = nullptr);

private:
    void reload();

    DataSource &source_;
    QString field_;
};
