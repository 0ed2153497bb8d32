/*
 * Shows one problem of one order and lets the user act on it through JobModel, which does the
 * database work through the session's JobStore. The constructor builds the model first, then the
 * header, description, three action buttons, the item grid and a hidden work strip. The model's
 * changed signal runs showState, which re-reads every button's enabled state and then the strip;
 * workChanged refreshes only the strip. The buttons' handlers call the model, and finishRepair
 * closes the window for most outcomes. done emits closedOnce only the first time it runs, whatever
 * the result.
 */
#include "job/JobWindow.h"

#include "job/JobPictures.h"
#include "job/PauseDialog.h"
#include "platform/data/DatabaseSession.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/GlowButton.h"
#include "platform/ui/Handler.h"
#include "platform/ui/Memo.h"
#include "platform/ui/ModalOpener.h"
#include "requests/RequestWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace
{

// Background of the selected row in drawItem.
const QColor white(255, 255, 255);

// The three action buttons share y 222 and the size 177 by 41, so 222 + 41 = 263 fits in the upper
// part's fixed height of 267. Only x differs: 1, 276 and 556 put them side by side across the
// 733-wide memo. The two pictures are jobActionPicture for the action, called with false and with
// true.
GlowButton *actionButton(const QString &text, const QString &name, JobAction action, int x, QWidget *parent)
{
    auto *button = new GlowButton(text, name, parent);
    button->setGeometry(x, 222, 177, 41);
    button->setPictures(jobActionPicture(action, false), jobActionPicture(action, true));
    return button;
}

} // namespace

// model_ is built in the initializer list before any widget, so model_.items() and
// model_.stretches() exist when the two grids are built on them below.
JobWindow::JobWindow(
    DatabaseSession &database, Prompter &prompter, const JobRef &job, const Session &session, QWidget *owner)
    : SecondaryWindow(owner)
    , database_(database)
    , prompter_(prompter)
    , session_(session)
    , model_(database.store<JobStore>(), job, session, prompter)
{
    setObjectName(QStringLiteral("jobWindow"));
    setWindowTitle(QStringLiteral("Menu"));
    setFixedSize(740, 548);
    exitButton()->move(626, 3);

    // The upper part stacks, in a fixed 267 px: the header frame from y 1 to 110, the description
    // caption at 117, the memo from 131 to 220 and the buttons from 222 to 263.
    auto *upper = new QWidget(bodyPanel());
    upper->setObjectName(QStringLiteral("upperPart"));
    upper->setFixedHeight(267);
    buildHeader(upper, job.header);

    description_ = new Memo(QStringLiteral("descriptionMemo"), upper);
    description_->setGeometry(0, 131, 733, 89);
    description_->setFont(tahoma(9));
    description_->setColor(palette().color(QPalette::ToolTipBase));
    description_->setPlainText(job.description);
    caption(QStringLiteral("DESCRIÇÃO DO PROBLEMA"), 0, 117, upper)->setBuddy(description_);

    start_
        = actionButton(QStringLiteral("INICIAR CONSERTO"), QStringLiteral("startButton"), JobAction::Start, 1, upper);
    request_ = actionButton(QStringLiteral("SOLICITAÇÃO DE PEÇAS E SERVIÇOS"), QStringLiteral("requestButton"),
        JobAction::Request, 276, upper);
    finish_ = actionButton(
        QStringLiteral("FINALIZAR O CONSERTO"), QStringLiteral("finishButton"), JobAction::Finish, 556, upper);

    auto *itemsCaption = new QLabel(QStringLiteral("PRODUTOS INFORMADOS PARA O CONSERTO"), bodyPanel());
    itemsCaption->setFont(tahoma(8, true));
    itemsCaption->setAlignment(Qt::AlignCenter);

    // The grid shows the model's item list, so a reload in the model changes what it lists.
    items_ = new DataGrid(model_.items(), QStringLiteral("itemGrid"), bodyPanel());
    items_->setAccessibleName(itemsCaption->text());
    items_->setFont(tahoma(8));
    items_->setCellStyler(
        [this](CellStyle &style, int row, const GridColumn &column) { drawItem(style, row, column); });

    // Only the item grid has stretch 1, so it alone takes the height left in the fixed 548 px
    // window after the upper part, the caption and the work strip.
    auto *client = new QVBoxLayout(bodyPanel());
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(2);
    client->addWidget(upper);
    client->addWidget(itemsCaption);
    client->addWidget(items_, 1);
    // buildWorkStrip creates pause_ and resume_, so it must run before the connect calls below
    // that use them.
    work_ = new QWidget(bodyPanel());
    work_->setObjectName(QStringLiteral("workStrip"));
    buildWorkStrip(work_);
    client->addWidget(work_);

    connect(exitButton(), &GlowButton::clicked, this, &JobWindow::close);
    connect(start_, &GlowButton::clicked, this, handler(this, &JobWindow::startRepair));
    connect(request_, &GlowButton::clicked, this, handler(this, &JobWindow::requestParts));
    connect(finish_, &GlowButton::clicked, this, handler(this, &JobWindow::finishRepair));
    connect(pause_, &GlowButton::clicked, this, handler(this, &JobWindow::pauseRepair));
    connect(resume_, &GlowButton::clicked, this, handler(this, &JobWindow::resumeRepair));
    // workChanged refreshes only the strip and worked time; changed also re-reads every button
    // through showState.
    connect(&model_, &JobModel::workChanged, this, &JobWindow::showWork);
    connect(&model_, &JobModel::changed, this, &JobWindow::showState);

    prepare(session.login);
    // Until load runs, the buttons show what the model answers before it has read anything.
    showState();
    Application::runHandled([this] { model_.load(); });
}

