#pragma once

#include <QAbstractButton>
#include <QIcon>

// A flat button with a picture above its caption (beside it on a low button)
// and a second picture while the mouse is over it. Its caption is what assistive technology reads.
class GlowButton : public QAbstractButton
{
    Q_OBJECT

public:
    GlowButton(const QString &caption, const QString &name, QWidget *parent = nullptr);

    void setPictures(const QIcon &picture, const QIcon &hoverPicture);
    bool hovered() const { return hovered_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QIcon picture_;
    QIcon hoverPicture_;
    bool hovered_ = false;
};
