#pragma once

#include "vocabulary/StopReason.h"

#include <QDialog>

class QButtonGroup;
class QLineEdit;

// Asks why a repair is paused: one of the reasons a person picks, and for
// "Outro motivo" a few words of his own.
class PauseDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PauseDialog(QWidget *parent = nullptr);

    StopReason reason() const;
    QString note() const;

private:
    void updateOk();

    QButtonGroup *reasons_ = nullptr;
    QLineEdit *note_ = nullptr;
    QPushButton *ok_ = nullptr;
};