// CHASSI shows the order number, and the places of KILOMETRAGEM,
// RESPONSÁVEL, HR. ENTRADA and HR. PREVISÃO stay empty: the board's order list
// has no chassis, mileage, person or times.
void JobWindow::buildHeader(QWidget *upper, const OrderHeader &order)
{
    new JobHeaderFrame(QRect(1, 1, 732, 109), 361, { 35, 71 }, upper);
    // Each entry gives a caption and its place; entries with an OrderHeader member also give the
    // value label's object name and rectangle. The four entries with only a caption and place get
    // no value.
    orderHeader(order,
        {
            { QStringLiteral("PLACA"), { 54, 5 }, &OrderHeader::plate, QStringLiteral("plateValue"), { 96, 5, 65, 0 } },
            { QStringLiteral("CHASSI"), { 48, 18 }, &OrderHeader::number, QStringLiteral("chassisValue"),
                { 96, 18, 65, 0 } },
            { QStringLiteral("MODELO"), { 199, 5 }, &OrderHeader::model, QStringLiteral("modelValue"),
                { 249, 5, 106, 0 } },
            { QStringLiteral("MARCA"), { 204, 18 }, &OrderHeader::make, QStringLiteral("makeValue"),
                { 249, 18, 106, 0 } },
            { QStringLiteral("NÚMERO DA OS"), { 48, 39 }, &OrderHeader::number, QStringLiteral("orderNumberValue"),
                { 67, 50, 65, 0 }, Qt::AlignRight },
            { QStringLiteral("CLIENTE"), { 48, 72 }, &OrderHeader::customer, QStringLiteral("customerValue"),
                { 96, 72, 257, 0 } },
            { QStringLiteral("ANO"), { 465, 5 }, &OrderHeader::year, QStringLiteral("yearValue"), { 494, 5, 65, 0 } },
            { QStringLiteral("COR"), { 616, 5 }, &OrderHeader::colour, QStringLiteral("colourValue"),
                { 645, 5, 65, 0 } },
            { QStringLiteral("KILOMETRAGEM"), { 399, 18 } },
            { QStringLiteral("RESPONSÁVEL"), { 562, 18 } },
            { QStringLiteral("DT. ENTRADA"), { 415, 37 }, &OrderHeader::entered, QStringLiteral("enteredValue"),
                { 493, 37, 65, 0 } },
            { QStringLiteral("HR. ENTRADA"), { 414, 53 } },
            { QStringLiteral("DT. PREVISÃO"), { 562, 37 }, &OrderHeader::due, QStringLiteral("dueValue"),
                { 645, 37, 65, 0 } },
            { QStringLiteral("HR. PREVISÃO"), { 561, 53 } },
        },
        upper);
}

