#include "platform/desktop/linux/QtAlerts.h"

#include "platform/desktop/linux/WindowInFront.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QWindow>

#include <memory>

namespace norvex {

namespace {

// "&" on a button marks a mnemonic; the text must show as it is.
QString buttonText(const std::string& title)
{
    return QString::fromStdString(title).replace('&', "&&");
}

}  // namespace

QtAlerts::QtAlerts(QIcon appIcon, QObject* parent) : QObject(parent), appIcon_(std::move(appIcon)) {}

QMessageBox* QtAlerts::makeBox(const std::string& title, const std::string& message, const std::string& details)
{
    auto* box = new QMessageBox();
    // The app's panels stay above other windows; a box of the app must not open under them.
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    // Nor go under the one in front when the person clicks it: a window manager raises a window
    // together with the boxes that belong to it. Only belonging: as a child, the box would go with
    // that window, unanswered.
    if (QWidget* front = windowInFront()) {
        box->winId();
        box->windowHandle()->setTransientParent(front->windowHandle());
    }
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QString::fromStdString(title));
    box->setText(QString::fromStdString(message));
    if (!details.empty()) box->setInformativeText(QString::fromStdString(details));
    box->setTextFormat(Qt::PlainText);
    // The box leaves its informative text's format to a guess, and opens the links it finds there.
    for (QLabel* label : box->findChildren<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
        label->setOpenExternalLinks(false);
    }
    last_ = box;
    connect(box, &QObject::destroyed, this, [this, box] {
        if (last_ == box) last_ = nullptr;
    });
    return box;
}

void QtAlerts::ask(const Alert& alert, std::function<void(int button)> answer)
{
    QMessageBox* box = makeBox("norvex", alert.message, alert.details);
    box->setIcon(alert.kind == Alert::Kind::warning ? QMessageBox::Warning : QMessageBox::Question);
    std::vector<QAbstractButton*> buttons;
    for (size_t i = 0; i < alert.buttons.size(); ++i) {
        const int index = static_cast<int>(i);
        const QMessageBox::ButtonRole role = index == alert.cancelButton    ? QMessageBox::RejectRole
                                             : index == alert.defaultButton ? QMessageBox::AcceptRole
                                                                            : QMessageBox::ActionRole;
        buttons.push_back(box->addButton(buttonText(alert.buttons[i]), role));
    }
    if (alert.defaultButton >= 0 && alert.defaultButton < static_cast<int>(buttons.size())) {
        box->setDefaultButton(qobject_cast<QPushButton*>(buttons[alert.defaultButton]));
    }
    if (alert.cancelButton >= 0 && alert.cancelButton < static_cast<int>(buttons.size())) {
        box->setEscapeButton(buttons[alert.cancelButton]);
    }
    // Exactly one answer, whether a button was clicked or the window closed.
    auto answered = std::make_shared<bool>(false);
    const int cancelButton = alert.cancelButton;
    connect(box, &QMessageBox::buttonClicked, this, [buttons, answer, answered](QAbstractButton* clicked) {
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (buttons[i] != clicked || *answered) continue;
            *answered = true;
            if (answer) answer(static_cast<int>(i));
        }
    });
    connect(box, &QDialog::finished, this, [answer, answered, cancelButton] {
        if (*answered) return;
        *answered = true;
        if (answer) answer(cancelButton);
    });
    box->open();
}

void QtAlerts::showAbout(const AboutInfo& about)
{
    QMessageBox* box = makeBox("About " + about.name, about.name, "Version " + about.version + "\n\n" + about.credits);
    const QIcon icon = appIcon_.isNull() ? QGuiApplication::windowIcon() : appIcon_;
    if (!icon.isNull()) box->setIconPixmap(icon.pixmap(64, 64));
    box->addButton(QMessageBox::Ok);
    box->open();
    box->raise();
    box->activateWindow();
}

}  // namespace norvex
