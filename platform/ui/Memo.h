#pragma once

#include <QColor>
#include <QFrame>
#include <QTextLayout>
#include <memory>
#include <vector>

class DataSource;
class QScrollBar;

// A read-only memo: word-wrapped text on a background colour, with an
// optional colour for while it has the focus. The text can be selected with
// the mouse (Ctrl+A selects it all) and copied with Ctrl+C; a scroll bar
// appears while the text is taller than the memo.
//
// It draws itself and lays its text out only when it is painted: the board
// rewrites its problem memos at every refresh and the job window is built at
// every opening, so setting a text must cost next to nothing.
class Memo : public QFrame
{
    Q_OBJECT

public:
    explicit Memo(const QString &name, QWidget *parent = nullptr);
    ~Memo() override;

    QString toPlainText() const { return text_; }
    void setPlainText(const QString &text);
    QString selectedText() const;

    void setColor(const QColor &color);
    QColor color() const { return color_; }
    void setFocusColor(const QColor &color);
    // The colour the memo shows now.
    QColor shownColor() const;

Q_SIGNALS:
    void enter();
    void dblClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void invalidateLayout();
    void ensureLayout();
    int wrapWidth(bool withScrollBar) const;
    int layOut(int width);
    int offset() const;
    int positionAt(const QPoint &point);
    void scrollBy(int pixels);

    QString text_;
    // The text as laid out and selected: Windows line ends made single.
    QString shown_;
    QColor color_;
    QColor focusColor_;
    // One layout per paragraph, made at the first paint after a change.
    std::vector<std::unique_ptr<QTextLayout>> paragraphs_;
    bool laidOut_ = false;
    int textHeight_ = 0;
    QScrollBar *scrollBar_ = nullptr;
    int anchor_ = 0;
    int selectionStart_ = 0;
    int selectionEnd_ = 0;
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