// The stretches of work on the problem, its time worked, and pause and
// resume: shown where the time log can be used.
void JobWindow::buildWorkStrip(QWidget *strip)
{
    auto *layout = new QVBoxLayout(strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *row = new QHBoxLayout;
    pause_ = new GlowButton(QStringLiteral("PAUSAR CONSERTO"), QStringLiteral("pauseButton"), strip);
    resume_ = new GlowButton(QStringLiteral("RETOMAR CONSERTO"), QStringLiteral("resumeButton"), strip);
    // Both buttons get the same fixed 177 by 26 size, so the row keeps them equal whatever their
    // text.
    for (GlowButton *button : { pause_, resume_ }) {
        button->setFixedSize(177, 26);
        row->addWidget(button);
    }
    auto *workedCaption = new QLabel(QStringLiteral("TEMPO TRABALHADO:"), strip);
    workedCaption->setFont(tahoma(8, true));
    worked_ = new QLabel(strip);
    worked_->setObjectName(QStringLiteral("workedTime"));
    worked_->setFont(tahoma(9, true));
    workedCaption->setBuddy(worked_);
    worked_->setAccessibleName(workedCaption->text());
    row->addSpacing(12);
    row->addWidget(workedCaption);
    row->addWidget(worked_, 1);
    layout->addLayout(row);

    // The stretch grid shows the model's stretches at a fixed 88 px, so the item grid above gives
    // up no more than that.
    stretches_ = new DataGrid(model_.stretches(), QStringLiteral("stretchGrid"), strip);
    stretches_->setAccessibleName(QStringLiteral("PERÍODOS DE TRABALHO"));
    stretches_->setFont(tahoma(8));
    stretches_->setFixedHeight(88);
    layout->addWidget(stretches_);
    // Hidden at first; showWork shows it only when the model reports a usable time log.
    strip->hide();
}

void JobWindow::showState()
{
    // Each button follows its own rule in the model, so any mix of enabled buttons is possible.
    start_->setEnabled(model_.canStart());
    finish_->setEnabled(model_.canFinish());
    request_->setEnabled(model_.canRequest());
    pause_->setEnabled(model_.canPause());
    resume_->setEnabled(model_.canResume());
    // The strip is refreshed too, so a change that only emits changed still updates the worked
    // time.
    showWork();
}

void JobWindow::showWork()
{
    work_->setVisible(model_.timeLogged());
    worked_->setText(model_.workedText());
}

// Cells take their column's font and the current row stands out bold, 9 pt,
// black on white; a service keeps the look its model gives it.
void JobWindow::drawItem(CellStyle &style, int, const GridColumn &column) const
{
    // Reset on every call from the column, so the selected branch below is what raises a
    // referencia cell from 8 to 9 pt.
    style.font.setPointSize(column.field == QLatin1String("referencia") ? 8 : 9);
    if (style.selected) {
        style.font.setBold(true);
        style.font.setPointSize(9);
        style.text = Qt::black;
        style.background = white;
    }
}

void JobWindow::startRepair()
{
    model_.start();
}

void JobWindow::pauseRepair()
{
    // Only an accepted dialog pauses; its note() is empty unless the reason is Other.
    PauseDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted)
        model_.pause(dialog.reason(), dialog.note());
}

void JobWindow::resumeRepair()
{
    model_.resume();
}

// A finish closes the window, also one that found the problem finished
// elsewhere; an error, a No or a paused repair leaves it open.
void JobWindow::finishRepair()
{
    const FinishOutcome outcome = model_.finish();
    // Declined and Paused keep the window open; any other outcome, such as AlreadyFinished,
    // Finished or VehicleReady, closes it.
    if (outcome != FinishOutcome::Declined && outcome != FinishOutcome::Paused)
        close();
}

void JobWindow::requestParts()
{
    // The request window is parented to this window and gets the model's current job and the same
    // session.
    openModal(new RequestWindow(database_, prompter_, model_.job(), session_, this));
}

void JobWindow::done(int result)
{
    // done can run more than once for one window, so reported_ keeps closedOnce to a single
    // emission. It is emitted before the base class finishes closing.
    if (!reported_) {
        reported_ = true;
        Q_EMIT closedOnce();
    }
    SecondaryWindow::done(result);
}
