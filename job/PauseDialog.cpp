/*
 * Asks for the reason a repair is paused, with one radio button for each stop reason except
 * Finished, a note field for Other, and OK and Cancel. Each button's id in the group is the
 * reason's integer value, so reason() turns the checked id straight back into a StopReason.
 * updateOk runs on every click and every edit of the note, and keeps OK off while Other is chosen
 * without words. note() returns text only for Other.
 */
#include "job/PauseDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

PauseDialog::PauseDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("pauseDialog"));
    setWindowTitle(QStringLiteral("Pausar o conserto"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Por que o conserto para agora?"), this));

    reasons_ = new QButtonGroup(this);
    // Finished is never offered, so reason() returns only one of the offered pause reasons.
    for (const StopReasonName &name : stopReasonNames()) {
        if (name.reason == StopReason::Finished)
            continue;
        auto *choice = new QRadioButton(name.text, this);
        choice->setObjectName(name.code);
        reasons_->addButton(choice, int(name.reason));
        layout->addWidget(choice);
    }
    note_ = new QLineEdit(this);
    note_->setObjectName(QStringLiteral("pauseNote"));
    note_->setAccessibleName(QStringLiteral("Outro motivo"));
    note_->setPlaceholderText(QStringLiteral("Descreva o motivo"));
    // 60 characters at most; note() trims spaces from what is kept.
    note_->setMaxLength(60);
    layout->addWidget(note_);

    auto *buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok_->setObjectName(QStringLiteral("OK"));
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("Cancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(reasons_, &QButtonGroup::idClicked, this, &PauseDialog::updateOk);
    connect(note_, &QLineEdit::textChanged, this, &PauseDialog::updateOk);
    // Checking the first offered reason means checkedId is never -1, so reason() always names an
    // offered reason and OK starts enabled unless that reason is Other.
    reasons_->buttons().first()->setChecked(true);
    updateOk();
}

StopReason PauseDialog::reason() const
{
    return StopReason(reasons_->checkedId());
}

QString PauseDialog::note() const
{
    // A note typed before the user switched away from Other stays in the field but is not
    // returned.
    return reason() == StopReason::Other ? note_->text().trimmed() : QString();
}

// "Outro motivo" needs its words; the other reasons need none.
void PauseDialog::updateOk()
{
    const bool other = reason() == StopReason::Other;
    // Leaving Other disables the note field without clearing it, so switching back shows the
    // earlier words again.
    note_->setEnabled(other);
    ok_->setEnabled(!other || !note_->text().trimmed().isEmpty());
}
